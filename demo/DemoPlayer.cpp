#include "demo/DemoPlayer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "demo/EventText.h"

DemoPlayer* DemoPlayer::_active = nullptr;

static double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

DemoPlayer::DemoPlayer()
    : _file(nullptr), _haveLine(0), _ended(0), _quitGiven(0), _refused(0), _frame(0), _outOfStepFrame(0),
      _partedFrame(0), _lastTicks(0), _mouseX(0), _mouseY(0), _stateHash(nullptr), _onDigest(nullptr),
      _digestAt(0), _digestTaken(0), _paced(0), _clock(SteadySeconds), _lastFrameClock(0.0), _startClock(0.0),
      _startTicks(0), _screenSize(SeamSet::VideoSize), _screenChecked(0), _source()
{
    _line[0] = '\0';
    std::memset(_keys, 0, sizeof _keys);
}

DemoPlayer::~DemoPlayer()
{
    Stop();
    if (_file)
        std::fclose(_file);
}

bool DemoPlayer::Open(const char* path)
{
    if (_file)
        std::fclose(_file);
    _file = std::fopen(path, "r");
    if (!_file) {
        std::fprintf(stderr, "The recording %s cannot be read\n", path);
        return false;
    }
    _path = path;
    if (!_header.Read(_file, path)) {
        std::fclose(_file);
        _file = nullptr;
        return false;
    }
    return true;
}

void DemoPlayer::Start()
{
    _source = SeamSet::Current();
    SeamSet mine = {Ticks, Poll, KeyState, RelativeMouse, Mouse, Swap};
    mine.Install();
    _active = this;
    _startClock = _lastFrameClock = _clock();
}

void DemoPlayer::Stop()
{
    if (_active != this)
        return;
    _source.Install();
    _active = nullptr;
}

bool DemoPlayer::Peek()
{
    if (_haveLine)
        return true;
    if (!_file || !std::fgets(_line, sizeof _line, _file))
        return false;
    size_t length = std::strlen(_line);
    if (length > 0 && _line[length - 1] == '\n')
        _line[length - 1] = '\0';
    _haveLine = 1;
    return true;
}

void DemoPlayer::End()
{
    _ended = 1;
}

bool DemoPlayer::Expect(const char* kinds, const char* asked)
{
    if (_ended)
        return false;
    if (!_screenChecked)
        CheckScreen();
    if (_ended)
        return false;
    if (!Peek()) {
        End();
        return false;
    }
    if (_line[0] == '\0' || !std::strchr(kinds, _line[0])) {
        _outOfStepFrame = _frame + 1;
        std::printf("The recording %s is out of step at frame %i: the game asks for %s, the recording holds \"%s\"\n",
                    _path.c_str(), _outOfStepFrame, asked, _line);
        End();
        return false;
    }
    _haveLine = 0;
    return true;
}

void DemoPlayer::CheckScreen()
{
    _screenChecked = 1;
    int width = 0, height = 0;
    _screenSize(&width, &height);
    if (width == _header._screenWidth && height == _header._screenHeight)
        return;
    std::fprintf(stderr,
                 "The recording %s was made in a %i x %i window and this one is %i x %i: play it with the same "
                 "screen (display size and BRELIX_SCREEN_MAX)\n",
                 _path.c_str(), _header._screenWidth, _header._screenHeight, width, height);
    _refused = 1;
    End();
}

bool DemoPlayer::ApplyKeyChanges(const char* text)
{
    const char* p = text + 1;
    int key, used;
    unsigned down;
    while (std::sscanf(p, " %i:%u%n", &key, &down, &used) == 2) {
        if (key < 0 || key >= SDLK_LAST)
            return false;
        _keys[key] = down ? 1 : 0;
        p += used;
    }
    return true;
}

unsigned int DemoPlayer::Ticks()
{
    DemoPlayer* self = _active;
    unsigned int t;
    if (self->Expect("T", "the ticks") && std::sscanf(self->_line + 1, "%u", &t) == 1)
        self->_lastTicks = t;
    else
        self->_lastTicks += 1;
    return self->_lastTicks;
}

int DemoPlayer::Poll(SDL_Event* event)
{
    DemoPlayer* self = _active;
    SDL_Event live;
    while (self->_source._poll(&live)) {
    }
    if (self->Expect("EN", "an event")) {
        int got = 0;
        if (self->_line[0] == 'E') {
            got = 1;
            if (!EventText::Read(self->_line + 2, *event)) {
                std::printf("The recording %s holds a damaged event at frame %i: \"%s\"\n", self->_path.c_str(),
                            self->_frame + 1, self->_line);
                self->_outOfStepFrame = self->_frame + 1;
                self->End();
            }
        }
        if (!self->_ended && self->Peek() && self->_line[0] == 'K') {
            self->_haveLine = 0;
            self->ApplyKeyChanges(self->_line);
        }
        if (!self->_ended)
            return got;
    }
    // After the end: a quit every other poll, so that a loop polling until none ends.
    self->_quitGiven = !self->_quitGiven;
    if (!self->_quitGiven)
        return 0;
    std::memset(event, 0, sizeof *event);
    event->type = SDL_QUIT;
    return 1;
}

Uint8* DemoPlayer::KeyState(int* numKeys)
{
    if (numKeys)
        *numKeys = SDLK_LAST;
    return _active->_keys;
}

Uint8 DemoPlayer::ReadMouse(const char* kind, const char* asked, int* x, int* y, bool relative)
{
    DemoPlayer* self = this;
    unsigned buttons = 0;
    int mx = 0, my = 0;
    if (self->Expect(kind, asked) && std::sscanf(self->_line + 1, "%u %i %i", &buttons, &mx, &my) == 3) {
        if (!relative) {
            self->_mouseX = mx;
            self->_mouseY = my;
        }
    } else {
        buttons = 0;
        mx = relative ? 0 : self->_mouseX;
        my = relative ? 0 : self->_mouseY;
    }
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return (Uint8)buttons;
}

Uint8 DemoPlayer::RelativeMouse(int* x, int* y)
{
    return _active->ReadMouse("R", "the mouse motion", x, y, true);
}

Uint8 DemoPlayer::Mouse(int* x, int* y)
{
    return _active->ReadMouse("M", "the mouse position", x, y, false);
}

void DemoPlayer::TakeDigest()
{
    _digestTaken = 1;
    if (_onDigest)
        _onDigest();
}

void DemoPlayer::KeepPace()
{
    if (_frame == 1) {
        _startTicks = _lastTicks;
        _startClock = _clock();
        return;
    }
    double due = _startClock + (double)(_lastTicks - _startTicks) * 0.001;
    double now = _clock();
    if (due > now + 0.001)
        SDL_Delay((Uint32)((due - now) * 1000.0));
}

void DemoPlayer::Swap()
{
    DemoPlayer* self = _active;
    self->_source._swap();
    if (!self->_ended) {
        int frame = 0;
        unsigned long long hash = 0;
        if (self->Expect("F", "the end of a frame")) {
            ++self->_frame;
            if (std::sscanf(self->_line + 1, "%i %llx", &frame, &hash) != 2 || frame != self->_frame) {
                std::printf("The recording %s holds a damaged frame end at frame %i: \"%s\"\n", self->_path.c_str(),
                            self->_frame, self->_line);
                self->_outOfStepFrame = self->_frame;
                self->End();
            } else if (self->_stateHash && !self->_partedFrame) {
                uint64_t now = self->_stateHash();
                if (now != hash) {
                    self->_partedFrame = self->_frame;
                    std::printf("Play parts from the recording %s at frame %i: state hash %016llx, recorded %016llx\n",
                                self->_path.c_str(), self->_frame, (unsigned long long)now, hash);
                }
            }
            double now = self->_clock();
            if (self->_frame > 1)
                self->_times.Add(now - self->_lastFrameClock);
            self->_lastFrameClock = now;
            if (self->_paced)
                self->KeepPace();
            if (self->_digestAt == self->_frame && !self->_digestTaken)
                self->TakeDigest();
            if (!self->_ended && !self->Peek())
                self->End();
        }
    }
    // A digest waited for is taken at the frame where the play ends.
    if (self->_ended && !self->_digestTaken)
        self->TakeDigest();
}
