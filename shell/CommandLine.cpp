/*
 * Checks the program's arguments against one table of options and keeps the ones given. Parse
 * fills the map that Has and Value read, and the usage line and help text are built from the same
 * table, so a new entry is accepted and listed at once. Nothing is printed here: texts are left in
 * _out and _err, and the status tells the caller whether to stop.
 */
#include "shell/CommandLine.h"

#include <cstring>

#include "core/GameVersion.h"

// The second column names the option's argument and is NULL where it takes none; Parse decides by
// it whether to consume a value.
const CommandLine::Option CommandLine::_gOptions[] = {
    {"--help", NULL, "show this help and exit"},
    {"--version", NULL, "show the version and exit"},
    {"--window", NULL, "play in a window this time (the stored display choice stays)"},
    {"--fullscreen", NULL, "play full screen this time (the stored display choice stays)"},
    {"--fast", NULL, "draw the lighter picture this time (the stored quality choice stays)"},
    {"--data", "DIR", "play the data set in DIR (a folder named data, or one holding it)"},
    {"--record", "FILE", "record the game, every frame's input and ticks, into FILE"},
    {"--replay", "FILE", "play a recording back in a window"},
    {"--timedemo", "FILE", "play a recording back as fast as the machine draws and print the frame rates"},
    {"--digest", "OUT", "with --replay or --timedemo: write the state after the playback to OUT"},
    {"--digest-at", "N", "with --digest: the state after frame N instead"},
};
const int CommandLine::_gNumOptions = sizeof _gOptions / sizeof _gOptions[0];

static const CommandLine::Option* FindOption(const std::string& name)
{
    for (int i = 0; i < CommandLine::_gNumOptions; ++i) {
        // Names must match in full; abbreviations are not accepted.
        if (name == CommandLine::_gOptions[i]._name)
            return &CommandLine::_gOptions[i];
    }
    return NULL;
}

int CommandLine::Parse(int argc, char** argv)
{
    // Cleared so that a second call does not see the options of the first.
    _given.clear();
    _out.clear();
    _err.clear();
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        std::string name = word, argument;
        size_t equals = word.find('=');
        // Splits at the first "=", so "--data=a=b" gives the argument "a=b".
        bool joined = word.compare(0, 2, "--") == 0 && equals != std::string::npos;
        if (joined) {
            name = word.substr(0, equals);
            argument = word.substr(equals + 1);
        }
        const Option* option = word.compare(0, 2, "--") == 0 ? FindOption(name) : NULL;
        std::string reason;
        // Without "=", the next word is taken as the argument whatever it looks like: "--data
        // --fast" names a folder "--fast".
        if (!option)
            reason = (word.compare(0, 1, "-") == 0 ? "unknown option '" : "unexpected argument '") + word + "'";
        else if (!option->_argument && joined)
            reason = name + " takes no argument";
        else if (option->_argument && !joined && i + 1 < argc && argv[i + 1])
            argument = argv[++i];
        // Catches both "--data=" and a "--data" at the end of the line, with "--data needs DIR".
        if (reason.empty() && option->_argument && argument.empty())
            reason = name + " needs " + option->_argument;
        if (!reason.empty()) {
            _err = "brelix: " + reason + "\n" + UsageLine() + "\n";
            return 2;
        }
        // An option given twice keeps its last argument.
        _given[name] = argument;
    }
    // Looked at after the whole line has been read, so a mistake anywhere wins over --help, and
    // --help wins over --version.
    if (Has("--help")) {
        _out = HelpText();
        return 0;
    }
    if (Has("--version")) {
        _out = VersionText();
        return 0;
    }
    return -1;
}

bool CommandLine::Has(const std::string& name) const
{
    return _given.count(name) != 0;
}

std::string CommandLine::Value(const std::string& name) const
{
    std::map<std::string, std::string>::const_iterator found = _given.find(name);
    // Empty for an absent option and also for one that takes no argument; Has tells the two apart.
    return found == _given.end() ? "" : found->second;
}

std::string CommandLine::UsageLine()
{
    std::string line = "usage: brelix";
    for (int i = 0; i < _gNumOptions; ++i) {
        line += std::string(" [") + _gOptions[i]._name;
        if (_gOptions[i]._argument)
            line += std::string(" ") + _gOptions[i]._argument;
        line += "]";
    }
    return line;
}

std::string CommandLine::HelpText()
{
    std::string text = UsageLine() + "\n\nA first-person 3D action game: shoot down the shields, collect the "
                                     "objectives, reach the ship.\n\nOptions:\n";
    // Finds the widest left column first. "--timedemo FILE" has 15 characters, so "--fast" is
    // followed by 11 spaces to line up the descriptions.
    size_t width = 0;
    for (int i = 0; i < _gNumOptions; ++i) {
        size_t length = std::strlen(_gOptions[i]._name) + (_gOptions[i]._argument ? std::strlen(_gOptions[i]._argument) + 1 : 0);
        if (length > width)
            width = length;
    }
    for (int i = 0; i < _gNumOptions; ++i) {
        std::string left = _gOptions[i]._name;
        if (_gOptions[i]._argument)
            left += std::string(" ") + _gOptions[i]._argument;
        // The lengths are unsigned. The subtraction cannot wrap because width is the maximum of
        // these same strings, so both loops must measure them alike.
        text += "  " + left + std::string(width - left.size() + 2, ' ') + _gOptions[i]._help + "\n";
    }
    text += "\nKeys everywhere: Alt+Enter or F11 switch between window and full screen, F12 saves a\n"
            "screenshot into $XDG_PICTURES_DIR/Brelix (~/Pictures/Brelix).\n";
    text += "\nPreferences and the best score are kept in $XDG_CONFIG_HOME/brelix/Brelix3.pref\n(~/.config/brelix/ when XDG_CONFIG_HOME is unset).\n";
    return text;
}

std::string CommandLine::VersionText()
{
    return std::string("brelix ") + kGameVersion + "\n";
}
