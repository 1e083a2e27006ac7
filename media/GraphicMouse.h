#pragma once

class Screen;
class Texture;

// The menu's own mouse pointer: a textured 32 x 32 square that trails the mouse.
class GraphicMouse {
public:
    int _x;              // window pixels, y downwards
    int _y;
    Screen* _screen;     // not owned
    int _halfWidth;
    int _halfHeight;
    float _smoothX;
    float _smoothY;
    Texture* _texture;

    GraphicMouse(const char* textureFile, Screen* screen);
    ~GraphicMouse();

    void Update();
    void SmoothUpdate();
    void Render();

private:
    GraphicMouse(const GraphicMouse&);
    GraphicMouse& operator=(const GraphicMouse&);
};
