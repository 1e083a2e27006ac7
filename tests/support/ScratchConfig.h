#pragma once
#include <string>

// While alive, XDG_CONFIG_HOME points at a fresh folder under the run's scratch folder
// (not yet created, as on a first run); the old value comes back and the folder goes away
// afterwards.
class ScratchConfig {
public:
    std::string _base;    // the scratch folder itself
    std::string _config;  // what XDG_CONFIG_HOME holds
    std::string _folder;  // the game's preferences folder inside it
    std::string _file;    // the preferences file

    // `config` names the XDG_CONFIG_HOME folder inside the scratch folder; empty for the folder itself.
    explicit ScratchConfig(const char* prefix, const char* config = "");
    ~ScratchConfig();
    bool Made() const { return !_base.empty(); }

private:
    std::string _old;
    bool _hadOld;
};
