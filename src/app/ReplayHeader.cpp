/*
 * Turns the starting state of a session into header text and back. Write puts out one field per
 * line, with Exact for floats and Encode for free text, so that a space only ever separates words
 * there. Read checks the first line, then gives each further line to ReadField, which passes
 * preferences on to ReadPref, until "begin" leaves the stream at the script lines. The first
 * problem ends the reading, and fields already read keep their new values, so a header that failed
 * is half filled.
 */
#include "app/ReplayHeader.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "app/ScriptFile.h"

namespace sky {
namespace {
// Succeeds only when the whole text is one number, so "12x" fails although its digits parse. `out`
// may have been written by then, so callers must go by the result.
template <class T>
bool Number(const std::string& text, T& out) {
#if !defined(__cpp_lib_to_chars)
    // The web build's libc++ reads no floating-point numbers with from_chars; its C library does (and
    // knows only the C locale).
    if constexpr (std::is_floating_point_v<T>) {
        // strtod would skip leading spaces, accept a '+' and read an empty text as 0 with nothing
        // left over. from_chars refuses all three, so they are turned away first.
        if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0]))) return false;
        char* stop = nullptr;
        double value = std::strtod(text.c_str(), &stop);
        if (stop != text.c_str() + text.size()) return false;
        out = static_cast<T>(value);
        return true;
    } else
#endif
    {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

bool Flag(const std::string& text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

}  // namespace

// The float is widened first, so 0.1f becomes 0.10000000149011612. Those digits give back the
// widened value, and narrowing that gives the same float.
std::string ReplayHeader::Exact(float value) {
    char buf[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value));
    return std::string(buf, end);
#else
    // 17 significant digits give the double back exactly, and with it the float.
    int length = std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(value));
    return std::string(buf, static_cast<std::size_t>(length));
#endif
}

std::string ReplayHeader::Encode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string word;
    // With unsigned char, c >> 4 stays within 0 to 15 for bytes from 0x80 up; a negative char
    // would index kHex before its start. A space becomes %20 and '%' itself %25.
    for (unsigned char c : text) {
        if (c > ' ' && c < 0x7f && c != '%') {
            word.push_back(static_cast<char>(c));
        } else {
            word += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return word.empty() ? "%" : word;  // a lone '%' stands for the empty text
}

bool ReplayHeader::Decode(const std::string& word, std::string& text) {
    text.clear();
    if (word == "%") return true;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            text.push_back(word[i]);
            continue;
        }
        unsigned value = 0;
        // Two digits must follow the '%': in "%4", i + 2 equals the size 2, and the word is
        // refused before anything past its end is read.
        if (i + 2 >= word.size()) return false;
        auto [end, ec] = std::from_chars(word.data() + i + 1, word.data() + i + 3, value, 16);
        // The check of `end` catches "%4G", where from_chars takes the 4 and stops at the G
        // without an error.
        if (ec != std::errc() || end != word.data() + i + 3) return false;
        text.push_back(static_cast<char>(value));
        i += 2;
    }
    return true;
}

// A stream prints a bool as 0 or 1 by default, the two texts Flag takes; with std::boolalpha set
// on `out`, Read would refuse the header.
void ReplayHeader::Write(std::ostream& out) const {
    out << "skyraid-replay " << kFormat << "\n"
        << "build " << build << "\n"
        << "seed " << seed << "\n"
        << "platform " << platform << "\n"
        << "ads " << (houseAds ? "house" : "scripted") << "\n"
        << "date " << Encode(date) << "\n"
        << "screen " << screen.width << " " << screen.height << " " << Exact(screen.pixelDensity) << "\n"
        << "autoplay " << autoplay << "\n"
        << "invulnerable " << invulnerable << "\n"
        << "demo " << demo << "\n"
        << "start-level " << startLevel << "\n"
        << "scene " << (scene.empty() ? "-" : Encode(scene)) << "\n";
    for (const Preferences::Entry& e : prefs) {
        out << "pref " << Encode(e.key) << " ";
        switch (e.type) {
            case Preferences::Type::Int:
                out << "int " << e.intValue;
                break;
            case Preferences::Type::Float:
                out << "float " << Exact(e.floatValue);
                break;
            case Preferences::Type::String:
                // Encode never returns an empty word, so even an empty string leaves the four
                // words that ReadPref requires.
                out << "string " << Encode(e.stringValue);
                break;
        }
        out << "\n";
    }
    out << "begin\n";
}

std::string ReplayHeader::Read(ScriptFile& in, int& line) {
    std::string text;
    // `line` is set before each read, so at every return it is the number of the line concerned.
    for (line = 1;; ++line) {
        ScriptFile::Read read = in.NextLine(text);
        if (read == ScriptFile::Read::End) return "the replay ends before its 'begin' line";
        if (read == ScriptFile::Read::TooLong) return "the line is too long";
        std::vector<std::string> words = ScriptFile::Words(text);
        if (line == 1) {
            if (words.size() != 2 || words[0] != "skyraid-replay") return "this is not a skyraid replay";
            if (words[1] != std::to_string(kFormat)) {
                return "replay format " + words[1] + " is not known to this build (it reads format " +
                       std::to_string(kFormat) + ")";
            }
            continue;
        }
        if (words.size() == 1 && words[0] == "begin") return "";
        // ReadField takes w[0] without a check, so an empty list must not reach it.
        std::string problem = words.empty() ? "a blank line in the header" : ReadField(words);
        if (!problem.empty()) return problem;
    }
}

std::string ReplayHeader::ReadField(const std::vector<std::string>& w) {
    const std::string& name = w[0];
    // "pref" and "screen" take more than one value, so they have to be handled before the two-word
    // check below.
    if (name == "pref") return ReadPref(w);
    if (name == "screen") {
        // The word count is tested first because the tests after it index up to w[3].
        bool ok = w.size() == 4 && Number(w[1], screen.width) && Number(w[2], screen.height) &&
                  Number(w[3], screen.pixelDensity) && screen.width > 0 && screen.height > 0 &&
                  screen.pixelDensity > 0;
        return ok ? "" : "'screen' needs a width, a height and a pixel density";
    }
    if (w.size() != 2) return "'" + name + "' takes one value";
    const std::string& v = w[1];
    if (name == "build") {
        build = v;
        if (build != SKY_BUILD_VERSION) {
            return "recorded by skyraid " + build + ", but this is skyraid " + SKY_BUILD_VERSION +
                   ": a replay plays only in the build version that recorded it";
        }
        return "";
    }
    // The seed is unsigned, so "-1" is refused, and so is a number too large for 64 bits.
    if (name == "seed") return Number(v, seed) ? "" : "'seed' needs a whole number";
    if (name == "platform") {
        platform = v;
        return v == "android" || v == "ios" || v == "desktop" ? ""
                                                              : "'platform' must be android, ios or desktop";
    }
    if (name == "ads") {
        houseAds = v == "house";
        return v == "house" || v == "scripted" ? "" : "'ads' must be house or scripted";
    }
    if (name == "date") return Decode(v, date) ? "" : "'date' is not a %-encoded word";
    if (name == "autoplay") return Flag(v, autoplay) ? "" : "'autoplay' must be 0 or 1";
    if (name == "invulnerable") return Flag(v, invulnerable) ? "" : "'invulnerable' must be 0 or 1";
    if (name == "demo") return Flag(v, demo) ? "" : "'demo' must be 0 or 1";
    if (name == "start-level") {
        return Number(v, startLevel) && startLevel >= 1 && startLevel <= 50 ? ""
                                                                            : "'start-level' must be 1 to 50";
    }
    if (name == "scene") {
        if (v == "-") return "";
        return Decode(v, scene) ? "" : "'scene' is not a %-encoded word";
    }
    return "unknown header line '" + name + "'";
}

std::string ReplayHeader::ReadPref(const std::vector<std::string>& w) {
    Preferences::Entry e;
    if (w.size() != 4 || !Decode(w[1], e.key)) return "'pref' needs KEY int|float|string VALUE";
    const std::string& type = w[2];
    bool ok = false;
    if (type == "int") {
        e.type = Preferences::Type::Int;
        ok = Number(w[3], e.intValue);
    } else if (type == "float") {
        e.type = Preferences::Type::Float;
        double v = 0;
        ok = Number(w[3], v);
        e.floatValue = static_cast<float>(v);
    } else if (type == "string") {
        e.type = Preferences::Type::String;
        ok = Decode(w[3], e.stringValue);
    }
    // An unknown type ends here too, since no branch has set `ok`.
    if (!ok) return "'pref " + w[1] + "' has no " + type + " value it can read";
    prefs.push_back(std::move(e));
    return "";
}

// Sets only the keys the header holds; other keys in the store are not cleared first.
void ReplayHeader::ApplyPrefs(Preferences& store) const {
    for (const Preferences::Entry& e : prefs) {
        switch (e.type) {
            case Preferences::Type::Int:
                store.SetInt(e.key, e.intValue);
                break;
            case Preferences::Type::Float:
                store.SetFloat(e.key, e.floatValue);
                break;
            case Preferences::Type::String:
                store.SetString(e.key, e.stringValue);
                break;
        }
    }
}

}  // namespace sky
