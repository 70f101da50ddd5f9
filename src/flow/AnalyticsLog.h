#pragma once
// The one route of every named analytics event (no parameters), the game's and the services' alike.
// Every event is kept, in order, for the session's snapshot, and handed to the analytics service once
// one has routed itself here, with the sinks it is meant for.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AnalyticsLog {
  public:
    /// Which sinks an event is meant for.
    enum class Reach {
        AnalyticsService,  ///< the analytics service alone (the game's start-up event)
        EverySink,         ///< the analytics service and the engine's own analytics (the services' events)
    };
    /// Receives each event after it is recorded; an empty route only records.
    using Route = std::function<void(std::string_view name, Reach reach)>;

    /// Records `name` and passes it to the route. Main thread only.
    static void LogEvent(std::string_view name, Reach reach = Reach::AnalyticsService);
    /// Every event logged since start or the last Clear(), oldest first.
    static const std::vector<std::string>& Events();
    static void Clear();
    /// Replaces the route (the analytics service sets itself; empty to detach). Returns the previous one.
    static Route SetRoute(Route route);
};

}  // namespace sky
