// brelix_datagen DATA_DIR: writes the whole game data set, the same bytes on every run.
// brelix_datagen --icons DIR NAME: writes the desktop icons NAME.png and NAME.svg.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "datagen/AppIcon.h"
#include "datagen/DataGroup.h"

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--icons")
        return AppIcon::Write(argv[2], argv[3]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR | --icons DIR NAME\n", argv[0]);
        return 2;
    }
    std::string dataDir = argv[1];
    mkdir(dataDir.c_str(), 0755);

    std::vector<DataGroup*> groups = DataGroup::All();
    std::sort(groups.begin(), groups.end(),
              [](const DataGroup* a, const DataGroup* b) { return a->_order < b->_order; });
    for (DataGroup* group : groups) {
        auto start = std::chrono::steady_clock::now();
        group->_generate(dataDir);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("datagen: %-12s %.2f s\n", group->_name, seconds);
        std::fflush(stdout);
    }
    return 0;
}
