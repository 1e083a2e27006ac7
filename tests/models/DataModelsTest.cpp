// The generated data set's models go through the same readers as the game's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "support/FileBytes.h"

namespace {

// The path is relative, so the result depends on the directory the tests are started from. The
// extension is compared whole, dot and letter case included, and the paths come in whatever order
// the file system lists them.
std::vector<std::string> Find(const char* extension)
{
    std::vector<std::string> found;
    std::error_code error;
    if (!std::filesystem::is_directory("data", error))
        return found;
    // Given the error code, a directory that cannot be opened yields an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data", error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path().string());
    return found;
}

}  // namespace

TEST(DataModels, EveryMD2ModelLoadsWithTheCharacterFrames)
{
    std::vector<std::string> paths = Find(".md2");
    // An empty loop would count as a pass, so a missing data set is marked as skipped instead.
    if (paths.empty())
        GTEST_SKIP() << "no MD2 models in data/";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        MD2Model model;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(model.Parse(bytes.data(), bytes.size(), path.c_str()));
        // Fetching the text also ends the capture, which must happen before the next file starts
        // one. A file that parses but draws a complaint still fails here.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Bodies play frames up to 197 on character and weapon alike.
        EXPECT_GE(model._numFrames, 198);
    }
}

TEST(DataModels, EveryJIGModelLoadsWithNormals)
{
    std::vector<std::string> paths = Find(".jig");
    if (paths.empty())
        GTEST_SKIP() << "no JIG models in data/";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        JIGModel model;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(model.Parse(bytes.data(), bytes.size(), path.c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // The reader reports frames without normals on stdout, so it is the empty stdout that
        // shows the normals are there.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_GE(model._numFrames, 1);
    }
}

// The indexed arrays: each corner's mesh vertex holds that corner's own vertex and texture
// coordinate (and normal), and no two mesh vertices hold the same ones.
TEST(DataModels, EveryMeshVertexIsOneDistinctCornerOfTheFaces)
{
    std::vector<std::string> md2 = Find(".md2");
    // Skipping leaves the whole test, so the JIG half below runs only when there are MD2 models
    // too.
    if (md2.empty())
        GTEST_SKIP() << "no MD2 models in data/";
    for (const std::string& path : md2) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        MD2Model model;
        ASSERT_TRUE(model.Parse(bytes.data(), bytes.size(), path.c_str()));
        std::set<std::pair<int, int>> distinct;
        for (int i = 0; i < model._numTriangles; ++i) {
            for (int c = 0; c < 3; ++c) {
                const MD2Model::Face& f = model._triangles[i];
                int m = model._meshIndexes[3 * i + c];
                // This asserts rather than expects because m indexes the mesh arrays next.
                ASSERT_LT(m, model._numMeshVertices);
                EXPECT_EQ(model._meshSource[m], f._vertexIndex[c]);
                EXPECT_EQ(model._meshTexCoords[2 * m], model._texCoords[f._texCoordIndex[c]]._s);
                EXPECT_EQ(model._meshTexCoords[2 * m + 1], model._texCoords[f._texCoordIndex[c]]._t);
                distinct.insert({f._vertexIndex[c], f._texCoordIndex[c]});
            }
        }
        // The corner checks allow unused or repeated mesh vertices; the count rules them out. Two
        // triangles sharing an edge with the same texture coordinates have 6 corners but 4
        // distinct pairs, so 4 mesh vertices. Pairs are told apart by index, so equal coordinates
        // stored under two indexes count twice.
        EXPECT_EQ((size_t)model._numMeshVertices, distinct.size());
    }
    for (const std::string& path : Find(".jig")) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        JIGModel model;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(model.Parse(bytes.data(), bytes.size(), path.c_str()));
        testing::internal::GetCapturedStdout();
        std::set<std::tuple<int, int, int>> distinct;
        for (int i = 0; i < model._numFaces; ++i) {
            for (int c = 0; c < 3; ++c) {
                const JIGModel::Face& f = model._faces[i];
                int m = (int)model._meshIndexes[3 * i + c];
                ASSERT_LT(m, model._numMeshVertices);
                // Each mesh vertex owns three entries in the order vertex, normal, texture
                // coordinate: mesh vertex 2 has entries 6 to 8.
                EXPECT_EQ(model._meshSource[3 * m], f._vertexIndex[c]);
                EXPECT_EQ(model._meshSource[3 * m + 1], f._normalIndex[c]);
                EXPECT_EQ(model._meshSource[3 * m + 2], f._texCoordIndex[c]);
                distinct.insert(std::make_tuple(f._vertexIndex[c], f._normalIndex[c], f._texCoordIndex[c]));
            }
        }
        EXPECT_EQ((size_t)model._numMeshVertices, distinct.size());
    }
}
