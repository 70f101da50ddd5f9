#pragma once
// Calls into the Android platform API (Java classes and objects), for the few things only Android
// offers the game: the installed-app check and the share sheet. This desktop build has no bridge:
// every call throws PlatformError, which callers catch, log and answer as "not available".

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/PlatformError.h"

namespace sky {

class AndroidObject;
/// An argument of a Java call: a string or an object.
using AndroidArg = std::variant<std::string, AndroidObject>;

/// A reference to a Java object (null when default-constructed or when a call returned null or void).
class AndroidObject {
  public:
    bool IsNull() const { return true; }
    /// Calls an instance method; throws PlatformError without a bridge or when the call fails.
    AndroidObject Call(std::string_view method, const std::vector<AndroidArg>& args = {}) const;
};

class AndroidBridge {
  public:
    /// Whether this build can reach the Android platform API (never on desktop).
    static bool Available() { return false; }
    /// The running activity (the player class's static "currentActivity").
    static AndroidObject CurrentActivity();
    /// `new className(args...)`.
    static AndroidObject NewObject(std::string_view className, const std::vector<AndroidArg>& args = {});
    /// A static String field, e.g. Intent.ACTION_SEND.
    static std::string GetStaticString(std::string_view className, std::string_view field);
    /// A static method, e.g. Intent.createChooser.
    static AndroidObject CallStatic(std::string_view className, std::string_view method,
                                    const std::vector<AndroidArg>& args = {});
};

}  // namespace sky
