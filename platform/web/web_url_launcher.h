#pragma once
// Opens links in a new browser tab (window.open with noopener, so the new page cannot reach this one),
// after BrowserUrlFor (store_link.h); a refused link is logged as a warning and opens nothing. The URL
// reaches the browser as a UTF-8 string argument, never as part of script text.
#include <string>

namespace volley::web {

void OpenInNewTab(const std::string& url);
// Makes OpenInNewTab the application's URL launcher.
void InstallUrlLauncher();

}  // namespace volley::web
