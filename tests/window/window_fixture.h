#pragma once
// A test's game in a real window: the shipped scene drawn by the OpenGL renderer into a 540 x 960 SDL
// window on a private Xvfb server, with scripted input. Each frame pumps the window's events, steps the
// engine with a fixed frame time and keeps the picture for pixel checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "platform/core/log.h"
#include "platform/desktop/desktop_window.h"
#include "platform/gl/gl_lighting.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/screen.h"
#include "support/temp_data_folders.h"
#include "window/xvfb_display.h"

namespace volley::test_support {

class WindowTest : public ::testing::Test {
  protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;

    void SetUp() override {
        EngineLog::SilenceConsole();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        XvfbDisplay& display = XvfbDisplay::Instance();
        if (!display.ok()) {
            GTEST_SKIP() << "no X server for the window tests: " << display.error();
        }
        WindowOptions options;
        options.width = Width;
        options.height = Height;
        options.exactSize = true;
        std::string error;
        window = DesktopWindow::Open(options, error);
        ASSERT_NE(window, nullptr) << error;
        window->renderer().SetCapture(true);
    }
    void TearDown() override {
        // Debug builds check every pass of every frame: a wrong GL call fails the test that made it.
        if (window && !expectGlErrors) {
            EXPECT_TRUE(window->renderer().glErrors().empty()) << window->renderer().glErrors().front();
        }
        if (engine) {
            engine->Quit();
            engine.reset();
        }
        window.reset();
        Screen::Reset();
        EngineLog::SetConsoleLevel(LogType::Warning);
    }

    // The shipped scene, drawn into the window, played by `input` (the window's own input when null).
    void StartGame(InputBackend* player = nullptr) {
        engine = CreateEngine(VOLLEY_DEFAULT_SCENE,
                              EngineBackends{player != nullptr ? player : &script, &window->renderer()});
        engine->Start();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window->PumpEvents(*engine);
            engine->Step(1.0 / 60.0);
            window->Present(false);
        }
    }
    const Image& Shot() const { return window->renderer().captured(); }

    // The screen pixel of a world point through the main camera.
    static Vector2 PixelOf(const Vector3& world) {
        const Vector3 screen = Camera::main()->WorldToScreenPoint(world);
        return Vector2(screen.x, screen.y);
    }
    static Color32 At(const Image& image, const Vector2& pixel) {
        return image.AtScreen(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }
    static Color32 Bytes(const Color& color) {
        auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return Color32{byte(color.r), byte(color.g), byte(color.b), 255};
    }
    static int Distance(const Color32& a, const Color32& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    static int Brightness(const Color32& c) { return (c.r + c.g + c.b) / 3; }

    bool expectGlErrors = false;
    TempDataFolders folders{"volley-window"};
    std::unique_ptr<DesktopWindow> window;
    ScriptedInput script;
    std::unique_ptr<Engine> engine;
};

}  // namespace volley::test_support
