#pragma once

// The game's draws: the C library's generator with a state of its own, unseeded (the
// sequence rand() gives in a process where nothing else draws), so every run is the same.
// Libraries draw from rand() too (the sound server's client does, a varying number of
// times), and sharing rand() with them would shift the game's sequence from run to run.
class GameRandom {
public:
    // The next draw, 0 to RAND_MAX, as rand() would give it.
    static int Next();
    // Starts the sequence again as srand(seed) would; 1 is the unseeded sequence.
    static void Seed(unsigned int seed);
    // Draws taken since the sequence started: where it stands, for the state digest.
    static unsigned long Draws();
};
