#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// An empty file of its own under TMPDIR (or /tmp) for as long as the object lives.
class TempFile {
public:
    std::string _path;  // empty when none could be made

    explicit TempFile(const char* prefix = "brelix-test")
    {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && folder[0] ? folder : "/tmp") + "/" + prefix + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd >= 0) {
            close(fd);
            _path = name.data();
        }
    }
    ~TempFile()
    {
        if (!_path.empty())
            unlink(_path.c_str());
    }
    const char* Path() const { return _path.c_str(); }
    void Write(const std::string& text) const
    {
        FILE* f = std::fopen(_path.c_str(), "w");
        if (!f)
            return;
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

private:
    TempFile(const TempFile&);
    TempFile& operator=(const TempFile&);
};
