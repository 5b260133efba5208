/*
 * Hands a link to the browser in two steps: BrowserUrlFor turns it into the address to open, and
 * just a non-empty answer crosses into JavaScript.
 */
#include "platform/web/web_url_launcher.h"

#include <emscripten/emscripten.h>

#include "platform/core/log.h"
#include "platform/services/url_opener.h"
#include "platform/web/store_link.h"

namespace volley::web {
namespace {

// clang-format off
EM_JS(void, volley_open_in_new_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on

}  // namespace

void OpenInNewTab(const std::string& url) {
    const std::string target = BrowserUrlFor(url);
    // An empty target is the refusal, so this returns before the script is called.
    if (target.empty()) {
        Debug::LogWarning("Not opened in the browser (not a web page or store link): " + url);
        return;
    }
    volley_open_in_new_tab(target.c_str());
}

void InstallUrlLauncher() {
    Application::SetUrlLauncher(OpenInNewTab);
    Application::SetUrlOpenerMode(true);
}

}  // namespace volley::web
