// Level files through the level's own reader, every group and key in the order the game reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "fileio/FileParser.h"
#include "level/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string path = FuzzInput::AsFile(bytes, size);
    FileParser parser;
    if (path.empty() || !parser.Load(path.c_str()))
        return 0;
    LevelFile file;
    file.Read(parser);
    return 0;
}
