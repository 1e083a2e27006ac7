#pragma once
#include <map>
#include <string>

// The options of the program, read before SDL starts. Every option is one row of
// _gOptions; a new option needs only a row and a reader of Value().
class CommandLine {
public:
    struct Option {
        const char* _name;     // "--data"
        const char* _argument; // what follows it ("DIR"), or NULL for a switch
        const char* _help;
    };
    static const Option _gOptions[];
    static const int _gNumOptions;

    // Reads argv[1..argc-1] into _given. Returns -1 when the game is to run, otherwise the
    // exit status: 0 for --help and --version (text in _out), 2 for a bad command line
    // (a reason and the usage line in _err).
    int Parse(int argc, char** argv);

    bool Has(const std::string& name) const;
    // The argument given with the option; empty for a switch or an option not given.
    std::string Value(const std::string& name) const;

    static std::string UsageLine();
    static std::string HelpText();
    static std::string VersionText();

    // Option name to its argument (empty for a switch); a repeated option keeps the last.
    std::map<std::string, std::string> _given;
    std::string _out;
    std::string _err;
};
