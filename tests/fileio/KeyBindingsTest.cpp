/*
 * Checks the table that gives each game action its SDL key: the defaults, rebinding with swaps,
 * and the trip through the preferences, followed by the mouse sensitivity steps and their limits.
 * The helpers look at a table from two sides, HeldBy through Held with one key down and
 * ExpectDistinct through the raw _keys array. Store puts the keys into a KeyPreferences and Load
 * takes them out again, answering how many stored values it refused. SetValueForKey prints what it
 * changes, so the tests that call it capture standard output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "fileio/KeyBindings.h"
#include "fileio/KeyPreferences.h"
#include "fileio/MouseSensitivity.h"
#include "fileio/PreferenceRanges.h"
#include "support/ScratchConfig.h"

namespace {

typedef KeyBindings K;

// The actions a key held alone drives.
std::set<int> HeldBy(const KeyBindings& keys, int key)
{
    // One slot for each key constant below SDLK_LAST, the layout Held reads; all zeros means that
    // no key is down.
    Uint8 state[SDLK_LAST] = {};
    state[key] = 1;
    std::set<int> actions;
    // The loop goes on after a hit because one key may drive two actions: the left arrow gives
    // both kStrafeLeft and kTurnLeft.
    for (int a = 0; a < K::kActionCount; ++a) {
        if (keys.Held(a, state))
            actions.insert(a);
    }
    return actions;
}

// Compares only the main keys in _keys. The arrows an action keeps on the side are not in there,
// so SDLK_LEFT can be the main key of kTurnLeft and still strafe.
void ExpectDistinct(const KeyBindings& keys)
{
    std::set<int> seen;
    for (int a = 0; a < K::kActionCount; ++a) {
        EXPECT_GT(keys._keys[a], 0) << K::kActions[a].prefKey;
        // The second member of insert's result is false when the key was in the set already, so
        // the message names the later of the two actions.
        EXPECT_TRUE(seen.insert(keys._keys[a]).second) << K::kActions[a].prefKey << " shares its key";
    }
}

} // namespace

TEST(KeyBindings, DefaultsAreTheGamesKeys)
{
    const KeyBindings& keys = K::Defaults();
    // The whole set is compared, so an action too many fails just like a missing one.
    struct Case {
        int key;
        std::set<int> held;
    } cases[] = {
        {SDLK_w, {K::kForward}},        {SDLK_UP, {K::kForward}},       {SDLK_s, {K::kBack}},
        {SDLK_DOWN, {K::kBack}},        {SDLK_a, {K::kStrafeLeft}},     {SDLK_d, {K::kStrafeRight}},
        // The side arrows strafe while held and turn the pause view when pressed.
        {SDLK_LEFT, {K::kStrafeLeft, K::kTurnLeft}}, {SDLK_RIGHT, {K::kStrafeRight, K::kTurnRight}},
        {SDLK_SPACE, {K::kFly}},        {SDLK_LCTRL, {K::kFire}},       {SDLK_RCTRL, {K::kFire}},
        {SDLK_p, {K::kPause}},          {SDLK_m, {K::kMusic}},          {SDLK_n, {K::kFog}},
        {SDLK_i, {}},                   {SDLK_ESCAPE, {}},              {SDLK_F1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.held, HeldBy(keys, c.key)) << K::KeyName(c.key);
    // Is matches one action against one key and needs no keyboard state, unlike Held above.
    EXPECT_TRUE(keys.Is(K::kPause, SDLK_p));
    EXPECT_TRUE(keys.Is(K::kTurnLeft, SDLK_LEFT));
    EXPECT_FALSE(keys.Is(K::kMusic, SDLK_n));
    ExpectDistinct(keys);
}

TEST(KeyBindings, BindingSwapsAndRefusesTheLevelsOwnKeys)
{
    // A swap hands the action's old key to the one that loses its own: binding forward to a leaves
    // strafing left with w. A refused Bind answers false.
    struct Case {
        const char* name;
        int action;
        int key;
        bool bound;
        int other;     // an action whose key changes with it, -1 for none
        int otherKey;  // its key afterwards
    } cases[] = {
        {"a free key", K::kForward, SDLK_i, true, -1, 0},
        {"another action's key swaps", K::kForward, SDLK_a, true, K::kStrafeLeft, SDLK_w},
        {"fly onto pause", K::kFly, SDLK_p, true, K::kPause, SDLK_SPACE},
        {"its own kept arrow", K::kForward, SDLK_UP, true, -1, 0},
        {"another's kept arrow", K::kFire, SDLK_UP, false, -1, 0},
        {"Escape", K::kPause, SDLK_ESCAPE, false, -1, 0},
        {"a level command key", K::kMusic, SDLK_F4, false, -1, 0},
        {"the time-scale key", K::kFog, SDLK_LEFTBRACKET, false, -1, 0},
        {"no key", K::kFog, 0, false, -1, 0},
        {"beyond the keys", K::kFog, SDLK_LAST, false, -1, 0},
        // The arrow would pass to forward, where it is another action's kept key.
        {"a swap that would misplace an arrow", K::kTurnLeft, SDLK_w, false, -1, 0},
        {"turning onto strafing's key", K::kTurnLeft, SDLK_a, true, K::kStrafeLeft, SDLK_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table starts from the defaults, so no row depends on the binds of the rows before
        // it.
        KeyBindings keys;
        KeyBindings before = keys;
        EXPECT_EQ(c.bound, keys.Bind(c.action, c.key));
        // Every action is compared, not just the two in the row: a refused Bind must change
        // nothing, and an accepted one nothing beyond action and other. With other at -1 no index
        // matches it.
        for (int a = 0; a < K::kActionCount; ++a) {
            int wanted = before._keys[a];
            if (c.bound && a == c.action)
                wanted = c.key;
            else if (c.bound && a == c.other)
                wanted = c.otherKey;
            EXPECT_EQ(wanted, keys._keys[a]) << K::kActions[a].prefKey;
        }
        ExpectDistinct(keys);
    }
}

TEST(KeyBindings, ReboundForwardLeavesTheOldKeyIdleAndKeepsTheArrow)
{
    KeyBindings keys;
    ASSERT_TRUE(keys.Bind(K::kForward, SDLK_i));
    EXPECT_EQ(std::set<int>{K::kForward}, HeldBy(keys, SDLK_i));
    EXPECT_EQ(std::set<int>{}, HeldBy(keys, SDLK_w));
    // The up arrow still moves forward although _keys[kForward] is now SDLK_i, because it is kept
    // beside the bound key.
    EXPECT_EQ(std::set<int>{K::kForward}, HeldBy(keys, SDLK_UP));
    keys.SetDefaults();
    for (int a = 0; a < K::kActionCount; ++a)
        EXPECT_EQ(K::Defaults()._keys[a], keys._keys[a]);
}

TEST(KeyBindings, StoredValuesOutsideWhatCanBeBoundAreTheDefaults)
{
    struct Case {
        const char* name;
        // An action without an entry gets its default, and that can clash too: with only
        // key_forward stored as SDLK_a, strafing left still has a by default, so both end on their
        // defaults.
        std::vector<std::pair<const char*, int>> stored;
        int forward, strafeLeft;  // as loaded
        // Two actions on one key count as one refusal, not two.
        int refused;
    } cases[] = {
        {"nothing stored", {}, SDLK_w, SDLK_a, 0},
        {"a free key", {{"key_forward", SDLK_i}}, SDLK_i, SDLK_a, 0},
        {"negative", {{"key_forward", -5}}, SDLK_w, SDLK_a, 1},
        {"zero", {{"key_forward", 0}}, SDLK_w, SDLK_a, 1},
        {"past the last key", {{"key_forward", SDLK_LAST}}, SDLK_w, SDLK_a, 1},
        {"huge", {{"key_forward", 2147483647}}, SDLK_w, SDLK_a, 1},
        {"Escape", {{"key_forward", SDLK_ESCAPE}}, SDLK_w, SDLK_a, 1},
        {"another's arrow", {{"key_forward", SDLK_LEFT}}, SDLK_w, SDLK_a, 1},
        {"a swap as saved", {{"key_forward", SDLK_a}, {"key_strafeleft", SDLK_w}}, SDLK_a, SDLK_w, 0},
        // One key for two actions: no half-way mix is kept.
        {"two actions on one key", {{"key_forward", SDLK_i}, {"key_strafeleft", SDLK_i}}, SDLK_w, SDLK_a, 1},
        {"onto a default still in place", {{"key_forward", SDLK_a}}, SDLK_w, SDLK_a, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyPreferences prefs;
        testing::internal::CaptureStdout();
        for (const auto& entry : c.stored)
            prefs.SetValueForKey(entry.first, entry.second);
        KeyBindings keys;
        keys.Bind(K::kFog, SDLK_o);  // whatever was there before is replaced
        int refused = keys.Load(&prefs);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.refused, refused) << out;
        EXPECT_EQ(c.forward, keys._keys[K::kForward]);
        EXPECT_EQ(c.strafeLeft, keys._keys[K::kStrafeLeft]);
        // No row stores a key for the fog, so the o bound above must give way to the default n.
        EXPECT_EQ(SDLK_n, keys._keys[K::kFog]);
        ExpectDistinct(keys);
    }
}

TEST(KeyBindings, SavedAndReadBackThroughThePreferencesFile)
{
    ScratchConfig config("brelix-keys");
    // An ASSERT, so that nothing is loaded or saved when the scratch folder could not be made.
    ASSERT_TRUE(config.Made());
    testing::internal::CaptureStdout();
    KeyBindings keys;
    ASSERT_TRUE(keys.Bind(K::kForward, SDLK_z));
    ASSERT_TRUE(keys.Bind(K::kFire, SDLK_f));
    ASSERT_TRUE(keys.Bind(K::kPause, SDLK_m));  // swaps with the music key
    {
        // The writing store ends with this block; what the second one reads can only come from the
        // file.
        KeyPreferences prefs;
        // The file does not exist yet, so the answer is not checked, but the call is needed: a
        // store that was not loaded refuses to save.
        prefs.Load("Brelix3.pref");
        keys.Store(&prefs);
        prefs.SetValueForKey(MouseSensitivity::kPrefKey, 4);
        ASSERT_TRUE(prefs.Save());
    }
    KeyPreferences again;
    ASSERT_TRUE(again.Load("Brelix3.pref"));
    KeyBindings read;
    EXPECT_EQ(0, read.Load(&again));
    testing::internal::GetCapturedStdout();
    for (int a = 0; a < K::kActionCount; ++a)
        EXPECT_EQ(keys._keys[a], read._keys[a]) << K::kActions[a].prefKey;
    // Pause took m, which left its old key p to the music.
    EXPECT_EQ(SDLK_p, read._keys[K::kMusic]);
    EXPECT_EQ(SDLK_z, again.GetValueForKey("key_forward"));
    EXPECT_EQ(4, again.GetValueForKey(MouseSensitivity::kPrefKey));
}

TEST(KeyBindings, TheirKeysAreGameKeysKeptBeyondTheEntryLimit)
{
    std::string text;
    // Fills the entry limit exactly with unknown keys, so both game keys come after it. They must
    // still be kept, hence the limit plus 2.
    for (int i = 0; i < KeyPreferences::kMaxEntries; ++i)
        text += "unknown" + std::to_string(i) + " = 1\n";
    text += "key_forward = 105\nmousesensitivity = 3\n";
    std::vector<KeyPreferences::tKeyValuePair> pairs;
    KeyPreferences::ParseEntries(text.data(), text.size(), pairs);
    ASSERT_EQ(static_cast<size_t>(KeyPreferences::kMaxEntries) + 2, pairs.size());
    EXPECT_STREQ("key_forward", pairs[KeyPreferences::kMaxEntries].key);
    // An action whose prefKey were not a game key could lose its binding in a file crowded with
    // unknown lines.
    for (const KeyBindings::ActionInfo& action : K::kActions)
        EXPECT_TRUE(PreferenceRanges::IsGameKey(action.prefKey)) << action.prefKey;
    EXPECT_TRUE(PreferenceRanges::IsGameKey(MouseSensitivity::kPrefKey));
}

TEST(MouseSensitivity, TheMiddleStepIsTheGamesFactorAndTheDefault)
{
    // Exact equality is meant: 1.0f has an exact float value, and multiplying by it changes
    // nothing.
    EXPECT_EQ(1.0f, MouseSensitivity::Factor(MouseSensitivity::kDefaultStep));
    for (int step = 1; step < MouseSensitivity::kStepCount; ++step)
        EXPECT_LT(MouseSensitivity::Factor(step - 1), MouseSensitivity::Factor(step));
    // The list needs a single element type, hence the cast beside the int literals. A step outside
    // the range gets the middle factor, not that of the nearest end.
    for (int outside : {-1, static_cast<int>(MouseSensitivity::kStepCount), 1000})
        EXPECT_EQ(1.0f, MouseSensitivity::Factor(outside)) << outside;
    int value = 9;
    // Clamp pulls 9 to the last step, whereas Factor treats an outside step as the middle one.
    EXPECT_TRUE(PreferenceRanges::Clamp(MouseSensitivity::kPrefKey, value));
    EXPECT_EQ(MouseSensitivity::kStepCount - 1, value);
    EXPECT_TRUE(PreferenceRanges::DefaultFor(MouseSensitivity::kPrefKey, value));
    EXPECT_EQ(MouseSensitivity::kDefaultStep, value);
    // Having a range does not mean having a default here: a stored sky is limited to 1 when read,
    // yet DefaultFor refuses it.
    EXPECT_FALSE(PreferenceRanges::DefaultFor("sky", value));
}
