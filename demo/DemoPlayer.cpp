/*
 * Stands in for the live input and clock and answers the game's requests from the lines of a
 * recording. Peek reads one line ahead, Expect checks its kind and uses it up, and the caller
 * parses it; FrameEnd closes a frame, compares hashes, keeps the pace and looks ahead for a clean
 * end. End only sets _ended: from then on the requests get made-up answers and Poll asks the game
 * to quit. Open must have succeeded before Start.
 */
#include "demo/DemoPlayer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/SeamScope.h"
#include "core/StateOfPlay.h"
#include "demo/DemoText.h"
#include "demo/EventText.h"
#include "demo/WindowSize.h"

static double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

DemoPlayer::DemoPlayer()
    : _file(nullptr), _haveLine(0), _ended(0), _usedUp(0), _cutFrame(0), _trailing(0), _interrupted(0),
      _quitGiven(0), _refused(0), _frame(0), _outOfStepFrame(0), _partedFrame(0), _lastTicks(0), _ticksRead(0),
      _mouseX(0), _mouseY(0), _stateHash(nullptr), _game(nullptr), _onDigest(nullptr), _digestData(nullptr), _digestAt(0), _digestTaken(0), _paced(0),
      _clock(SteadySeconds), _sleep(SDL_Delay), _lastFrameClock(0.0), _levelStartClock(0.0), _levelStartFrame(0), _startClock(0.0), _startTicks(0),
      _screenSize(WindowSize::OfVideo), _screenChecked(0), _scope(nullptr)
{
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
    _file = DemoText::OpenToRead(path);
    if (!_file)
        return false;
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
    delete _scope;
    _scope = new SeamScope(this);
    _startClock = _lastFrameClock = _clock();
}

void DemoPlayer::Stop()
{
    delete _scope;
    _scope = nullptr;
}

void DemoPlayer::Conclude()
{
    if (_ended || _trailing || !Peek())
        return;
    _trailing = 1;
    std::printf("The recording %s holds more after the game ended at frame %i: \"%s\"\n", _path.c_str(), _frame,
                DemoText::Quote(_line).c_str());
}

void DemoPlayer::Damaged(const char* what)
{
    // _frame counts the frames finished, so trouble inside a frame belongs to the next number.
    _outOfStepFrame = _frame + 1;
    std::printf("The recording %s holds %s at frame %i: \"%s\"\n", _path.c_str(), what, _outOfStepFrame,
                DemoText::Quote(_line).c_str());
    End();
}

bool DemoPlayer::Peek()
{
    if (_haveLine)
        return true;
    if (!_file || _ended)
        return false;
    switch (DemoText::ReadLine(_file, _line)) {
    case DemoText::kLine:
        _haveLine = 1;
        return true;
    case DemoText::kEnd:
        // A clean end is silent here: after a whole frame it is the proper end, within one it is a
        // cut, and the callers know which.
        return false;
    case DemoText::kCut:
        _cutFrame = _frame + 1;
        std::printf("The recording %s ends inside a line at frame %i: it was cut off\n", _path.c_str(), _cutFrame);
        End();
        return false;
    case DemoText::kTooLong:
        Damaged("a line too long");
        return false;
    default:
        Damaged("a NUL byte");
        return false;
    }
}

void DemoPlayer::End()
{
    _ended = 1;
}

bool DemoPlayer::Expect(const char* kinds, const char* asked)
{
    if (_ended) {
        // The game goes on after the recording's last frame: the file was cut there.
        if (_usedUp && !_cutFrame && !_interrupted) {
            _cutFrame = _frame + 1;
            std::printf("The recording %s ends after frame %i while the game goes on: it was cut off\n",
                        _path.c_str(), _frame);
        }
        return false;
    }
    // Done at the first request, before a line is used up; a wrong size ends the play, hence the
    // second look at _ended.
    if (!_screenChecked)
        CheckScreen();
    if (_ended)
        return false;
    if (!Peek()) {
        // Peek may have ended the play with its own message (a cut or damaged line); only a clean
        // end of the file is told here.
        if (!_ended) {
            _cutFrame = _frame + 1;
            std::printf("The recording %s ends inside frame %i: it was cut off\n", _path.c_str(), _cutFrame);
            End();
        }
        return false;
    }
    // The test for an empty line is needed: strchr finds the terminating zero too, so an empty
    // line would pass as any kind.
    if (_line.empty() || !std::strchr(kinds, _line[0])) {
        _outOfStepFrame = _frame + 1;
        std::printf("The recording %s is out of step at frame %i: the game asks for %s, the recording holds \"%s\"\n",
                    _path.c_str(), _outOfStepFrame, asked, DemoText::Quote(_line).c_str());
        End();
        return false;
    }
    // The line is used up, but its text stays in _line for the caller to parse before the next
    // Peek.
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
    // " key:down" pairs, all checked before any is applied.
    Uint8 keys[SDLK_LAST];
    std::memcpy(keys, _keys, sizeof keys);
    const char* p = text + 1;
    for (;;) {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            break;
        char* end = nullptr;
        if (*p < '0' || *p > '9')
            return false;
        long key = std::strtol(p, &end, 10);
        // Each test on the characters after the number guards the next from reading past the
        // terminating zero. "97:1 32:0" presses key 97 and releases 32; a number too large for a
        // long comes back as the largest long and fails the range.
        if (key < 0 || key >= SDLK_LAST || *end != ':' || (end[1] != '0' && end[1] != '1') ||
            (end[2] != ' ' && end[2] != '\0'))
            return false;
        keys[key] = end[1] == '1' ? 1 : 0;
        p = end + 2;
    }
    std::memcpy(_keys, keys, sizeof keys);
    return true;
}

unsigned int DemoPlayer::Ticks()
{
    if (!Expect("T", "the ticks")) {
        // Without a recorded value time still creeps on by one, so a loop waiting for the ticks to
        // move does not hang.
        _lastTicks += 1;
        return _lastTicks;
    }
    long long t = 0;
    if (DemoText::Numbers(_line.c_str() + 1, &t, 1) != 1 || t < 0 || t > 0xFFFFFFFFLL) {
        Damaged("damaged ticks");
    } else if (_ticksRead && (unsigned long long)t < _lastTicks) {
        Damaged("ticks going backwards");
    } else if ((unsigned long long)t > (unsigned long long)_lastTicks + DemoText::kTickStep) {
        // The recorder holds its steps to the same limit, so a longer one cannot have come from
        // it.
        Damaged("a jump of the ticks longer than the recorder allows");
    } else {
        _lastTicks = (unsigned int)t;
        _ticksRead = 1;
        return _lastTicks;
    }
    _lastTicks += 1;
    return _lastTicks;
}

void DemoPlayer::DrainLive()
{
    SDL_Event live;
    bool quit = false;
    while (_below->Poll(&live)) {
        if (live.type == SDL_QUIT)
            quit = true;
    }
    if (quit && !_interrupted && !_ended) {
        _interrupted = 1;
        std::printf("The playback of %s stops at frame %i: the game was asked to quit\n", _path.c_str(), _frame);
        End();
    }
}

int DemoPlayer::Poll(SDL_Event* event)
{
    DrainLive();
    if (Expect("EN", "an event")) {
        int got = 0;
        if (_line[0] == 'E') {
            got = 1;
            if (_line.size() < 2 || _line[1] != ' ' || !EventText::Read(_line.c_str() + 2, *event)) {
                std::printf("The recording %s holds a damaged event at frame %i: \"%s\"\n", _path.c_str(),
                            _frame + 1, DemoText::Quote(_line).c_str());
                _outOfStepFrame = _frame + 1;
                End();
            }
        } else if (_line.size() != 1) {
            Damaged("a damaged poll");
        }
        // The recorder writes key changes right after the poll's line, so they take effect with
        // this poll. The event must be parsed by now, as Peek overwrites _line.
        if (!_ended && Peek() && _line[0] == 'K') {
            _haveLine = 0;
            if (!ApplyKeyChanges(_line.c_str()))
                Damaged("damaged key changes");
        }
        if (!_ended)
            return got;
    }
    // After the end: a quit every other poll, so that a loop polling until none ends.
    _quitGiven = !_quitGiven;
    if (!_quitGiven)
        return 0;
    std::memset(event, 0, sizeof *event);
    event->type = SDL_QUIT;
    return 1;
}

// Hands out the player's own array, which while playing changes only in ApplyKeyChanges: a pointer
// the game keeps sees new keys after a poll, and holds as long as the player lives.
int DemoPlayer::KeyState(Uint8** keys)
{
    *keys = _keys;
    return SDLK_LAST;
}

// A timedemo draws as fast as the machine can.
int DemoPlayer::SwapInterval()
{
    return _paced ? _below->SwapInterval() : 0;
}

Uint8 DemoPlayer::ReadMouse(const char* kind, const char* asked, int* x, int* y, bool relative)
{
    long long v[3] = {0, 0, 0};
    bool read = false;
    if (Expect(kind, asked)) {
        // The buttons are checked against 0 to 255 and the two coordinates against the range the
        // recorder clamps to, so the casts below lose nothing.
        if (DemoText::Numbers(_line.c_str() + 1, v, 3) == 3 && DemoText::Within(v, 1, 0, 255) &&
            DemoText::Within(v + 1, 2, -DemoText::kMouseRange, DemoText::kMouseRange))
            read = true;
        else
            Damaged("a damaged mouse reading");
    }
    Uint8 buttons = 0;
    // Without a valid reading there is no motion, and the position stays where it was last read.
    int mx = relative ? 0 : _mouseX;
    int my = relative ? 0 : _mouseY;
    if (read) {
        buttons = (Uint8)v[0];
        mx = (int)v[1];
        my = (int)v[2];
        if (!relative) {
            _mouseX = mx;
            _mouseY = my;
        }
    }
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return buttons;
}

Uint8 DemoPlayer::RelativeMouse(int* x, int* y)
{
    return ReadMouse("R", "the mouse motion", x, y, true);
}

Uint8 DemoPlayer::Mouse(int* x, int* y)
{
    return ReadMouse("M", "the mouse position", x, y, false);
}

void DemoPlayer::TakeDigest()
{
    _digestTaken = 1;
    if (_onDigest)
        _onDigest(_digestData);
}

void DemoPlayer::KeepPace()
{
    if (_frame == 1) {
        _startTicks = _lastTicks;
        _startClock = _clock();
        return;
    }
    // Ticks never go back, so the difference is the recorded time since the first frame.
    double due = _startClock + (double)(_lastTicks - _startTicks) * 0.001;
    double most = kMostWaitMs * 0.001;
    double now = _clock();
    // With 3 s still to wait and a limit of 1 s, the start moves back by 2 s, so this frame is due
    // in 1 s and the later ones keep their distance to it.
    if (due - now > most) {
        // A recorded stall (a load, a stopped game) is not waited out in full.
        _startClock -= due - now - most;
        due = now + most;
    }
    // At most 1000 / 50 + 1 = 21 slices, so a clock that stands still cannot hold the loop
    // forever. A game running late gets no wait and can catch up, as the due times stay fixed.
    for (int slice = 0; slice <= kMostWaitMs / kWaitSliceMs && !_ended; ++slice) {
        double left = due - _clock();
        if (left <= 0.001)
            break;
        _sleep((Uint32)(left < kWaitSliceMs * 0.001 ? left * 1000.0 : kWaitSliceMs));
        DrainLive();
    }
}

void DemoPlayer::GameRuns(const StateOfPlay* game)
{
    _game = game;
    _below->GameRuns(game);
}

void DemoPlayer::LevelFrameBegins()
{
    _below->LevelFrameBegins();
    _levelStartClock = _clock();
    _levelStartFrame = _frame + 1;
}

void DemoPlayer::FrameEnd()
{
    _below->FrameEnd();
    if (!_ended) {
        int frame = 0;
        unsigned long long hash = 0;
        if (Expect("F", "the end of a frame")) {
            ++_frame;
            // The count was raised first, so the number in the line must equal the frame now
            // ending; a lost or doubled frame shows here.
            if (std::sscanf(_line.c_str() + 1, "%i %llx", &frame, &hash) != 2 || frame != _frame) {
                std::printf("The recording %s holds a damaged frame end at frame %i: \"%s\"\n", _path.c_str(),
                            _frame, DemoText::Quote(_line).c_str());
                _outOfStepFrame = _frame;
                // After the first difference no more hashes are compared, but play goes on.
                // _stateHash, when set, goes before the game's own digest.
                End();
            } else if ((_stateHash || _game) && !_partedFrame) {
                uint64_t now = _stateHash ? _stateHash() : _game->DigestHash();
                if (now != hash) {
                    _partedFrame = _frame;
                    std::printf("Play parts from the recording %s at frame %i: state hash %016llx, recorded %016llx\n",
                                _path.c_str(), _frame, (unsigned long long)now, hash);
                }
            }
            // Read before KeepPace, so a paced wait counts towards the next frame's time.
            double now = _clock();
            if (_frame > 1)
                _times.Add(now - _lastFrameClock);
            if (_frame == _levelStartFrame)
                _times.AddFirstOfLevel(now - _levelStartClock);
            _lastFrameClock = now;
            if (_paced && !_ended)
                KeepPace();
            if (_digestAt == _frame && !_digestTaken)
                TakeDigest();
            // _ended is asked again because Peek itself can end the play on a cut or damaged line;
            // only a clean end makes the recording used up.
            if (!_ended && !Peek() && !_ended) {
                _usedUp = 1;
                End();
            }
        }
    }
    // A digest waited for is taken at the frame where the play ends.
    if (_ended && !_digestTaken)
        TakeDigest();
}
