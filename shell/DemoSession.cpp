/*
 * Wraps one run of the game in a recorder or a player and turns the outcome into an exit status.
 * CheckOptions and TakeOptions come first, while the starting folder is still current, then Begin,
 * the game, and Finish. A playback reserves the digest's temporary file, compares the recording's
 * header with the one CurrentHeader builds, pins the preferences to a scratch folder and only then
 * starts the player. The digest is written by a callback during the game. Finish, the destructor
 * and an exit handler share the removal of what is left on disk.
 */
#include "shell/DemoSession.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/Game.h"
#include "core/GameVersion.h"
#include "core/StateOfPlay.h"
#include "demo/DataChecksum.h"
#include "demo/DemoHeader.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"
#include "fileio/PreferencesFolder.h"
#include "shell/CommandLine.h"

static const char* const kPrefsName = "Brelix3.pref";

// Static because an atexit callback takes no argument and has to find the session by itself.
DemoSession* DemoSession::_active = nullptr;

// BeginPlayback appends the process id and mkdtemp's six characters, and RemoveStaleScratch parses
// that same form, so the two must change together.
static const char* const kScratchPrefix = "brelix-playback.";

// The descriptor starts at -1 because 0 is a valid one.
DemoSession::DemoSession()
    : _recorder(nullptr), _player(nullptr), _digestAt(0), _timedemo(0), _digestFd(-1), _digestFailed(0)
{
}

DemoSession::~DemoSession()
{
    delete _recorder;
    delete _player;
    RemoveScratch();
    // Still open when neither WriteDigest nor Finish closed it, for instance after a Begin that
    // failed; the temporary file then goes too.
    if (_digestFd >= 0) {
        close(_digestFd);
        unlink(_digestTemp.c_str());
    }
    // The exit handler stays registered after this object is gone, so it must not find a dangling
    // pointer. A session that became active later is left in place.
    if (_active == this)
        _active = nullptr;
}

int DemoSession::CheckOptions(const CommandLine& commandLine, std::string& err)
{
    int plays = (commandLine.Has("--record") ? 1 : 0) + (commandLine.Has("--replay") ? 1 : 0) +
                (commandLine.Has("--timedemo") ? 1 : 0);
    // The first rule broken supplies the reason; the frame number is checked only while there is
    // none.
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
        // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
        // refused. An empty value leaves end on the terminator and needs its own test. The upper
        // bound lets TakeOptions convert the text into an int.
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
    // An empty path must stay empty, since the other methods take it to mean that the option was
    // not given. In /tmp, "a.dem" becomes "/tmp/a.dem".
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
    // Both options share one path; _timedemo keeps the difference, which BeginPlayback uses for
    // the pacing and Finish for the line of times.
    _playPath = Absolute(commandLine.Value(_timedemo ? "--timedemo" : "--replay"));
    _digestPath = Absolute(commandLine.Value("--digest"));
    // 0 stands for no frame given, as CheckOptions admits numbers from 1 only.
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
    // The name is relative, so the working folder at the time of the call decides which data is
    // summed.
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
    // Preferences are optional: without a folder or a readable file the header is still complete
    // enough to return true.
    if (PreferencesFolder::Find(folder, sizeof folder) && ReadText(std::string(folder) + "/" + kPrefsName, text))
        header.TakePrefsText(text);
    return true;
}

bool DemoSession::Begin()
{
    _active = this;
    if (Active()) {
        // A file over the size limit (ulimit -f) is then a failed write, told as such.
        signal(SIGXFSZ, SIG_IGN);
        RemoveStaleScratch(TempFolder());
    }
    if (!_playPath.empty())
        return BeginPlayback();
    // With neither path set the game runs plainly, and that counts as success.
    if (_recordPath.empty())
        return true;
    DemoHeader header;
    if (!CurrentHeader(header))
        return false;
    _recorder = new DemoRecorder();
    if (!_recorder->Start(_recordPath.c_str(), header))
        return false;
    std::printf("Recording into %s\n", _recordPath.c_str());
    return true;
}

std::string DemoSession::TempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

// Only the files a playback puts there: anything else keeps the folder.
static void RemoveScratchFolder(const std::string& scratch)
{
    std::string folder = scratch + "/brelix";
    // From the inside out, since rmdir takes only empty folders. A step that finds nothing to
    // remove just fails, and the result is ignored.
    unlink((folder + "/" + kPrefsName).c_str());
    rmdir(folder.c_str());
    rmdir(scratch.c_str());
}

void DemoSession::RemoveStaleScratch(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    size_t prefix = std::strlen(kScratchPrefix);
    while (dirent* entry = readdir(dir)) {
        // brelix-playback.PID.XXXXXX
        const char* name = entry->d_name;
        if (std::strncmp(name, kScratchPrefix, prefix) != 0)
            continue;
        char* end = nullptr;
        long pid = std::strtol(name + prefix, &end, 10);
        // "brelix-playback.4711.Ab3xYz" gives pid 4711 and leaves end on the second dot, with six
        // characters after it. A name that does not parse this way is skipped, and so is one with
        // this process's own id.
        if (pid <= 0 || end == name + prefix || *end != '.' || std::strlen(end + 1) != 6 || pid == (long)getpid())
            continue;
        // Signal 0 delivers nothing and only tests for the process. Other errors, such as EPERM
        // for another user's process, do not show that it is gone; ESRCH does.
        if (kill((pid_t)pid, 0) == 0 || errno != ESRCH)
            continue;
        std::string path = folder + "/" + name;
        struct stat info;
        // lstat does not follow links, so a symbolic link fails the folder test. Folders of other
        // users are left alone.
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        RemoveScratchFolder(path);
    }
    closedir(dir);
}

static bool SameFile(const std::string& one, const std::string& other)
{
    struct stat a, b;
    if (one == other)
        return true;
    // Device and inode together identify a file, which also catches links and other spellings of a
    // path. If either file is missing, stat fails and the two count as different.
    return stat(one.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool DemoSession::PrepareDigest()
{
    if (_digestPath.empty())
        return true;
    if (SameFile(_digestPath, _playPath)) {
        std::fprintf(stderr, "The digest %s would overwrite the recording it plays: give it another name\n",
                     _digestPath.c_str());
        return false;
    }
    struct stat info;
    // A target that does not exist yet passes. An existing one must be a regular file, because the
    // rename in WriteDigest would replace a device node instead of writing to it.
    if (stat(_digestPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "The digest %s cannot be written: it is no regular file\n", _digestPath.c_str());
        return false;
    }
    size_t slash = _digestPath.rfind('/');
    // "/out/run.txt" splits into "/out" and "run.txt"; "/run.txt" has its slash at 0 and needs the
    // root spelled out. The temporary file goes into the target's own folder because rename cannot
    // cross file systems.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : _digestPath.substr(0, slash);
    std::string name = slash == std::string::npos ? _digestPath : _digestPath.substr(slash + 1);
    std::string pattern = folder + "/." + name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    // mkstemp writes the chosen name over the X's, hence the writable, terminated copy.
    _digestFd = mkstemp(temp.data());
    if (_digestFd < 0) {
        std::fprintf(stderr, "The digest %s cannot be written: %s\n", _digestPath.c_str(), std::strerror(errno));
        return false;
    }
    _digestTemp = temp.data();
    return true;
}

void DemoSession::RemoveActiveScratch()
{
    if (_active)
        _active->RemoveScratch();
}

bool DemoSession::BeginPlayback()
{
    // Comes first so that a digest that cannot be created stops the run before anything is played.
    if (!PrepareDigest())
        return false;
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
    std::string pattern = TempFolder() + "/" + kScratchPrefix + std::to_string((long)getpid()) + ".XXXXXX";
    std::vector<char> scratch(pattern.begin(), pattern.end());
    scratch.push_back('\0');
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "No scratch folder for the preferences of %s\n", _playPath.c_str());
        return false;
    }
    // From here on the session owns the folder, so the failures below can simply return.
    _scratch = scratch.data();
    // Gone also when the game leaves by exit(); one killed is cleaned up at the next start.
    static bool atExit = false;
    // One registration serves all sessions of the process; if it failed, the next playback tries
    // again.
    if (!atExit)
        atExit = std::atexit(RemoveActiveScratch) == 0;
    std::string folder = _scratch + "/brelix";
    PreferencesFolder::_pinned = folder;
    if (_player->_header._hasPrefs) {
        mkdir(folder.c_str(), 0700);
        FILE* file = std::fopen((folder + "/" + kPrefsName).c_str(), "w");
        std::string text = _player->_header.PrefsText();
        bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // fclose flushes the buffer, so a full disk may show only here.
        if (file && std::fclose(file) != 0)
            written = false;
        if (!written) {
            std::fprintf(stderr, "The preferences of %s cannot be set up in %s\n", _playPath.c_str(),
                         folder.c_str());
            return false;
        }
    }
    _player->_paced = _timedemo ? 0 : 1;
    _player->_digestAt = _digestAt;
    if (!_digestPath.empty()) {
        _player->_onDigest = WriteDigest;
        _player->_digestData = this;
    }
    _player->Start();
    std::printf("Playing back %s\n", _playPath.c_str());
    return true;
}

void DemoSession::WriteDigest(void* session)
{
    DemoSession* self = static_cast<DemoSession*>(session);
    // The descriptor is set to -1 further down, so a second call does nothing.
    if (!self || self->_digestPath.empty() || self->_digestFd < 0)
        return;
    const StateOfPlay* game = self->_player ? self->_player->_game : nullptr;
    std::string text = game ? game->DigestText() : "no game\n";
    FILE* file = fdopen(self->_digestFd, "w");
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Kept now, because closing may change errno before the message is printed.
    int error = errno;
    // Once fdopen succeeds the stream owns the descriptor, so just one of the two closes may run.
    if (file ? std::fclose(file) != 0 : close(self->_digestFd) != 0) {
        error = errno;
        written = false;
    }
    self->_digestFd = -1;
    // The rename replaces the target in one step: a reader finds the old digest or the complete
    // new one, and a failure leaves the old one as it was.
    if (written && rename(self->_digestTemp.c_str(), self->_digestPath.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written) {
        unlink(self->_digestTemp.c_str());
        self->_digestFailed = 1;
        std::fprintf(stderr, "The digest %s cannot be written: %s\n", self->_digestPath.c_str(), std::strerror(error));
    } else {
        std::printf("Digest of frame %i written to %s\n", self->_player ? self->_player->_frame : 0,
                    self->_digestPath.c_str());
    }
}

int DemoSession::Finish(int gameStatus)
{
    int status = gameStatus;
    if (_recorder) {
        _recorder->Stop();
        // A status the game itself reported is kept; only a 0 turns into 1.
        if (_recorder->_failed && status == 0)
            status = 1;
    }
    if (_player) {
        _player->Conclude();
        _player->Stop();
        if (_timedemo)
            std::printf("%s\n", _player->_times.Summary().c_str());
        // Here the playback's verdict replaces the game's status, and the first match wins: a
        // playback both interrupted and out of step gives 2.
        if (_player->_refused || _player->_interrupted)
            status = 2;
        else if (_player->_outOfStepFrame || _player->_partedFrame)
            status = 3;
        else if (_player->_cutFrame || _player->_trailing)
            status = 4;
        else
            std::printf("Played back %i frames of %s\n", _player->_frame, _playPath.c_str());
    }
    // A failed digest does not hide a verdict of 2, 3 or 4.
    if (_digestFailed && status == 0)
        status = 1;
    if (_digestFd >= 0) {
        // Never taken (the game ended before its first frame): no digest.
        close(_digestFd);
        _digestFd = -1;
        unlink(_digestTemp.c_str());
    }
    RemoveScratch();
    return status;
}

void DemoSession::RemoveScratch()
{
    if (_scratch.empty())
        return;
    RemoveScratchFolder(_scratch);
    // Emptied so that later calls, from the destructor or at exit, return at once.
    _scratch.clear();
}
