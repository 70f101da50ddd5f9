#pragma once
// Keeps the data folder (preferences, logs, kept remote values) across page loads in the browser:
// every finished write is copied to IndexedDB at the end of the frame that made it. What a closed tab
// can lose: only writes of its last frame whose copy had not completed.

namespace sky {

class PersistentStorage {
  public:
    /// Once per frame: starts copying what was written since the last copy.
    static void Flush();
};

}  // namespace sky
