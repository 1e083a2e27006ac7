/*
 * Carries a folder's files between Emscripten's in-memory file system and the browser's storage.
 * Open mounts the folder and fills it from the storage; Keep copies it back out. _open is set only
 * once the read-in has succeeded, and Keep writes nothing until then.
 */
#include "web/BrowserStorage.h"

#include <cstdio>
#include <emscripten.h>

bool BrowserStorage::_open = false;

// Each waits, through Asyncify, for the browser to finish; 1 on success.
EM_ASYNC_JS(int, MountAndReadIn, (const char* folder), {
    var path = UTF8ToString(folder);
    try {
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error('brelix: the browser storage cannot be mounted on ' + path + ': ' + e);
        return 0;
    }
    Module.brelixStorage = path;
    var read = new Promise(function(resume) {
        FS.syncfs(true, function(error) {
            if (error)
                console.error('brelix: the browser storage cannot be read: ' + error);
            resume(error ? 0 : 1);
        });
    });
    // A browser whose storage never answers (a virtual clock, say) still gets the game,
    // which then keeps nothing.
    var silence = new Promise(function(resume) {
        // The -1 tells silence apart from a failed read, which resolves to 0 and has logged its
        // own message; the caller gets 0 for both.
        setTimeout(function() { resume(-1); }, 10000);
    });
    var answer = await Promise.race([read, silence]);
    if (answer < 0)
        console.error('brelix: the browser storage does not answer; the options are not kept');
    return answer > 0 ? 1 : 0;
});

EM_ASYNC_JS(int, WriteBack, (), {
    return await new Promise(function(resume) {
        FS.syncfs(false, function(error) {
            if (error)
                console.error('brelix: the browser storage cannot be written: ' + error);
            resume(error ? 0 : 1);
        });
    });
});

bool BrowserStorage::Open(const char* folder)
{
    if (_open)
        return true;
    if (!MountAndReadIn(folder))
        return false;
    _open = true;
    std::printf("Browser storage: %s\n", folder);
    return true;
}

bool BrowserStorage::Keep()
{
    // Writing back after a failed read-in could replace the stored files with a folder that never
    // received them.
    return _open && WriteBack();
}
