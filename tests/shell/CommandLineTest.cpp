/*
 * Feeds lists of words to CommandLine and compares the status, the options it remembers and the
 * texts it leaves in _out and _err. A refusal puts the reason and the usage line in _err; help and
 * version text goes to _out. Whether two accepted options contradict each other is settled in a
 * second step, by AppShell::DisplayChoice, which works on a line already parsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameVersion.h"
#include "shell/AppShell.h"
#include "shell/CommandLine.h"
#include "support/CommandWords.h"

namespace {

struct Case {
    std::vector<std::string> words; // after the program name
    // -1 lets the game run, 0 means help or version was asked for, 2 means the words were refused.
    int status;
    const char* data;  // the --data argument expected, NULL when not given
    const char* error; // start of the reason on standard error, NULL when none
};

} // namespace

TEST(CommandLine, ParsesOptionsAndRefusesTheRest)
{
    // --data takes the next word whatever it looks like, so "--data --help" names a folder and
    // shows no help. Given twice, the last one wins. "--help --nope" is still refused: a good
    // option does not hide a bad one after it. An empty folder name counts as a missing one, in
    // both spellings.
    const Case cases[] = {
        {{}, -1, nullptr, nullptr},
        {{"--data", "/tmp/game"}, -1, "/tmp/game", nullptr},
        {{"--data=/tmp/game"}, -1, "/tmp/game", nullptr},
        {{"--data", "a", "--data", "b"}, -1, "b", nullptr},
        {{"--data", "--help"}, -1, "--help", nullptr},
        {{"--help"}, 0, nullptr, nullptr},
        {{"--version"}, 0, nullptr, nullptr},
        {{"--data", "x", "--version"}, 0, "x", nullptr},
        {{"--frobnicate"}, 2, nullptr, "brelix: unknown option '--frobnicate'"},
        {{"-h"}, 2, nullptr, "brelix: unknown option '-h'"},
        {{"level1.txt"}, 2, nullptr, "brelix: unexpected argument 'level1.txt'"},
        {{"--help", "--nope"}, 2, nullptr, "brelix: unknown option '--nope'"},
        {{"--data"}, 2, nullptr, "brelix: --data needs DIR"},
        {{"--data="}, 2, nullptr, "brelix: --data needs DIR"},
        {{"--data", ""}, 2, nullptr, "brelix: --data needs DIR"},
        {{"--version=2"}, 2, nullptr, "brelix: --version takes no argument"},
        {{"--"}, 2, nullptr, "brelix: unknown option '--'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& w : c.words)
            shown += "[" + w + "]";
        // The brackets make an empty word visible in a failure message: {"--data", ""} shows as
        // [--data][].
        SCOPED_TRACE(shown);
        CommandLine line;
        EXPECT_EQ(c.status, ParseWords(line, c.words));
        if (c.status == 2) {
            // Building a std::string from a null pointer is undefined, so a row without its reason
            // stops the test here.
            ASSERT_NE(nullptr, c.error);
            EXPECT_EQ(std::string(c.error) + "\n" + CommandLine::UsageLine() + "\n", line._err);
            EXPECT_EQ("", line._out);
            continue;
        }
        EXPECT_EQ("", line._err);
        EXPECT_EQ(c.data != nullptr, line.Has("--data"));
        // Value answers an empty string for an option that was not given; Has is what tells that
        // it was absent.
        EXPECT_EQ(c.data ? c.data : "", line.Value("--data"));
        // Status 0 has text in _out, which the next test looks at.
        if (c.status == -1) {
            EXPECT_EQ("", line._out);
        }
    }
}

TEST(CommandLine, HelpListsEveryOptionAndVersionNamesTheGame)
{
    // One object serves both parses. The exact comparison at the end therefore also demands that
    // the second parse starts with _out empty, without the help text of the first.
    CommandLine line;
    ASSERT_EQ(0, ParseWords(line, {"--help"}));
    // Position 0: the help opens with the usage line.
    EXPECT_EQ(0u, line._out.find(CommandLine::UsageLine() + "\n"));
    for (int i = 0; i < CommandLine::_gNumOptions; ++i) {
        const CommandLine::Option& option = CommandLine::_gOptions[i];
        // Builds the left column as the help prints it, such as two spaces and "--data DIR". The
        // line break before it and the space after it in the search keep a name from matching
        // inside a longer one.
        std::string left = std::string("  ") + option._name + (option._argument ? std::string(" ") + option._argument : "");
        EXPECT_NE(std::string::npos, line._out.find("\n" + left + " ")) << option._name;
        EXPECT_NE(std::string::npos, line._out.find(std::string(option._help) + "\n")) << option._name;
        // Only the opening bracket is searched for, since an argument may stand between the name
        // and the closing one.
        EXPECT_NE(std::string::npos, CommandLine::UsageLine().find(std::string("[") + option._name)) << option._name;
    }
    EXPECT_EQ(std::string::npos, CommandLine::UsageLine().find('\n'));

    ASSERT_EQ(0, ParseWords(line, {"--version"}));
    EXPECT_EQ(std::string("brelix ") + kGameVersion + "\n", line._out);
}

TEST(CommandLine, WindowOrFullScreenForOneRun)
{
    struct DisplayCase {
        std::vector<std::string> words;
        int choice;  // AppShell::DisplayChoice: -1 as stored, 0 window, 1 full screen, -2 refused
        int status;
    };
    // The parser accepts --window together with --fullscreen (status -1); the clash only shows as
    // choice -2. Repeating the same option is no clash. "yes" is refused because --fullscreen
    // takes no argument, which leaves it a stray word. In rows with status 2 the choice is not
    // compared.
    const DisplayCase cases[] = {
        {{}, -1, -1},
        {{"--window"}, 0, -1},
        {{"--fullscreen"}, 1, -1},
        {{"--window", "--window"}, 0, -1},
        {{"--fullscreen", "--data", "x"}, 1, -1},
        {{"--window", "--fullscreen"}, -2, -1},
        {{"--window=1"}, -1, 2},
        {{"--fullscreen", "yes"}, -1, 2},
    };
    for (const DisplayCase& c : cases) {
        std::string shown;
        for (const std::string& w : c.words)
            shown += "[" + w + "]";
        SCOPED_TRACE(shown);
        CommandLine line;
        ASSERT_EQ(c.status, ParseWords(line, c.words));
        if (c.status != -1)
            continue;
        std::string err;
        EXPECT_EQ(c.choice, AppShell::DisplayChoice(line, err));
        // Only the clash may write to err; the other choices must leave it empty.
        EXPECT_EQ(c.choice == -2 ? "brelix: --window and --fullscreen exclude each other\n" + CommandLine::UsageLine() + "\n"
                                 : std::string(),
                  err);
    }
}

TEST(CommandLine, HelpNamesTheWindowKeys)
{
    // The folder is looked for as literal text: the help shows the variable's name, not its value
    // on this machine.
    std::string help = CommandLine::HelpText();
    for (const char* key : {"Alt+Enter", "F11", "F12", "$XDG_PICTURES_DIR/Brelix"})
        EXPECT_NE(std::string::npos, help.find(key)) << key;
}
