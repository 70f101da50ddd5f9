#pragma once
// Reading a float at the start of a text, as std::from_chars does (no leading space or '+', the C
// locale whatever the process's). libc++ before 16 (the web build's) has no floating-point
// from_chars; there the C library reads it (the web build's C library knows only the C locale).

#include <charconv>
#include <cstdlib>
#include <string>

namespace sky {

/// Reads the float at `begin`; returns where it ends, or null (and `value` untouched) when none starts there.
inline const char* ReadFloat(const char* begin, const char* end, float& value) {
#if defined(__cpp_lib_to_chars)
    auto [next, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() ? next : nullptr;
#else
    if (begin == end || *begin == '+' || *begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')
        return nullptr;
    std::string text(begin, end);  // strtof needs the end of the text marked
    char* stop = nullptr;
    float v = std::strtof(text.c_str(), &stop);
    if (stop == text.c_str()) return nullptr;
    value = v;
    return begin + (stop - text.c_str());
#endif
}

}  // namespace sky
