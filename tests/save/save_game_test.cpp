#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>

#include "platform/services/background_flush.h"
#include "platform/services/crypto/base64.h"
#include "platform/services/crypto/crypto_error.h"
#include "save/save_game_binary_serializer.h"
#include "save/save_game_json_serializer.h"
#include "save/save_game_simple_encoder.h"
#include "save/save_game_xml_serializer.h"
#include "save_test_fixture.h"
#include "support/held_writer.h"
#include "test_records.h"

namespace volley::testing {
namespace {

// Records every raise of both store events, in order.
struct EventLog {
    std::vector<std::string> calls;
    // Filled only when the raised object holds a Part, so it can be shorter than the list of
    // calls.
    std::vector<Part> records;
    SubscriptionToken saved, loaded;
    EventLog() {
        saved = SaveGame::SavedEvent.Subscribe(
            [this](const SaveObject& o, const std::string& id) { Note("saved", o, id); });
        loaded = SaveGame::LoadedEvent.Subscribe(
            [this](const SaveObject& o, const std::string& id) { Note("loaded", o, id); });
    }
    // The events are static and outlive this object, while the handlers hold its address. Without
    // this a later raise would write into a destroyed log.
    ~EventLog() {
        SaveGame::SavedEvent.Unsubscribe(saved);
        SaveGame::LoadedEvent.Unsubscribe(loaded);
    }
    void Note(const char* what, const SaveObject& object, const std::string& id) {
        calls.push_back(std::string(what) + " " + id);
        if (const Part* part = object.Get<Part>()) {
            records.push_back(*part);
        }
    }
};

// These floats have short, exact decimal texts, so tests can spell out the JSON and still compare
// the loaded record for equality.
const Part Sample{"sample", Vector3(3.0f, 0.5f, 7.0f)};

class SaveGameTest : public SaveStoreTest {};

// Every first launch finds no record: the warning goes to the log file, and the console stays quiet, since
// there is nothing for the player to do about it.
TEST_F(SaveGameTest, MissingRecordWarnsAndReturnsTheDefault) {
    EventLog events;
    const Part fallback{"fallback", Vector3(1.0f)};
    EngineLog::SetConsoleLevel(LogType::Warning);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SaveGame::Load("ProgressData@", fallback, true), fallback);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EngineLog::SilenceConsole();
    EXPECT_FALSE(SaveGame::Load<Part>("ProgressData@").has_value());
    EXPECT_TRUE(events.calls.empty());
    EXPECT_FALSE(SaveGame::Exists("ProgressData@"));
    ASSERT_GE(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, LogType::Warning);
    EXPECT_EQ(log.Messages()[0].text,
              "The specified identifier (ProgressData@) does not exists. please use Exists () to check for "
              "existent before calling Load.\nreturning the default(T) instance.");
}

TEST_F(SaveGameTest, EncodedSaveThenLoadGivesTheRecordAndBothEvents) {
    EventLog events;
    SaveGame::Save("ProgressData@", Sample, true);
    EXPECT_TRUE(SaveGame::Exists("ProgressData@"));
    const Part loaded = SaveGame::Load("ProgressData@", Part{}, true);
    EXPECT_EQ(loaded, Sample);
    EXPECT_EQ(events.calls, (std::vector<std::string>{"saved ProgressData@", "loaded ProgressData@"}));
    EXPECT_EQ(events.records, (std::vector<Part>{Sample, Sample}));

    // The file: byte-order mark, then one line of Base64 whose bytes are salt, IV and whole blocks.
    const std::string file = ReadFile(data / "ProgressData@");
    ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    const std::string outer = file.substr(3);
    EXPECT_EQ(outer.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const std::vector<std::uint8_t> layer2 = crypto::Base64Decode(outer);
    // Padded Base64 gives four characters for each started group of three bytes. This record's 160
    // bytes make 54 groups, 216 characters.
    EXPECT_EQ(outer.size(), 4 * ((layer2.size() + 2) / 3));
    // Salt and IV take 64 bytes, and padding makes at least one block of 32, so 96 is the smallest
    // possible size.
    EXPECT_GE(layer2.size(), 96u);
    EXPECT_EQ((layer2.size() - 64) % 32, 0u);
    // Inside: Base64 of the serializer's bytes, which start with the byte-order mark.
    const std::string inner = SaveGameSimpleEncoder().Decode(outer, "test password");
    const std::vector<std::uint8_t> layer4 = crypto::Base64Decode(inner);
    EXPECT_EQ(std::string(layer4.begin(), layer4.end()),
              "\xEF\xBB\xBF{\"Label\":\"sample\",\"Offset\":{\"x\":3.0,\"y\":0.5,\"z\":7.0}}");
    // Padding adds a whole block when the text already fills its last one, hence the + 1. Here the
    // 56 bytes of mark and JSON become 76 Base64 characters, 76 / 32 + 1 = 3 blocks, and 64 + 96 =
    // 160 bytes.
    EXPECT_EQ(layer2.size(), 64 + 32 * (inner.size() / 32 + 1));
}

TEST_F(SaveGameTest, PlainSaveWritesTheSerializerOutput) {
    // Encoding is off in the fixture and JSON is the default serializer, so the file holds
    // readable text.
    SaveGame::Save("plain", Sample);
    EXPECT_EQ(ReadFile(data / "plain"),
              "\xEF\xBB\xBF{\"Label\":\"sample\",\"Offset\":{\"x\":3.0,\"y\":0.5,\"z\":7.0}}");
    EXPECT_EQ(SaveGame::Load<Part>("plain"), Sample);
    // Other serializers and encodings through the short forms.
    SaveGameXmlSerializer xml;
    // Each of the next records is read with the serializer that wrote it, since the default one
    // expects JSON.
    SaveGame::Save("xml", Sample, xml);
    EXPECT_TRUE(ReadFile(data / "xml").starts_with("<?xml"));
    EXPECT_EQ(SaveGame::Load("xml", Part{}, xml), Sample);
    SaveGameBinarySerializer binary;
    SaveGame::Save("bin", Sample, binary);
    EXPECT_EQ(SaveGame::Load<Part>("bin", binary), Sample);
    SaveGame::Save("nobom", Sample, TextEncoding::Utf8());
    // With the mark the first byte would be 0xEF. The brace shows that the encoding passed to Save
    // took the place of the default for this file.
    EXPECT_EQ(ReadFile(data / "nobom")[0], '{');
}

TEST_F(SaveGameTest, EmptyIdentifierIsAMissingArgument) {
    // Passes only when the call throws the missing-argument error with the right parameter name.
    // Any other exception leaves the lambda and fails the test.
    const auto expectMissing = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const MissingArgumentError& e) {
            EXPECT_EQ(e.ParamName(), "identifier");
        }
    };
    EventLog events;
    expectMissing([] { SaveGame::Save("", Sample, true); });
    expectMissing([] { SaveGame::Load("", Part{}, true); });
    expectMissing([] { SaveGame::Exists(""); });
    expectMissing([] { SaveGame::Delete(""); });
    // The identifier is checked before anything else happens: no event was raised and no file was
    // made.
    EXPECT_TRUE(events.calls.empty());
    EXPECT_TRUE(std::filesystem::is_empty(data));
}

TEST_F(SaveGameTest, AbsoluteAndNestedIdentifiers) {
    const std::string absolute = (root / "elsewhere" / "record").string();
    EXPECT_TRUE(SaveGame::IsFilePath(absolute));
    for (const char* relative : {"record", "sub/record", "", "./x"}) {
        EXPECT_FALSE(SaveGame::IsFilePath(relative)) << relative;
    }
    EXPECT_EQ(SaveGame::ResolvePath("ProgressData@", SaveGamePath::PersistentDataPath),
              data.string() + "/ProgressData@");

    SaveGame::Save(absolute, Sample, true);
    BackgroundFlush::WaitForPendingWrites();  // the files are looked at directly, not through the store
    EXPECT_TRUE(std::filesystem::is_regular_file(absolute));
    EXPECT_EQ(SaveGame::Load<Part>(absolute, true), Sample);
    SaveGame::Save("a/b/record", Sample, true);
    BackgroundFlush::WaitForPendingWrites();
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "a" / "b" / "record"));
    EXPECT_TRUE(SaveGame::Exists("a/b"));  // a folder counts
    EXPECT_EQ(SaveGame::Load<Part>("a/b/record", true), Sample);
}

TEST_F(SaveGameTest, DeleteListAndDeleteAll) {
    SaveGame::Delete("never saved");  // not an error
    SaveGame::Save("one", Sample);
    SaveGame::Save("two", Sample);
    // The folder part of the identifier becomes a real directory under the data folder, so this
    // record must not turn up in the top-level file list.
    SaveGame::Save("Logs/2024-03-01.log", Sample);
    std::filesystem::create_directories(data / "Logs" / "deeper");

    std::vector<std::string> names;
    for (const auto& entry : SaveGame::GetFiles()) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so this comparison relies on GetFiles listing by
    // name.
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(SaveGame::GetDirectories().size(), 1u);
    EXPECT_EQ(SaveGame::GetDirectories()[0].path().filename(), "Logs");
    // Only the log file counts; the directory beside it is left out of the file list.
    EXPECT_EQ(SaveGame::GetFiles("Logs").size(), 1u);
    EXPECT_TRUE(SaveGame::GetFiles("one").empty());  // a file, not a folder
    EXPECT_TRUE(SaveGame::GetFiles("missing").empty());

    SaveGame::Delete("one");
    EXPECT_FALSE(SaveGame::Exists("one"));
    EXPECT_TRUE(SaveGame::Exists("two"));

    // The nested folders go as well, but the data folder itself stays.
    SaveGame::DeleteAll(SaveGamePath::PersistentDataPath);
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_TRUE(std::filesystem::is_empty(data));
    SaveGame::Clear();  // on an empty folder: nothing to do
}

// A save returns before its file is in place (the writer thread renames it); a look at the store made
// after it waits for that and sees the saved record, and a delete is not undone by a rename still to
// come.
TEST_F(SaveGameTest, ALookAtTheStoreWhileASaveIsPendingSeesTheSave) {
    struct Case {
        const char* name;
        std::function<bool()> seesTheSave;
    };
    const Case cases[] = {
        {"Load", [] { return SaveGame::Load<Part>("sub/record") == Sample; }},
        {"Exists", [] { return SaveGame::Exists("sub/record"); }},
        {"GetFiles", [] { return SaveGame::GetFiles("sub").size() == 1; }},
        {"Delete",
         [this] {
             SaveGame::Delete("sub/record");
             BackgroundFlush::WaitForPendingWrites();
             return !std::filesystem::exists(data / "sub" / "record");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGame::DeleteAll();
        HeldWriter held;
        SaveGame::Save("sub/record", Sample);
        held.LetGoAfter(std::chrono::milliseconds(50));
        EXPECT_TRUE(c.seesTheSave());
    }
}

// A process killed while saving leaves a temporary file beside the record; the stores' first read at
// start-up removes it, so that a run that never saves does not keep it either.
TEST_F(SaveGameTest, StartUpReadsRemoveWhatAKilledSaveLeft) {
    struct Case {
        const char* name;
        std::filesystem::path leftover;
        std::function<void()> startUpRead;
    };
    const Case cases[] = {
        {"progress record", data / ".ProgressData@.tmp-a1B2c3",
         [] { SaveGame::Load("ProgressData@", Sample, true); }},
        {"preferences", config / ".prefs.json.tmp-a1B2c3",
         [] {
             PlayerPrefs::Reload();
             PlayerPrefs::GetInt("QualityLevel", 0);
         }},
    };
    std::filesystem::create_directories(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.leftover, "half a record");
        c.startUpRead();
        EXPECT_FALSE(std::filesystem::exists(c.leftover));
    }
}

TEST_F(SaveGameTest, UndecodableFilesFailLoadAndStayUntouched) {
    SaveGame::Save("ProgressData@", Sample, true);
    const std::string good = ReadFile(data / "ProgressData@");
    std::string damagedBase64 = good;
    // Index 10 lies behind the three bytes of the mark, so the damage hits the Base64 text, where
    // an asterisk is not a valid character.
    damagedBase64[10] = '*';
    const std::string tail = good.substr(3);
    SaveGame::SetEncodePassword("another password");
    // Saved under a second identifier while the other password is set, to get a complete file that
    // the usual password does not open.
    const std::string otherPassword = [&] {
        SaveGame::Save("other", Sample, true);
        return ReadFile(data / "other");
    }();
    // Must come before the loop, or the first case would be read with the very password it was
    // written with.
    SaveGame::SetEncodePassword("test password");

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The third case keeps half the text, rounded down to whole groups, so the Base64 itself stays
    // valid. Of 216 characters 108 remain, which decode to 81 bytes: 64 and then 17, not a whole
    // block. The fourth case cuts through a group.
    const Case cases[] = {
        {"another password", otherPassword},
        {"damaged Base64", damagedBase64},
        {"truncated to whole Base64 groups", good.substr(0, 3 + (tail.size() / 2) / 4 * 4)},
        {"truncated anywhere", good.substr(0, good.size() - 5)},
        {"empty", ""},
    };
    EventLog events;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(data / "ProgressData@", c.bytes);
        // Two outcomes are accepted, a crypto error or a value other than the saved record. An
        // exception of another type fails the test.
        try {
            const Part loaded = SaveGame::Load("ProgressData@", Part{}, true);
            // A wrong key can produce valid padding by chance; the inner Base64 or JSON then fails.
            EXPECT_NE(loaded, Sample);
        } catch (const crypto::CryptoError&) {
        }
        // Load only reads, so a file it cannot decode keeps its bytes.
        EXPECT_EQ(ReadFile(data / "ProgressData@"), c.bytes);
    }
    EXPECT_TRUE(std::none_of(events.calls.begin(), events.calls.end(),
                             [](const std::string& call) { return call.starts_with("loaded"); }));
}

TEST_F(SaveGameTest, UnreadableRecordGivesTheDefaultAndStillRaisesLoaded) {
    // Encoded correctly, but the record inside is not JSON.
    WriteFile(data / "ProgressData@",
              "\xEF\xBB\xBF" + SaveGameSimpleEncoder().Encode(crypto::Base64Encode(std::string("{oops")),
                                                              "test password"));
    EventLog events;
    const Part fallback{"fallback", Vector3(2.0f)};
    // Decoding works here, so nothing is thrown as it is for an undecodable file. The serializer
    // logs one exception, Load returns the fallback, and the event still comes.
    EXPECT_EQ(SaveGame::Load("ProgressData@", fallback, true), fallback);
    EXPECT_EQ(events.calls, (std::vector<std::string>{"loaded ProgressData@"}));
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

// A disk that fills while the writer thread writes the file: the save has returned (and raised its
// event), the previous file stays whole and no temporary file is left; the failure is told for the
// record's path.
TEST_F(SaveGameTest, InterruptedSaveKeepsThePreviousFile) {
    for (const bool encode : {true, false}) {
        SCOPED_TRACE(encode);
        SaveGame::Save("ProgressData@", Sample, encode);
        const std::string before = ReadFile(data / "ProgressData@");
        (void)TakeFinishedWrites(data / "ProgressData@");
        AtomicFileTestHook::FailWritesAfter(20);
        EXPECT_NO_THROW(SaveGame::Save("ProgressData@", Part{"newer", Vector3(5.0f)}, encode));
        AtomicFileTestHook::FailWritesAfter(std::nullopt);
        EXPECT_EQ(ReadFile(data / "ProgressData@"), before);
        const FinishedWrites finished = TakeFinishedWrites(data / "ProgressData@");
        EXPECT_EQ(finished.count, 1);
        EXPECT_FALSE(finished.lastLanded);
        EXPECT_EQ(SaveGame::Load<Part>("ProgressData@", encode), Sample);
        // No temporary file is left behind.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(data), std::filesystem::directory_iterator()),
            1);
    }
}

// The rules a save keeps now that its encoding and its file are the writer thread's (held here, so that
// every save below is still pending when the next call is made): Save returns having touched no file and
// run no key derivation; the record is the one given at the call, whatever the caller does to it after;
// saves of one record land in the order they were made, and a load after them sees the last; every save
// draws a new salt and initialisation vector, even for the same record.
TEST_F(SaveGameTest, SavesLeaveTheirWorkToTheWriterAndKeepTheStoresRules) {
    struct CountingEncoder : SaveGameSimpleEncoder {
        std::atomic<int> encoded = 0;
        std::string Encode(const std::string& input, const std::string& password) override {
            ++encoded;
            return SaveGameSimpleEncoder::Encode(input, password);
        }
    };
    const auto encoder = std::make_shared<CountingEncoder>();
    SaveGame::SetEncoder(encoder);
    Part record = Sample;
    std::vector<std::string> files;
    {
        HeldWriter held;
        SaveGame::Save("ProgressData@", record, true);
        record.Label = "changed after the save";
        EXPECT_EQ(encoder->encoded, 0);
        EXPECT_TRUE(std::filesystem::is_empty(data));
        held.LetGoAfter(std::chrono::milliseconds(20));
        EXPECT_EQ(SaveGame::Load<Part>("ProgressData@", true), Sample);  // waits for the save before it
    }
    files.push_back(ReadFile(data / "ProgressData@"));
    SaveGame::Save("ProgressData@", Sample, true);  // the same record again
    files.push_back(ReadFile(data / "ProgressData@"));
    {
        HeldWriter held;
        for (int save = 1; save <= 5; ++save) {
            SaveGame::Save("ProgressData@", Part{"save " + std::to_string(save), Vector3(1.0f * save)}, true);
        }
        SaveGame::Save("other", record, true);
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(data), std::filesystem::directory_iterator()),
            1);  // the record as it was: no temporary file yet
        held.LetGoAfter(std::chrono::milliseconds(20));
        EXPECT_EQ(SaveGame::Load<Part>("ProgressData@", true), (Part{"save 5", Vector3(5.0f)}));
        EXPECT_EQ(SaveGame::Load<Part>("other", true), record);
    }
    // The first four of the five waited, and the newest took their place: they were never encoded.
    EXPECT_EQ(encoder->encoded, 4);
    files.push_back(ReadFile(data / "ProgressData@"));
    files.push_back(ReadFile(data / "other"));
    std::set<std::string> salts, vectors;
    for (const std::string& file : files) {
        const std::vector<std::uint8_t> layer2 = crypto::Base64Decode(file.substr(3));
        ASSERT_GE(layer2.size(), 96u);
        salts.emplace(layer2.begin(), layer2.begin() + 32);
        vectors.emplace(layer2.begin() + 32, layer2.begin() + 64);
    }
    EXPECT_EQ(salts.size(), files.size());
    EXPECT_EQ(vectors.size(), files.size());
    SaveGame::SetEncoder(nullptr);
}

TEST_F(SaveGameTest, WithoutFileAccessRecordsGoToThePreferenceStore) {
    for (const RuntimePlatform platform :
         {RuntimePlatform::WebGLPlayer, RuntimePlatform::WSAPlayerX86, RuntimePlatform::WSAPlayerX64,
          RuntimePlatform::WSAPlayerARM, RuntimePlatform::PS4}) {
        Platform::SetCurrent(platform);
        EXPECT_FALSE(SaveGame::IOSupported());
    }
    Platform::SetCurrent(RuntimePlatform::Android);
    EXPECT_TRUE(SaveGame::IOSupported());

    Platform::SetCurrent(RuntimePlatform::WebGLPlayer);
    // Records are kept under the full path they would have had as files, not under the bare
    // identifier.
    const std::string key = data.string() + "/ProgressData@";
    for (const bool encode : {true, false}) {
        SCOPED_TRACE(encode);
        SaveGame::Save("ProgressData@", Sample, encode);
        EXPECT_FALSE(std::filesystem::exists(key));
        EXPECT_TRUE(PlayerPrefs::HasKey(key));
        EXPECT_TRUE(std::filesystem::exists(config / "prefs.json"));  // flushed at once
        EXPECT_TRUE(SaveGame::Exists("ProgressData@"));
        // Drops the values held in memory, so the load proves that the record reached the
        // preference file.
        PlayerPrefs::Reload();  // read back from the preference file
        EXPECT_EQ(SaveGame::Load("ProgressData@", Part{}, encode), Sample);
        SaveGame::Delete("ProgressData@");
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
    }
    PlayerPrefs::SetInt("QualityLevel", 2);
    SaveGame::Save("ProgressData@", Sample, true);
    // Without files DeleteAll empties the whole preference store, so settings such as this quality
    // level go together with the records.
    SaveGame::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey(key));
    EXPECT_FALSE(PlayerPrefs::HasKey("QualityLevel"));
    EXPECT_TRUE(SaveGame::GetFiles().empty());
}

TEST_F(SaveGameTest, SettingsRestoreTheirDefaultsAndThePasswordComesFromTheEnvironment) {
    SaveGame::SetSerializer(std::make_shared<SaveGameXmlSerializer>());
    // The pointer form of dynamic_cast gives null for another type, so the checks in this test
    // compare the serializer's or encoder's real class.
    EXPECT_NE(dynamic_cast<SaveGameXmlSerializer*>(&SaveGame::Serializer()), nullptr);
    SaveGame::SetSerializer(nullptr);
    EXPECT_NE(dynamic_cast<SaveGameJsonSerializer*>(&SaveGame::Serializer()), nullptr);
    SaveGame::SetEncoder(nullptr);
    EXPECT_NE(dynamic_cast<SaveGameSimpleEncoder*>(&SaveGame::Encoder()), nullptr);
    SaveGame::SetDefaultEncoding(TextEncoding::Utf8());
    SaveGame::SetDefaultEncoding(std::nullopt);
    EXPECT_EQ(SaveGame::DefaultEncoding(), TextEncoding::Utf8WithBom());

    const char* saved = std::getenv("VOLLEY_SAVE_PASSWORD");
    // Copied at once, because the text behind the getenv pointer may not survive the changes to
    // the environment below. Later the pointer is only compared with null.
    const std::string previous = saved != nullptr ? saved : "";
    unsetenv("VOLLEY_SAVE_PASSWORD");
    // Passing nullopt drops the password set by hand: the environment variable is used if it is
    // set, the built-in default otherwise.
    SaveGame::SetEncodePassword(std::nullopt);
    EXPECT_EQ(SaveGame::EncodePassword(), "Qz7-Vm2#Tk9");
    setenv("VOLLEY_SAVE_PASSWORD", "from the environment", 1);
    SaveGame::SetEncodePassword(std::nullopt);
    EXPECT_EQ(SaveGame::EncodePassword(), "from the environment");
    // Records are read back only under the password they were written with.
    SaveGame::Save("ProgressData@", Sample, true);
    SaveGame::SetEncodePassword("test password");
    EXPECT_NE(SaveGame::EncodePassword(), "from the environment");
    try {
        EXPECT_NE(SaveGame::Load("ProgressData@", Part{}, true), Sample);
    } catch (const crypto::CryptoError&) {
    }
    // A variable that was absent is removed again and not set to an empty text, since the two are
    // different states for later tests.
    if (saved != nullptr) {
        setenv("VOLLEY_SAVE_PASSWORD", previous.c_str(), 1);
    } else {
        unsetenv("VOLLEY_SAVE_PASSWORD");
    }
    // The password never reaches the log.
    for (const LoggedMessage& m : log.Messages()) {
        EXPECT_EQ(m.text.find("from the environment"), std::string::npos);
        EXPECT_EQ(m.text.find("test password"), std::string::npos);
    }
}

}  // namespace
}  // namespace volley::testing
