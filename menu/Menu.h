#pragma once
#include <vector>
#include <SDL.h>

#include "fileio/KeyBindings.h"

class CFont;
class FileParser;
class GlobalTime;
class GraphicMouse;
class JIGModel;
class KeyPreferences;
class MenuItem;
class MenuItemKey;
class MenuScreen;
class Screen;
class SkyBox;
class Texture;

// The game's front end: screens of items read from the menu file, drawn over a turning sky
// with the title model. It only reports the id of what the player activated; the game decides.
class Menu {
public:
    // Where an item lives, so that the game can reach it by its id.
    struct ActionData {
        int id;
        int menuIndex;
        int itemIndex;
    };

    // Item kinds as the kind line names them.
    enum { kKindUnknown = 0, kKindAction = 1, kKindSubmenu = 2, kKindBack = 3, kKindChoose = 4, kKindKey = 5 };
    // Ids the menu produces itself.
    enum { kActionQuit = 199, kActionResize = 9999 };
    // Key repeat while the menu is shown: delay and interval in ms.
    enum { kKeyRepeatDelay = 50, kKeyRepeatInterval = 200 };
    // A screen's first item may be placed from here to here (its row stays on the screen).
    enum { kMinTop = 10, kMaxTop = 580 };

    std::vector<ActionData> _actions;
    char _fileName[64];
    FileParser* _parser;
    KeyPreferences* _prefs;
    CFont* _font;
    Screen* _screen;
    int _screenCount;
    int _currentScreen;
    std::vector<MenuScreen*> _screens;
    std::vector<int> _screenStack;
    int _actionID;
    int _actionValue;
    SDL_Event _resizeEvent;
    JIGModel* _titleModel;
    JIGModel* _shieldModel;
    Texture* _splashTexture;
    Texture* _backgroundTexture;
    SkyBox* _skyBox;
    GraphicMouse* _mouse;
    GlobalTime* _time;
    float _introTime;
    float _animTime;
    int _splashPhase;
    int _flyInPhase;
    // The keys the KEY items show and change, read from the preferences by Load.
    KeyBindings _bindings;

    Menu();
    ~Menu();

    bool Load(const char* menuFile, const char* fontFile, KeyPreferences* prefs, Screen* screen);
    // Builds the screens, items and _actions from the menu file (no OpenGL involved);
    // false with a message naming the file when the file cannot be used.
    bool ReadMenuFile(const char* menuFile);
    int ReadKind();
    int FindActionDataWithID(int id);
    // The item an action id names, or null (no record, or one its file never built).
    MenuItem* ItemWithID(int id);
    void SetChooseItemValueList(int id, const char* list);
    // Shows value on the chooser with that id (a choice made elsewhere than in the menu).
    void SetChooseItemValue(int id, int value);
    void RebuildLists();
    // Back from play: the menu's key repeat again, and the item that started play highlighted.
    void TakeOver();
    void UseOwnKeyRepeat();

    void Update();
    // The keys as they are now into the preferences, saved.
    void StoreBindings();
    void RestoreDefaultKeys();
    void Render();
    // The 3D scene behind the items (sky, splash or title), without items, pointer or swap.
    void RenderScene();

private:
    bool ReadScreens();
    // The event that ends a KEY item's wait; false for one the menu handles as usual.
    bool TakeWaitingEvent(MenuItemKey* waiting, const SDL_Event& event);
    // The key a pad press this frame stands for (arrows, Return, Escape), as a key event.
    bool PadKeyEvent(MenuScreen* screen, SDL_Event* event);
};
