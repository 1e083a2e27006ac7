#pragma once
#include <string>
#include <vector>

#include "datagen/Image.h"

// The program's icon for the desktop: a shield dome over the ship on a hill under a night
// sky, with an objective star. One list of flat shapes gives both the scalable SVG and the
// pixel icons, so the two always show the same picture.
class AppIcon {
public:
    struct Shape {
        std::vector<float> _points; // x, y pairs on a 48 x 48 canvas, y downwards
        int _top[4];                // fill colour at the shape's top (RGBA 0 … 255)
        int _bottom[4];             // at its bottom (the same for a flat fill)
    };

    // The first shape is the icon's outline: every later one is clipped to it.
    static std::vector<Shape> Shapes();
    // The icon at size x size pixels, RGBA, each pixel the average of 4 x 4 samples.
    static Image Render(int size);
    static std::string SVG();
    // The pixel sizes the desktop gets; the first is the window's icon.
    static const int kSizes[];
    static const int kNumSizes;
    // NAME.png at the first size, NAME-SIZE.png at the others.
    static std::string PictureName(const std::string& name, int size);
    // Writes the pixel icons and NAME.svg into folder.
    static bool Write(const std::string& folder, const std::string& name);
};
