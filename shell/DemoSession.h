#pragma once
#include <string>

class CommandLine;
class DemoHeader;
class DemoPlayer;
class DemoRecorder;

// --record, --replay, --timedemo, --digest and --digest-at: puts a recorder or a player
// into the seams around one run of the game. A playback uses the recorded preferences
// from a scratch folder, so the player's own file is neither read nor written.
class DemoSession {
public:
    // The session whose playback scratch folder goes when the game leaves by exit().
    static DemoSession* _active;

    DemoRecorder* _recorder;
    DemoPlayer* _player;
    std::string _recordPath;
    std::string _playPath;
    std::string _digestPath;
    int _digestAt;
    int _timedemo;
    std::string _scratch;  // the playback's preferences folder (under it, brelix/ is pinned)
    std::string _digestTemp;  // written first, then renamed onto _digestPath
    int _digestFd;
    int _digestFailed;

    DemoSession();
    ~DemoSession();

    // -1 when the demo options go together, else 2 with the reason in err.
    static int CheckOptions(const CommandLine& commandLine, std::string& err);
    // Takes the options, with paths made absolute (the game changes into its data folder).
    void TakeOptions(const CommandLine& commandLine);
    bool Active() const { return !_recordPath.empty() || !_playPath.empty(); }
    // In the data folder, before the game starts: the recorder or the player into the
    // seams. False, with a message, when the recording cannot be written or read, or was
    // made against other data than this.
    bool Begin();
    // After the game: the seams back, the timedemo line, the scratch folder gone. The
    // game's status, or 2 when the playback was refused or stopped by a quit request, 3
    // when it left the recording or parted from it, 4 when the recording was cut off or
    // holds more than the game played, 1 when the recording or the digest failed to be
    // written.
    int Finish(int gameStatus);
    // Scratch folders of playbacks whose game is gone (killed), in folder: removed.
    static void RemoveStaleScratch(const std::string& folder);
    // TMPDIR, or /tmp.
    static std::string TempFolder();

    // This game and data as a header: version, checksums, and the preferences in force.
    static bool CurrentHeader(DemoHeader& header);
    static std::string Absolute(const std::string& path);

private:
    bool BeginPlayback();
    // The digest's target checked and its temporary file made, before playback starts.
    bool PrepareDigest();
    void RemoveScratch();
    static void RemoveActiveScratch();
    static void WriteDigest(void* session);

    DemoSession(const DemoSession&);
    DemoSession& operator=(const DemoSession&);
};
