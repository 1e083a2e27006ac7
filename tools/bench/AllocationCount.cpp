#include "tools/bench/AllocationCount.h"

#include <execinfo.h>
#include <link.h>
#include <cstdint>
#include <cstring>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* old, size_t size);

long long AllocationCount::_game = 0;
long long AllocationCount::_libraries = 0;

namespace {

enum { kProgram, kPlumbing, kOther };

struct Range {
    std::uintptr_t _lo, _hi;
    int _kind;
};

const int kMaxRanges = 128;
Range gRanges[kMaxRanges];
int gNumRanges = 0;
std::uintptr_t gProgramBase = 0;

// Per kind of allocation (the game's own, asked of a library), sites by the program's frame.
const int kMaxSites = 1024;
std::uintptr_t gSiteAddress[2][kMaxSites];
long long gSiteCalls[2][kMaxSites];

thread_local bool tArmed = false;
thread_local bool tInside = false;

// The C and C++ runtimes only carry a request of the game's down to the heap.
int KindOfObject(const char* name)
{
    if (!name || !name[0])
        return kProgram;
    static const char* const kPlumbingNames[] = {"/libc.so", "/libstdc++.so", "/libgcc_s.so", "/libm.so"};
    for (const char* p : kPlumbingNames)
        if (std::strstr(name, p))
            return kPlumbing;
    return kOther;
}

int NoteObject(struct dl_phdr_info* info, size_t, void*)
{
    int kind = KindOfObject(info->dlpi_name);
    // The first object is the program itself.
    if (kind == kProgram && gProgramBase == 0)
        gProgramBase = info->dlpi_addr;
    else if (kind == kProgram)
        kind = kOther;  // the vDSO and other nameless objects
    for (int i = 0; i < info->dlpi_phnum && gNumRanges < kMaxRanges; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X))
            continue;
        Range& r = gRanges[gNumRanges++];
        r._lo = info->dlpi_addr + ph.p_vaddr;
        r._hi = r._lo + ph.p_memsz;
        r._kind = kind;
    }
    return 0;
}

int KindOf(void* address)
{
    std::uintptr_t a = reinterpret_cast<std::uintptr_t>(address);
    for (int i = 0; i < gNumRanges; ++i)
        if (a >= gRanges[i]._lo && a < gRanges[i]._hi)
            return gRanges[i]._kind;
    return kOther;  // code made at run time, such as the GL driver's
}

void CountSite(int table, std::uintptr_t address)
{
    std::uintptr_t* addresses = gSiteAddress[table];
    unsigned int s = (unsigned int)((address >> 2) * 2654435761u) % kMaxSites;
    for (int probe = 0; probe < kMaxSites; ++probe, s = (s + 1) % kMaxSites) {
        if (addresses[s] == address || addresses[s] == 0) {
            addresses[s] = address;
            ++gSiteCalls[table][s];
            return;
        }
    }
}

// Frame 0 is here and frame 1 the wrapper; from frame 2 on, the first frame in the program
// names the site, and any other library on the way means the library asked.
__attribute__((noinline)) void Note()
{
    if (!tArmed || tInside)
        return;
    tInside = true;
    void* frames[48];
    int n = backtrace(frames, 48);
    bool viaLibrary = false;
    bool found = false;
    for (int i = 2; i < n && !found; ++i) {
        int kind = KindOf(frames[i]);
        if (kind == kOther) {
            viaLibrary = true;
        } else if (kind == kProgram) {
            found = true;
            if (viaLibrary)
                ++AllocationCount::_libraries;
            else
                ++AllocationCount::_game;
            CountSite(viaLibrary ? 1 : 0, reinterpret_cast<std::uintptr_t>(frames[i]));
        }
    }
    if (!found)
        ++AllocationCount::_libraries;
    tInside = false;
}

} // namespace

extern "C" __attribute__((noinline)) void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    Note();
    return p;
}

extern "C" __attribute__((noinline)) void* calloc(size_t count, size_t size)
{
    void* p = __libc_calloc(count, size);
    Note();
    return p;
}

extern "C" __attribute__((noinline)) void* realloc(void* old, size_t size)
{
    void* p = __libc_realloc(old, size);
    Note();
    return p;
}

void AllocationCount::Arm()
{
    if (gNumRanges == 0)
        dl_iterate_phdr(NoteObject, nullptr);
    // The first backtrace loads the unwinder, which allocates: done before counting.
    void* frames[4];
    backtrace(frames, 4);
    _game = 0;
    _libraries = 0;
    std::memset(gSiteAddress, 0, sizeof(gSiteAddress));  // both tables
    std::memset(gSiteCalls, 0, sizeof(gSiteCalls));
    tArmed = true;
}

void AllocationCount::Disarm()
{
    tArmed = false;
}

void AllocationCount::PrintSites(std::FILE* out, int most)
{
    static const char* const kKinds[2] = {"game", "library"};
    for (int table = 0; table < 2; ++table) {
        const long long* calls = gSiteCalls[table];
        bool shown[kMaxSites] = {};
        for (int k = 0; k < most; ++k) {
            int best = -1;
            for (int s = 0; s < kMaxSites; ++s)
                if (calls[s] > 0 && !shown[s] && (best < 0 || calls[s] > calls[best]))
                    best = s;
            if (best < 0)
                break;
            shown[best] = true;
            // A return address; the call itself is just before it.
            std::fprintf(out, "allocation %s site=0x%lx calls=%lld\n", kKinds[table],
                         (unsigned long)(gSiteAddress[table][best] - gProgramBase - 1), calls[best]);
        }
    }
}
