/*
 * Installs a process-wide launcher that maps each link to a desktop address and opens it, or logs
 * a warning when the mapping gives none.
 */
#include "app/desktop_links.h"

#include "platform/core/log.h"
#include "platform/services/url_opener.h"
#include "platform/web/store_link.h"

namespace volley {

std::string DesktopAddressFor(const std::string& url) {
    return web::BrowserUrlFor(url);
}

DesktopLinks::DesktopLinks() {
    // The launcher captures nothing, so it does not depend on this object's address.
    Application::SetUrlLauncher([](const std::string& url) {
        const std::string address = DesktopAddressFor(url);
        if (address.empty()) {
            Debug::LogWarning("Not opening " + url + ": only web pages and store links are opened");
            return;
        }
        Application::StartDesktopOpener(address);
    });
    Application::SetUrlOpenerMode(true);
}

DesktopLinks::~DesktopLinks() {
    // Both settings are global, so two of these objects should not overlap: the first destroyed
    // would switch links off for the other.
    Application::SetUrlOpenerMode(false);
    Application::SetUrlLauncher({});
}

}  // namespace volley
