#include "demo/DemoRecorder.h"

#include <cstdarg>
#include <cstring>

#include "demo/EventText.h"

DemoRecorder* DemoRecorder::_active = nullptr;

DemoRecorder::DemoRecorder()
    : _file(nullptr), _headerWritten(0), _frame(0), _failed(0), _stateHash(nullptr), _screenSize(SeamSet::VideoSize), _source()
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
    std::memset(_keys, 0, sizeof _keys);
    _source = SeamSet::Current();
    SeamSet mine = {Ticks, Poll, KeyState, RelativeMouse, Mouse, Swap};
    mine.Install();
    _active = this;
    return true;
}

void DemoRecorder::Stop()
{
    if (!_file)
        return;
    if (!_headerWritten)
        WriteHeader();
    if (std::fclose(_file) != 0 && !_failed)
        std::fprintf(stderr, "The recording %s could not be written to the end\n", _path.c_str());
    _file = nullptr;
    _source.Install();
    if (_active == this)
        _active = nullptr;
}

void DemoRecorder::WriteHeader()
{
    _screenSize(&_header._screenWidth, &_header._screenHeight);
    _header.Write(_file);
    _headerWritten = 1;
}

void DemoRecorder::Line(const char* format, ...)
{
    if (!_headerWritten)
        WriteHeader();
    va_list args;
    va_start(args, format);
    int written = std::vfprintf(_file, format, args);
    va_end(args);
    if (written < 0 && !_failed) {
        _failed = 1;
        std::fprintf(stderr, "The recording %s cannot be written any further\n", _path.c_str());
    }
}

void DemoRecorder::RecordKeyChanges()
{
    int count = 0;
    Uint8* live = _source._keys(&count);
    if (!live)
        return;
    if (count > SDLK_LAST)
        count = SDLK_LAST;
    bool any = false;
    for (int k = 0; k < count; ++k) {
        Uint8 down = live[k] ? 1 : 0;
        if (down == _keys[k])
            continue;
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
    unsigned int t = _active->_source._ticks();
    _active->Line("T %u\n", t);
    return t;
}

int DemoRecorder::Poll(SDL_Event* event)
{
    DemoRecorder* self = _active;
    int got = self->_source._poll(event);
    char text[128];
    if (!got)
        self->Line("N\n");
    else if (EventText::Write(*event, text, sizeof text))
        self->Line("E %s\n", text);
    self->RecordKeyChanges();
    return got;
}

Uint8* DemoRecorder::KeyState(int* numKeys)
{
    if (numKeys)
        *numKeys = SDLK_LAST;
    return _active->_keys;
}

Uint8 DemoRecorder::RelativeMouse(int* x, int* y)
{
    int mx = 0, my = 0;
    Uint8 buttons = _active->_source._relativeMouse(&mx, &my);
    _active->Line("R %u %i %i\n", buttons, mx, my);
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return buttons;
}

Uint8 DemoRecorder::Mouse(int* x, int* y)
{
    int mx = 0, my = 0;
    Uint8 buttons = _active->_source._mouse(&mx, &my);
    _active->Line("M %u %i %i\n", buttons, mx, my);
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return buttons;
}

void DemoRecorder::Swap()
{
    DemoRecorder* self = _active;
    self->_source._swap();
    ++self->_frame;
    uint64_t hash = self->_stateHash ? self->_stateHash() : 0;
    self->Line("F %i %016llx\n", self->_frame, (unsigned long long)hash);
    std::fflush(self->_file);
}
