#include "platform/web/PersistentStorage.h"

#include <emscripten.h>

// The data folder is an IndexedDB-backed folder (mounted and loaded by the page before the game starts,
// see web/index.js). Files there live in memory; the game's durable writes all end in fsync (SQLite's
// commits, the crash-safe file writes), so fsync is where a change is marked, and the frame loop copies
// marked changes to IndexedDB once per frame, one copy at a time.

namespace {
bool gWritten = false;
}

extern "C" {
// The C library's versions do nothing on the in-memory file system; these take their place at link time.
int fsync(int) {
    gWritten = true;
    return 0;
}
int fdatasync(int fd) {
    return fsync(fd);
}
}

// clang-format off
// Starts copying the data folder to IndexedDB unless a copy is running (then the next frame retries).
// A failure (quota, private mode) is reported to the page once; the files stay in memory meanwhile.
EM_JS(int, sky_storage_sync, (), {
    const state = Module.skyStorage || (Module.skyStorage = { busy: false, failed: false });
    if (state.busy || typeof IDBFS === "undefined" || !Module.skyStorageMounted) return state.busy ? 0 : 1;
    state.busy = true;
    FS.syncfs(false, (error) => {
        state.busy = false;
        if (!error) {
            if (Module.onStorageSaved) Module.onStorageSaved();
            return;
        }
        if (!state.failed && Module.onStorageError) Module.onStorageError(String(error));
        state.failed = true;
    });
    return 1;
});
// clang-format on

namespace sky {

void PersistentStorage::Flush() {
    if (gWritten && sky_storage_sync()) gWritten = false;
}

}  // namespace sky
