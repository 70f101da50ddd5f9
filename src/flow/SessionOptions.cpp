/*
 * Looks the options up by type in the given engine and creates them only when absent, so repeated
 * installs return the same component.
 */
#include "flow/SessionOptions.h"

#include "platform/Engine.h"

namespace sky {

SessionOptions& SessionOptions::Install(Engine& engine) {
    if (SessionOptions* existing = engine.FindObjectOfType<SessionOptions>()) return *existing;
    GameObject& o = engine.CreateObject("SessionOptions");
    engine.DontDestroyOnLoad(o);
    return o.AddComponent<SessionOptions>();
}

const SessionOptions* SessionOptions::Of(const Engine& engine) {
    return engine.FindObjectOfType<SessionOptions>();
}

}  // namespace sky
