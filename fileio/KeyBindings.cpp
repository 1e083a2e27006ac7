/*
 * Keeps one key number per action, starting from the defaults, which Load overlays with stored
 * values and Bind changes singly. Both put a key through Allowed before storing it and keep two
 * actions off one bound key, Bind by swapping and Load by going back to the defaults. Is and Held
 * then answer from the bound key or the table's fixed one. Store copies the keys into the
 * preferences in memory, so the caller must still save those.
 */
#include "fileio/KeyBindings.h"

#include <cstdio>
#include <cstring>

#include "fileio/KeyPreferences.h"

// Today's keys: w a s d beside the arrows, the overview turns on the side arrows (they
// strafe only while the player steers), space flies, Control fires.
const KeyBindings::ActionInfo KeyBindings::kActions[kActionCount] = {
    {"key_forward", "Forward", SDLK_w, SDLK_UP},
    {"key_back", "Back", SDLK_s, SDLK_DOWN},
    {"key_strafeleft", "Strafe left", SDLK_a, SDLK_LEFT},
    {"key_straferight", "Strafe right", SDLK_d, SDLK_RIGHT},
    {"key_turnleft", "Turn left", SDLK_LEFT, 0},
    {"key_turnright", "Turn right", SDLK_RIGHT, 0},
    {"key_fly", "Fly", SDLK_SPACE, 0},
    {"key_fire", "Fire", SDLK_LCTRL, SDLK_RCTRL},
    {"key_pause", "Pause", SDLK_p, 0},
    {"key_music", "Music", SDLK_m, 0},
    {"key_fog", "Fog", SDLK_n, 0},
};

// Keys the level reads for itself: they keep their one meaning.
static const int kLevelKeys[] = {
    SDLK_ESCAPE, SDLK_MINUS, SDLK_KP_MINUS, SDLK_EQUALS, SDLK_KP_PLUS, SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET,
    SDLK_UP,     SDLK_DOWN,  SDLK_LEFT,     SDLK_RIGHT,  SDLK_RCTRL,   SDLK_F1,          SDLK_F2,
    SDLK_F4,
};

KeyBindings::KeyBindings()
{
    SetDefaults();
}

const KeyBindings& KeyBindings::Defaults()
{
    static const KeyBindings defaults;
    return defaults;
}

void KeyBindings::SetDefaults()
{
    for (int a = 0; a < kActionCount; ++a)
        _keys[a] = kActions[a].defaultKey;
}

int KeyBindings::FindAction(const char* prefKey)
{
    if (!prefKey)
        return -1;
    for (int a = 0; a < kActionCount; ++a) {
        if (std::strcmp(kActions[a].prefKey, prefKey) == 0)
            return a;
    }
    return -1;
}

// Turns away the -1 that FindAction and BoundTo give for no match, before it can index a table.
static bool ValidAction(int action)
{
    return action >= 0 && action < KeyBindings::kActionCount;
}

bool KeyBindings::Allowed(int action, int key)
{
    if (!ValidAction(action) || key <= 0 || key >= SDLK_LAST || key == SDLK_ESCAPE)
        return false;
    // Tested before the level keys because that list holds some of these too: turning left
    // defaults to the left arrow.
    if (key == kActions[action].defaultKey || key == kActions[action].fixedKey)
        return true;
    for (int levelKey : kLevelKeys) {
        if (key == levelKey)
            return false;
    }
    return true;
}

// Looks at bound keys alone: with the defaults the up arrow gives -1 here, although Is accepts it
// for moving forward.
int KeyBindings::BoundTo(int key) const
{
    for (int a = 0; a < kActionCount; ++a) {
        if (_keys[a] == key)
            return a;
    }
    return -1;
}

bool KeyBindings::Bind(int action, int key)
{
    if (!Allowed(action, key))
        return false;
    int other = BoundTo(key);
    if (other >= 0 && other != action) {
        // The exchange must suit both actions and is tested before anything is written. From the
        // defaults, binding turn left to w would hand forward the left arrow, a level key that is
        // not its own, so both keep their keys.
        if (!Allowed(other, _keys[action]))
            return false;
        _keys[other] = _keys[action];
    }
    _keys[action] = key;
    return true;
}

bool KeyBindings::Is(int action, int key) const
{
    // Key 0 has to stop here, since it would equal the fixedKey of an action that has none, such
    // as flying.
    if (!ValidAction(action) || key <= 0)
        return false;
    return key == _keys[action] || key == kActions[action].fixedKey;
}

bool KeyBindings::Held(int action, const Uint8* keyState) const
{
    if (!ValidAction(action) || !keyState)
        return false;
    int bound = _keys[action];
    int fixed = kActions[action].fixedKey;
    // The bound key indexes keyState, hence the check against SDLK_LAST.
    return (bound > 0 && bound < SDLK_LAST && keyState[bound]) || (fixed > 0 && keyState[fixed]);
}

int KeyBindings::Load(KeyPreferences* prefs)
{
    SetDefaults();
    if (!prefs)
        return 0;
    int refused = 0;
    for (int a = 0; a < kActionCount; ++a) {
        // Absence is tested by index, because GetValueForKey returns -1 both for a missing key and
        // for a stored -1; a missing one is not counted as refused.
        if (prefs->GetIndexForKey(kActions[a].prefKey) < 0)
            continue;
        int key = prefs->GetValueForKey(kActions[a].prefKey);
        if (Allowed(a, key)) {
            _keys[a] = key;
        } else {
            std::printf("key %s: %i cannot be bound, using %s\n", kActions[a].prefKey, key,
                        KeyName(kActions[a].defaultKey));
            ++refused;
        }
    }
    // Values accepted singly can still clash, even with a default: key_forward stored as the s key
    // while key_back is missing leaves both on s. The clash adds one to the count, however many
    // stored values it discards.
    for (int a = 0; a < kActionCount; ++a) {
        for (int b = a + 1; b < kActionCount; ++b) {
            if (_keys[a] == _keys[b]) {
                std::printf("keys %s and %s are both %s: all keys are the defaults\n", kActions[a].prefKey,
                            kActions[b].prefKey, KeyName(_keys[a]));
                SetDefaults();
                return refused + 1;
            }
        }
    }
    return refused;
}

void KeyBindings::Store(KeyPreferences* prefs) const
{
    if (!prefs)
        return;
    for (int a = 0; a < kActionCount; ++a)
        prefs->SetValueForKey(kActions[a].prefKey, _keys[a]);
}

const char* KeyBindings::KeyName(int key)
{
    struct Named {
        int key;
        const char* name;
    };
    static const Named kNames[] = {
        {SDLK_SPACE, "Space"},        {SDLK_RETURN, "Return"},      {SDLK_TAB, "Tab"},
        {SDLK_BACKSPACE, "Backspace"}, {SDLK_UP, "Up"},             {SDLK_DOWN, "Down"},
        {SDLK_LEFT, "Left"},          {SDLK_RIGHT, "Right"},        {SDLK_LCTRL, "Left Ctrl"},
        {SDLK_RCTRL, "Right Ctrl"},   {SDLK_LSHIFT, "Left Shift"},  {SDLK_RSHIFT, "Right Shift"},
        {SDLK_LALT, "Left Alt"},      {SDLK_RALT, "Right Alt"},     {SDLK_INSERT, "Insert"},
        {SDLK_DELETE, "Delete"},      {SDLK_HOME, "Home"},          {SDLK_END, "End"},
        {SDLK_PAGEUP, "Page Up"},     {SDLK_PAGEDOWN, "Page Down"}, {SDLK_KP_ENTER, "Keypad Enter"},
    };
    for (const Named& named : kNames) {
        if (named.key == key)
            return named.name;
    }
    // Letters shown as on the keycap; other printable keys as themselves.
    static char single[2];
    // Later calls reuse this buffer, so a caller must copy the name before asking for another. For
    // w, 119 - 97 + 65 gives 87, which is W.
    if (key > 32 && key < 127) {
        single[0] = (char)(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
        single[1] = '\0';
        return single;
    }
    if (key <= 0 || key >= SDLK_LAST)
        return "none";
    const char* name = SDL_GetKeyName((SDLKey)key);
    return name ? name : "?";
}
