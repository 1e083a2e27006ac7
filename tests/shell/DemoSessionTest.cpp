#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/DemoSession.h"
#include "support/CommandWords.h"

namespace {

TEST(DemoSession, DemoOptionsGoTogetherOrTheRunStopsWithTheUsage)
{
    struct Case {
        std::vector<std::string> words;
        const char* error;  // start of the reason, or NULL when the game is to run
    };
    const Case cases[] = {
        {{}, nullptr},
        {{"--record", "a.demo"}, nullptr},
        {{"--replay", "a.demo", "--digest", "out.txt"}, nullptr},
        {{"--timedemo", "a.demo", "--digest", "out.txt", "--digest-at", "120"}, nullptr},
        {{"--record", "a.demo", "--replay", "b.demo"}, "brelix: --record, --replay and --timedemo exclude"},
        {{"--replay", "a.demo", "--timedemo", "a.demo"}, "brelix: --record, --replay and --timedemo exclude"},
        {{"--record", "a.demo", "--digest", "out.txt"}, "brelix: --digest and --digest-at go with"},
        {{"--digest", "out.txt"}, "brelix: --digest and --digest-at go with"},
        {{"--replay", "a.demo", "--digest-at", "5"}, "brelix: --digest-at needs --digest OUT"},
        {{"--replay", "a.demo", "--digest", "o", "--digest-at", "0"}, "brelix: --digest-at needs a frame number"},
        {{"--replay", "a.demo", "--digest", "o", "--digest-at", "12x"}, "brelix: --digest-at needs a frame number"},
        {{"--replay", "a.demo", "--digest", "o", "--digest-at", "-3"}, "brelix: --digest-at needs a frame number"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        ASSERT_EQ(-1, ParseWords(line, c.words));
        std::string err;
        int status = DemoSession::CheckOptions(line, err);
        if (!c.error) {
            EXPECT_EQ(-1, status) << err;
            continue;
        }
        EXPECT_EQ(2, status);
        EXPECT_EQ(0u, err.find(c.error)) << err;
        EXPECT_NE(std::string::npos, err.find(CommandLine::UsageLine())) << err;
    }
}

TEST(DemoSession, PathsAreKeptFromWhereTheGameWasStarted)
{
    EXPECT_EQ("/tmp/x.demo", DemoSession::Absolute("/tmp/x.demo"));
    std::string made = DemoSession::Absolute("x.demo");
    ASSERT_EQ('/', made[0]);
    EXPECT_EQ("/x.demo", made.substr(made.size() - 7));
    EXPECT_EQ("", DemoSession::Absolute(""));
}

} // namespace
