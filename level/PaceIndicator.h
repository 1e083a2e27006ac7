#pragma once

class GameLevel;

// While the game's time runs at another speed than real time, or the player's rate of fire
// differs from the start, a line for each under the objectives: "Time x0.25", "Fire x1.25".
// Reads the level, writes none of it.
class PaceIndicator {
public:
    static constexpr float kStartInterval = 100.0f;  // ms between the player's shots at the start
    static constexpr int kLineLength = 32;

    // The lines for a time scale and a fire interval (the fire factor is the rate against the
    // start's, kStartInterval / interval); returns how many, 0 when both are as at the start.
    static int Lines(float timeScale, float interval, char lines[2][kLineLength]);
    void Render(const GameLevel& level);
};
