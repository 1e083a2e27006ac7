// brelix-check FILE...: every problem of the level and menu files named, one a line;
// exit 0 when all are clean, 1 when any is not, 2 for a wrong command line.
#include <cstdio>
#include <cstring>

#include "FileCheck.h"

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc < 2 ? stderr : stdout,
                     "usage: brelix-check FILE...\n"
                     "Checks level and menu files as the game reads them; the files they name are\n"
                     "looked for from the working folder, as the game does (run it beside data/).\n");
        return argc < 2 ? 2 : 0;
    }
    FileCheck check;
    bool clean = true;
    for (int i = 1; i < argc; ++i) {
        size_t first = check._problems.size();
        if (check.Check(argv[i])) {
            std::printf("%s: ok\n", argv[i]);
            continue;
        }
        clean = false;
        for (size_t p = first; p < check._problems.size(); ++p)
            std::printf("%s\n", FileCheck::Describe(check._problems[p]).c_str());
    }
    return clean ? 0 : 1;
}
