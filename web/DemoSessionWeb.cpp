#include "shell/DemoSession.h"

// The page has no command line, so no recording or playback to set up: the game runs
// with the browser's own seams.
DemoSession* DemoSession::_active = nullptr;

DemoSession::DemoSession()
    : _recorder(nullptr), _player(nullptr), _digestAt(0), _timedemo(0), _digestFd(-1), _digestFailed(0)
{
}

DemoSession::~DemoSession()
{
}

int DemoSession::CheckOptions(const CommandLine&, std::string&)
{
    return -1;
}

void DemoSession::TakeOptions(const CommandLine&)
{
}

bool DemoSession::Begin()
{
    return true;
}

int DemoSession::Finish(int gameStatus)
{
    return gameStatus;
}
