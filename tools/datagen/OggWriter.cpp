/*
 * Encodes stereo floats to Ogg Vorbis in memory, then hands the bytes to the file writer in one
 * call. Samples enter the Vorbis analysis state in chunks, come out as blocks, become packets and
 * are gathered into pages by the Ogg stream. The three header packets must go in before the audio,
 * and a write of zero samples ends the stream.
 */
#include "datagen/OggWriter.h"

#include <cstdio>
#include <cstring>

#include <vorbis/vorbisenc.h>

#include "datagen/FileWriter.h"

namespace {

// Header and body are separate buffers owned by the Ogg stream, so they are copied before the next
// page call can reuse them.
void Append(std::vector<unsigned char>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

bool OggWriter::Write(const std::string& path, const std::vector<float>& stereo, int rate, float quality,
                      int serial, const std::string& title)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, rate, quality) != 0) {
        std::fprintf(stderr, "datagen: vorbis encoder refused the settings for %s\n", path.c_str());
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&comment, "ARTIST", "Brelix");

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<unsigned char> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even though their page is not full, so audio starts on a
    // fresh page as Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // A frame is one left and one right sample; an odd last value is dropped.
    const long frames = (long)stereo.size() / 2;
    const long chunk = 4096;
    long done = 0;
    bool finished = false;
    while (!finished) {
        // For 10000 frames the counts run 4096, 4096, 1808 and then 0, which triggers the end
        // mark.
        long count = frames - done < chunk ? frames - done : chunk;
        if (count > 0) {
            // The buffer belongs to the encoder and has one array per channel, so it is requested
            // again for each chunk and the interleaved samples are split into it.
            float** buffer = vorbis_analysis_buffer(&dsp, (int)count);
            for (long i = 0; i < count; ++i) {
                buffer[0][i] = stereo[2 * (done + i)];
                buffer[1][i] = stereo[2 * (done + i) + 1];
            }
            vorbis_analysis_wrote(&dsp, (int)count);
            done += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);   // end of stream
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here, because the bitrate calls below deliver the packets.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // Gives out a page only once enough data has gathered or the stream has ended, so
                // a packet may yield none.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        // Ends the loop even when no page carried the end flag, after flushing whatever is still
        // held back.
        if (count == 0 && !finished) {
            while (ogg_stream_flush(&stream, &page) != 0)
                Append(out, page);
            finished = true;
        }
    }

    // The info goes last because the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return FileWriter::WriteBytes(path, out.data(), out.size());
}
