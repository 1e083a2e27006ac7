/*
 * Reads menu screens from a text file, runs the intro and turns input into an action id. Load sets
 * up preferences, font and key bindings before it reads the file, because the items built there
 * draw on them. After that a frame is an Update, which advances the timers and handles at most one
 * event, then a Render, which draws from the same timers and phase flags. _screenStack holds the
 * path of screens walked, with _currentScreen at its top. An activated item's id stays in
 * _actionID until the next Update clears it.
 */
#include "menu/Menu.h"

#include <SDL_opengl.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/BufferSwap.h"
#include "core/EventSource.h"
#include "core/GamePad.h"
#include "core/GlobalTime.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/LegacyGL.h"
#include "core/Screen.h"
#include "core/WindowCommand.h"
#include "fileio/FileParser.h"
#include "fileio/KeyPreferences.h"
#include "fileio/PreferenceRanges.h"
#include "media/CFont.h"
#include "media/GraphicMouse.h"
#include "media/Texture.h"
#include "menu/MenuItemAction.h"
#include "menu/MenuItemBack.h"
#include "menu/MenuItemChoose.h"
#include "menu/MenuItemKey.h"
#include "menu/MenuItemSubmenu.h"
#include "menu/MenuScreen.h"
#include "models/JIGModel.h"
#include "world/SkyBox.h"

static const float kPi = 3.14159265358979f;
// Both ends are compared with _introTime, which starts at 2000 for the splash (8800 units to run)
// and again at 0 for the fly-in.
static const float kSplashEnd = 10800.0f;
static const float kFlyInEnd = 18000.0f;

Menu::Menu()
    : _parser(nullptr), _prefs(nullptr), _font(nullptr), _screen(nullptr), _screenCount(0), _currentScreen(0),
      _actionID(0), _actionValue(0), _titleModel(nullptr), _shieldModel(nullptr), _splashTexture(nullptr),
      _backgroundTexture(nullptr), _skyBox(nullptr), _mouse(nullptr), _time(nullptr), _introTime(2000.0f),
      _animTime(0.0f), _splashPhase(1), _flyInPhase(0)
{
    _fileName[0] = '\0';
    // The first screen lies at the bottom of the stack and is never popped, so back() in Update
    // has something to return.
    _screenStack.push_back(0);
    memset(&_resizeEvent, 0, sizeof(_resizeEvent));
}

Menu::~Menu()
{
    delete _font;
    delete _mouse;
    // Null by now in the normal case: ReadMenuFile deletes and clears the parser on each way out.
    delete _parser;
    // Screens and their items hold no OpenGL objects; models, textures, sky and clock stay
    // for the whole run, since the GL context is already gone when the game ends.
    for (MenuScreen* screen : _screens)
        delete screen;
}

bool Menu::Load(const char* menuFile, const char* fontFile, KeyPreferences* prefs, Screen* screen)
{
    // Must exist before ReadMenuFile, which hands this pointer to the screens and items.
    _font = new CFont(fontFile, -11);
    _prefs = prefs;
    _screen = screen;

    _splashTexture = new Texture();
    _splashTexture->Load("data/vesk.jpg", GL_LINEAR, GL_LINEAR, 0);
    _backgroundTexture = new Texture();
    _backgroundTexture->Load("data/titlebackground.jpg", GL_LINEAR, GL_LINEAR, 0);

    _time = new GlobalTime();
    _introTime = 2000.0f;
    _animTime = 0.0f;
    _splashPhase = 1;
    _flyInPhase = 0;

    _bindings.Load(prefs);
    // A refusal leaves before the models, sky and pointer are made. They stay null, which
    // RebuildLists, RenderScene and Render test for.
    if (!ReadMenuFile(menuFile))
        return false;

    UseOwnKeyRepeat();

    _titleModel = new JIGModel("data/jig/brelix", 1.0f);
    _shieldModel = new JIGModel("data/jig/shield", 1.0f);
    _skyBox = new SkyBox("data/skybox2/Sky", 2000.0f);
    _skyBox->MakeList();

    // Loading time is not animation time.
    _time->Reset();
    _mouse = new GraphicMouse("data/other/ball.tga", screen);
    MenuItem::_time = _time;
    return true;
}

bool Menu::ReadMenuFile(const char* menuFile)
{
    // Cut to 63 characters; the copy serves the messages, while the parser opens the full path.
    snprintf(_fileName, sizeof(_fileName), "%s", menuFile);
    _parser = new FileParser();
    if (!_parser->Load(menuFile)) {
        fprintf(stderr, "Error: No se puede abrir el archivo %s\n", menuFile);
        delete _parser;
        _parser = nullptr;
        return false;
    }
    bool ok = ReadScreens();
    // Freed before the result is looked at, so success and refusal share one cleanup.
    delete _parser;
    _parser = nullptr;
    if (!ok)
        return false;

    if (_screens.empty()) {
        fprintf(stderr, "Error en el archivo %s: no hay ninguna pantalla de menu!\n", _fileName);
        return false;
    }
    // A link to a screen that does not exist would be followed into nowhere.
    for (MenuScreen* screen : _screens) {
        for (MenuItem* item : screen->_items) {
            // Links count screens from 1, so with three screens 3 is the last good one. The test
            // waits until the whole file is read because a submenu may name a later screen. Links
            // 0 (stay) and -1 (back) pass.
            if (item->_link > (int)_screens.size()) {
                fprintf(stderr, "Error en el archivo %s: '%s' lleva a la pantalla %i, que no existe!\n",
                        _fileName, item->_text, item->_link);
                return false;
            }
        }
    }
    return true;
}

// Outer groups are screens, inner groups their items. On false the screens read so far remain in
// _screens, where the destructor finds them.
bool Menu::ReadScreens()
{
    // While a screen is being read this is its index in _screens; it grows once the screen is
    // complete.
    _screenCount = 0;
    while (_parser->ReadOuterGroup()) {
        MenuScreen* screen = new MenuScreen();
        screen->SetFont(_font);
        _screens.push_back(screen);

        char caption[256] = "";
        _parser->ReadStringProperty("text", caption);
        int top = MenuScreen::kDefaultTop;
        // A bad top costs a complaint and falls back to the default instead of refusing the file.
        // The limits 10 and 580 are themselves accepted.
        if (_parser->ReadOptionalIntProperty("top", top) && (top < kMinTop || top > kMaxTop)) {
            _parser->Complain("top = <y of the first item, from 10 to 580>", "off the screen: the items start at 250");
            top = MenuScreen::kDefaultTop;
        }
        screen->_top = top;

        int i = 0;
        while (_parser->ReadInnerGroup()) {
            int id = 0;
            _parser->ReadIntProperty("id", id);
            // Noted before the item is built, with indexes from 0: the second item of the first
            // screen gives {id, 0, 1}.
            _actions.push_back(ActionData{id, _screenCount, i});

            char label[256] = "";
            _parser->ReadStringProperty("text", label);

            int y = top + MenuScreen::kRowHeight * i;
            MenuItem* item = nullptr;
            switch (ReadKind()) {
            case kKindSubmenu: {
                int target = 0;
                _parser->ReadObjectProperty("submenu", "menu", target);
                // Not a refusal: Update goes by the sign of the link, so 0 just reports the id and
                // a negative target steps back.
                if (target < 1)
                    _parser->Complain("submenu = menu<screen number from 1>", "no screen: the item acts as an action or back");
                MenuItemSubmenu* submenu = new MenuItemSubmenu();
                submenu->Init(id, label, 400, y, _font, target);
                item = submenu;
                break;
            }
            case kKindAction: {
                MenuItemAction* action = new MenuItemAction();
                action->Init(id, label, 400, y, _font);
                item = action;
                break;
            }
            case kKindBack: {
                MenuItemBack* back = new MenuItemBack();
                back->Init(id, label, 400, y, _font);
                item = back;
                break;
            }
            case kKindChoose: {
                char key[256] = "";
                char options[256] = "";
                _parser->ReadStringProperty("key", key);
                _parser->ReadListProperty("options", options);
                int value = _prefs ? _prefs->GetValueForKey(key) : -1;
                // A stored preference wins. DefaultFor is asked when there are no preferences or
                // the key has no entry in them.
                if (!_prefs || _prefs->GetIndexForKey(key) < 0)
                    PreferenceRanges::DefaultFor(key, value);
                MenuItemChoose* choose = new MenuItemChoose();
                if (!choose->Init(id, label, 400, y, _font, options, key, value)) {
                    fprintf(stderr,
                            "Error en el archivo %s: options de '%s' no es una lista de 1 a %i valores "
                            "de hasta %i caracteres!\n",
                            _fileName, label, (int)MenuItemChoose::kMaxValues, (int)MenuItemChoose::kMaxListLength);
                    // The screen does not hold this item yet, so it has to be freed here.
                    delete choose;
                    return false;
                }
                item = choose;
                break;
            }
            case kKindKey: {
                char key[256] = "";
                _parser->ReadStringProperty("key", key);
                int action = KeyBindings::FindAction(key);
                // Checked before the item is created, so this way out has nothing to free.
                if (action < 0) {
                    fprintf(stderr, "Error en el archivo %s: '%s' no es una accion con tecla!\n", _fileName, key);
                    return false;
                }
                MenuItemKey* keyItem = new MenuItemKey();
                keyItem->Init(id, label, 400, y, _font, &_bindings, action);
                item = keyItem;
                break;
            }
            default:
                // ReadKind has already printed the reason.
                return false;
            }
            screen->AddItem(item);
            _parser->EndInnerGroup();
            i++;
        }
        // Update and Render work on a selected item, so a screen without one refuses the file. The
        // message counts screens from 1, as links do.
        if (screen->_itemCount == 0) {
            fprintf(stderr, "Error en el archivo %s: la pantalla %i no tiene ningun elemento!\n", _fileName,
                    _screenCount + 1);
            return false;
        }
        _screenCount++;
    }
    return true;
}

int Menu::ReadKind()
{
    // The kind line's key is "kind": the "text" match stops at once and the whole line
    // (key, equals sign, quote and word) lands in the buffer.
    char buffer[256] = "";
    _parser->ReadStringPropertyAs("text", "kind", buffer);
    // The search is case-sensitive, so the line's own lower-case "kind" cannot pass for a word.
    // The first hit wins: a line holding both BACK and KEY is a BACK.
    if (strstr(buffer, "ACTION"))
        return kKindAction;
    if (strstr(buffer, "SUBMENU"))
        return kKindSubmenu;
    if (strstr(buffer, "BACK"))
        return kKindBack;
    if (strstr(buffer, "CHOOSE"))
        return kKindChoose;
    if (strstr(buffer, "KEY"))
        return kKindKey;
    _parser->Complain("kind = \"ACTION\", \"SUBMENU\", \"BACK\", \"CHOOSE\" or \"KEY\"", "a kind the menu does not know");
    fprintf(stderr, "Error en el archivo %s: kind = '%s' es un tipo de menu desconocido!\n", _fileName, buffer);
    return kKindUnknown;
}

// Gives the position in _actions, not the id. If two items share an id, the one earlier in the
// file is found.
int Menu::FindActionDataWithID(int id)
{
    for (size_t i = 0; i < _actions.size(); i++) {
        if (_actions[i].id == id)
            return (int)i;
    }
    return -1;
}

MenuItem* Menu::ItemWithID(int id)
{
    int index = FindActionDataWithID(id);
    if (index == -1)
        return nullptr;
    const ActionData& where = _actions[index];
    // A record may outlive its item when the file was refused half-way.
    if (where.menuIndex < 0 || where.menuIndex >= (int)_screens.size())
        return nullptr;
    MenuScreen* screen = _screens[where.menuIndex];
    if (where.itemIndex < 0 || where.itemIndex >= screen->_itemCount)
        return nullptr;
    return screen->_items[where.itemIndex];
}

void Menu::SetChooseItemValueList(int id, const char* list)
{
    // An id without an item is passed over in silence; an item of another kind is reported below.
    MenuItem* item = ItemWithID(id);
    if (!item)
        return;
    MenuItemChoose* choose = dynamic_cast<MenuItemChoose*>(item);
    if (!choose) {
        fprintf(stderr, "Error en el archivo %s: el elemento %i no es de tipo CHOOSE, no recibe la lista %s\n",
                _fileName, id, list ? list : "");
        return;
    }
    if (!choose->SetValueList(list)) {
        fprintf(stderr,
                "Error en el archivo %s: lista rechazada para el elemento %i (de 1 a %i valores, hasta %i "
                "caracteres): %s\n",
                _fileName, id, (int)MenuItemChoose::kMaxValues, (int)MenuItemChoose::kMaxListLength,
                list ? list : "");
    }
}

void Menu::SetChooseItemValue(int id, int value)
{
    // The cast turns both a missing item and one of another kind into null, and either is ignored.
    // The preferences are not written here.
    MenuItemChoose* choose = dynamic_cast<MenuItemChoose*>(ItemWithID(id));
    if (choose)
        choose->_value = value;
}

void Menu::UseOwnKeyRepeat()
{
    // Holding an arrow key steps through the items, slowly enough to stop on one.
    SDL_EnableKeyRepeat(kKeyRepeatDelay, kKeyRepeatInterval);
}

void Menu::TakeOver()
{
    // A level sets a fast repeat of its own.
    UseOwnKeyRepeat();
    if (!_screens.empty())
        _screens[_currentScreen]->ShowSelected();
}

// Renews the sky's list and the frame kept by each model. Textures are not covered;
// Texture::ReloadAll is there for them.
void Menu::RebuildLists()
{
    if (_skyBox)
        _skyBox->MakeList();
    if (_titleModel)
        _titleModel->RebuildKeptFrame();
    if (_shieldModel)
        _shieldModel->RebuildKeptFrame();
}

void Menu::Update()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    if (_time) {
        // The timers take the delta as the previous frame left it; the clock moves on afterwards.
        _introTime += _time->_delta;
        _animTime += _time->_delta;
        _time->Update();
    }

    // The timer restarts at 0 so that the fly-in can use it as its own clock. At the end of the
    // fly-in it is not reset, and goes on to drive the sway in RenderScene.
    if (_splashPhase && _introTime >= kSplashEnd) {
        delete _splashTexture;
        _splashTexture = nullptr;
        _introTime = 0.0f;
        _splashPhase = 0;
        _flyInPhase = 1;
    } else if (_flyInPhase && _introTime >= kFlyInEnd) {
        _flyInPhase = 0;
    }

    // An id lasts for one frame. _actionValue is not cleared, so it means something only beside a
    // non-zero id.
    _actionID = 0;
    if (_screens.empty())
        return;
    MenuScreen* screen = _screens[_currentScreen];

    // One event per frame; the rest wait for the following frames. A pad's press stands
    // for its key and comes first.
    SDL_Event event;
    if (!PadKeyEvent(screen, &event) && !EventSource::Poll(&event)) {
        // A frame without input still updates the screen, with null for the event.
        screen->Update(nullptr);
        return;
    }

    // The window's keys work from the splash on and leave the intro as it is.
    if (event.type == SDL_KEYDOWN && WindowCommand::Take(event.key.keysym))
        return;

    // Asked before the intro and Escape rules, so a waiting item gets its key first. Quit and
    // resize are turned down by TakeWaitingEvent and carry on below.
    MenuItemKey* waiting = dynamic_cast<MenuItemKey*>(screen->SelectedItem());
    if (waiting && waiting->_waiting && TakeWaitingEvent(waiting, event))
        return;

    // Any key ends the whole intro and is used up by it; otherwise it would also act on the items,
    // which are drawn already. Mouse events are not held back and reach the items.
    if ((_splashPhase || _flyInPhase) && event.type == SDL_KEYDOWN) {
        _splashPhase = 0;
        _flyInPhase = 0;
        return;
    }
    // Dropped on the first screen; on the others Escape goes on to the screen.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE && _currentScreen == 0)
        return;
    if (event.type == SDL_QUIT) {
        _actionID = kActionQuit;
        return;
    }
    if (event.type == SDL_VIDEORESIZE) {
        _actionID = kActionResize;
        // Kept whole, since the local event is gone by the time the caller wants the new size.
        _resizeEvent = event;
        printf("SDL_VIDEORESIZE\n");
        return;
    }

    // Where the pointer really is: the drawn one trails it and would pick the rows it passes.
    if ((event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN) && _screen && _screen->_width > 0 &&
        _screen->_height > 0) {
        int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
        int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
        // Items are laid out on an 800 by 600 grid whatever the window size. In a 1024 by 768
        // window the pointer at (512, 192) becomes (400, 150).
        int vx = (int)((float)x * 800.0f / (float)_screen->_width);
        int vy = (int)((float)y * 600.0f / (float)_screen->_height);
        screen->CheckMouseLocation(vx, vy);
    }

    screen->Update(&event);
    // Without an activation, a moved highlight for example, nothing is reported.
    if (!screen->_executed)
        return;
    MenuItem* item = screen->SelectedItem();
    if (!item)
        return;

    // The link decides: 0 stays here, a negative one goes back, and n opens _screens[n - 1].
    if (item->_link == 0) {
        // A chooser's new value is stored at once.
        if (item->_key[0] != '\0' && _prefs)
            _prefs->SetValueAndSave(item->_key, item->_value);
        // The key that started the wait, still held, would repeat into the binding.
        MenuItemKey* keyItem = dynamic_cast<MenuItemKey*>(item);
        if (keyItem && keyItem->_waiting)
            HeldKeys::NewState(InputState::KeyState(nullptr));
    } else if (item->_link < 0) {
        // The first screen has nowhere to go back to.
        if (_screenStack.size() > 1)
            _screenStack.pop_back();
        _currentScreen = _screenStack.back();
        _screens[_currentScreen]->Render();
    } else {
        // Link 3 on the first screen gives index 2 and turns the stack from [0] into [0, 2]. A
        // screen already on the path is pushed again, so Back retraces each step.
        _currentScreen = item->_link - 1;
        _screenStack.push_back(_currentScreen);
        _screens[_currentScreen]->Render();
    }

    // After a step this is the entered screen's selected item, not the one activated.
    MenuItem* reported = _screens[_currentScreen]->SelectedItem();
    if (reported) {
        // An item with id 0 looks the same as no action.
        _actionID = reported->_id;
        _actionValue = reported->_value;
    }
}

bool Menu::PadKeyEvent(MenuScreen* screen, SDL_Event* event)
{
    GamePad::Update(true);
    struct PadKey {
        int button;  // GamePad::Button
        int axis;    // GamePad::Axis stepped, or -1
        int direction;
        SDLKey key;
    };
    // Rows are tried from the top and the first match is the frame's event. An axis of -1 marks a
    // button with no stick direction beside it.
    static const PadKey kKeys[] = {
        {GamePad::kDPadUp, GamePad::kLeftY, -1, SDLK_UP},
        {GamePad::kDPadDown, GamePad::kLeftY, 1, SDLK_DOWN},
        {GamePad::kDPadLeft, GamePad::kLeftX, -1, SDLK_LEFT},
        {GamePad::kDPadRight, GamePad::kLeftX, 1, SDLK_RIGHT},
        {GamePad::kA, -1, 0, SDLK_RETURN},
        {GamePad::kStart, -1, 0, SDLK_RETURN},
        {GamePad::kB, -1, 0, SDLK_ESCAPE},
        {GamePad::kBack, -1, 0, SDLK_ESCAPE},
    };
    // An item waiting for a key takes keys only: the pad's B or Back leave it unchanged.
    MenuItemKey* waiting = dynamic_cast<MenuItemKey*>(screen->SelectedItem());
    bool onlyBack = waiting && waiting->_waiting;
    for (const PadKey& padKey : kKeys) {
        if (onlyBack && padKey.key != SDLK_ESCAPE)
            continue;
        // The axis is tested first so that -1 never reaches Stepped.
        bool stepped = padKey.axis >= 0 && GamePad::Stepped((GamePad::Axis)padKey.axis, padKey.direction);
        if (!GamePad::Pressed((GamePad::Button)padKey.button) && !stepped)
            continue;
        // Zeroing also clears the modifiers, so the event reads as a plain key press.
        std::memset(event, 0, sizeof(*event));
        event->type = SDL_KEYDOWN;
        event->key.type = SDL_KEYDOWN;
        event->key.state = SDL_PRESSED;
        event->key.keysym.sym = padKey.key;
        return true;
    }
    return false;
}

bool Menu::TakeWaitingEvent(MenuItemKey* waiting, const SDL_Event& event)
{
    const char* prefKey = KeyBindings::kActions[waiting->_action].prefKey;
    // Swallowed, or the highlight could wander off the item that is waiting.
    if (event.type == SDL_MOUSEMOTION)
        return true;
    // A click ends the wait and is used up, so it does not also activate the row under the
    // pointer.
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        waiting->Cancel();
        printf("%s unchanged\n", prefKey);
    } else if (event.type == SDL_KEYDOWN) {
        int key = event.key.keysym.sym;
        if (waiting->TakeKey(key)) {
            StoreBindings();
            printf("%s bound to %s\n", prefKey, KeyBindings::KeyName(key));
        } else if (key == SDLK_ESCAPE) {
            printf("%s unchanged\n", prefKey);
        } else {
            printf("%s unchanged: %s cannot be bound to it\n", prefKey, KeyBindings::KeyName(key));
        }
        // Its repeats must not start the wait again.
        HeldKeys::NewState(InputState::KeyState(nullptr));
    } else {
        // Quit, resize and key releases, among others, go on through Update.
        return false;
    }
    _actionID = waiting->_id;
    // Read after StoreBindings, which has put the new key into _value. A cancelled wait reports
    // the item as well.
    _actionValue = waiting->_value;
    return true;
}

void Menu::StoreBindings()
{
    // All KEY items are refreshed, not just the one changed, because RestoreDefaultKeys resets the
    // whole set. This happens even without preferences; just the saving is skipped then.
    for (MenuScreen* screen : _screens) {
        for (MenuItem* item : screen->_items) {
            MenuItemKey* keyItem = dynamic_cast<MenuItemKey*>(item);
            if (keyItem)
                keyItem->_value = _bindings._keys[keyItem->_action];
        }
    }
    if (!_prefs)
        return;
    _bindings.Store(_prefs);
    _prefs->Save();
}

void Menu::RestoreDefaultKeys()
{
    _bindings.SetDefaults();
    StoreBindings();
    printf("keys restored to the defaults\n");
}

void Menu::RenderScene()
{
    const float t = _introTime;
    const float a = _animTime;

    glDisable(GL_LIGHTING);
    // The sine is squeezed into 0 to 1, so g swings between 1 and 0.5 and the sky between white
    // and light red, once per 40000 units of _animTime.
    float g = 1.0f - 0.5f * (0.5f * sinf(a * kPi * 0.00005f) + 0.5f);
    glColor4f(1.0f, g, g, 1.0f);

    // Up to 10 degrees each way. At t = 18000 the sine is 0, and the fly-in's 180 - 0.01 * 18000
    // is 0 too, so one passes into the other without a jump.
    float sway = -10.0f * sinf((t - kFlyInEnd) * 0.0003125f);
    if (_splashPhase)
        glRotatef(5.0f - 10.0f * t / kFlyInEnd, 0.0f, 0.0f, 1.0f);
    else if (_flyInPhase)
        glRotatef(180.0f - 0.01f * t, 0.0f, 1.0f, 0.0f);
    else
        glRotatef(sway, 0.0f, 1.0f, 0.0f);
    if (_skyBox)
        _skyBox->RenderList();

    // Drops the sky's tint and rotation, which would otherwise carry over to what follows.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLoadIdentity();

    if (_splashPhase) {
        // The picture starts at z = -17.5 (t = 2000), comes nearest at -10 (t = 6000) and has
        // drawn back to about -20.4 when the splash ends at 10800.
        float z = 15.0f * sinf(t * kPi / kFlyInEnd * 1.5f) - 25.0f;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, _splashTexture ? _splashTexture->_texID : 0);
        glRotatef(5.0f - 10.0f * t / kFlyInEnd, 0.0f, 0.0f, 1.0f);
        // The picture repeats three times each way.
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 3.0f);
        glVertex3f(-30.0f, -30.0f, z);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-30.0f, 30.0f, z);
        glTexCoord2f(3.0f, 0.0f);
        glVertex3f(30.0f, 30.0f, z);
        glTexCoord2f(3.0f, 3.0f);
        glVertex3f(30.0f, -30.0f, z);
        glEnd();
        glDisable(GL_BLEND);
        return;
    }

    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    LegacyGL::SphereMap(true);
    if (_flyInPhase) {
        // Runs from (0, -50, 0) at t = 0 to (0, 30, -130) at t = 18000, exactly the resting place
        // used in the other branch. Changing one end means changing both.
        glTranslatef(0.0f, 80.0f * t / kFlyInEnd - 50.0f, -130.0f * t / kFlyInEnd);
        glRotatef(180.0f - 0.01f * t, 0.0f, 1.0f, 0.0f);
        // Applied to the model before the turn, so it revolves about a point 60 units along its x
        // axis instead of its origin.
        glTranslatef(-60.0f, 0.0f, 0.0f);
        if (_titleModel)
            _titleModel->RenderInterpolatedFrame(3, 0, t / kFlyInEnd);
    } else {
        glTranslatef(0.0f, 30.0f, -130.0f);
        glRotatef(sway, 0.0f, 1.0f, 0.0f);
        glTranslatef(-60.0f, 0.0f, 0.0f);
        if (_titleModel)
            _titleModel->DrawFrame(0);
    }
    // Sphere mapping and culling are meant for the model alone and end before the items are drawn.
    LegacyGL::SphereMap(false);
    glDisable(GL_CULL_FACE);
}

void Menu::Render()
{
    RenderScene();

    // Items are drawn in every phase, the intro included.
    if (!_screens.empty())
        _screens[_currentScreen]->Render();

    if (_mouse) {
        // Each channel adds s * (1 - s) to what is there: 0 adds nothing and 0.5 adds 0.25. Black
        // parts of the pointer's picture therefore vanish, and no part darkens the scene.
        glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE);
        glEnable(GL_BLEND);
        // Without this, depth left by the scene could hide the pointer.
        glDisable(GL_DEPTH_TEST);
        _mouse->SmoothUpdate();
        _mouse->Render();
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }
    // Set again outside the block, so the next frame starts from the same state when there is no
    // pointer.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    BufferSwap::Swap();
}
