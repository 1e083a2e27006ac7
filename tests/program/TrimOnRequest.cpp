// Preloaded into the game by the memory test (LD_PRELOAD, BRELIX_TRIM_FIFO=PATH, PATH and
// PATH.done made with mkfifo): each byte written to PATH has the allocator give its free pages
// back to the system (malloc_trim), and is answered by a byte on PATH.done. A reading of the
// resident memory taken after it counts the pages in use, not the freed blocks of the driver's
// frames that happened to be touched since the last level was loaded.
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

char gRequests[4096];
char gAnswers[4096 + 8];

void* Serve(void*)
{
    for (;;) {
        // Opened again after each writer has gone: the test opens the FIFO once a reading.
        int requests = open(gRequests, O_RDONLY);
        if (requests < 0)
            return nullptr;
        char byte;
        while (read(requests, &byte, 1) == 1) {
            malloc_trim(0);
            int answers = open(gAnswers, O_WRONLY);
            if (answers >= 0) {
                ssize_t written = write(answers, &byte, 1);
                (void)written;
                close(answers);
            }
        }
        close(requests);
    }
}

__attribute__((constructor)) void StartServing()
{
    const char* path = getenv("BRELIX_TRIM_FIFO");
    if (!path || snprintf(gRequests, sizeof gRequests, "%s", path) >= static_cast<int>(sizeof gRequests))
        return;
    snprintf(gAnswers, sizeof gAnswers, "%s.done", gRequests);
    // Every signal blocked in the thread, so that the game's own handling of quit signals
    // stays with the game's threads.
    sigset_t all, kept;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &kept);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, Serve, nullptr) == 0)
        pthread_detach(thread);
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

} // namespace
