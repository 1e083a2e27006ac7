/*
 * Keeps one hook with its data and runs it before the process exits.
 */
#include "core/FatalExit.h"

#include <cstdio>
#include <cstdlib>

FatalExit::Hook FatalExit::_hook = nullptr;
void* FatalExit::_data = nullptr;

void FatalExit::Register(Hook hook, void* data)
{
    _hook = hook;
    _data = hook ? data : nullptr;
}

void FatalExit::Unregister(void* data)
{
    // An owner whose hook was replaced meanwhile leaves the newer one in place.
    if (_data == data)
        Register(nullptr, nullptr);
}

void FatalExit::RunHook()
{
    Hook hook = _hook;
    void* data = _data;
    Register(nullptr, nullptr);
    if (hook)
        hook(data);
}

void FatalExit::Exit(int status)
{
    RunHook();
    std::fflush(stdout);
    std::exit(status);
}
