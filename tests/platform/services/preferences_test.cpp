/*
 * Checks the preference store against its file, prefs.json: which values come back, when the file
 * is written and what a load makes of a damaged or odd one. The fixture points the store at a
 * temporary folder and collects logged warnings, so a test can check the file on disk as well as
 * what was told. Reload makes the store read the file again at the next access, so tests that
 * plant a file call Reload first, then write it, then use a getter. The store is static and
 * outlives a test, which is why the fixture reloads it on both sides.
 */
#include "platform/services/preferences.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/background_flush.h"
#include "platform/services/data_directories.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

class PlayerPrefsTest : public ::testing::Test {
  protected:
    // The path is set before Reload, so that the first read of the test looks in this test's own
    // folder.
    void SetUp() override {
        Application::SetConfigPath((dir / "config").string());
        PlayerPrefs::Reload();
        EngineLog::SilenceConsole();
        logId =
            EngineLog::SubscribeThreaded([this](const std::string& text, const std::string&, LogType type) {
                // A threaded subscriber may be called off the test's thread, so adding to the list
                // is done under the lock.
                std::lock_guard lock(mutex);
                if (type == LogType::Warning) {
                    warnings.push_back(text);
                }
            });
    }
    void TearDown() override {
        // The callback holds this, so it must be gone before the fixture and its members are
        // destroyed.
        EngineLog::UnsubscribeThreaded(logId);
        PlayerPrefs::Reload();
    }
    std::filesystem::path File() const { return dir / "config" / "prefs.json"; }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& text) {
        // Nothing in the fixture creates the config folder, and an output stream cannot open a
        // file in a missing one.
        std::filesystem::create_directories(File().parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next read.
        std::ofstream(File(), std::ios::binary) << text;
    }

    // Must stay declared before dir, since members are initialised in order and dir takes its path
    // from here.
    test_support::TempFolder _temp{"volley-prefs-test"};
    const std::filesystem::path dir = _temp.path();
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
    PlayerPrefs::SetInt("lowest", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("highest", std::numeric_limits<int>::max());
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("highest"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("SFXVolume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "volley \"1\"");
    EXPECT_EQ(PlayerPrefs::GetFloat("changes"), 2.5f);
    // Reading a key as another type gives the default, as the engine's store does.
    EXPECT_EQ(PlayerPrefs::GetInt("SFXVolume", -1), -1);
    // No conversion between numbers either: the int 2 stored under this key does not come back as
    // 2.0f.
    EXPECT_EQ(PlayerPrefs::GetFloat("QualityLevel", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("QualityLevel", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_NE(Read(File()).find("0.1"), std::string::npos);
    // Also covers the reads above of a missing key and of another type: they give the default
    // without a warning.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PlayerPrefsTest, FlushWritesOnlyWhenSomethingChanged) {
    // Reading a missing key does not count as a change, so the flush after it creates no file.
    PlayerPrefs::GetInt("x");
    PlayerPrefs::FlushIfDirty();
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPrefs::SetInt("x", 3);
    PlayerPrefs::FlushIfDirty();
    BackgroundFlush::WaitForPendingWrites();  // the file is written on the writer thread
    ASSERT_TRUE(std::filesystem::exists(File()));
    // With the file gone, a needless second write would show by bringing it back.
    std::filesystem::remove(File());
    PlayerPrefs::FlushIfDirty();  // clean: no write
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPrefs::DeleteAll();
    PlayerPrefs::FlushIfDirty();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

TEST_F(PlayerPrefsTest, UnreadableFileGivesDefaultsAndIsKeptAside) {
    // The last text only lacks its closing brace; its value 1 for "a" must not be salvaged, so the
    // default 5 is expected.
    const char* files[] = {"not json", "[1,2]", "\"text\"", "{\"ints\":{\"a\":1}"};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        PlayerPrefs::Reload();
        warnings.clear();
        Write(text);
        // This first read loads the file, which fails: it gives the default, logs one warning and
        // moves the file aside.
        EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("prefs.json"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(File()));
        // From the second round on, a kept file from the round before is already there, and the
        // new one has to replace it.
        EXPECT_EQ(Read(File().string() + ".unreadable"), text);
        // The next save writes a new file and leaves the kept one alone.
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::Save();
        EXPECT_EQ(Read(File().string() + ".unreadable"), text);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    }
}

TEST_F(PlayerPrefsTest, AValueOfTheWrongTypeIsAbsentAndTheOtherKeysKeepTheirValues) {
    struct Case {
        const char* file;   // besides the keys that are kept
        const char* named;  // what the warning names
    };
    // Each file holds one fault, as exactly one warning is expected. Whole-looking 0.0 is still a
    // JSON float, so it is no int. The int limits are passed on both sides: 99999999999 is above
    // 2147483647, and -2147483649 is one below the lowest. 18446744073709551615 would turn into -1
    // if merely cut to 32 bits.
    const Case cases[] = {
        {R"({"floats": {"QualityLevel": "2"}})", "QualityLevel"},
        {R"({"ints": {"QualityLevel": 0.0}})", "QualityLevel"},
        {R"({"ints": {"QualityLevel": 1.5}})", "QualityLevel"},
        {R"({"ints": {"QualityLevel": 99999999999}})", "QualityLevel"},
        {R"({"ints": {"QualityLevel": 18446744073709551615}})", "QualityLevel"},
        {R"({"ints": {"QualityLevel": -2147483649}})", "QualityLevel"},
        {R"({"ints": {"QualityLevel": true}})", "QualityLevel"},
        {R"({"floats": {"QualityLevel": null}})", "QualityLevel"},  // as an older version wrote NaN
        {R"({"floats": {"QualityLevel": 1e39}})", "QualityLevel"},  // beyond the float range
        {R"({"floats": {"QualityLevel": "nan"}})", "QualityLevel"},
        {R"({"strings": {"QualityLevel": 2}})", "QualityLevel"},
        {R"({"floats": [1], "ints": {"Kept": 4}})", "floats"},
        {R"({"bools": {"QualityLevel": true}})", "bools"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        nlohmann::json file = nlohmann::json::parse(c.file);
        file["ints"]["Kept"] = 4;
        file["strings"]["KeptText"] = "yes";
        // Indexing a missing key inserts null, and assigning into null makes an object, so most
        // cases gain a "floats" section here. The array [1] must be left out, because indexing an
        // array by a string throws.
        if (file["floats"].is_object() || file["floats"].is_null()) {
            file["floats"]["KeptFloat"] = 0.5;
        }
        PlayerPrefs::Reload();
        warnings.clear();
        Write(file.dump());

        EXPECT_FALSE(PlayerPrefs::HasKey("QualityLevel"));
        EXPECT_EQ(PlayerPrefs::GetFloat("QualityLevel", 3.0f), 3.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("Kept"), 4);
        EXPECT_EQ(PlayerPrefs::GetString("KeptText"), "yes");
        // The case whose "floats" is an array never got KeptFloat, so there is nothing to look
        // for.
        if (file["floats"].is_object()) {
            EXPECT_EQ(PlayerPrefs::GetFloat("KeptFloat"), 0.5f);
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(std::string("\"") + c.named + "\""), std::string::npos) << warnings[0];
        EXPECT_TRUE(std::filesystem::exists(File())) << "the file is not set aside";
        EXPECT_FALSE(std::filesystem::exists(File().string() + ".unreadable"));
    }
}

TEST_F(PlayerPrefsTest, EveryFloatReadsBackAsItWasSet) {
    // JSON numbers have no form for NaN or the infinities, so these show that the store has its
    // own way to keep them.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            -0.0f,
                            0.1f};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        PlayerPrefs::SetFloat("f" + std::to_string(i), values[i]);
    }
    PlayerPrefs::SetInt("Kept", 4);
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        // The default 1.0f is not among the values, so one that was lost on the way cannot pass
        // for a match.
        const float read = PlayerPrefs::GetFloat("f" + std::to_string(i), 1.0f);
        // NaN is unequal to itself, so it needs its own check.
        if (std::isnan(values[i])) {
            EXPECT_TRUE(std::isnan(read));
        } else {
            EXPECT_EQ(read, values[i]);
            // -0.0f equals 0.0f, so only the sign bit shows that the minus survived.
            EXPECT_EQ(std::signbit(read), std::signbit(values[i]));
        }
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Kept"), 4);
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".unreadable"));

    // The largest float in its shortest text lies above the largest float, yet rounds to it.
    PlayerPrefs::Reload();
    // Compared as doubles, 3.4028235e38 exceeds the largest float, about 3.40282347e38, so a range
    // check made before rounding would refuse both values.
    Write(R"({"floats": {"max": 3.4028235e38, "min": -3.4028235e38}})");
    EXPECT_EQ(PlayerPrefs::GetFloat("max"), std::numeric_limits<float>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("min"), -std::numeric_limits<float>::max());
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace volley
