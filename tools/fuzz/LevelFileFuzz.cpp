// Level files through the property-file reader, read in the order the level loader asks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "fileio/FileParser.h"

namespace {

void ReadModels(FileParser& parser, const char* group)
{
    char data[256], texture[256];
    parser.BeginGroup(group);
    for (int count = 0; parser.ReadInnerGroup() && count <= 64; count++) {
        data[0] = texture[0] = '\0';
        parser.ReadStringProperty("data", data);
        parser.ReadStringProperty("texture", texture);
        parser.EndInnerGroup();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string path = FuzzInput::AsFile(bytes, size);
    FileParser parser;
    if (path.empty() || !parser.Load(path.c_str()))
        return 0;
    char data[256] = "", texture[256] = "", detail[256] = "";
    bool flag = false;
    int value = 0;
    float number = 0.0f;
    parser.BeginGroup("terrain");
    parser.ReadStringProperty("data", data);
    parser.ReadStringProperty("texture", texture);
    parser.ReadStringProperty("detail_texture", detail);
    parser.ReadBoolProperty("show_detail", flag);
    parser.ReadIntProperty("size", value);
    parser.ReadIntProperty("height", value);
    parser.ReadIntProperty("detail_level", value);
    parser.ReadBoolProperty("display_list", flag);
    parser.EndGroup();
    parser.BeginGroup("skybox");
    parser.ReadStringProperty("data", data);
    parser.EndGroup();
    parser.BeginGroup("fog");
    parser.ReadBoolProperty("show", flag);
    parser.ReadFloatProperty("density", number);
    parser.ReadFloatProperty("color_r", number);
    parser.ReadFloatProperty("color_g", number);
    parser.ReadFloatProperty("color_b", number);
    parser.EndGroup();
    parser.BeginGroup("music");
    parser.ReadBoolProperty("load", flag);
    parser.ReadBoolProperty("play", flag);
    parser.ReadStringProperty("data", data);
    parser.EndGroup();
    ReadModels(parser, "models");
    ReadModels(parser, "weapons");
    parser.BeginGroup("enemies");
    for (int count = 0; parser.ReadInnerGroup() && count <= 1000; count++) {
        int model = 0, weapon = 0;
        parser.ReadObjectProperty("model", model);
        parser.ReadObjectProperty("weapon", weapon);
        parser.ReadFloatProperty("x_pos", number);
        parser.ReadFloatProperty("y_pos", number);
        parser.EndInnerGroup();
    }
    parser.ReadIntProperty("extra_enemies", value);
    return 0;
}
