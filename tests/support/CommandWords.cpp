/*
 * Turns a list of words into the argc and argv a program's main would get and hands them to
 * CommandLine::Parse.
 */
#include "support/CommandWords.h"

#include "shell/CommandLine.h"

int ParseWords(CommandLine& line, const std::vector<std::string>& words)
{
    // Parse takes writable char pointers, so they point into this copy, which lives until the call
    // returns.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    static char program[] = "brelix";
    argv.push_back(program);
    for (size_t i = 0; i < copy.size(); ++i)
        argv.push_back(&copy[i][0]);
    // The closing null is left out of the count: two words give four entries and an argc of 3.
    argv.push_back(nullptr);
    return line.Parse(int(argv.size()) - 1, argv.data());
}
