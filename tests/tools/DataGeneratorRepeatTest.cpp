// The generator writes the same bytes on every run: a second run into a scratch folder
// matches the data set the build made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so that nothing is translated. A file that cannot be opened
// gives an empty string.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Paths are kept relative to root, so that two trees in different places can be compared as sets.
// The .generated file is left out and so takes no part in the comparison.
std::set<std::string> Files(const fs::path& root)
{
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().filename() != ".generated")
            out.insert(fs::relative(e.path(), root).string());
    return out;
}

TEST(DataGenerator, SecondRunWritesIdenticalFiles)
{
    ASSERT_TRUE(fs::exists("tools/brelix_datagen")) << "run from the build folder";
    const char* scratch = std::getenv("BRELIX_TEST_SCRATCH");
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path dir = fs::path(scratch ? scratch : fs::temp_directory_path().string()) /
                   ("datagen-repeat-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string command = "tools/brelix_datagen '" + (dir / "data").string() + "' > '" + (dir / "log").string() + "' 2>&1";
    auto start = std::chrono::steady_clock::now();
    // The generator's output and errors both went to the log, which is shown if it fails.
    ASSERT_EQ(0, std::system(command.c_str())) << Bytes(dir / "log");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("data set generated again in %.1f s\n", seconds);

    std::set<std::string> built = Files("data"), again = Files(dir / "data");
    // Not fatal, so the files both runs made are still compared.
    EXPECT_EQ(built, again) << "the two runs made different sets of files";
    for (const std::string& name : built) {
        if (!again.count(name))
            continue;
        // Compared inside EXPECT_TRUE so that a difference prints the name and not the contents of
        // both files.
        EXPECT_TRUE(Bytes(fs::path("data") / name) == Bytes(dir / "data" / name)) << name << " differs between runs";
    }
    fs::remove_all(dir);
}

} // namespace
