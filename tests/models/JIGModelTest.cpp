/*
 * Feeds small JIG files, built in memory, to the model reader and checks the decoded tables, the
 * exact messages and the state left after a refusal. Most tests alter one part of a TinyJIG, turn
 * it into bytes through ParseTiny and then inspect the model's public fields. The last test goes
 * through the constructor instead, to cover opening a file by name. Refused input has to leave the
 * model with zero frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/JIGModel.h"
#include "support/TinyJIG.h"

namespace {

// The bytes are gone when this returns, so whatever the tests read afterwards must be held by the
// model itself.
bool ParseTiny(JIGModel& model, const TinyJIG& tiny)
{
    std::vector<unsigned char> bytes = tiny.Bytes();
    return model.Parse(bytes.data(), bytes.size(), "tiny.jig");
}

}  // namespace

TEST(JIGModel, ReadsBigEndianTablesAndFrames)
{
    JIGModel model;
    ASSERT_TRUE(ParseTiny(model, TinyJIG()));
    EXPECT_EQ(model._numVertices, 3);
    EXPECT_EQ(model._numNormals, 3);
    EXPECT_EQ(model._numFaces, 1);
    EXPECT_EQ(model._numTexCoords, 3);
    ASSERT_EQ(model._numFrames, 2);
    ASSERT_EQ(model._keyFrames.size(), 2u);
    EXPECT_EQ(model._faces[0]._vertexIndex[2], 2);
    EXPECT_EQ(model._faces[0]._normalIndex[0], 2);
    EXPECT_EQ(model._faces[0]._texCoordIndex[1], 1);
    EXPECT_EQ(model._texCoords[2]._s, 0.5f);
    EXPECT_EQ(model._texCoords[2]._t, 1.0f);
    // Positions as stored, y up, no axis change.
    const CVector3& p = model._keyFrames[1]._vertices[2];
    EXPECT_EQ(p.x, -4.0f);
    EXPECT_EQ(p.y, 30.0f);
    EXPECT_EQ(p.z, 10.0f);
    ASSERT_NE(model._keyFrames[1]._normals, nullptr);
    EXPECT_EQ(model._keyFrames[1]._normals[0].z, 2.0f);
    // Four different bytes expose a wrong byte order: read the other way round this would be
    // 0x04030201.
    EXPECT_EQ(model._headerBlockA[0], 0x01020304);
    EXPECT_EQ(model._headerBlockB[2], 0x01020304 * 6);
    EXPECT_EQ(model._keptFrame, -1);
}

TEST(JIGModel, VersionTwoIsUnsupported)
{
    TinyJIG tiny;
    tiny._version = 2;
    JIGModel model;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ParseTiny(model, tiny));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Unsupported JIG version: 2\n");
    EXPECT_EQ(model._numFrames, 0);
    EXPECT_TRUE(model._keyFrames.empty());
}

TEST(JIGModel, MissingNormalsAreReportedOncePerFrame)
{
    TinyJIG tiny;
    tiny.DropNormals();
    // The copy is taken after the normals were dropped, so it lacks them too: two frames plus one
    // give the three lines expected below.
    tiny._frames.push_back(tiny._frames[0]);
    JIGModel model;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ParseTiny(model, tiny));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "JIG: No hay normales!!!\nJIG: No hay normales!!!\nJIG: No hay normales!!!\n");
    ASSERT_EQ(model._numFrames, 3);
    for (const JIGModel::KeyFrame& frame : model._keyFrames)
        EXPECT_EQ(frame._normals, nullptr);
    // Normal indexes mean nothing without normals and are not checked.
    tiny._faces[3] = 99;
    EXPECT_TRUE(ParseTiny(model, tiny));
}

TEST(JIGModel, FaceIndexesMustLieInsideTheirTables)
{
    // The field is a position among a face's nine indexes: 0 to 2 vertices, 3 to 5 normals, 6 to 8
    // texture coordinates. The cases therefore also cover a different corner each.
    struct Case { int field; const char* what; } cases[] = {
        {0, "vertex"}, {4, "normal"}, {8, "texture coordinate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinyJIG tiny;
        tiny._faces[c.field] = 3;  // equal to the table's count
        JIGModel model;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseTiny(model, tiny));
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Invalid JIG file: tiny.jig! (face 0 has index", 0),
                  0u);
        EXPECT_EQ(model._numFrames, 0);
        // With three entries 2 is the last valid index. The model that just refused a file must
        // accept the repaired one.
        tiny._faces[c.field] = 2;
        EXPECT_TRUE(ParseTiny(model, tiny));
    }
}

TEST(JIGModel, UnreadableFileLeavesAnEmptyModel)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    JIGModel model("no/such/model", 1.0f);
    // The constructor appends the extension to the name for opening and for both messages, while
    // the base name stays without it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No se puede abrir el archivo no/such/model.jig\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no/such/model.jig\n");
    EXPECT_EQ(model._numFrames, 0);
    EXPECT_EQ(model._skin, nullptr);
    EXPECT_EQ(model._buffer, 0u);
    EXPECT_STREQ(model._baseName, "no/such/model");
}
