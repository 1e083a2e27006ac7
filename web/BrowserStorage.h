#pragma once

// The page's lasting files: a folder of the browser's in-memory file system kept in the
// browser's own storage (IndexedDB, through Emscripten's IDBFS), so it outlives a reload.
class BrowserStorage {
public:
    // Mounts the storage on folder (an existing, empty folder) and reads its files in,
    // once a run; later calls do nothing. False when the browser refuses.
    static bool Open(const char* folder);
    // Writes the folder's files back into the storage (after a file in it was saved).
    static bool Keep();

    static bool _open;
};
