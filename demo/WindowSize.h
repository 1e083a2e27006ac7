#pragma once

// The window's size as SDL has it (0 x 0 before there is one): what recordings hold.
class WindowSize {
public:
    static void OfVideo(int* width, int* height);
};
