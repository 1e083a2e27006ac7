#pragma once

// Random integer from low to high inclusive, in tenth steps truncated toward zero.
// All randomness comes from GameRandom, never seeded, so every run is the same.
int randomBetween2(int low, int high);
