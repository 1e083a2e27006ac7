#pragma once

// The options in force: the menu choosers' indices (0 = first entry of a chooser's
// list) and the two scores. The driver owns it; every level reads it and writes the
// scores through a pointer. GameLevel names it GameLevel::GameOptions.
struct GameOptions {
    int resolution;    // game mode index, 0 = smallest mode
    int display;       // 1 = full screen, 0 = window
    int sky;           // 0 = sky box drawn, 1 = not drawn
    int terrainDetail;
    int fog;           // 0 = fog on, 1 = off
    int fpsDisplay;    // 0 = frame rate shown, 1 = hidden
    int music;         // volume factor (3 - value) * 0.25
    int soundFX;       // volume factor (3 - value) * 0.25
    int invertAxis;    // 0 = mouse factor +1, 1 = factor -1
    int difficulty;
    int currentScore;
    int topScore;
    int quality;       // 0 = full picture, 1 = fast: a lighter picture for machines without a GPU
};
