#include "save/save_game.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/background_flush.h"
#include "platform/services/crypto/base64.h"
#include "platform/services/data_directories.h"
#include "platform/services/platform_info.h"
#include "platform/services/preferences.h"
#include "save/save_game_json_serializer.h"
#include "save/save_game_simple_encoder.h"

namespace volley {
namespace {

// The password when the configuration gives none.
constexpr const char* DefaultEncodePassword = "Qz7-Vm2#Tk9";

// A null pointer or empty optional means "not chosen yet": the getter fills it on the next read.
// encode and savePath need no such state, as their defaults are plain values.
struct Settings {
    std::shared_ptr<ISaveGameSerializer> serializer;
    std::shared_ptr<ISaveGameEncoder> encoder;
    std::optional<TextEncoding> encoding;
    bool encode = false;
    SaveGamePath savePath = SaveGamePath::PersistentDataPath;
    std::optional<std::string> password;
};

// A function-local static is built on the first call, so settings can be used even while other
// files' globals are being initialised.
Settings& TheSettings() {
    static Settings settings;
    return settings;
}

std::string BaseDirectory(SaveGamePath path) {
    return path == SaveGamePath::DataPath ? Application::dataPath() : Application::persistentDataPath();
}

std::string ReadWholeFile(const std::string& path) {
    // Binary mode keeps the stored bytes exact, without line-end conversion on any platform.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::filesystem::filesystem_error("cannot open save file", path,
                                                std::error_code(errno, std::generic_category()));
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        throw std::filesystem::filesystem_error("cannot read save file", path,
                                                std::error_code(errno, std::generic_category()));
    }
    return bytes;
}

std::vector<std::filesystem::directory_entry> List(const std::string& identifier, SaveGamePath path,
                                                   bool directories) {
    std::vector<std::filesystem::directory_entry> entries;
    if (!SaveGame::IOSupported()) {
        return entries;
    }
    const std::filesystem::path folder = SaveGame::ResolvePath(identifier, path);
    BackgroundFlush::WaitForPendingWrites();  // so that the listing holds every file saved
    if (!std::filesystem::is_directory(folder)) {
        return entries;
    }
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        if (directories ? entry.is_directory() : entry.is_regular_file()) {
            entries.push_back(entry);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

}  // namespace

// The settings share ownership of the object returned here. Don't keep the reference across
// SetSerializer, which may release the last owner.
ISaveGameSerializer& SaveGame::Serializer() {
    if (!TheSettings().serializer) {
        TheSettings().serializer = std::make_shared<SaveGameJsonSerializer>();
    }
    return *TheSettings().serializer;
}
void SaveGame::SetSerializer(std::shared_ptr<ISaveGameSerializer> serializer) {
    TheSettings().serializer = std::move(serializer);
}
ISaveGameEncoder& SaveGame::Encoder() {
    if (!TheSettings().encoder) {
        TheSettings().encoder = std::make_shared<SaveGameSimpleEncoder>();
    }
    return *TheSettings().encoder;
}
// The same lifetime rule holds for a reference taken from Encoder().
void SaveGame::SetEncoder(std::shared_ptr<ISaveGameEncoder> encoder) {
    TheSettings().encoder = std::move(encoder);
}
const TextEncoding& SaveGame::DefaultEncoding() {
    if (!TheSettings().encoding) {
        TheSettings().encoding = TextEncoding::Utf8WithBom();
    }
    return *TheSettings().encoding;
}
// DefaultEncoding returns a reference into this optional, so a reference taken earlier does not
// keep the old encoding after this call.
void SaveGame::SetDefaultEncoding(std::optional<TextEncoding> encoding) {
    TheSettings().encoding = encoding;
}
bool SaveGame::Encode() {
    return TheSettings().encode;
}
void SaveGame::SetEncode(bool encode) {
    TheSettings().encode = encode;
}
SaveGamePath SaveGame::SavePath() {
    return TheSettings().savePath;
}
void SaveGame::SetSavePath(SaveGamePath path) {
    TheSettings().savePath = path;
}
// The choice is cached on the first read: a later change of the environment variable goes
// unnoticed until SetEncodePassword(std::nullopt) clears it.
const std::string& SaveGame::EncodePassword() {
    if (!TheSettings().password) {
        const char* fromEnvironment = std::getenv("VOLLEY_SAVE_PASSWORD");
        TheSettings().password =
            fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : DefaultEncodePassword;
    }
    return *TheSettings().password;
}
// Only nullopt restores the configured password; an empty string counts as a chosen value. Records
// already encoded are not rewritten, so they still need the password they were saved with.
void SaveGame::SetEncodePassword(std::optional<std::string> password) {
    TheSettings().password = std::move(password);
}

bool SaveGame::IOSupported() {
    switch (Platform::Current()) {
        case RuntimePlatform::WebGLPlayer:
        case RuntimePlatform::WSAPlayerX86:
        case RuntimePlatform::WSAPlayerX64:
        case RuntimePlatform::WSAPlayerARM:
        case RuntimePlatform::PS4:
            return false;
        // A platform not listed above counts as having file access. Moving one between the groups
        // changes where its existing records are looked for.
        default:
            return true;
    }
}

bool SaveGame::IsFilePath(const std::string& str) {
    // A NUL is refused because system file calls end the path there and would reach a different
    // name.
    if (str.empty() || str[0] != '/' || str.find('\0') != std::string::npos) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(str, error);
    return !error && !full.empty();
}

std::string SaveGame::ResolvePath(const std::string& identifier, SaveGamePath path) {
    if (IsFilePath(identifier)) {
        return identifier;
    }
    // With base "/data", "slots/one" becomes "/data/slots/one". The text is joined without
    // normalising, so "a" and "./a" name one file but two different preference keys.
    return BaseDirectory(path) + "/" + identifier;
}

// Public operations on one record call this first: an empty identifier would otherwise resolve to
// the base directory itself.
void SaveGame::CheckIdentifier(const std::string& identifier) {
    if (identifier.empty()) {
        throw MissingArgumentError("identifier");
    }
}

std::string SaveGame::PrepareSave(const std::string& identifier, SaveGamePath path) {
    const std::string resolved = ResolvePath(identifier, path);
    const std::filesystem::path folder = std::filesystem::path(resolved).parent_path();
    if (!folder.empty()) {
        // Existing folders are left alone. A failure throws before the record is serialized or the
        // old file touched.
        std::filesystem::create_directories(folder);
    }
    return resolved;
}

namespace {

// The settings' encoder, shared with the writer thread, when `encoder` is it; nothing for an encoder the
// caller owns, which lives for the call only.
std::shared_ptr<ISaveGameEncoder> SharedEncoder(ISaveGameEncoder* encoder) {
    const std::shared_ptr<ISaveGameEncoder>& settings = TheSettings().encoder;
    return settings.get() == encoder ? settings : nullptr;
}

}  // namespace

void SaveGame::Store(const std::string& resolved, std::string bytes, bool encode, ISaveGameEncoder* encoder,
                     const TextEncoding& encoding) {
    if (!IOSupported()) {
        // The preference store is the main thread's: the text is made here.
        PlayerPrefs::SetString(
            resolved, encode ? encoder->Encode(crypto::Base64Encode(bytes), EncodePassword()) : bytes);
        PlayerPrefs::Save();
        return;
    }
    if (!encode) {
        // The plain form is the serializer's output as it is.
        WriteFileAtomicallyInBackground(resolved, std::move(bytes));
        return;
    }
    // The encoded text is written in the encoding. Its key derivation and cipher take far longer than
    // the frame that saves has to spare: the writer thread does them, with the record's bytes as they
    // were at the call, the settings' encoder and the password of the call.
    std::string preamble(encoding.Preamble());
    if (std::shared_ptr<ISaveGameEncoder> shared = SharedEncoder(encoder)) {
        // Once set up (the game does it at launch), this costs next to nothing; set up here first, the
        // crypto library's process-wide state outlives the writer thread, whose own state then goes with
        // it when it ends.
        shared->Prepare();
        ReplaceFileInBackground(resolved, [bytes = std::move(bytes), shared = std::move(shared),
                                           password = EncodePassword(), preamble = std::move(preamble)] {
            return preamble + shared->Encode(crypto::Base64Encode(bytes), password);
        });
        return;
    }
    WriteFileAtomicallyInBackground(
        resolved, preamble + encoder->Encode(crypto::Base64Encode(bytes), EncodePassword()));
}

// Nothing in the stored text records whether it was encoded, so `encode` must match the value used
// when saving. Plain text comes back exactly as stored, and decoding errors pass through to Load's
// caller.
std::string SaveGame::Fetch(const std::string& resolved, bool encode, ISaveGameEncoder* encoder,
                            const TextEncoding& /*encoding*/) {
    std::string stored = IOSupported() ? ReadWholeFile(resolved) : PlayerPrefs::GetString(resolved);
    if (!encode) {
        return stored;
    }
    const std::string decoded =
        encoder->Decode(std::string(TextEncoding::SkipPreamble(stored)), EncodePassword());
    const std::vector<std::uint8_t> bytes = crypto::Base64Decode(decoded);
    return std::string(bytes.begin(), bytes.end());
}

bool SaveGame::ExistsResolved(const std::string& resolved) {
    if (!IOSupported()) {
        return PlayerPrefs::HasKey(resolved);
    }
    // A save's rename finishes on the writer thread: a look at the files waits for it, so that what this
    // process saved is what it finds (Load, Exists and Delete all look here first).
    BackgroundFlush::WaitForPendingWrites();
    std::error_code error;
    return std::filesystem::exists(resolved, error);
}

void SaveGame::RemoveLeftovers(const std::string& resolved) {
    if (IOSupported()) {
        RemoveLeftoverTemporaries(resolved);
    }
}

// In the log file only: a first launch always finds no record, and the player has nothing to do about it.
void SaveGame::WarnMissing(const std::string& identifier) {
    Debug::LogQuietWarning("The specified identifier (" + identifier +
                           ") does not exists. please use Exists () to check for existent before calling "
                           "Load.\nreturning the default(T) instance.");
}

bool SaveGame::Exists(const std::string& identifier) {
    return Exists(identifier, SavePath());
}
bool SaveGame::Exists(const std::string& identifier, SaveGamePath path) {
    CheckIdentifier(identifier);
    return ExistsResolved(ResolvePath(identifier, path));
}

void SaveGame::Delete(const std::string& identifier) {
    Delete(identifier, SavePath());
}
void SaveGame::Delete(const std::string& identifier, SaveGamePath path) {
    CheckIdentifier(identifier);
    const std::string resolved = ResolvePath(identifier, path);
    // This check makes deleting a missing record a silent no-op on both kinds of storage.
    if (!ExistsResolved(resolved)) {
        return;
    }
    if (IOSupported()) {
        // Exists also accepts folders: an empty one is removed here, while one with contents makes
        // remove throw.
        std::filesystem::remove(resolved);
    } else {
        PlayerPrefs::DeleteKey(resolved);
    }
}

void SaveGame::DeleteAll() {
    DeleteAll(SavePath());
}
void SaveGame::DeleteAll(SaveGamePath path) {
    if (!IOSupported()) {
        PlayerPrefs::DeleteAll();
        return;
    }
    const std::filesystem::path base = BaseDirectory(path);
    BackgroundFlush::WaitForPendingWrites();  // a rename still to come would bring a record back
    if (!std::filesystem::is_directory(base)) {
        return;  // nothing was ever saved there
    }
    std::vector<std::filesystem::path> files, folders;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(base)) {
        (entry.is_directory() && !entry.is_symlink() ? folders : files).push_back(entry.path());
    }
    for (const std::filesystem::path& file : files) {
        std::filesystem::remove(file);
    }
    for (const std::filesystem::path& folder : folders) {
        std::filesystem::remove_all(folder);
    }
}
void SaveGame::Clear() {
    DeleteAll(SavePath());
}
void SaveGame::Clear(SaveGamePath path) {
    DeleteAll(path);
}

std::vector<std::filesystem::directory_entry> SaveGame::GetFiles() {
    // The empty identifier is allowed here, as List skips CheckIdentifier: it resolves to the base
    // directory plus "/".
    return List("", SavePath(), false);
}
std::vector<std::filesystem::directory_entry> SaveGame::GetFiles(const std::string& identifier) {
    return List(identifier, SavePath(), false);
}
std::vector<std::filesystem::directory_entry> SaveGame::GetFiles(const std::string& identifier,
                                                                 SaveGamePath path) {
    return List(identifier, path, false);
}
std::vector<std::filesystem::directory_entry> SaveGame::GetDirectories() {
    return List("", SavePath(), true);
}
std::vector<std::filesystem::directory_entry> SaveGame::GetDirectories(const std::string& identifier) {
    return List(identifier, SavePath(), true);
}
// The identifier is resolved as in Save, so "slots" lists the folders inside {base}/slots and an
// absolute path is listed directly.
std::vector<std::filesystem::directory_entry> SaveGame::GetDirectories(const std::string& identifier,
                                                                       SaveGamePath path) {
    return List(identifier, path, true);
}

}  // namespace volley
