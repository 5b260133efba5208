#pragma once
// Opening a URL in the platform's handler. Never through a shell: on the desktop the URL is handed as
// one argument to the desktop's opener (xdg-open), so no text of it can become a command. Every URL is
// logged. In headless runs nothing is started and the URLs are only recorded. A back end without a
// desktop opener (the browser) installs its own launcher, which then takes the place of xdg-open.
#include <functional>
#include <string>
#include <vector>

namespace volley::Application {

void OpenURL(const std::string& url);

// Starts the desktop's opener (xdg-open, found on PATH) with the URL as its one argument; false when it
// cannot be started. A missing opener is warned about once per run; later misses are only logged.
bool StartDesktopOpener(const std::string& url);

// Headless (the default) records; desktop starts the opener.
void SetUrlOpenerMode(bool launchDesktopOpener);
// Replaces the desktop opener for launching runs; an empty launcher restores it.
void SetUrlLauncher(std::function<void(const std::string&)> launcher);
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

}  // namespace volley::Application
