#pragma once
// What a store link becomes in the browser, which knows no app-store URL scheme: a "market://details?id="
// link opens the store's web page of the same app. Only web pages are opened: any other scheme
// (javascript:, data:, file:, ...) is refused with an empty result, since a link in a new tab with such
// a scheme could run or show text that the page did not choose. Pure text work; the native tests
// cover it.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace volley::web {

inline constexpr std::string_view MarketPrefix = "market://details?id=";
inline constexpr std::string_view StoreWebPrefix = "https://play.google.com/store/apps/details?id=";

inline std::string BrowserUrlFor(std::string_view url) {
    const auto startsWith = [url](std::string_view prefix) {
        if (url.size() < prefix.size()) {
            return false;
        }
        return std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    // Control characters and spaces never belong in a link; a browser would drop or reinterpret them.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; })) {
        return {};
    }
    if (startsWith(MarketPrefix)) {
        return std::string(StoreWebPrefix) + std::string(url.substr(MarketPrefix.size()));
    }
    if (startsWith("https://") || startsWith("http://")) {
        return std::string(url);
    }
    return {};
}

}  // namespace volley::web
