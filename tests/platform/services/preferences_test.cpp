#include "platform/services/preferences.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/core/log.h"
#include "platform/services/data_directories.h"

namespace volley {
namespace {

class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/volley-prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Application::SetConfigPath((dir / "config").string());
        PlayerPrefs::Reload();
        EngineLog::SilenceConsole();
        logId =
            EngineLog::SubscribeThreaded([this](const std::string& text, const std::string&, LogType type) {
                std::lock_guard lock(mutex);
                if (type == LogType::Warning) {
                    warnings.push_back(text);
                }
            });
    }
    void TearDown() override {
        EngineLog::UnsubscribeThreaded(logId);
        PlayerPrefs::Reload();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path File() const { return dir / "config" / "prefs.json"; }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& text) {
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary) << text;
    }

    std::filesystem::path dir;
    EngineLog::SubscriptionId logId = 0;
    std::mutex mutex;
    std::vector<std::string> warnings;
};

TEST_F(PlayerPrefsTest, ValuesKeepTheirTypeAcrossAReload) {
    PlayerPrefs::SetInt("QualityLevel", 2);
    PlayerPrefs::SetFloat("SFXVolume", 0.1f);
    PlayerPrefs::SetString("name", "volley \"1\"");
    PlayerPrefs::SetInt("changes", 1);
    PlayerPrefs::SetFloat("changes", 2.5f);  // the last type wins
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("SFXVolume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "volley \"1\"");
    EXPECT_EQ(PlayerPrefs::GetFloat("changes"), 2.5f);
    // Reading a key as another type gives the default, as the engine's store does.
    EXPECT_EQ(PlayerPrefs::GetInt("SFXVolume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("QualityLevel", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("QualityLevel", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_NE(Read(File()).find("0.1"), std::string::npos);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PlayerPrefsTest, FlushWritesOnlyWhenSomethingChanged) {
    PlayerPrefs::GetInt("x");
    PlayerPrefs::FlushIfDirty();
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPrefs::SetInt("x", 3);
    PlayerPrefs::FlushIfDirty();
    ASSERT_TRUE(std::filesystem::exists(File()));
    std::filesystem::remove(File());
    PlayerPrefs::FlushIfDirty();  // clean: no write
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPrefs::DeleteAll();
    PlayerPrefs::FlushIfDirty();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

TEST_F(PlayerPrefsTest, UnreadableFileGivesDefaultsAndIsKeptAside) {
    const char* files[] = {"not json",
                           "[1,2]",
                           "{\"ints\":{\"a\":\"text\"}}",
                           "{\"ints\":{\"a\":1.5}}",
                           "{\"floats\":[1]}",
                           "{\"ints\":{\"a\":99999999999}}"};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        PlayerPrefs::Reload();
        warnings.clear();
        Write(text);
        EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("prefs.json"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(File()));
        EXPECT_EQ(Read(File().string() + ".unreadable"), text);
        // The next save writes a new file and leaves the kept one alone.
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::Save();
        EXPECT_EQ(Read(File().string() + ".unreadable"), text);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    }
}

}  // namespace
}  // namespace volley
