/*
 * Passes the live clock, mouse, keys and events on to the game while writing them down as the
 * lines a DemoPlayer answers from. Ticks and mouse values are first brought within the recording's
 * limits, and the game gets the altered ones, so that playback can give the same back. Line drops
 * its text once the file is gone, so callers need no check. EndFrame marks the last whole frame,
 * and Fail cuts the file back to it, after which Poll asks the game to quit.
 */
#include "demo/DemoRecorder.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/SeamScope.h"
#include "core/StateOfPlay.h"
#include "demo/DemoText.h"
#include "demo/EventText.h"
#include "demo/WindowSize.h"

DemoRecorder::DemoRecorder()
    : _file(nullptr), _headerWritten(0), _frame(0), _failed(0), _quitGiven(0), _bytes(0), _frameBytes(0), _wholeFrames(0),
      _lastTicks(0), _tickOffset(0), _stateHash(nullptr), _game(nullptr), _screenSize(WindowSize::OfVideo), _scope(nullptr)
{
    std::memset(_keys, 0, sizeof _keys);
}

DemoRecorder::~DemoRecorder()
{
    Stop();
}

bool DemoRecorder::Start(const char* path, const DemoHeader& header)
{
    Stop();
    std::string why;
    // Checked before fopen, since mode "w" would already have emptied an older file of that name.
    if (!header.FitsLimits(why)) {
        std::fprintf(stderr, "The recording %s cannot hold the preferences in force: %s\n", path, why.c_str());
        return false;
    }
    _file = std::fopen(path, "w");
    if (!_file) {
        std::fprintf(stderr, "The recording %s cannot be written\n", path);
        return false;
    }
    _path = path;
    _header = header;
    _headerWritten = 0;
    _frame = 0;
    _failed = 0;
    _quitGiven = 0;
    _bytes = _frameBytes = 0;
    _wholeFrames = 0;
    _lastTicks = _tickOffset = 0;
    // Recording and playback both start with no key down, so a key held at the start appears as a
    // change at the first poll.
    std::memset(_keys, 0, sizeof _keys);
    _scope = new SeamScope(this);
    return true;
}

void DemoRecorder::Stop()
{
    if (_file) {
        if (!_headerWritten)
            WriteHeader();
        if (!_failed && std::fflush(_file) != 0)
            Fail(std::strerror(errno));
        // Fail closes the file and clears _file, so it is asked again here.
        if (_file && std::fclose(_file) != 0 && !_failed)
            std::fprintf(stderr, "The recording %s could not be written to the end\n", _path.c_str());
        _file = nullptr;
    }
    delete _scope;
    _scope = nullptr;
}

void DemoRecorder::Fail(const char* why)
{
    if (_failed)
        return;
    _failed = 1;
    std::fprintf(stderr, "The recording %s cannot be written any further (%s): it stops after frame %i\n",
                 _path.c_str(), why, _wholeFrames);
    // What follows the last whole frame would only make the file look cut off inside one.
    std::fflush(_file);
    struct stat info;
    // A pipe or device cannot be cut, and the size test keeps ftruncate from making the file
    // longer. _frameBytes is the header's length until a first frame is whole.
    if (fstat(fileno(_file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > _frameBytes &&
        ftruncate(fileno(_file), _frameBytes) != 0)
        std::fprintf(stderr, "The recording %s could not be cut back to its last whole frame\n", _path.c_str());
    std::fclose(_file);
    _file = nullptr;
}

void DemoRecorder::WriteHeader()
{
    _headerWritten = 1;
    _screenSize(&_header._screenWidth, &_header._screenHeight);
    _header.Write(_file);
    // ftell gives -1 on a file without positions, such as a pipe; counting then starts at 0.
    long written = std::ftell(_file);
    _bytes = _frameBytes = written > 0 ? written : 0;
}

void DemoRecorder::Line(const char* format, ...)
{
    if (!_file)
        return;
    if (!_headerWritten)
        WriteHeader();
    va_list args;
    va_start(args, format);
    int written = std::vfprintf(_file, format, args);
    va_end(args);
    if (written < 0)
        Fail(std::strerror(errno));
    else
        _bytes += written;
}

void DemoRecorder::EndFrame()
{
    if (!_file)
        return;
    // Output is buffered, so a full disk may show only at the flush; flushing each frame finds it
    // while the last whole frame is still known.
    if (std::fflush(_file) != 0 || std::ferror(_file)) {
        Fail(std::strerror(errno));
        return;
    }
    // Asked before _frameBytes moves on, so the frame that went over the limit is cut away.
    if (_bytes > DemoText::kFileBytes) {
        Fail("it has reached the size a recording may have");
        return;
    }
    _frameBytes = _bytes;
    _wholeFrames = _frame;
}

void DemoRecorder::RecordKeyChanges()
{
    Uint8* live = nullptr;
    int count = _below->KeyState(&live);
    if (!live)
        return;
    if (count > SDLK_LAST)
        count = SDLK_LAST;
    bool any = false;
    for (int k = 0; k < count; ++k) {
        Uint8 down = live[k] ? 1 : 0;
        if (down == _keys[k])
            continue;
        // The first change opens the line, so a poll without changes writes none; key 32 released
        // and key 97 pressed give "K 32:0 97:1".
        if (!any)
            Line("K");
        any = true;
        Line(" %i:%u", k, down);
        _keys[k] = down;
    }
    if (any)
        Line("\n");
}

unsigned int DemoRecorder::Ticks()
{
    // The game gets the ticks as the player will give them back: never going back, and
    // never jumping further than a recording may (a stopped game, a clock that wrapped).
    unsigned int t = _below->Ticks() - _tickOffset;
    if (t < _lastTicks) {
        // Unsigned arithmetic: with the last ticks at 1000 and 990 now, the offset drops by 10, so
        // a later 995 comes out as 1005 and time runs on from where it stood.
        _tickOffset += t - _lastTicks;
        t = _lastTicks;
    } else if (t - _lastTicks > DemoText::kTickStep) {
        // Only the part beyond the step goes into the offset: a jump 500 too long is shortened by
        // 500 here and in later ticks.
        _tickOffset += t - _lastTicks - DemoText::kTickStep;
        t = _lastTicks + DemoText::kTickStep;
    }
    _lastTicks = t;
    Line("T %u\n", t);
    return t;
}

int DemoRecorder::Poll(SDL_Event* event)
{
    if (_failed) {
        // Recording has stopped: the game ends, a quit every other poll.
        _quitGiven = !_quitGiven;
        if (!_quitGiven)
            return 0;
        std::memset(event, 0, sizeof *event);
        event->type = SDL_QUIT;
        return 1;
    }
    int got;
    char text[128];
    for (;;) {
        got = _below->Poll(event);
        if (!got) {
            Line("N\n");
            break;
        }
        // Only what a playback reads back reaches the game (no resize to nothing).
        SDL_Event back;
        // An event that fails the round trip is dropped and the next one is polled, so it neither
        // reaches the game nor leaves a line.
        if (EventText::Write(*event, text, sizeof text) && EventText::Read(text, back)) {
            Line("E %s\n", text);
            break;
        }
    }
    RecordKeyChanges();
    return got;
}

// The game sees the keys as last recorded, not the live ones, so a key changes only at a poll, as
// in playback.
int DemoRecorder::KeyState(Uint8** keys)
{
    *keys = _keys;
    return SDLK_LAST;
}

static int WithinMouseRange(int value)
{
    if (value > DemoText::kMouseRange)
        return DemoText::kMouseRange;
    if (value < -DemoText::kMouseRange)
        return -DemoText::kMouseRange;
    return value;
}

Uint8 DemoRecorder::RelativeMouse(int* x, int* y)
{
    int mx = 0, my = 0;
    Uint8 buttons = _below->RelativeMouse(&mx, &my);
    mx = WithinMouseRange(mx);
    my = WithinMouseRange(my);
    Line("R %u %i %i\n", buttons, mx, my);
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return buttons;
}

Uint8 DemoRecorder::Mouse(int* x, int* y)
{
    int mx = 0, my = 0;
    Uint8 buttons = _below->Mouse(&mx, &my);
    mx = WithinMouseRange(mx);
    my = WithinMouseRange(my);
    Line("M %u %i %i\n", buttons, mx, my);
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return buttons;
}

void DemoRecorder::FrameEnd()
{
    _below->FrameEnd();
    ++_frame;
    // With neither source the hash is 0; a player with neither does not compare.
    uint64_t hash = _stateHash ? _stateHash() : _game ? _game->DigestHash() : 0;
    Line("F %i %016llx\n", _frame, (unsigned long long)hash);
    EndFrame();
}

void DemoRecorder::GameRuns(const StateOfPlay* game)
{
    _game = game;
    _below->GameRuns(game);
}
