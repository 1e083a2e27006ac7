#pragma once
#include <string>
#include <vector>

#include "fileio/FileParser.h"
#include "level/LevelFile.h"

// Reads level and menu files with the game's own readers and collects every place where
// a file differs from what the game expects: lines out of shape, values beyond their
// sensible range, named files that are missing or that the game's loaders refuse.
// Named files are looked for as the game looks for them playing the data set that holds
// the level file (the folder above its folder data), or from the working folder.
class FileCheck {
public:
    struct Problem {
        std::string _file;
        int _line;  // 0 when the problem belongs to no single line
        std::string _text;
    };

    std::vector<Problem> _problems;
    // Set (for --data) to look for named files from the working folder whatever the level's place.
    bool _fromWorkingFolder;

    FileCheck();
    ~FileCheck();

    // Level or menu, told by the first line (a level begins with its terrain group).
    // False when the file has problems.
    bool Check(const char* path);
    bool CheckLevel(const char* path);
    bool CheckMenu(const char* path);

    // "file:line: text".
    static std::string Describe(const Problem& problem);

private:
    FileCheck(const FileCheck&);
    FileCheck& operator=(const FileCheck&);

    void Add(const std::string& file, int line, const std::string& text);
    void AddMismatches(const std::vector<FileParser::Mismatch>& mismatches);
    void CheckReference(const std::string& file, const LevelFile::Reference& reference);
    void CheckPicture(const std::string& file, int line, const std::string& path);
    bool _audio;
};
