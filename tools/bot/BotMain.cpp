// The playtest robot: plays the real levels through the game's own code and prints how
// long it survived, what it destroyed and how often it completed the level. Run from the
// build folder (it reads data/), with a display; tools/bot/run-bot.sh brings its own.
//   brelix-bot [--levels 1,2,3] [--difficulties 0,1,2] [--policies moving,standing,careful]
//              [--seeds 10] [--first-seed 1] [--cap 600] [--step 20] [-j N] [--size 160x120]
//              [--full] [--trace] [--quiet]
// --full draws what a player sees (sky box, fog, detail texture, terrain drawn afresh every
// frame); by default the robot leaves out what only changes pictures, which is quicker and
// plays the same game. --trace prints a line a second of each run on standard error.
// Each run is a process of its own (up to N at a time), so that every run starts from the
// same fresh state of the game's static counters and random sequence.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BotRun.h"
#include "BotTable.h"

namespace {

struct Settings {
    std::vector<int> _levels{1, 2, 3};
    std::vector<int> _difficulties{0, 1, 2};
    std::vector<int> _policies{BotPolicy::kMoving, BotPolicy::kStanding, BotPolicy::kCareful};
    int _seeds = 10;
    int _firstSeed = 1;
    float _cap = 600.0f;
    int _step = 20;
    int _jobs = 1;
    int _width = 160, _height = 120;
    int _trace = 0;
    int _quiet = 0;
    int _full = 0;
};

bool ParseList(const char* text, std::vector<int>* values, int low, int high)
{
    values->clear();
    std::string s(text);
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos)
            end = s.size();
        std::string item = s.substr(start, end - start);
        int v = 0;
        if (item == "moving")
            v = BotPolicy::kMoving;
        else if (item == "standing")
            v = BotPolicy::kStanding;
        else if (item == "careful")
            v = BotPolicy::kCareful;
        else {
            char* rest = nullptr;
            v = (int)std::strtol(item.c_str(), &rest, 10);
            if (item.empty() || *rest || v < low || v > high)
                return false;
        }
        values->push_back(v);
        start = end + 1;
    }
    return !values->empty();
}

int Usage(const char* name)
{
    std::fprintf(stderr,
                 "usage: %s [--levels 1,2,3] [--difficulties 0,1,2] [--policies moving,standing,careful] [--seeds N]\n"
                 "       [--first-seed S] [--cap SECONDS] [--step MS] [-j JOBS] [--size WxH] [--full] [--trace]\n"
                 "       [--quiet]\n",
                 name);
    return 2;
}

bool ParseSettings(int argc, char** argv, Settings* s)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (a == "--trace") {
            s->_trace = 1;
            continue;
        }
        if (a == "--quiet") {
            s->_quiet = 1;
            continue;
        }
        if (a == "--full") {
            s->_full = 1;
            continue;
        }
        if (!v)
            return false;
        if (a == "--levels")
            ok = ParseList(v, &s->_levels, 1, 3);
        else if (a == "--difficulties")
            ok = ParseList(v, &s->_difficulties, 0, 2);
        else if (a == "--policies")
            ok = ParseList(v, &s->_policies, 0, BotPolicy::kNumKinds - 1);
        else if (a == "--seeds")
            ok = (s->_seeds = std::atoi(v)) > 0;
        else if (a == "--first-seed")
            s->_firstSeed = std::atoi(v);
        else if (a == "--cap")
            ok = (s->_cap = (float)std::atof(v)) > 0;
        else if (a == "--step")
            ok = (s->_step = std::atoi(v)) > 0 && s->_step <= 100;
        else if (a == "-j")
            ok = (s->_jobs = std::atoi(v)) > 0;
        else if (a == "--size")
            ok = std::sscanf(v, "%dx%d", &s->_width, &s->_height) == 2 && s->_width >= 64 && s->_height >= 48;
        else
            return false;
        if (!ok)
            return false;
        ++i;
    }
    return true;
}

struct Job {
    BotResult _plan;
    pid_t _pid;
    int _pipe;
};

// In the child: play, hand the result back through the pipe, and leave without running
// anything the parent set up.
void RunChild(const Settings& s, const BotResult& plan, int out)
{
    if (!s._trace) {
        // The game's loading messages would drown the table.
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null)
            dup2(fileno(null), 1);
    }
    BotRun run(plan._level, plan._difficulty, plan._policy, plan._seed, s._cap, s._step);
    run._trace = s._trace;
    if (s._full) {
        run._options.sky = run._options.fog = run._options.terrainDetail = 0;
        run._displayLists = 0;
    }
    run.Play(s._width, s._height);
    std::fflush(stdout);
    ssize_t written = write(out, &run._result, sizeof(run._result));
    _exit(written == (ssize_t)sizeof(run._result) ? 0 : 1);
}

void PrintResult(const BotResult& r)
{
    std::fprintf(stderr,
                 "run level=%d difficulty=%d policy=%s seed=%d survival_s=%.1f died=%d capped=%d completed=%d "
                 "complete_s=%.1f game_s=%.1f kills=%d shields=%d objectives=%d life=%d frames=%ld\n",
                 r._level, r._difficulty, BotTable::PolicyName(r._policy), r._seed, r._survival, r._died, r._capped,
                 r._completed, r._completeTime, r._gameTime, r._kills, r._shields, r._objectives, r._life, r._frames);
}

}  // namespace

int main(int argc, char** argv)
{
    Settings s;
    if (!ParseSettings(argc, argv, &s))
        return Usage(argv[0]);

    std::vector<BotResult> plans;
    for (int level : s._levels)
        for (int difficulty : s._difficulties)
            for (int policy : s._policies)
                for (int seed = s._firstSeed; seed < s._firstSeed + s._seeds; ++seed) {
                    BotResult r;
                    std::memset(&r, 0, sizeof(r));
                    r._level = level;
                    r._difficulty = difficulty;
                    r._policy = policy;
                    r._seed = seed;
                    plans.push_back(r);
                }

    std::fflush(stdout);
    BotTable table;
    std::vector<Job> running;
    size_t next = 0;
    int failed = 0;
    long frames = 0;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (next < plans.size() || !running.empty()) {
        while (next < plans.size() && (int)running.size() < s._jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("brelix-bot: pipe");
                return 1;
            }
            pid_t pid = fork();
            if (pid < 0) {
                std::perror("brelix-bot: fork");
                return 1;
            }
            if (pid == 0) {
                close(fds[0]);
                RunChild(s, plans[next], fds[1]);
            }
            close(fds[1]);
            running.push_back(Job{plans[next], pid, fds[0]});
            ++next;
        }
        int status = 0;
        pid_t done = wait(&status);
        if (done < 0)
            break;
        for (size_t i = 0; i < running.size(); ++i) {
            if (running[i]._pid != done)
                continue;
            BotResult r;
            ssize_t got = read(running[i]._pipe, &r, sizeof(r));
            close(running[i]._pipe);
            if (got == (ssize_t)sizeof(r) && WIFEXITED(status) && WEXITSTATUS(status) == 0 && r._loaded) {
                table.Add(r);
                frames += r._frames;
                if (!s._quiet)
                    PrintResult(r);
            } else {
                ++failed;
                const BotResult& p = running[i]._plan;
                std::fprintf(stderr, "brelix-bot: run level=%d difficulty=%d policy=%s seed=%d failed\n", p._level,
                             p._difficulty, BotTable::PolicyName(p._policy), p._seed);
            }
            running.erase(running.begin() + i);
            break;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    double wall = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;

    table.Print(stdout);
    std::printf("\n%d runs (%d failed), %ld frames of %d ms in %.0f s with %d jobs: %.0f frames/s in all\n",
                (int)table._results.size(), failed, frames, s._step, wall, s._jobs, wall > 0 ? frames / wall : 0.0);
    return failed ? 1 : 0;
}
