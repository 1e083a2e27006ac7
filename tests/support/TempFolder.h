#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/MediaFixtures.h"

// A folder of its own under TMPDIR for as long as the object lives; the files written into
// it with Write go with it.
class TempFolder {
public:
    std::string _path;  // empty when none could be made
    std::vector<std::string> _files;

    TempFolder() : _path(MediaFixtures::MakeTempFolder()) {}
    ~TempFolder()
    {
        for (const std::string& file : _files)
            std::remove(file.c_str());
        if (!_path.empty())
            rmdir(_path.c_str());
    }
    // The file's path; false from the write is a failed expectation.
    std::string Write(const char* name, const MediaFixtures::Bytes& bytes)
    {
        std::string path = _path + "/" + name;
        EXPECT_TRUE(MediaFixtures::WriteFile(path, bytes));
        _files.push_back(path);
        return path;
    }

private:
    TempFolder(const TempFolder&);
    TempFolder& operator=(const TempFolder&);
};
