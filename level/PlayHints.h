#pragma once

class GameLevel;

// The keys and two pieces of advice over the view while the player lands on the first level
// of a game; for a new player's first game they stay a while after landing. The driver
// switches them on. Reads the level, writes none of it.
class PlayHints {
public:
    static constexpr float kLandedFade = 1000.0f;    // ms they fade out after landing
    static constexpr float kNewPlayer = 20000.0f;    // ms they stay after a new player's first landing
    static constexpr float kNewPlayerFade = 3000.0f; // the last of which they fade out
    static const char* const kLines[];
    static const int kNumLines;

    int _enabled;
    float _afterLanding;  // ms they stay after landing
    float _sinceLanding;  // ms of play since landing

    PlayHints();
    // Level 1 of a game; newPlayer: the preferences file was new when the game started.
    void ShowForFirstLevel(bool newPlayer);
    // Their opacity while landing or after it.
    static float Opacity(bool landing, float sinceLanding, float afterLanding);
    void Render(const GameLevel& level);
};
