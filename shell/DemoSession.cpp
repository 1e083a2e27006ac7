#include "shell/DemoSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Game.h"
#include "core/GameVersion.h"
#include "core/SwapInterval.h"
#include "demo/DataChecksum.h"
#include "demo/DemoHeader.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"
#include "demo/StateDigest.h"
#include "fileio/PreferencesFolder.h"
#include "shell/CommandLine.h"

static const char* const kPrefsName = "Brelix3.pref";

DemoSession* DemoSession::_active = nullptr;

DemoSession::DemoSession() : _recorder(nullptr), _player(nullptr), _digestAt(0), _timedemo(0) {}

DemoSession::~DemoSession()
{
    delete _recorder;
    delete _player;
    RemoveScratch();
    if (_active == this)
        _active = nullptr;
}

int DemoSession::CheckOptions(const CommandLine& commandLine, std::string& err)
{
    int plays = (commandLine.Has("--record") ? 1 : 0) + (commandLine.Has("--replay") ? 1 : 0) +
                (commandLine.Has("--timedemo") ? 1 : 0);
    std::string reason;
    if (plays > 1)
        reason = "--record, --replay and --timedemo exclude each other";
    else if ((commandLine.Has("--digest") || commandLine.Has("--digest-at")) && !commandLine.Has("--replay") &&
             !commandLine.Has("--timedemo"))
        reason = "--digest and --digest-at go with --replay or --timedemo";
    else if (commandLine.Has("--digest-at") && !commandLine.Has("--digest"))
        reason = "--digest-at needs --digest OUT";
    if (reason.empty() && commandLine.Has("--digest-at")) {
        std::string value = commandLine.Value("--digest-at");
        char* end = nullptr;
        long frame = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || frame < 1 || frame > INT_MAX)
            reason = "--digest-at needs a frame number from 1, not '" + value + "'";
    }
    if (reason.empty())
        return -1;
    err = "brelix: " + reason + "\n" + CommandLine::UsageLine() + "\n";
    return 2;
}

std::string DemoSession::Absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char working[PATH_MAX];
    if (!getcwd(working, sizeof working))
        return path;
    return std::string(working) + "/" + path;
}

void DemoSession::TakeOptions(const CommandLine& commandLine)
{
    _recordPath = Absolute(commandLine.Value("--record"));
    _timedemo = commandLine.Has("--timedemo") ? 1 : 0;
    _playPath = Absolute(commandLine.Value(_timedemo ? "--timedemo" : "--replay"));
    _digestPath = Absolute(commandLine.Value("--digest"));
    _digestAt = commandLine.Has("--digest-at") ? std::atoi(commandLine.Value("--digest-at").c_str()) : 0;
}

static bool ReadText(const std::string& path, std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t got;
    text.clear();
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return true;
}

bool DemoSession::CurrentHeader(DemoHeader& header)
{
    header = DemoHeader();
    header._gameVersion = kGameVersion;
    uint64_t sum = 0;
    if (!DataChecksum::OfFolder("data", sum))
        return false;
    header._dataSum = DataChecksum::Hex(sum);
    for (int i = 0; i < Game::kLevelCount; ++i) {
        if (!DataChecksum::OfFile(Game::kLevelFiles[i], sum))
            return false;
        DemoHeader::LevelSum level = {Game::kLevelFiles[i], DataChecksum::Hex(sum)};
        header._levels.push_back(level);
    }
    char folder[512];
    std::string text;
    if (PreferencesFolder::Find(folder, sizeof folder) && ReadText(std::string(folder) + "/" + kPrefsName, text))
        header.TakePrefsText(text);
    return true;
}

bool DemoSession::Begin()
{
    _active = this;
    if (!_playPath.empty())
        return BeginPlayback();
    if (_recordPath.empty())
        return true;
    DemoHeader header;
    if (!CurrentHeader(header))
        return false;
    _recorder = new DemoRecorder();
    _recorder->_stateHash = StateDigest::HashOfCurrent;
    if (!_recorder->Start(_recordPath.c_str(), header))
        return false;
    std::printf("Recording into %s\n", _recordPath.c_str());
    return true;
}

bool DemoSession::BeginPlayback()
{
    _player = new DemoPlayer();
    if (!_player->Open(_playPath.c_str()))
        return false;
    DemoHeader here;
    if (!CurrentHeader(here))
        return false;
    std::string mismatch = _player->_header.MismatchWith(here);
    if (!mismatch.empty()) {
        std::fprintf(stderr, "The recording %s does not fit this game: %s. Record it again with this data set.\n",
                     _playPath.c_str(), mismatch.c_str());
        return false;
    }
    // The recorded preferences in a folder of their own: the player's file stays untouched.
    char pattern[] = "/tmp/brelix-playback.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "No scratch folder for the preferences of %s\n", _playPath.c_str());
        return false;
    }
    _scratch = pattern;
    setenv("XDG_CONFIG_HOME", _scratch.c_str(), 1);
    if (_player->_header._hasPrefs) {
        std::string folder = _scratch + "/brelix";
        mkdir(folder.c_str(), 0700);
        FILE* file = std::fopen((folder + "/" + kPrefsName).c_str(), "w");
        std::string text = _player->_header.PrefsText();
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
            std::fprintf(stderr, "The preferences of %s cannot be set up in %s\n", _playPath.c_str(),
                         folder.c_str());
            if (file)
                std::fclose(file);
            return false;
        }
        std::fclose(file);
    }
    _player->_stateHash = StateDigest::HashOfCurrent;
    _player->_paced = _timedemo ? 0 : 1;
    _player->_digestAt = _digestAt;
    if (!_digestPath.empty())
        _player->_onDigest = WriteDigest;
    if (_timedemo)
        SwapInterval::_interval = 0;
    _player->Start();
    std::printf("Playing back %s\n", _playPath.c_str());
    return true;
}

void DemoSession::WriteDigest()
{
    DemoSession* self = _active;
    if (!self || self->_digestPath.empty())
        return;
    std::string text = StateDigest::TextOfCurrent();
    FILE* file = std::fopen(self->_digestPath.c_str(), "w");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        std::fprintf(stderr, "The digest %s cannot be written\n", self->_digestPath.c_str());
    } else {
        std::printf("Digest of frame %i written to %s\n", self->_player ? self->_player->_frame : 0,
                    self->_digestPath.c_str());
    }
    if (file)
        std::fclose(file);
}

int DemoSession::Finish(int gameStatus)
{
    int status = gameStatus;
    if (_recorder)
        _recorder->Stop();
    if (_player) {
        _player->Stop();
        if (_timedemo)
            std::printf("%s\n", _player->_times.Summary().c_str());
        if (_player->_refused)
            status = 2;
        else if (_player->_outOfStepFrame || _player->_partedFrame)
            status = 3;
        else
            std::printf("Played back %i frames of %s\n", _player->_frame, _playPath.c_str());
    }
    RemoveScratch();
    return status;
}

void DemoSession::RemoveScratch()
{
    if (_scratch.empty())
        return;
    std::string folder = _scratch + "/brelix";
    unlink((folder + "/" + kPrefsName).c_str());
    rmdir(folder.c_str());
    rmdir(_scratch.c_str());
    _scratch.clear();
}
