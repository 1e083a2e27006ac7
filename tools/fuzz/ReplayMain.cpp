// Runs a fuzz harness over files and folders of saved inputs, in name order, once each:
// the regression corpus in the normal test suite, built without libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// Defined in the harness this program is linked with. An empty or unreadable file reaches it as a
// size of zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Appends a plain file as it stands and walks a folder depth first. Arguments keep their order;
// only names within one folder are sorted, as bytes, so "10" comes before "9".
static void Collect(const std::string& path, std::vector<std::string>* files)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        files->push_back(path);
        return;
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> names;
    // Names with a leading dot are left out; "." and ".." among them would make the recursion
    // endless.
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    }
    // Closed before the recursion, so that deep trees hold no chain of open folders.
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        Collect(path + "/" + n, files);
}

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++)
        Collect(argv[i], &files);
    FILE* out = stdout;
    for (const std::string& f : files) {
        FILE* in = std::fopen(f.c_str(), "rb");
        std::vector<uint8_t> bytes;
        if (in != nullptr) {
            uint8_t block[65536];
            size_t got;
            while ((got = std::fread(block, 1, sizeof block, in)) > 0)
                bytes.insert(bytes.end(), block, block + got);
            std::fclose(in);
        }
        std::fprintf(out, "%s (%zu bytes)\n", f.c_str(), bytes.size());
        // Flushed before the call, so that the last name printed is the input that brought the
        // harness down.
        std::fflush(out);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(out, "%zu inputs replayed\n", files.size());
    if (files.empty()) {
        std::fprintf(out, "no inputs found\n");
        return 1;
    }
    return 0;
}
