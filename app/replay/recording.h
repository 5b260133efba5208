#pragma once
// A recorded game: where it started from and every input it consumed, frame by frame, so that a replay
// reproduces it exactly however its frames were paced. recording_format.h describes the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/ui/rect.h"

namespace volley {

// What a launch started from.
struct RecordingHeader {
    std::string version;    // "0.9.0"
    std::string buildKind;  // "Release Linux x86_64": a recording plays only where it was made
    std::string origin;     // what played: "autoplay simple", "input script", "window"
    std::string sceneName;  // the scene description's file name, for messages
    std::string sceneHash;  // SHA-1 (hex) of the scene description as loaded, with the overrides applied
    std::vector<std::string> sceneOverrides;  // the --set texts, in order
    std::uint64_t randomSeed = 0;             // Random::InitState
    std::uint64_t shuffleSeed = 0;            // SeedShuffleGenerator
    std::int64_t launchTicks = 0;             // the UTC clock at the launch (DateTime ticks)
    std::optional<std::string> save;          // the decoded save record (JSON text), or none
    std::optional<std::string> preferences;   // the preference file's text, or none
    int screenWidth = 0;
    int screenHeight = 0;
    double pixelRatio = 1.0;  // device pixels per layout pixel (1 on the desktop)
    Rect safeArea;

    bool operator==(const RecordingHeader&) const = default;
};

// Something done to the game between two frames, other than pointer events.
struct ControlAction {
    enum class Kind : std::uint8_t {
        Click = 1,  // a control clicked by name (a script, the built-in player, a key of the window)
        Set,        // a slider or toggle set by name to `value` (the script's text)
        Pause,      // the application paused (the window hidden or unfocused)
        Resume,
        ScreenSize,  // the screen became width x height; the safe area the whole screen
        SafeArea,    // the safe area became `area`
    };
    Kind kind = Kind::Click;
    std::string name;
    std::string value;
    int width = 0;
    int height = 0;
    Rect area;

    bool operator==(const ControlAction&) const = default;
};

// A frame that carries something: a new frame time, actions or pointer events. Frames between two of
// these repeat the frame time and carry nothing.
struct RecordedFrame {
    long long frame = 0;                 // 1 for the first frame of the run
    std::optional<double> frameSeconds;  // the real frame time from this frame on
    std::vector<ControlAction> actions;  // carried out before the frame steps, in order
    std::vector<InputEvent> events;      // what the input back end gave at the frame's start

    bool operator==(const RecordedFrame& other) const;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;  // in frame order; the first one sets the frame time
    long long frameCount = 0;           // every frame of the run
    bool complete = false;              // false: the run ended early (a crash), or the file was cut
};

}  // namespace volley
