/*
 * Gives a save test a known start. The store, preferences and platform are set through static
 * calls, so their state outlives a test: SetUp puts the values back before the test body, and
 * TearDown undoes the ones a test may have changed for later users. Paths lead into a temporary
 * folder owned by the fixture object, where ReadFile and WriteFile work on raw bytes.
 */
#pragma once
// A private data and configuration folder per test, default store settings, and the log messages the
// test produced.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/background_flush.h"
#include "platform/services/data_directories.h"
#include "platform/services/platform_info.h"
#include "platform/services/preferences.h"
#include "save/save_game.h"
#include "support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace volley::testing {

class SaveStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data = root / "data";
        config = root / "config";
        std::filesystem::create_directories(data);
        Application::SetPersistentDataPath(data.string());
        Application::SetConfigPath(config.string());
        // Follows the two path calls, so the reload happens with this test's folders in place.
        PlayerPrefs::Reload();
        Platform::SetCurrent(RuntimePlatform::LinuxPlayer);
        SaveGame::SetSerializer(nullptr);
        SaveGame::SetEncoder(nullptr);
        SaveGame::SetDefaultEncoding(std::nullopt);
        SaveGame::SetEncode(false);
        SaveGame::SetSavePath(SaveGamePath::PersistentDataPath);
        SaveGame::SetEncodePassword("test password");
        SaveGame::SavedEvent.Clear();
        SaveGame::LoadedEvent.Clear();
        AtomicFileTestHook::FailWritesAfter(std::nullopt);
        EngineLog::SilenceConsole();
    }
    void TearDown() override {
        AtomicFileTestHook::FailWritesAfter(std::nullopt);
        Platform::SetCurrent(RuntimePlatform::LinuxPlayer);
        SaveGame::SavedEvent.Clear();
        SaveGame::LoadedEvent.Clear();
        PlayerPrefs::Reload();
    }

    // A save's flush and rename finish on the writer thread: a look at the file itself waits for them.
    static std::string ReadFile(const std::filesystem::path& path) {
        BackgroundFlush::WaitForPendingWrites();
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened gives an empty string, just as an empty file does.
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // Replaces an existing file but creates no parent folder. The temporary stream closes before
    // the call returns.
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    test_support::TempFolder _temp{"volley-save-test"};
    // Members initialise in declaration order, so _temp must stay above root.
    const std::filesystem::path root = _temp.path();
    std::filesystem::path data, config;
    LogCapture log;
};

}  // namespace volley::testing
