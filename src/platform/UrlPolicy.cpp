/*
 * Decides whether a URL may go to the system's opener and where an asset path leads on disk.
 * OpenRefusal runs its checks in a fixed order (length, first character, characters, scheme,
 * authority) and returns the first refusal; the helpers it calls likewise return an empty string
 * to accept. ResolveAsset checks the text of the path first and only then asks the file system, so
 * links are judged by where they end. No state is kept between calls.
 */
#include "platform/UrlPolicy.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace sky {
namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The cast matters where char is signed: without it bytes from 0x80 up would be negative and count
// as controls. In a URL IsUrlChar still refuses them, while asset paths may contain them.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// Characters RFC 3986 allows in a URL, '%' included (escapes are checked separately).
bool IsUrlChar(char c) {
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return IsAlpha(c) || IsDigit(c) || kOthers.find(c) != std::string_view::npos;
}

std::string CharacterRefusal(std::string_view url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (IsControl(c)) return "URL contains a control character";
        if (c == ' ') return "URL contains a space";
        if (!IsUrlChar(c)) return "URL contains a character not allowed in URLs";
        // The length test comes first so that url[i + 2] is never read past the end. "%41" at the
        // end passes (0 + 2 < 3); "%4" is refused (0 + 2 >= 2).
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2]))) {
            return "URL contains a broken %-escape";
        }
    }
    return {};
}

bool IsHostChar(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '.' || c == '-' || c == '_' || c == '~';
}

// host[:port] with a registered name or a bracketed IPv6 literal; no user part.
bool IsWellFormedAuthority(std::string_view authority) {
    std::size_t hostEnd = 0;
    if (!authority.empty() && authority.front() == '[') {
        hostEnd = authority.find(']');
        // A ']' at index 1 means "[]", an empty address.
        if (hostEnd == std::string_view::npos || hostEnd < 2) return false;
        auto inside = authority.substr(1, hostEnd - 1);
        if (!std::all_of(inside.begin(), inside.end(),
                         [](char c) { return IsHex(c) || c == ':' || c == '.'; }))
            return false;
        // Steps past the ']' so that, as in the other branch, what follows hostEnd is either empty
        // or the port part.
        ++hostEnd;
    } else {
        // Without a colon find returns npos, and min turns that into the full length. A user part
        // fails either way: "me@host" on '@' as a host character, "me:pw@host" because "pw@host"
        // is not a port.
        hostEnd = std::min(authority.find(':'), authority.size());
        auto host = authority.substr(0, hostEnd);
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar)) return false;
    }
    auto rest = authority.substr(hostEnd);
    if (rest.empty()) return true;
    auto port = rest.substr(1);
    // At most five digits reach stoi, so it cannot overflow: 99999 converts and is then refused by
    // the range test. A bare "host:" is refused too.
    if (rest.front() != ':' || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), IsDigit))
        return false;
    return std::stoi(std::string(port)) <= 65535;
}

std::string StructureRefusal(std::string_view url, std::string_view scheme) {
    auto rest = url.substr(scheme.size() + 1);
    if (!rest.starts_with("//")) return "URL has no '//' after its scheme";
    rest.remove_prefix(2);
    auto authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    if (!IsWellFormedAuthority(authority)) return "URL has no well-formed host";
    return {};
}

bool HasSegment(std::string_view path, std::string_view segment) {
    std::size_t start = 0;
    // The bound includes path.size() so that an empty last segment is compared as well; the loop
    // then ends because start becomes size + 1. "a/../b" contains the segment "..", but "a..b" is
    // one segment and does not.
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == segment) return true;
        start = end + 1;
    }
    return false;
}

bool IsInside(const std::filesystem::path& base, const std::filesystem::path& target) {
    // Compares whole path components, not characters: with base /data/art, the target /data/art2/x
    // differs at "art2" and is outside. A target equal to the base counts as inside. Both paths
    // must already be canonical.
    return std::mismatch(base.begin(), base.end(), target.begin(), target.end()).first == base.end();
}

}  // namespace

std::string UrlPolicy::Scheme(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url.front())) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // Text whose first colon comes after some other character has no scheme: "a.b/c:d" stops
        // at '/'.
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

bool UrlPolicy::IsWebUrl(std::string_view url) {
    std::string scheme = Scheme(url);
    return scheme == "http" || scheme == "https";
}

std::string UrlPolicy::OpenRefusal(std::string_view url) {
    if (url.empty()) return "empty URL";
    if (url.size() > kMaxOpenUrlLength)
        return "URL longer than " + std::to_string(kMaxOpenUrlLength) + " bytes";
    // A program that receives the URL as an argument could take a leading '-' for an option.
    if (url.front() == '-') return "URL starts with '-'";
    if (std::string refusal = CharacterRefusal(url); !refusal.empty()) return refusal;
    std::string scheme = Scheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return "URL scheme is not http, https or market";
    return StructureRefusal(url, scheme);
}

UrlPolicy::AssetPath UrlPolicy::ResolveAsset(const std::filesystem::path& root, std::string_view relative) {
    if (root.empty()) return {{}, "no asset folder is set"};
    if (relative.empty()) return {{}, "empty asset path"};
    if (std::any_of(relative.begin(), relative.end(), IsControl))
        return {{}, "asset path contains a control character"};
    // Joining an absolute path to the base would replace the base instead of extending it.
    if (relative.front() == '/') return {{}, "asset path is absolute"};
    if (relative.find('\\') != std::string_view::npos) return {{}, "asset path contains a backslash"};
    // Refused on the text alone, even where the path would stay inside, as in "a/../b".
    if (HasSegment(relative, "..")) return {{}, "asset path contains '..'"};
    std::error_code error;
    std::filesystem::path base = std::filesystem::canonical(root, error);
    if (error) return {{}, "asset folder is missing"};
    // Symbolic links inside the folder are followed before the containment check.
    std::filesystem::path target =
        std::filesystem::weakly_canonical(base / std::filesystem::path(relative), error);
    // weakly_canonical accepts a missing tail, so a file that does not exist still resolves here.
    // The base was made canonical as well, so a root that is itself a link compares correctly.
    if (error || !IsInside(base, target)) return {{}, "asset path leaves the asset folder"};
    return {target, {}};
}

}  // namespace sky
