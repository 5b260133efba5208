/*
 * Starts each settings test from clean global state around one inline scene. SetUp prepares the
 * folders, component registrations and static settings but builds no engine, so a test calls Load
 * first and then Step to advance time. TearDown works from the engine outward and gives up the
 * folders last.
 */
#pragma once
// Settings tests: a private configuration folder for the preference store, a scene built from inline
// JSON with the platform's and the settings' components, and the global state they touch put back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include "support/inline_scene.h"
#include "support/temp_data_folders.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/register_platform_components.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/services/data_directories.h"
#include "platform/services/haptics/vibration.h"
#include "platform/services/preferences.h"
#include "settings/register_settings_components.h"

namespace volley::settingstest {

class SettingsSceneTest : public testing::Test, protected test_support::InlineScene {
  protected:
    SettingsSceneTest() : InlineScene("settings.json") {}
    void SetUp() override {
        _folders = std::make_unique<test_support::TempDataFolders>("volley-settings-test");
        EngineLog::SilenceConsole();
        RegisterPlatformComponents();
        RegisterSettingsComponents();
        QualitySettings::Reset();
        Screen::Reset();
        Vibration::ResetForTests();
        _previousHandler = SetAssertHandler(ThrowingAssertHandler);
    }
    void TearDown() override {
        // The engine goes first, while the folders and the throwing handler are still in place.
        // Left to the destructors it would outlive _folders, because a base class's members are
        // destroyed after the derived class's.
        engine.reset();
        SetAssertHandler(_previousHandler);
        QualitySettings::Reset();
        Application::SetTargetFrameRate(-1);
        Screen::Reset();
        Vibration::ResetForTests();
        _folders.reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Needs an earlier Load, as engine is null until then. The step is fixed, so Step(30)
            // plays half a second.
            engine->Step(1.0 / 60.0);
        }
    }

  private:
    std::unique_ptr<test_support::TempDataFolders> _folders;
    AssertHandler _previousHandler;
};

}  // namespace volley::settingstest
