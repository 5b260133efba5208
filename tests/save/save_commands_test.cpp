/*
 * Runs the encode and decode commands inside the test process and checks their result, their
 * output and their error text. Encode reads JSON from a stream and writes the bytes of a save
 * file; decode takes a path and prints the JSON found inside. Both depend on the process-wide save
 * password that the fixture sets. A result of 0 is success; 1 comes with one line of error text.
 */
#include "save/save_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "platform/services/crypto/base64.h"
#include "save/save_game_simple_encoder.h"
#include "save_test_fixture.h"

namespace volley::testing {
namespace {

class SaveCommandsTest : public SaveStoreTest {};

// Compact and on one line, because the round trip is compared byte for byte.
const std::string Json = "{\"Score\":0,\"Round\":2}";

TEST_F(SaveCommandsTest, EncodeThenDecodeGivesTheJsonBack) {
    // The newline at the end of the input is not stored: the inner layer below equals the JSON
    // alone, and decode adds a newline of its own when it prints.
    std::istringstream in(Json + "\n");
    std::ostringstream encoded, err;
    ASSERT_EQ(SaveEncodeCommand(in, encoded, err), 0) << err.str();
    EXPECT_TRUE(err.str().empty());
    const std::string file = encoded.str();
    // The mark takes three bytes, so substr(3) below leaves just the Base64 text. Stopping here
    // also keeps substr from throwing on a shorter result.
    ASSERT_TRUE(file.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(file.find('\n'), std::string::npos);
    // The inner layer is Base64 of the byte-order mark and the JSON, as the store writes it.
    const std::vector<std::uint8_t> inner =
        crypto::Base64Decode(SaveGameSimpleEncoder().Decode(file.substr(3), SaveGame::EncodePassword()));
    EXPECT_EQ(std::string(inner.begin(), inner.end()), "\xEF\xBB\xBF" + Json);

    WriteFile(data / "ProgressData@", file);
    std::ostringstream out;
    EXPECT_EQ(SaveDecodeCommand((data / "ProgressData@").string(), out, err), 0);
    EXPECT_EQ(out.str(), Json + "\n");
}

TEST_F(SaveCommandsTest, BadFilesAndInputGiveOneLineAndOne) {
    std::istringstream in(Json);
    std::ostringstream encoded, ignored;
    ASSERT_EQ(SaveEncodeCommand(in, encoded, ignored), 0);
    const std::string good = encoded.str();
    // The password changes only while the second file is encoded and is then put back, so that
    // file is well formed but does not open under the current password.
    SaveGame::SetEncodePassword("another password");
    std::istringstream again(Json);
    std::ostringstream other;
    ASSERT_EQ(SaveEncodeCommand(again, other, ignored), 0);
    SaveGame::SetEncodePassword("test password");
    // Both Base64 layers and the decryption succeed on these bytes, which leaves the JSON check to
    // refuse them.
    const std::string notJsonInside =
        "\xEF\xBB\xBF" +
        SaveGameSimpleEncoder().Encode(crypto::Base64Encode(std::string("nope")), "test password");

    // A name without bytes is never written, so its path does not exist. Cutting 7 characters
    // breaks a Base64 group, while 64 characters are 16 whole groups and decode to 48 bytes, too
    // few for a complete file.
    const std::pair<const char*, std::optional<std::string>> files[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"only the mark", "\xEF\xBB\xBF"},
        {"truncated", good.substr(0, good.size() - 7)},
        {"truncated to groups", good.substr(0, 3 + 64)},
        {"not Base64", "\xEF\xBB\xBFthis is not base64!"},
        {"other password", other.str()},
        {"not JSON inside", notJsonInside},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = data / name;
        if (bytes) {
            WriteFile(path, *bytes);
        }
        std::ostringstream out, err;
        EXPECT_EQ(SaveDecodeCommand(path.string(), out, err), 1);
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(err.str().empty());
        const std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_TRUE(message.ends_with("\n")) << message;
    }
    // Not regular files: refused at once, without blocking on the FIFO or reading /dev/zero forever.
    const std::filesystem::path fifo = data / "fifo";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a command
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& odd : {data.string(), fifo.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(odd);
        std::ostringstream out, err;
        EXPECT_EQ(SaveDecodeCommand(odd, out, err), 1);
        EXPECT_TRUE(out.str().empty());
        const std::string message = err.str();
        EXPECT_TRUE(message.starts_with("volley: cannot read the save file '" + odd + "'")) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    std::istringstream notJson("{broken");
    std::ostringstream out, err;
    // Encode checks its input before it writes, so broken JSON leaves the output empty.
    EXPECT_EQ(SaveEncodeCommand(notJson, out, err), 1);
    EXPECT_TRUE(out.str().empty());
    const std::string message = err.str();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
}

// A stream over a full disk: bytes are taken into the buffer, and the flush fails.
class FullDisk : public std::streambuf {
  protected:
    // The class sets up no buffer space, so the first character written arrives here, and the
    // end-of-file value tells the stream that the write failed.
    int_type overflow(int_type) override { return traits_type::eof(); }
    int sync() override { return -1; }
};

TEST_F(SaveCommandsTest, OutputThatCannotBeFlushedIsAFailure) {
    std::istringstream in(Json);
    std::ostringstream encoded, ignored;
    ASSERT_EQ(SaveEncodeCommand(in, encoded, ignored), 0);
    WriteFile(data / "ProgressData@", encoded.str());

    FullDisk disk;
    std::ostream full(&disk);
    std::ostringstream err;
    std::istringstream again(Json);
    EXPECT_EQ(SaveEncodeCommand(again, full, err), 1);
    EXPECT_EQ(err.str(), "volley: cannot write the output (disk full, or the pipe closed?)\n");
    // The failed state stays on the stream after encode. It is cleared so that decode has to run
    // into the failure itself.
    full.clear();
    err.str("");
    EXPECT_EQ(SaveDecodeCommand((data / "ProgressData@").string(), full, err), 1);
    EXPECT_EQ(err.str(), "volley: cannot write the output (disk full, or the pipe closed?)\n");
}

}  // namespace
}  // namespace volley::testing
