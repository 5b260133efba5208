// Windows larger than the GL context can draw: beyond its limits the frame is drawn at the largest
// size of the window's shape that fits and stretched onto it, with the pointer in the same pixels; a
// window with more pixels than any surface the context reports (32,767 square crashed Mesa's llvmpipe)
// draws nothing, says so once, and the game goes on to draw again once the window is smaller.
#include <SDL.h>

#include <atomic>

#include "platform/gl/gl_api.h"
#include "window/window_fixture.h"

namespace volley::test_support {
namespace {

class WindowSizeTest : public WindowTest {
  protected:
    void Resize(int width, int height) {
        SDL_SetWindowPosition(window->window().handle(), 0, 0);
        SDL_SetWindowSize(window->window().handle(), width, height);
        window->UpdateSizes();
    }
    // The share of pixels that differ between two pictures of one size.
    static double Changed(const Image& a, const Image& b) {
        int changed = 0;
        for (int y = 0; y < a.height; y += 4) {
            for (int x = 0; x < a.width; x += 4) {
                changed += Distance(a.AtScreen(x, y), b.AtScreen(x, y)) > 12 ? 1 : 0;
            }
        }
        return static_cast<double>(changed) / ((a.width / 4) * (a.height / 4));
    }
};

TEST_F(WindowSizeTest, AWindowTooLargeToDrawDrawsNothingSaysSoOnceAndDrawsAgainWhenSmaller) {
    std::atomic<int> warnings{0};
    const auto subscription =
        EngineLog::SubscribeThreaded([&warnings](const std::string& message, const std::string&, LogType) {
            if (message.find("too large to draw") != std::string::npos) {
                ++warnings;
            }
        });
    StartGame();
    Frames(3);
    const Image before = Shot();
    ASSERT_EQ(before.width, Width);

    Resize(32767, 32767);
    Frames(4);
    EXPECT_FALSE(window->renderer().drawsOutput());
    EXPECT_LE(Screen::width(), window->renderer().limits().maxWidth());
    EXPECT_LE(Screen::height(), window->renderer().limits().maxHeight());
    EXPECT_EQ(window->renderer().drawCalls(), 0);

    Resize(Width, Height);
    Frames(3);
    EngineLog::UnsubscribeThreaded(subscription);
    EXPECT_EQ(warnings.load(), 1);
    EXPECT_TRUE(window->renderer().drawsOutput());
    ASSERT_EQ(Shot().width, Width);
    ASSERT_EQ(Shot().height, Height);
    EXPECT_EQ(Screen::width(), Width);
    // The same game as before, drawn again (the pause panel over the field at launch holds it still).
    EXPECT_LT(Changed(before, Shot()), 0.02);
    EXPECT_GT(window->renderer().drawCalls(), 0);
}

TEST_F(WindowSizeTest, AWindowTallerThanTheContextIsDrawnStretchedAndPointedAtInTheDrawnPixels) {
    StartGame();
    Frames(2);
    const int limit = window->renderer().limits().maxHeight();
    const int wide = 1100;  // within the X screen, so that its top left corner can be read back
    const int tall = limit + limit / 4;
    Resize(wide, tall);
    Frames(2);
    ASSERT_TRUE(window->renderer().drawsOutput());
    // The screen is the window's shape as tall as the context draws.
    const double scale = static_cast<double>(limit) / tall;
    EXPECT_EQ(Screen::height(), limit);
    EXPECT_EQ(Screen::width(), static_cast<int>(wide * scale));
    const Image drawn = Shot();
    ASSERT_EQ(drawn.width, Screen::width());
    ASSERT_EQ(drawn.height, Screen::height());

    // What the window shows (its top left corner, on the X screen) is the drawn picture stretched.
    const int visibleWidth = wide, visibleHeight = 1000;
    Image shown;
    shown.width = visibleWidth;
    shown.height = visibleHeight;
    shown.rgba.resize(static_cast<std::size_t>(visibleWidth) * visibleHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The last frame is still in the back buffer: draw one more without presenting it.
    window->PumpEvents(*engine);
    engine->Step(1.0 / 60.0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, tall - visibleHeight, visibleWidth, visibleHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 shown.rgba.data());
    const Image& frame = Shot();
    int compared = 0, alike = 0, marked = 0;
    for (int y = 10; y < visibleHeight - 10; y += 7) {
        for (int x = 10; x < visibleWidth - 10; x += 7) {
            // Rows of `shown` are from the bottom, as GL reads them: row y is window row tall - visibleHeight
            // + y.
            const std::size_t at = (static_cast<std::size_t>(y) * visibleWidth + x) * 4;
            const Color32 seen{shown.rgba[at], shown.rgba[at + 1], shown.rgba[at + 2], 255};
            const int sx = static_cast<int>(x * scale);
            const int sy = static_cast<int>((tall - visibleHeight + y) * scale);
            const Color32 source = frame.AtScreen(sx, sy);
            ++compared;
            alike += Distance(seen, source) <= 24 ? 1 : 0;
            // The HUD's labels behind the pause panel's veil, against the veiled background.
            marked += Distance(seen, Bytes(Color{0.02f, 0.03f, 0.06f, 1.0f})) > 12 ? 1 : 0;
        }
    }
    EXPECT_GT(alike, compared * 95 / 100);
    EXPECT_GT(marked, 40) << "the corner shows the HUD's labels, stretched";

    // The pointer lands in the drawn pixels: the window's centre is the screen's centre.
    std::vector<InputEvent> events;
    window->input().Poll(events);
    events.clear();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = wide / 2;
    motion.motion.y = tall / 2;
    window->HandleEvent(motion, *engine);
    window->input().Poll(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].position.x, Screen::width() / 2.0f, 1.0f);
    EXPECT_NEAR(events[0].position.y, Screen::height() / 2.0f, 1.0f);

    Resize(Width, Height);
    Frames(2);
    EXPECT_EQ(Shot().width, Width);
}

TEST_F(WindowSizeTest, AGlErrorIsFoundAfterThePassThatFollowsIt) {
    if (!gl::GlErrorCheck::Enabled) {
        GTEST_SKIP() << "release builds check no GL errors";
    }
    StartGame();
    Frames(2);
    ASSERT_TRUE(window->renderer().glErrors().empty());
    expectGlErrors = true;
    glBindTexture(GL_TEXTURE_2D, 987654321);  // never made: an invalid operation in a core context
    Frames(2);
    ASSERT_EQ(window->renderer().glErrors().size(), 1u);
    EXPECT_EQ(window->renderer().glErrors().front().rfind("mesh pass: ", 0), 0u)
        << window->renderer().glErrors().front();
}

}  // namespace
}  // namespace volley::test_support
