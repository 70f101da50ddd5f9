/*
 * Each bridge call ends in one helper that throws PlatformError with the requested Java name, so
 * no object or string is ever returned.
 */
#include "platform/AndroidBridge.h"

namespace sky {
namespace {

// [[noreturn]] lets the callers, which declare a return value, end without a return statement.
[[noreturn]] void NoBridge(std::string_view call) {
    throw PlatformError("no Android bridge on this platform (" + std::string(call) + ")");
}

}  // namespace

AndroidObject AndroidObject::Call(std::string_view method, const std::vector<AndroidArg>&) const {
    NoBridge(method);
}

AndroidObject AndroidBridge::CurrentActivity() {
    NoBridge("currentActivity");
}

AndroidObject AndroidBridge::NewObject(std::string_view className, const std::vector<AndroidArg>&) {
    NoBridge(className);
}

std::string AndroidBridge::GetStaticString(std::string_view className, std::string_view field) {
    // Class and member are joined, so "Intent" and "ACTION_SEND" are reported as
    // "(Intent.ACTION_SEND)".
    NoBridge(std::string(className) + "." + std::string(field));
}

AndroidObject AndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                        const std::vector<AndroidArg>&) {
    NoBridge(std::string(className) + "." + std::string(method));
}

}  // namespace sky
