/*
 * Checks that a registered hook runs once before a fatal exit and that only the data pointer it
 * was registered with removes it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/FatalExit.h"

namespace {

int gRuns = 0;

void CountRun(void* data)
{
    ++gRuns;
    // A fatal exit while saving must not run the hook again.
    FatalExit::RunHook();
    std::fprintf(stderr, "saved %s\n", static_cast<const char*>(data));
}

} // namespace

TEST(FatalExit, TheHookRunsOnceBeforeTheExit)
{
    static char name[] = "game";
    static char other[] = "other";
    FatalExit::Register(CountRun, name);
    // Only its owner takes it away.
    FatalExit::Unregister(other);
    EXPECT_EQ(name, FatalExit::_data);
    // An exit status keeps eight bits, so -1 arrives as 255. The exit happens in a child process,
    // so the hook is still registered here afterwards.
    EXPECT_EXIT(FatalExit::Exit(-1), testing::ExitedWithCode(255), "^saved game\n$");

    gRuns = 0;
    testing::internal::CaptureStderr();
    FatalExit::RunHook();
    FatalExit::RunHook();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, gRuns);
    EXPECT_EQ(nullptr, FatalExit::_hook);

    FatalExit::Register(CountRun, name);
    FatalExit::Unregister(name);
    EXPECT_EQ(nullptr, FatalExit::_hook);
    EXPECT_EXIT(FatalExit::Exit(1), testing::ExitedWithCode(1), "^$");
}
