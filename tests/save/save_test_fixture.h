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

namespace volley::testing {

class SaveStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/volley-save-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        data = root / "data";
        config = root / "config";
        std::filesystem::create_directories(data);
        Application::SetPersistentDataPath(data.string());
        Application::SetConfigPath(config.string());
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
        std::filesystem::remove_all(root);
    }

    // A save's flush and rename finish on the writer thread: a look at the file itself waits for them.
    static std::string ReadFile(const std::filesystem::path& path) {
        BackgroundFlush::WaitForPendingWrites();
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path root, data, config;
    LogCapture log;
};

}  // namespace volley::testing
