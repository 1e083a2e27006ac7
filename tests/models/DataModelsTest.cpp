// The generated data set's models go through the same readers as the game's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "support/FileBytes.h"

namespace {

std::vector<std::string> Find(const char* extension)
{
    std::vector<std::string> found;
    std::error_code error;
    if (!std::filesystem::is_directory("data", error))
        return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data", error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path().string());
    return found;
}

}  // namespace

TEST(DataModels, EveryMD2ModelLoadsWithTheCharacterFrames)
{
    std::vector<std::string> paths = Find(".md2");
    if (paths.empty())
        GTEST_SKIP() << "no MD2 models in data/";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> bytes = ReadFileBytes(path);
        MD2Model model;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(model.Parse(bytes.data(), bytes.size(), path.c_str()));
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
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_GE(model._numFrames, 1);
    }
}
