#pragma once
#include <string>
#include <vector>

// One group of assets (terrain, skies, font, ...). Each group registers itself with a
// static DataGroup object in its own source file; main runs them all.
class DataGroup {
public:
    typedef void (*GenerateFunction)(const std::string& dataDir);

    const char* _name;
    int _order;
    GenerateFunction _generate;

    DataGroup(const char* name, int order, GenerateFunction generate);

    static std::vector<DataGroup*>& All();
};
