#pragma once
// The game in the browser. The page calls nothing but the exported functions below; the browser's
// animation frames drive the frame loop (emscripten_set_main_loop), one engine frame per animation
// frame with the real time between them.
//
// Start-up, in this order: the persistent storage is mounted and read back (the first frames only wait
// for it, so that the game never starts without the player's save); then the page, the renderer, the
// input, the audio output, the haptics device and the URL launcher are installed and the engine starts
// with the scene description. After each frame the stored data is written out when a file was
// replaced; a hidden page pauses the game and writes it out at once.
//
// Page parameters (the address's query), for tests and benchmarks: seed=N seeds every random source;
// balls=N starts a new game with N balls (written as the saved record before the scene loads);
// set=Type.field:number sets a number field of every component of that type in the scene description
// (repeatable; for example set=RaycastMover._speed:2), checked as --set is; one that does not fit is
// ignored with a warning. A page with balls or set keeps its data in a
// storage folder of its own (storageFolder + "-trial"), apart from the player's.
//
// Every game the page plays is recorded into the storage's Replays/ as it goes, the newest ReplaysKept
// kept (kept_recordings.h); the page's Share offers the current one (shared_recording.h), and the
// scene's Watch replay buttons open it in a new tab of the page (watch_replay.js). A page opened
// with a recording (Module.volleyReplay, from a shared link) plays it back instead: one recorded frame
// an animation frame, on a canvas of the recorded size, with no input, no storage and no save.
#include <optional>
#include <string>
#include <vector>

#include "app/core/scene_overrides.h"

namespace volley::web {

struct WebGameOptions {
    std::string scene;
    std::string fontPath;
    std::string storageFolder;  // the folder kept in the browser's storage
    std::optional<unsigned long long> seed;
    std::optional<int> balls;
    std::vector<SceneOverride> fieldOverrides;  // set=, checked as --set is (app/core/scene_overrides.h)
    // A recording the page was opened with (a shared link): the page plays it and nothing else, in
    // folders of its own, never the browser's storage.
    std::optional<std::string> replayFile;
};

// Reads the page's query parameters into `options` (the others keep their values).
void ReadPageParameters(WebGameOptions& options);
// Starts the frame loop; returns at once (the browser then calls the frames).
void StartWebGame(const WebGameOptions& options);

}  // namespace volley::web
