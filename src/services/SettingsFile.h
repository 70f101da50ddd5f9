#pragma once
// A settings document of assets/settings, named by a component's field ("settings": "settings/ads.json"),
// read with the same checks as a component's own fields: a wrong type, a value out of bounds or an
// unknown key stops start-up naming the settings file, the object in it and the field.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ContentReader.h"
#include "platform/ObjectBuilder.h"
#include "platform/WebRequest.h"

namespace sky {

class SettingsFile {
  public:
    using Read = std::function<void(ContentReader&)>;

    /// Reads the file named by `field` of `component` with `read`. Absent field: nothing is read.
    /// The file must exist below assets/ and hold one JSON object.
    static void Open(ContentReader& component, std::string_view field, const Read& read);

    /// Inside a `read`: the nested object `field` (absent: nothing), checked for unknown keys.
    static void Object(ContentReader& parent, std::string_view field, const Read& read);
    /// Inside a `read`: each object of the list `field`.
    static void Objects(ContentReader& parent, std::string_view field, const Read& read);
    /// Download limits: maxBytes, connectTimeoutMs, totalTimeoutMs, lowSpeedBytesPerSecond,
    /// lowSpeedSeconds and, for pictures, maxWidth, maxHeight, maxPixels (all optional, > 0).
    static void Limits(ContentReader& parent, std::string_view field, WebLimits& limits);
    /// A text that must be an http or https address without a trailing '/' (a host, or a host and path).
    static void WebAddress(ContentReader& parent, std::string_view field, std::string& out);

  private:
    static void Nested(ContentReader& parent, const nlohmann::json& entry, const std::string& path,
                       const Read& read);
    static void CheckAllRead(const ContentReader& reader);
};

}  // namespace sky
