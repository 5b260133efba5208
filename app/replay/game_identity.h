#pragma once
// What a recording must match to play the same game: the version and build kind of the program, and the
// scene description as the game loads it.
#include <optional>
#include <string>
#include <vector>

#include "app/balance/scene_overrides.h"

namespace volley {

struct RecordingHeader;

// "0.9.0".
std::string ProgramVersion();
// The build type, system and processor the program was built for ("Release Linux x86_64"): builds of
// other kinds may round floating point differently, so a recording plays only in its own kind.
std::string ProgramBuildKind();

// The SHA-1 (hex) of the scene description's text as the game loads it: the file's bytes, or with
// overrides the changed text. Nothing when the file cannot be read or an override does not fit it (the
// game's start then says why).
std::optional<std::string> SceneHash(const std::string& scenePath,
                                     const std::vector<SceneOverride>& overrides);

// "volley 0.9.0 (Release Linux x86_64)".
std::string DescribeProgram(const std::string& version, const std::string& buildKind);
// "main.json 1f0c2a9e7b31 with --set A.b=1"
std::string DescribeScene(const std::string& name, const std::string& hash,
                          const std::vector<std::string>& overrides);

// Why a recording cannot play in this program with this scene hash, naming both sides, or nothing.
std::optional<std::string> MismatchWith(const RecordingHeader& header, const std::string& sceneName,
                                        const std::string& sceneHash,
                                        const std::vector<std::string>& sceneOverrides);

}  // namespace volley
