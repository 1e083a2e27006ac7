/*
 * Gives a test its own preferences location by making a unique folder and pointing XDG_CONFIG_HOME
 * at or below it. The members below the scratch folder are just paths; nothing is created for them
 * here.
 */
#include "support/ScratchConfig.h"

#include <cstdlib>
#include <cstdio>

ScratchConfig::ScratchConfig(const char* prefix, const char* config) : _hadOld(false)
{
    const char* scratch = std::getenv("BRELIX_TEST_SCRATCH");
    std::string base = std::string(scratch ? scratch : "/tmp") + "/" + prefix + "XXXXXX";
    if (!mkdtemp(&base[0]))
        return;
    _base = base;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Tells a variable that was unset from one set to an empty string.
    _hadOld = old != nullptr;
    if (old)
        _old = old;
    _config = config[0] ? _base + "/" + config : _base;
    setenv("XDG_CONFIG_HOME", _config.c_str(), 1);
    _folder = _config + "/brelix";
    _file = _folder + "/Brelix3.pref";
}

ScratchConfig::~ScratchConfig()
{
    if (_hadOld)
        setenv("XDG_CONFIG_HOME", _old.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // Empty when mkdtemp failed, so there is no folder to remove.
    if (_base.empty())
        return;
    std::string command = "rm -rf '" + _base + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", _base.c_str());
}
