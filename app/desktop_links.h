#pragma once
// Links from the window: a store link ("market://details?id=...", which no desktop handles) becomes the
// store's web page, exactly as the browser build maps it, and web pages open in the desktop's browser
// through its opener (xdg-open, one argument, no shell). Any other scheme is refused with a warning.
// Installed for the window's own play; headless and scripted runs only record the links.
#include <string>

namespace volley {

// The address the desktop opens for a link the game asks to open; empty for a refused one.
std::string DesktopAddressFor(const std::string& url);

// While it lives, the game's links open on the desktop.
class DesktopLinks {
  public:
    DesktopLinks();
    ~DesktopLinks();
    DesktopLinks(const DesktopLinks&) = delete;
    DesktopLinks& operator=(const DesktopLinks&) = delete;
};

}  // namespace volley
