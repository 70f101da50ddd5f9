#pragma once
// The values the preference store holds and the knobs of its write path.

#include <chrono>
#include <string>

namespace sky {

enum class PreferenceType { Int, Float, String };

/// One stored key. Only the field that matches `type` is meaningful; the others are zero or empty.
struct PreferenceEntry {
    std::string key;
    PreferenceType type = PreferenceType::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// Builds without threads (SKY_THREADS off, e.g. the browser) have no worker thread to commit on.
inline constexpr bool kPreferenceWriterThread = SKY_THREADS;

/// How the store reaches its file. The defaults suit the desktop game; assets/settings/preferences.json
/// overrides the timings for the engine's own store.
struct PreferenceOptions {
    /// True: a worker thread commits writes and the frame loop never waits on the disk. False (builds
    /// without threads, e.g. the browser): nothing is written until `Preferences::Pump()`, which the
    /// frame loop calls once per frame and which then commits on the calling thread.
    bool writerThread = kPreferenceWriterThread;
    /// How long opening waits for another program's lock before giving up on the file.
    std::chrono::milliseconds openBusy{2000};
    /// How long one commit on the worker thread waits for a lock before it is retried later
    /// (pumped commits never wait).
    std::chrono::milliseconds writeBusy{100};
    /// Pause between attempts while commits fail (locked, disk full, I/O error).
    std::chrono::milliseconds retry{250};
    /// A lock held this long by another program is reported as a problem (writes still wait).
    std::chrono::milliseconds lockReport{5000};
    /// How long closing the store tries to store what is still pending.
    std::chrono::milliseconds closeFlush{3000};
};

}  // namespace sky
