#pragma once
#include <SDL.h>

class KeyPreferences;

// The keys of what a player does in a level, one bound key per action, kept in the
// preferences as "key_<action> = <SDL key symbol>". The movement actions keep the arrow
// keys and firing keeps the right Control key beside the bound one, whatever is bound.
class KeyBindings {
public:
    enum Action {
        kForward,
        kBack,
        kStrafeLeft,
        kStrafeRight,
        kTurnLeft,   // the pause and fly-by view
        kTurnRight,
        kFly,
        kFire,
        kPause,
        kMusic,
        kFog,
        kActionCount
    };
    struct ActionInfo {
        const char* prefKey;
        const char* label;
        int defaultKey;
        int fixedKey;  // kept beside the bound key; 0 for none
    };
    static const ActionInfo kActions[kActionCount];

    int _keys[kActionCount];

    KeyBindings();

    static const KeyBindings& Defaults();
    void SetDefaults();
    // The action stored under a preference key, or -1.
    static int FindAction(const char* prefKey);
    // Escape, the level's own command keys and the keys kept for other actions are never
    // bound; an action may always have its own default and kept keys.
    static bool Allowed(int action, int key);
    // The action's key becomes key; an action that had it takes the old one in exchange,
    // so that every action keeps a key. False, and nothing changes, when that cannot be.
    bool Bind(int action, int key);
    // The bound key, or the action's kept one.
    bool Is(int action, int key) const;
    bool Held(int action, const Uint8* keyState) const;
    // The action bound to key, or -1.
    int BoundTo(int key) const;
    // A missing or unusable value is the default; when two actions end up on one key all
    // are the defaults. Returns how many stored values were not taken.
    int Load(KeyPreferences* prefs);
    void Store(KeyPreferences* prefs) const;
    // A short name to show, "W", "Up", "Left Ctrl".
    static const char* KeyName(int key);
};
