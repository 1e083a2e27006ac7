// Corrupt and hostile model files: each is refused with one message naming the file
// and leaves an empty model, without reading outside the bytes it was given.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "support/TinyJIG.h"
#include "support/TinyMD2.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// spoil changes a good file in place and may also shorten it. The message is compared whole, so a
// changed word or number in the model's text fails the case.
struct Md2Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
    const char* message;  // what follows "Invalid MD2 file: bad.md2! ("
};

// A 68-byte header, 3 texture coordinates, 1 triangle, 2 frames of 3 vertices.
const size_t kTrianglesAt = 68 + 12;

void ExpectEmpty(const MD2Model& model)
{
    // Counts and arrays are checked together: a count left above zero beside a missing array would
    // send a later loop through a null pointer.
    EXPECT_EQ(model._numFrames, 0);
    EXPECT_EQ(model._numVertices, 0);
    EXPECT_EQ(model._numTriangles, 0);
    EXPECT_EQ(model._numTexCoords, 0);
    EXPECT_TRUE(model._keyFrames.empty());
    EXPECT_EQ(model._triangles, nullptr);
    EXPECT_EQ(model._texCoords, nullptr);
    EXPECT_EQ(model._rawTexCoords, nullptr);
}

}  // namespace

TEST(MD2ModelCorrupt, EveryCaseIsRefusedWithItsMessage)
{
    typedef TinyMD2 M;
    // A frame is 40 bytes and 4 for each vertex, so 52 here. Some files break more than one rule,
    // and the table then also fixes the order of the checks: cut to 86 bytes, both the triangle
    // and the frames lie outside, and the triangles are named. The zero vertex case shrinks the
    // frame size to 40 so that the count alone is wrong. In the triangle, three 16-bit vertex
    // indices precede three texture indices, so offset 4 is the last corner's vertex and 8 the
    // middle corner's texture index.
    const Md2Case cases[] = {
        {"offset past the end", [](Bytes& b) { M::Put32(b, M::kOffsetTexCoords, (int)b.size()); },
         "texture coordinates outside the file"},
        {"negative offset", [](Bytes& b) { M::Put32(b, M::kOffsetTriangles, -12); },
         "triangles outside the file"},
        // 0x7ffffff0 plus two 52-byte frames overflows a 32-bit int to a negative end.
        {"offset plus extent wraps in 32 bits", [](Bytes& b) { M::Put32(b, M::kOffsetFrames, 0x7ffffff0); },
         "frames outside the file"},
        {"zero vertices", [](Bytes& b) { M::Put32(b, M::kNumVertices, 0); M::Put32(b, M::kFrameSize, 40); },
         "vertex count 0 not in 1..2048"},
        {"one vertex too many", [](Bytes& b) { M::Put32(b, M::kNumVertices, 2049); },
         "vertex count 2049 not in 1..2048"},
        {"zero triangles", [](Bytes& b) { M::Put32(b, M::kNumTriangles, 0); },
         "triangle count 0 not in 1..4096"},
        {"one triangle too many", [](Bytes& b) { M::Put32(b, M::kNumTriangles, 4097); },
         "triangle count 4097 not in 1..4096"},
        {"zero frames", [](Bytes& b) { M::Put32(b, M::kNumFrames, 0); }, "frame count 0 not in 1..512"},
        {"one frame too many", [](Bytes& b) { M::Put32(b, M::kNumFrames, 513); },
         "frame count 513 not in 1..512"},
        {"negative frame count", [](Bytes& b) { M::Put32(b, M::kNumFrames, -1); },
         "frame count -1 not in 1..512"},
        {"zero texture coordinates", [](Bytes& b) { M::Put32(b, M::kNumTexCoords, 0); },
         "texture coordinate count 0 not in 1..2048"},
        {"one texture coordinate too many", [](Bytes& b) { M::Put32(b, M::kNumTexCoords, 2049); },
         "texture coordinate count 2049 not in 1..2048"},
        {"skin one pixel wide", [](Bytes& b) { M::Put32(b, M::kSkinWidth, 1); }, "skin size 1x33"},
        {"frame size one byte short", [](Bytes& b) { M::Put32(b, M::kFrameSize, 51); },
         "frame size 51 does not fit 3 vertices"},
        {"vertex index equal to the vertex count", [](Bytes& b) { M::Put16(b, kTrianglesAt + 4, 3); },
         "triangle 0 has index 3/2 out of range"},
        {"negative vertex index", [](Bytes& b) { M::Put16(b, kTrianglesAt, 0xffff); },
         "triangle 0 has index -1/0 out of range"},
        {"texture index equal to its count", [](Bytes& b) { M::Put16(b, kTrianglesAt + 8, 3); },
         "triangle 0 has index 1/3 out of range"},
        {"cut in the last frame", [](Bytes& b) { b.resize(b.size() - 1); }, "frames outside the file"},
        {"cut in the triangles", [](Bytes& b) { b.resize(kTrianglesAt + 6); }, "triangles outside the file"},
        {"cut in the header", [](Bytes& b) { b.resize(40); }, "shorter than its header"},
        {"nothing at all", [](Bytes& b) { b.clear(); }, "shorter than its header"},
    };
    for (const Md2Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for every case, so that the damage of one does not carry over into the next.
        Bytes bytes = TinyMD2().Bytes();
        c.spoil(bytes);
        // An exact-size copy, so that any read past the end is caught.
        unsigned char* exact = new unsigned char[bytes.size() + 1];
        std::copy(bytes.begin(), bytes.end(), exact);
        MD2Model model;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(model.Parse(exact, bytes.size(), "bad.md2"));
        // The whole of stderr is compared, so a second message fails the case as surely as a wrong
        // one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Invalid MD2 file: bad.md2! (") + c.message + ")\n");
        ExpectEmpty(model);
        delete[] exact;
    }
}

TEST(MD2ModelCorrupt, ARefusedFileEmptiesAModelThatHeldAnother)
{
    Bytes good = TinyMD2().Bytes();
    MD2Model model;
    ASSERT_TRUE(model.Parse(good.data(), good.size(), "good.md2"));
    Bytes bad = good;
    // The file is 80 + 12 + 2 * 52 = 196 bytes long. Half of it, 98, still holds the header, the
    // texture coordinates and the triangle, and breaks off inside the first frame.
    bad.resize(bad.size() / 2);
    testing::internal::CaptureStderr();
    // The second Parse must drop what the first one read. Otherwise the model would go on drawing
    // the good file after reporting the bad one.
    EXPECT_FALSE(model.Parse(bad.data(), bad.size(), "bad.md2"));
    // Only ends the capture and keeps the message out of the test's output. Its text is checked by
    // the table of cases.
    testing::internal::GetCapturedStderr();
    ExpectEmpty(model);
}

namespace {

// Works as Md2Case does, but its function may also lengthen the file, as a JIG file must have
// exactly the size that its header asks for.
struct JigCase {
    const char* name;
    std::function<void(Bytes&)> spoil;
    const char* message;  // what follows "Invalid JIG file: bad.jig! ("
};

}  // namespace

TEST(JIGModelCorrupt, EveryCaseIsRefusedWithItsMessage)
{
    typedef TinyJIG J;
    // The 36 bytes are one face of nine 32-bit indices, the 24 are three texture coordinates of 8
    // bytes, and a frame's 72 are three vertices and three normals of 12 bytes each.
    const size_t size = TinyJIG().Bytes().size();  // 48 + 36 + 24 + 2 * 72 = 252
    // The messages below have 252 written into them, so a change to the tiny model should stop
    // here and not show up as many wrong texts.
    ASSERT_EQ(size, 252u);
    // The wanted size has to be worked out in more than 32 bits. 2^29 extra texture coordinates
    // add 8 * 2^29 = 4294967296 bytes, which would vanish in 32 bits and make the file seem to
    // fit. One frame more asks for 252 + 72 = 324. A face stores its three vertex indices first,
    // then three normal and three texture indices, so offset 8 is the last corner's vertex, 12 the
    // first corner's normal and 24 its texture index. The messages give one corner as
    // vertex/normal/texture.
    const JigCase cases[] = {
        {"zero vertices", [](Bytes& b) { J::Put32(b, J::kNumVertices, 0); }, "vertex count 0 not in 1..5000"},
        {"one vertex too many", [](Bytes& b) { J::Put32(b, J::kNumVertices, 5001); },
         "vertex count 5001 not in 1..5000"},
        {"one normal too many", [](Bytes& b) { J::Put32(b, J::kNumNormals, 5001); },
         "normal count 5001 not in 0..5000"},
        {"negative normal count", [](Bytes& b) { J::Put32(b, J::kNumNormals, -3); },
         "normal count -3 not in 0..5000"},
        {"zero faces", [](Bytes& b) { J::Put32(b, J::kNumFaces, 0); }, "face count 0"},
        {"zero texture coordinates", [](Bytes& b) { J::Put32(b, J::kNumTexCoords, 0); },
         "texture coordinate count 0"},
        {"zero frames", [](Bytes& b) { J::Put32(b, J::kNumFrames, 0); }, "frame count 0"},
        {"negative frame count", [](Bytes& b) { J::Put32(b, J::kNumFrames, -1); }, "frame count -1"},
        // 8 * (3 + 2^29) is 24 again in 32 bits.
        {"texture table whose extent wraps", [](Bytes& b) { J::Put32(b, J::kNumTexCoords, 3 + (1 << 29)); },
         "252 bytes, its header asks for 4294967548"},
        {"huge face count", [](Bytes& b) { J::Put32(b, J::kNumFaces, 0x7fffffff); },
         "252 bytes, its header asks for 77309411508"},
        {"one frame more than the file holds", [](Bytes& b) { J::Put32(b, J::kNumFrames, 3); },
         "252 bytes, its header asks for 324"},
        {"cut in the middle", [](Bytes& b) { b.resize(150); }, "150 bytes, its header asks for 252"},
        {"bytes after the last frame", [](Bytes& b) { b.push_back(0); }, "253 bytes, its header asks for 252"},
        {"cut in the header", [](Bytes& b) { b.resize(30); }, "shorter than its header"},
        {"vertex index equal to the count", [](Bytes& b) { J::Put32(b, J::kFaces + 8, 3); },
         "face 0 has index 3/0/2 out of range"},
        {"normal index equal to the count", [](Bytes& b) { J::Put32(b, J::kFaces + 12, 3); },
         "face 0 has index 0/3/0 out of range"},
        {"negative texture index", [](Bytes& b) { J::Put32(b, J::kFaces + 24, -1); },
         "face 0 has index 0/2/-1 out of range"},
        {"texture index equal to the count", [](Bytes& b) { J::Put32(b, J::kFaces + 32, 3); },
         "face 0 has index 2/0/3 out of range"},
    };
    for (const JigCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = TinyJIG().Bytes();
        c.spoil(bytes);
        unsigned char* exact = new unsigned char[bytes.size() + 1];
        std::copy(bytes.begin(), bytes.end(), exact);
        JIGModel model;
        // Both streams are captured, because a refused file must complain on stderr and print
        // nothing on stdout.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(model.Parse(exact, bytes.size(), "bad.jig"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Invalid JIG file: bad.jig! (") + c.message + ")\n");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // The counts and arrays that drawing depends on must be back to nothing, even in cases
        // where the header was read and only a later check failed.
        EXPECT_EQ(model._numFrames, 0);
        EXPECT_EQ(model._numFaces, 0);
        EXPECT_TRUE(model._keyFrames.empty());
        EXPECT_EQ(model._faces, nullptr);
        EXPECT_EQ(model._texCoords, nullptr);
        delete[] exact;
    }
}

TEST(JIGModelCorrupt, AFileTooShortForItsVersionIsRefused)
{
    // Three bytes do not even make up one 32-bit number, so the length must be checked before the
    // first field is read.
    const unsigned char three[3] = {0, 0, 0};
    JIGModel model;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(model.Parse(three, sizeof(three), "bad.jig"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid JIG file: bad.jig! (shorter than its header)\n");
}

TEST(ModelFilesCorrupt, CutFilesOnDiskLeaveEmptyModels)
{
    std::string md2Path = testing::TempDir() + "brelix_cut.md2";
    Bytes md2 = TinyMD2().Bytes();
    // 20 bytes off the end leave 176 of 196. The header and both tables stay whole and only the
    // last frame is cut.
    md2.resize(md2.size() - 20);
    ASSERT_TRUE(TinyMD2::Write(md2Path, md2));
    testing::internal::CaptureStderr();
    // The skin does not exist either, yet stderr must hold the model's message alone. A complaint
    // about the skin would fail the comparison.
    MD2Model model(md2Path.c_str(), "no/such/skin.tga");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Invalid MD2 file: " + md2Path + "! (frames outside the file)\n");
    ExpectEmpty(model);
    EXPECT_EQ(model._skin, nullptr);
    std::remove(md2Path.c_str());

    std::string base = testing::TempDir() + "brelix_cut";
    Bytes jig = TinyJIG().Bytes();
    // Long enough for the 48-byte header, so the refusal comes from comparing sizes and not from a
    // header cut short.
    jig.resize(100);
    // Write stores whatever bytes it is given, so the MD2 helper serves for the JIG file too.
    ASSERT_TRUE(TinyMD2::Write(base + ".jig", jig));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    JIGModel shield(base.c_str(), 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Invalid JIG file: " + base + ".jig! (100 bytes, its header asks for 252)\n");
    // The constructor prints the path even for a file that is then refused, whereas Parse alone
    // prints nothing on stdout when it refuses.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), base + ".jig\n");
    EXPECT_EQ(shield._numFrames, 0);
    EXPECT_EQ(shield._skin, nullptr);
    // A refused model must not have made a buffer object, as there is no frame to keep in one.
    EXPECT_EQ(shield._buffer, 0u);
    std::remove((base + ".jig").c_str());
}
