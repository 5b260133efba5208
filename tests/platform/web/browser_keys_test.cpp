/*
 * Checks how browser key names become play intents and which keys the page keeps from the browser.
 * PlayIntentOfKey takes the key's name, whether shift is down and whether the press is a repeat of
 * a held key, and gives nothing for a key the game does not use.
 */
#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

namespace volley::web {
namespace {

using K = PlayIntent::Kind;

TEST(BrowserKeysTest, TheDesktopsKeysByTheirDomNames) {
    struct Case {
        const char* key;
        bool shift;
        K kind;
        bool fine;
    };
    // Shift makes an arrow step fine, but on Tab it turns Next into Previous and leaves fine
    // unset.
    const Case cases[] = {
        {"ArrowLeft", false, K::Left, false}, {"ArrowLeft", true, K::Left, true},
        {"ArrowRight", true, K::Right, true}, {"ArrowUp", false, K::Up, false},
        {"ArrowDown", false, K::Down, false}, {"Tab", false, K::Next, false},
        {"Tab", true, K::Previous, false},    {" ", false, K::Confirm, false},
        {"Enter", false, K::Confirm, false},  {"Backspace", false, K::Back, false},
        {"Escape", false, K::Pause, false},
    };
    for (const Case& c : cases) {
        const std::optional<PlayIntent> intent = PlayIntentOfKey(c.key, c.shift, false);
        // Stops here on an empty result, as the lines below dereference it.
        ASSERT_TRUE(intent.has_value()) << c.key;
        EXPECT_EQ(intent->kind, c.kind) << c.key;
        EXPECT_EQ(intent->fine, c.fine) << c.key;
    }
    // Letters, function keys and the browser's "Spacebar" of old are not the game's.
    for (const char* other : {"a", "F5", "Spacebar", "Shift", ""}) {
        EXPECT_FALSE(PlayIntentOfKey(other, false, false).has_value()) << other;
    }
}

TEST(BrowserKeysTest, HeldKeysRepeatOnlyForTheArrowsAndTheFocus) {
    EXPECT_TRUE(PlayIntentOfKey("ArrowLeft", false, true).has_value());
    EXPECT_TRUE(PlayIntentOfKey("Tab", false, true).has_value());
    // Repeats of these are dropped, so holding Escape, for example, gives one Pause and not a
    // stream of them.
    for (const char* once : {" ", "Enter", "Backspace", "Escape"}) {
        EXPECT_FALSE(PlayIntentOfKey(once, false, true).has_value()) << once;
    }
}

TEST(BrowserKeysTest, OnlySpaceBackspaceAndTabLoseTheBrowsersDefault) {
    for (const char* key : {" ", "Backspace", "Tab"}) {
        EXPECT_TRUE(PreventsBrowserDefault(key)) << key;
    }
    for (const char* key : {"Enter", "Escape", "ArrowLeft", "F5", "a"}) {
        EXPECT_FALSE(PreventsBrowserDefault(key)) << key;
    }
}

}  // namespace
}  // namespace volley::web
