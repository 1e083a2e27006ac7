#pragma once
#include <cstdio>

// Counts the heap allocations one thread makes while armed, telling those the game's own code
// asks for (directly, or through the C and C++ libraries: new, strings, printf) from those made
// inside the other libraries it calls (the GL driver, SDL, X). Linked into a program, it puts
// wrappers round glibc's malloc, calloc and realloc for the whole process; disarmed, or on
// another thread, they only pass through.
class AllocationCount {
public:
    static long long _game;
    static long long _libraries;

    // Counts from zero on the calling thread.
    static void Arm();
    static void Disarm();
    // The busiest sites of each kind, as offsets into the program for addr2line: where the game
    // allocates, and where it calls a library that does.
    static void PrintSites(std::FILE* out, int most);
};
