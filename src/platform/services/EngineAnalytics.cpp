/*
 * Counts custom events by name and appends each with a sequence number, frame and game time.
 */
#include "platform/services/EngineAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace sky {

EngineAnalytics::EngineAnalytics(const Engine& engine)
    : engine_(engine), out_(engine.options().dataDir / kFileName) {}

bool EngineAnalytics::CustomEvent(std::string_view name) {
    // Counts and seq_ advance even when the append then fails.
    ++counts_[std::string(name)];
    return out_.Append({{"customEvent", std::string(name)},
                        {"seq", ++seq_},
                        {"frame", engine_.time().frameCount},
                        {"gameTime", engine_.time().time}});
}

}  // namespace sky
