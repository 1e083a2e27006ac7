#pragma once
#include <ctime>
#include <string>
#include <vector>

class Screen;

// The screenshot key: the picture of the window as the next frame finishes it, as a PNG
// in the user's pictures folder under Brelix/, named by date and time.
class ScreenShot {
public:
    // The picture is taken right before the next buffer swap, when the frame is whole.
    static void Request(const Screen* screen);
    // "Brelix-2024-05-01_18-30-05.png"; attempt 2 and on add "-2", "-3" ... for shots of
    // the same second.
    static std::string FileName(const std::tm& when, int attempt);
    // Writes the picture (rgb rows top first) into folder, made if missing, under the first
    // free name for the time. Prints where it went, or why it could not; play goes on.
    static bool Save(const std::vector<unsigned char>& rgb, int width, int height, const std::string& folder,
                     const std::tm& when, std::string* path);
    // $XDG_PICTURES_DIR/Brelix (from user-dirs.dirs), else ~/Pictures/Brelix.
    static std::string Folder();

private:
    static const Screen* _screen;
    static void TakeNow();
};
