// Fitting a panel into the display's safe area.
#include "settings/safe_area.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "settings_fixture.h"

namespace volley::settingstest {
namespace {

// The panel's anchors start inset on all four sides, at 0.1 to 0.9 across and 0.2 to 0.8 up, so
// replaced anchors cannot be mistaken for untouched ones.
constexpr const char* PanelScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.8]}, {"type": "SafeArea"}]}]}]})";

TEST_F(SettingsSceneTest, SafeAreaBelowANotchMovesTheAnchors) {
    Screen::SetSize(1080, 2340);
    Screen::SetSafeArea(Rect{0.0f, 63.0f, 1080.0f, 2187.0f});
    Load(PanelScene);
    const auto& rect = Get<RectTransform>("/Canvas/Panel");
    // The expected anchors are the safe area's edges as fractions of the screen: 63 / 2340 =
    // 0.0269 at the bottom and (63 + 2187) / 2340 = 0.9615 at the top. The width fills the screen,
    // hence 0 and 1.
    EXPECT_FLOAT_EQ(rect.anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(rect.anchorMin().y, 0.026923077f);
    EXPECT_FLOAT_EQ(rect.anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(rect.anchorMax().y, 0.96153843f);
}

TEST_F(SettingsSceneTest, FullHeightSafeAreaLeavesTheAnchorsAlone) {
    // Narrower than the screen, but as tall as it.
    Screen::SetSize(1080, 2340);
    // Spans x from 40 to 1040 of 1080 pixels, yet the scene's own anchors must survive: a
    // difference in width alone moves nothing.
    Screen::SetSafeArea(Rect{40.0f, 0.0f, 1000.0f, 2340.0f});
    Load(PanelScene);
    const auto& rect = Get<RectTransform>("/Canvas/Panel");
    EXPECT_EQ(rect.anchorMin(), Vector2(0.1f, 0.2f));
    EXPECT_EQ(rect.anchorMax(), Vector2(0.9f, 0.8f));
}

TEST_F(SettingsSceneTest, SafeAreaNeedsARectTransform) {
    try {
        // Load both builds the scene and starts its engine, so the error leaves through this call.
        Load(R"({"objects": [{"name": "Panel", "components": [{"type": "SafeArea"}]}]})");
        FAIL() << "started a safe area without a RectTransform";
    } catch (const SceneLoadError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("object /Panel: the object needs a RectTransform"));
    }
}

}  // namespace
}  // namespace volley::settingstest
