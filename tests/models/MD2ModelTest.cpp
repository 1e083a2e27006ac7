/*
 * Checks the MD2 reader from its byte order helpers up to loading from disk. Most tests build a
 * TinyMD2, change a field or patch its bytes, and hand the result to Parse, then compare decoded
 * frames, texture coordinates and error text. The helpers are tested directly on raw bytes, and
 * the constructor with one real temporary file and one missing path. A refused or unopened file
 * has to leave zero frames.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "models/MD2Model.h"
#include "support/TinyMD2.h"

namespace {

bool ParseTiny(MD2Model& model, const TinyMD2& tiny, const char* name = "tiny.md2")
{
    std::vector<unsigned char> bytes = tiny.Bytes();
    return model.Parse(bytes.data(), bytes.size(), name);
}

// Compares with a tolerance of a few rounding steps, since decoded positions come from a float
// scale and translation.
void ExpectVector(const CVector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

}  // namespace

TEST(MD2Model, ByteOrderHelpersComposeLittleEndianValues)
{
    // Byte i holds i + 1, so each four-byte field has its own value. The first reads 01 02 03 04,
    // giving 0x04030201, and the last, at offset 64, reads 41 42 43 44 in hex.
    unsigned char raw[68];
    for (int i = 0; i < 68; ++i)
        raw[i] = (unsigned char)(i + 1);
    MD2Model::Header header;
    std::memcpy(&header, raw, sizeof(header));
    MacPPCMD2Header(&header);
    EXPECT_EQ(header._ident, 0x04030201);
    EXPECT_EQ(header._offsetEnd, 0x44434241);

    MD2Model::Face face;
    // The pair ff ff must come out as -1, so the sign has to survive, and 03 01 as 0x103, low byte
    // first.
    const unsigned char faceBytes[12] = {1, 0, 2, 0, 0xff, 0xff, 3, 1, 0, 0, 7, 0};
    std::memcpy(&face, faceBytes, sizeof(face));
    MacPPCMD2Face(&face);
    EXPECT_EQ(face._vertexIndex[0], 1);
    EXPECT_EQ(face._vertexIndex[2], -1);
    EXPECT_EQ(face._texCoordIndex[0], 0x103);
    EXPECT_EQ(face._texCoordIndex[2], 7);

    MD2Model::AliasFrame frame;
    // Only the first and the last of the six floats are set, which pins down both ends of the
    // structure.
    unsigned char frameBytes[24] = {};
    frameBytes[3] = 0x3f;  // 0x3f000000 is 0.5
    frameBytes[22] = 0x80; frameBytes[23] = 0xbf;  // 0xbf800000 is -1
    std::memcpy(&frame, frameBytes, sizeof(frame));
    MacPPCMD2AliasFrame(&frame);
    EXPECT_EQ(frame._scale[0], 0.5f);
    EXPECT_EQ(frame._translate[2], -1.0f);
}

TEST(MD2Model, DecodesFramesWithTheFileZAxisUp)
{
    TinyMD2 tiny;
    // A packed vertex takes four bytes, three of them coordinates, so bytes 8 to 10 are the
    // position of vertex 2. Zeros there leave only the translation.
    tiny._frames[1]._packed[8] = tiny._frames[1]._packed[9] = tiny._frames[1]._packed[10] = 0;
    MD2Model model;
    ASSERT_TRUE(ParseTiny(model, tiny));
    ASSERT_EQ(model._numFrames, 2);
    EXPECT_EQ(model._numVertices, 3);
    EXPECT_EQ(model._numTriangles, 1);
    EXPECT_EQ(model._numTexCoords, 3);
    ASSERT_EQ(model._keyFrames.size(), 2u);
    ExpectVector(model._keyFrames[0]._vertices[1], 10, 0, 0);
    // File (x, y, z) becomes (x, z, -y), so 20 along the file's y ends up as z = -20.
    ExpectVector(model._keyFrames[0]._vertices[2], 0, 0, -20);
    // (10, 10, 10) scaled by (0.5, 2, 1) plus (-3, 4, 5) is (2, 24, 15) in the file.
    ExpectVector(model._keyFrames[1]._vertices[0], 2, 15, -24);
    // The byte triple 0 lands on the translation, y and z exchanged, file y negated.
    ExpectVector(model._keyFrames[1]._vertices[2], -3, 5, -4);
    EXPECT_EQ(model._triangles[0]._vertexIndex[2], 2);
    EXPECT_EQ(model._triangles[0]._texCoordIndex[1], 1);
}

TEST(MD2Model, TextureCoordinatesDivideBySkinSizeMinusOne)
{
    TinyMD2 tiny;  // skin 65 x 33
    MD2Model model;
    ASSERT_TRUE(ParseTiny(model, tiny));
    EXPECT_EQ(model._texCoords[0]._s, 0.0f);
    // The last texel maps to exactly 1: 64 / (65 - 1). Dividing by the full width would give about
    // 0.985.
    EXPECT_EQ(model._texCoords[1]._s, 1.0f);
    EXPECT_EQ(model._texCoords[2]._s, 0.5f);
    // t grows down the skin as in the file: no flip.
    EXPECT_EQ(model._texCoords[2]._t, 1.0f);
    EXPECT_EQ(model._texCoords[0]._t, 0.0f);
    EXPECT_EQ(model._rawTexCoords, nullptr);
}

TEST(MD2Model, VersionOtherThanEightIsReportedInHex)
{
    std::vector<unsigned char> bytes = TinyMD2().Bytes();
    // The version is patched in the finished bytes. As 16 prints as 10 in hex, the message below
    // also tells hex from decimal.
    TinyMD2::Put32(bytes, TinyMD2::kVersion, 16);
    MD2Model model;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(model.Parse(bytes.data(), bytes.size(), "old.md2"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Invalid file format (Version not 8): old.md2! (Version: 10)\n");
    EXPECT_EQ(model._numFrames, 0);
    EXPECT_TRUE(model._keyFrames.empty());
}

TEST(MD2Model, AcceptsTheLargestModelItsBuffersHold)
{
    TinyMD2 tiny;
    tiny._numVertices = MD2Model::kMaxVertices;
    tiny._triangles.clear();
    for (int i = 0; i < MD2Model::kMaxTriangles; ++i) {
        // The remainder keeps the index in range, and the third corner names the last vertex each
        // time, so the highest legal index is used throughout.
        short v = (short)(i % MD2Model::kMaxVertices);
        tiny._triangles.insert(tiny._triangles.end(), {v, v, (short)(MD2Model::kMaxVertices - 1), 0, 1, 2});
    }
    // Resizing keeps the frames already there and fills up with copies of frame 0.
    tiny._frames.resize(MD2Model::kMaxFrames, tiny._frames[0]);
    MD2Model model;
    ASSERT_TRUE(ParseTiny(model, tiny));
    EXPECT_EQ(model._numVertices, MD2Model::kMaxVertices);
    EXPECT_EQ(model._numTriangles, MD2Model::kMaxTriangles);
    EXPECT_EQ(model._numFrames, MD2Model::kMaxFrames);
}

TEST(MD2Model, LoadReadsTheFileAndReportsAMissingOne)
{
    std::string path = testing::TempDir() + "brelix_tiny.md2";
    ASSERT_TRUE(TinyMD2::Write(path, TinyMD2().Bytes()));
    // The missing skin must not stop the frames from loading.
    MD2Model model(path.c_str(), "no/such/skin.png");
    EXPECT_EQ(model._numFrames, 2);
    EXPECT_EQ(std::string(model._modelPath).substr(0, 10), path.substr(0, 10));
    std::remove(path.c_str());

    testing::internal::CaptureStderr();
    MD2Model missing("no/such/model.md2", "no/such/skin.png");
    // The whole of stderr is compared, so the missing skin may add no line of its own here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No se puede abrir el archivo no/such/model.md2\n");
    EXPECT_EQ(missing._numFrames, 0);
}
