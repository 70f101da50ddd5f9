#pragma once
// Hands an accepted URL to what shows it: the system's opener on the desktop (platform/desktop), a new
// browser tab in the web build (platform/web). SystemOs::OpenUrl checks the URL first.

#include <string>

namespace sky::url_launcher {

/// Starts showing `url` with `program` (desktop: looked up in PATH; ignored by the browser). Returns
/// whether it started; failures get one log line.
bool Open(const std::string& program, const std::string& url);
/// Openers started and not yet finished (always 0 in the browser).
int Running();

}  // namespace sky::url_launcher
