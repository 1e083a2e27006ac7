// brelix-check [--data DIR] FILE...: every problem of the level and menu files named, one a
// line; exit 0 when all are clean, 1 when any is not, 2 for a wrong command line.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileCheck.h"

static int Usage(FILE* out, int status)
{
    std::fprintf(out,
                 "usage: brelix-check [--data DIR] FILE...\n"
                 "Checks level and menu files as the game reads them. The files a level names are\n"
                 "looked for as the game looks for them: from DIR (as the game's --data), else from\n"
                 "the folder holding the data/ the level lies in, else from the working folder.\n");
    return status;
}

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    const char* data = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return Usage(stdout, 0);
        if (std::strcmp(argv[i], "--data") == 0) {
            if (++i == argc)
                return Usage(stderr, 2);
            data = argv[i];
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty())
        return Usage(stderr, 2);
    if (data) {
        // The files stay where they were named from; the named files are looked for from DIR.
        char here[4096];
        if (!getcwd(here, sizeof here)) {
            std::fprintf(stderr, "brelix-check: no working folder\n");
            return 2;
        }
        for (std::string& file : files) {
            if (file[0] != '/')
                file = std::string(here) + "/" + file;
        }
        if (chdir(data) != 0) {
            std::fprintf(stderr, "brelix-check: cannot enter %s\n", data);
            return 2;
        }
    }
    FileCheck check;
    check._fromWorkingFolder = data != nullptr;
    bool clean = true;
    for (const std::string& file : files) {
        size_t first = check._problems.size();
        if (check.Check(file.c_str())) {
            std::printf("%s: ok\n", file.c_str());
            continue;
        }
        clean = false;
        for (size_t p = first; p < check._problems.size(); ++p)
            std::printf("%s\n", FileCheck::Describe(check._problems[p]).c_str());
    }
    return clean ? 0 : 1;
}
