#include "platform/UrlLauncher.h"

#include <emscripten.h>

#include "platform/Log.h"

// clang-format off
// A new tab with no way back to the game's page. With "noopener" the browser returns no handle even
// when the tab opens, so only a missing window or a throw counts as refused.
EM_JS(int, sky_open_tab, (const char* url), {
    try {
        if (typeof window !== "object") return 0;
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace sky::url_launcher {

bool Open(const std::string&, const std::string& url) {
    if (sky_open_tab(url.c_str())) return true;
    Log::Line("OpenUrl: the browser did not open " + url);
    return false;
}

int Running() {
    return 0;
}

}  // namespace sky::url_launcher
