#pragma once
#include <string>
#include <vector>

class CommandLine;

// Parses the words as the program's arguments (after its name); Parse's result.
int ParseWords(CommandLine& line, const std::vector<std::string>& words);
