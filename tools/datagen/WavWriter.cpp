/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and passes it to
 * FileWriter in one piece. The Put helpers append the low byte first by shifting, so the bytes
 * don't depend on the host's byte order.
 */
#include "datagen/WavWriter.h"

#include <cmath>
#include <cstdint>

#include "datagen/FileWriter.h"

namespace {

void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(v >> (8 * i)));
}

void Put16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back((unsigned char)(v & 0xff));
    out.push_back((unsigned char)(v >> 8));
}

void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)tag[i]);
}

} // namespace

bool WavWriter::Write(const std::string& path, const std::vector<float>& samples, int rate, int channels)
{
    uint32_t dataBytes = (uint32_t)samples.size() * 2;
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 + dataBytes - 8.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);   // PCM
    Put16(out, (uint16_t)channels);
    Put32(out, (uint32_t)rate);
    Put32(out, (uint32_t)(rate * channels * 2));
    Put16(out, (uint16_t)(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        long v = std::lround(s * 32767.0);
        // Clamp before the narrowing cast, which would wrap: a sample of 1.5 rounds to 49151 and
        // is cut to 32767.
        v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
        Put16(out, (uint16_t)(int16_t)v);
    }
    return FileWriter::WriteBytes(path, out.data(), out.size());
}
