/*
 * Computes what identifies the running program and its scene, and compares that with a recording's
 * header. SceneHash digests the scene text after overrides, and MismatchWith compares the
 * resulting hash and the program's version and build kind for exact equality. The Describe
 * functions serve its messages alone and decide nothing.
 */
#include "app/replay/game_identity.h"

#include <filesystem>

#include "app/replay/recording.h"
#include "platform/services/crypto/sha1.h"
#include "platform/services/read_regular_file.h"

#ifndef VOLLEY_BUILD_KIND
// A build that does not define its kind reports this word, and it is compared like any other kind.
#define VOLLEY_BUILD_KIND "unknown"
#endif

namespace volley {
namespace {

// Far larger than the scene description, as its loader allows.
constexpr std::size_t MaxSceneBytes = 64u << 20;

// Two lower-case digits a byte, high half first: 0x1F gives "1f", so a SHA-1 of 20 bytes gives 40
// digits.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

}  // namespace

std::string ProgramVersion() {
    return VOLLEY_VERSION;
}

std::string ProgramBuildKind() {
    return VOLLEY_BUILD_KIND;
}

std::optional<std::string> SceneHash(const std::string& scenePath,
                                     const std::vector<SceneOverride>& overrides) {
    const RegularFileRead file = ReadRegularFile(scenePath, MaxSceneBytes);
    if (!file.bytes) {
        return std::nullopt;
    }
    std::string text = *file.bytes;
    // Without overrides the text is hashed byte for byte as read, so even a change of white space
    // in the scene file gives another hash.
    if (!overrides.empty()) {
        try {
            text = ApplySceneOverrides(text, overrides);
        } catch (const SceneOverrideError&) {
            return std::nullopt;
        }
    }
    const crypto::Sha1::Digest digest = crypto::Sha1::Of(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return Hex(digest);
}

std::string DescribeProgram(const std::string& version, const std::string& buildKind) {
    return "volley " + version + " (" + buildKind + ")";
}

std::string DescribeScene(const std::string& name, const std::string& hash,
                          const std::vector<std::string>& overrides) {
    // Twelve digits are enough for a message; MismatchWith compares the whole hash. A shorter hash
    // is taken as it is, since substr stops at the end.
    std::string text = name + " " + hash.substr(0, 12);
    for (std::size_t i = 0; i < overrides.size(); ++i) {
        // Two overrides A.b=1 and C.d=2 give " with --set A.b=1, --set C.d=2".
        text += (i == 0 ? " with --set " : ", --set ") + overrides[i];
    }
    return text;
}

// The program is compared first, so a scene difference is reported only when version and build
// kind agree. The scene's name and overrides go into the message but are not compared: a renamed
// file with the same resulting text still matches.
std::optional<std::string> MismatchWith(const RecordingHeader& header, const std::string& sceneName,
                                        const std::string& sceneHash,
                                        const std::vector<std::string>& sceneOverrides) {
    const std::string version = ProgramVersion();
    const std::string kind = ProgramBuildKind();
    if (header.version != version || header.buildKind != kind) {
        return "it was recorded by " + DescribeProgram(header.version, header.buildKind) + " and this is " +
               DescribeProgram(version, kind) +
               "; a recording plays only in the version and build kind that "
               "made it";
    }
    if (header.sceneHash != sceneHash) {
        return "it was recorded with the scene " +
               DescribeScene(header.sceneName, header.sceneHash, header.sceneOverrides) +
               " and this game has the scene " + DescribeScene(sceneName, sceneHash, sceneOverrides) +
               "; a recording plays only in the scene that made it";
    }
    return std::nullopt;
}

}  // namespace volley
