// The desktop's sound and rumble for a run: installed while the session lives, the silent output and
// the default haptics back after it, silence (not a failure) without an audio device, and controllers
// followed through the window's events.
#include "platform/desktop/sdl_audio_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/audio/audio_output.h"
#include "platform/core/log.h"
#include "platform/services/haptics/haptics.h"
#include "support/log_capture.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

TEST(SdlAudioSessionTest, InstallsTheDeviceOutputAndRumbleWhileItLives) {
    test_support::TempDataFolders folders("volley-audio-session");
    // SDL reads these variables when audio is opened, so they must be set before the session is
    // constructed. The disk driver writes to a file and needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folders.root() / "out.raw").c_str(), 1);
    {
        // The inner scope ends the session's life before the checks that the defaults are back.
        SdlAudioSession session(folders.root());
        ASSERT_NE(session.audio(), nullptr);
        EXPECT_EQ(&AudioOutput::Current(), session.audio());
        EXPECT_EQ(&Haptics::Device(), &session.rumble());
        session.Preload();
    }
    // The cast gives null for any other type, so this checks the kind of output installed, not a
    // particular object.
    EXPECT_NE(dynamic_cast<SilentAudioOutput*>(&AudioOutput::Current()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopHapticsDevice*>(&Haptics::Device()), nullptr);
}

TEST(SdlAudioSessionTest, WithoutAnAudioDeviceTheGameIsSilent) {
    // SDL has no driver of this name, so opening audio fails on every machine.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioSession session("/nowhere");
    EXPECT_EQ(session.audio(), nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioOutput*>(&AudioOutput::Current()), nullptr);
    // Preloading must also work when there is no output.
    session.Preload();
}

// Through ALSA on a machine without a sound card, the library's own lines (eight of them) went to
// standard error before the game's warning; only the game's line is left there, and the library's
// lines are in the log.
TEST(SdlAudioSessionTest, TheAudioLibrarysOwnMessagesGoToTheLogNotTheConsole) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", VOLLEY_TEST_DIR "/platform/desktop/alsa_without_cards.conf", 1);
    testing::LogCapture log;
    EngineLog::SetConsoleLevel(LogType::Warning);
    ::testing::internal::CaptureStderr();
    std::optional<SdlAudioSession> session;
    session.emplace("/nowhere");
    const std::string console = ::testing::internal::GetCapturedStderr();
    unsetenv("ALSA_CONFIG_PATH");
    ASSERT_EQ(session->audio(), nullptr) << "the fixture's configuration has a device";
    session.reset();
    EXPECT_EQ(console.find("ALSA lib"), std::string::npos) << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    EXPECT_TRUE(console.starts_with("[Warning] No sound: ")) << console;
    EXPECT_FALSE(log.Take(LogType::Log, "ALSA: ").empty());
}

TEST(SdlAudioSessionTest, ControllersAreFollowedThroughTheWindowsEvents) {
    // Environment changes last for the whole process, so the driver is set again here and does not
    // depend on which test ran before.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioSession session("/nowhere");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Gives the virtual pad a rumble function, where 0 means success to SDL; HasVibrator is
    // expected to be true below.
    desc.Rumble = [](void*, Uint16, Uint16) { return 0; };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();

    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // SDL puts a device index here for an added controller but an instance id for a removed one,
    // hence the lookup further down.
    added.cdevice.which = index;
    session.HandleEvent(added);
    ASSERT_NE(session.rumble().controller(), nullptr);
    EXPECT_TRUE(session.rumble().HasVibrator());

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // The id is read while the session still holds the controller; after the removal is handled,
    // controller() is null.
    removed.cdevice.which =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(session.rumble().controller()));
    SDL_JoystickDetachVirtual(index);
    session.HandleEvent(removed);
    EXPECT_EQ(session.rumble().controller(), nullptr);
    EXPECT_FALSE(session.rumble().HasVibrator());
}

}  // namespace
}  // namespace volley
