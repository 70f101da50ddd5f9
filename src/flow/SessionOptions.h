#pragma once
// Options of a test session that the menus never offer, held on a persistent object of the session's
// engine (so a second engine in the process has its own): with `invulnerable` enemies and bullets cost
// the ship nothing; Classic runs start at level `startLevel` (0-based) at the earliest; `houseAds` picks
// the ads service's back end.

#include <optional>

#include "platform/Component.h"

namespace sky {

class SessionOptions : public Component {
  public:
    bool invulnerable = false;
    int startLevel = 0;
    /// The drawn house ads (true) or the scripted SDK (false) for the ads service, as a replay recorded
    /// it; unset: house ads in a window only (ServiceSession::HouseAds).
    std::optional<bool> houseAds;

    /// The session's options, made (on a persistent object "SessionOptions") the first time.
    static SessionOptions& Install(Engine& engine);
    /// The session's options; null when none were installed (every option off).
    static const SessionOptions* Of(const Engine& engine);
};

}  // namespace sky
