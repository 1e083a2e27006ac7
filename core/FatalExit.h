#pragma once

// The end of the program when something it cannot do without is missing (a sound file,
// a video mode). One function registered by whoever keeps state worth saving runs first,
// so that the lower floors stop the game without knowing what the upper ones keep.
class FatalExit {
public:
    typedef void (*Hook)(void* data);

    static Hook _hook;
    static void* _data;

    // Replaces the hook (null for none).
    static void Register(Hook hook, void* data);
    // Removes the hook if it is the one registered with data.
    static void Unregister(void* data);
    // Runs the hook once (a fatal exit inside it does not run it again).
    static void RunHook();
    // RunHook, then exit(status).
    [[noreturn]] static void Exit(int status);
};
