#include "app/web/web_game.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/core/game_setup.h"
#include "app/core/game_view.h"
#include "app/core/run_stats.h"
#include "app/pointer_play.h"
#include "app/replay/kept_recordings.h"
#include "app/replay/replay_playback.h"
#include "app/replay/run_recorder.h"
#include "app/replay/shared_recording.h"
#include "app/report.h"
#include "game/fx/fx_stats.h"
#include "game/session/game_progress.h"
#include "game/session/progress_data.h"
#include "platform/audio/audio_output.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/virtual_pointer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/services/data_directories.h"
#include "platform/services/haptics/haptics.h"
#include "platform/services/preferences.h"
#include "platform/services/read_regular_file.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_driver.h"
#include "platform/web/persistent_storage.h"
#include "platform/web/web_audio_output.h"
#include "platform/web/web_haptics_device.h"
#include "platform/web/web_page.h"
#include "platform/web/web_url_launcher.h"
#include "save/save_game.h"

namespace volley::web {
namespace {

// The longest real frame counted: a page that was in the background resumes where it was, not with
// one huge frame (the engine caps scaled frames too; this keeps the physics from catching up).
constexpr double MaxFrameSeconds = 0.25;
// How long a lost graphics context may stay away, while the page shows, before the page offers a reload.
constexpr double GraphicsPatienceSeconds = 5.0;

struct WebGame {
    WebGameOptions options;
    std::unique_ptr<WebPage> page;
    // The keys play through a virtual finger after the page's own pointers, as on the desktop.
    std::unique_ptr<VirtualPointer> pointer;
    std::unique_ptr<PointerPlay> play;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RunStats> stats;
    std::shared_ptr<WebAudioOutput> audio;
    double lastFrame = 0.0;
    std::string failure;
    bool stopped = false;    // another tab has taken the game over
    bool announced = false;  // the page has been told that the game shows
    std::unique_ptr<RunRecorder> recorder;
    long long syncedChunks = 0;
    std::unique_ptr<ReplayPlayback> playback;  // the page plays a shared recording
    long long replayedFrames = 0;
    std::string shared;  // the last recording handed to the page's Share
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// clang-format off
EM_JS(int, volley_page_query, (char* buffer, int size), {
    var query = location.search || "";
    if (lengthBytesUTF8(query) >= size) return 0;
    stringToUTF8(query, buffer, size);
    return 1;
});

EM_JS(void, volley_page_failed, (const char* message), {
    var text = UTF8ToString(message);
    console.error("volley: " + text);
    if (typeof Module.onVolleyFailure === "function") Module.onVolleyFailure(text);
});

EM_JS(void, volley_page_started, (), {
    if (typeof Module.onVolleyStarted === "function") Module.onVolleyStarted();
});

EM_JS(int, volley_page_taken_over, (), {
    return Module.volleyStopped ? 1 : 0;
});

// The recording the page was opened with, written to `path`; 0 when there is none.
EM_JS(int, volley_page_replay, (const char* path), {
    if (!Module.volleyReplay) return 0;
    FS.writeFile(UTF8ToString(path), Module.volleyReplay);
    return 1;
});

EM_JS(void, volley_page_replay_ended, (), {
    if (typeof Module.onVolleyReplayEnded === "function") Module.onVolleyReplayEnded();
});

// The canvas of a replay has the recorded screen's size, shown whole inside the page.
EM_JS(void, volley_page_fit_canvas, (int width, int height), {
    var canvas = Module.canvas;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    canvas.style.objectFit = "contain";
});

EM_JS(void, volley_page_graphics_lost, (const char* reason), {
    var text = UTF8ToString(reason);
    console.error("volley: the graphics are lost: " + text);
    if (typeof Module.onVolleyGraphicsLost === "function") Module.onVolleyGraphicsLost(text);
});
// clang-format on

bool PanelShown(Scene& scene) {
    const GameView view = GameView::Of(scene);
    const GameObject* settings = UiDriver::FindByName(scene, "SettingsPanel");
    return view.PausePanelVisible() || view.GameOverVisible() ||
           (settings != nullptr && settings->activeInHierarchy());
}

// The game being played is recorded into the storage's Replays/ from its first frame.
void StartRecording(WebGame& game, std::uint64_t seed) {
    const int keep = PlayerPrefs::GetInt(KeptRecordingsKey, DefaultKeptRecordings);
    const std::optional<std::string> file = NextKeptRecording(Application::persistentDataPath());
    if (keep <= 0 || !file) {
        return;
    }
    RunOptions run;
    run.scene = game.options.scene;
    run.sceneOverrides = game.options.fieldOverrides;
    run.record = *file;
    std::ostringstream err;
    game.recorder = RunRecorder::Open(run, "browser", seed, err);
    if (!game.recorder) {
        Debug::LogWarning(err.str());
        return;
    }
    PruneKeptRecordings(Application::persistentDataPath(), keep);
    PersistentStorage::MarkDirty();
}

// A shared recording: the folders, seeds and screen are the recording's; nothing after a failure said.
bool StartReplay(WebGame& game) {
    RunOptions run;
    run.scene = game.options.scene;
    run.replay = game.options.replayFile;
    std::ostringstream err;
    game.playback = ReplayPlayback::Open(run, err);
    if (!game.playback) {
        game.failure = err.str();
        while (!game.failure.empty() && game.failure.back() == '\n') {
            game.failure.pop_back();
        }
        volley_page_failed(game.failure.c_str());
        return false;
    }
    Application::SetPersistentDataPath(game.playback->dataDir());
    Application::SetConfigPath(game.playback->configDir());
    PlayerPrefs::Reload();
    return true;
}

void StartEngine(WebGame& game) {
    const WebGameOptions& options = game.options;
    const bool replay = options.replayFile.has_value();
    if (replay) {
        if (!StartReplay(game)) {
            return;
        }
    } else {
        Application::SetPersistentDataPath(options.storageFolder + "/data");
        Application::SetConfigPath(options.storageFolder + "/config");
        std::filesystem::create_directories(Application::persistentDataPath());
        std::filesystem::create_directories(Application::configPath());
        PlayerPrefs::Reload();
        if (options.balls) {
            ProgressData record;
            record.BallsCount = *options.balls;
            SaveGame::Save(GameProgress::SaveIdentifier, record, true);
        }
    }
    std::string error;
    game.page = WebPage::Open("#canvas", options.fontPath, error);
    if (!game.page) {
        game.failure = error;
        volley_page_failed(error.c_str());
        return;
    }
    InputBackend* input = nullptr;
    if (replay) {
        game.playback->Begin();
        volley_page_fit_canvas(Screen::width(), Screen::height());
        input = game.playback->input();
    } else {
        // Seeded always, from the page's seed or afresh, so that the recording replays the game.
        const std::uint64_t seed = options.seed.value_or(FreshSeed());
        SeedAllRandomSources(seed);
        StartRecording(game, seed);
    }
    game.audio = WebAudioOutput::Open(Application::dataPath());
    if (game.audio) {
        AudioOutput::Install(game.audio);
    }
    Haptics::Install(std::make_shared<WebHapticsDevice>());
    InstallUrlLauncher();
    FxStats::Reset();
    game.pointer = std::make_unique<VirtualPointer>(game.page.get());
    game.play = std::make_unique<PointerPlay>(*game.pointer);
    if (!replay) {
        input = game.recorder ? game.recorder->Wrap(game.pointer.get()) : game.pointer.get();
        game.page->SetKeyHandler([&game](PlayIntent intent) {
            // Esc as in the desktop window: it pauses the play, and on a panel it goes back (closes the
            // settings, resumes from the pause panel).
            if (intent.kind == PlayIntent::Kind::Pause && game.engine && game.engine->HasScene() &&
                PanelShown(game.engine->scene())) {
                intent.kind = PlayIntent::Kind::Back;
            }
            game.play->Queue(intent);
        });
    }
    game.engine = CreateEngine(
        [scene = options.scene,
         overrides = replay ? game.playback->sceneOverrides() : options.fieldOverrides] {
            return LoadSceneWithOverrides(scene, overrides);
        },
        EngineBackends{input, &game.page->renderer()});
    try {
        game.engine->Start();
    } catch (const std::exception& failure) {
        game.failure = failure.what();
        volley_page_failed(game.failure.c_str());
        game.engine.reset();
        return;
    }
    game.stats = std::make_unique<RunStats>();
    if (replay) {
        // A hidden page only waits: a pause would be a change the recorded game never had.
        game.lastFrame = emscripten_get_now();
        return;
    }
    game.page->SetPauseObserver([&game](bool paused) {
        if (game.recorder) {
            game.recorder->Action(
                ControlAction{paused ? ControlAction::Kind::Pause : ControlAction::Kind::Resume});
        }
    });
    game.page->Attach(game.engine.get(), [&game] {
        if (game.audio) {
            game.audio->SetSuspended(true);
        }
        if (game.recorder) {
            game.recorder->Flush();
        }
        PersistentStorage::Flush();
    });
    // The saved record is that of the last completed round: a reload goes on from there.
    game.page->SetGraphicsLostHandler(
        [](const std::string& reason) { volley_page_graphics_lost(reason.c_str()); },
        GraphicsPatienceSeconds);
    game.page->TakeFocus();  // the keys play at once, without a click first
    game.lastFrame = emscripten_get_now();
}

// Another tab plays now: what the pause saves is written out, and from then on this page neither
// plays nor writes the browser's storage (which is the other tab's).
void StopHere() {
    WebGame& game = Game();
    if (game.stopped) {
        return;
    }
    game.stopped = true;
    if (game.page) {
        game.page->Attach(nullptr, nullptr);
        game.page->SetKeyHandler(nullptr);
    }
    if (game.engine) {
        game.engine->SetPaused(true);
    }
    if (game.audio) {
        game.audio->SetSuspended(true);
    }
    game.recorder.reset();  // its end is written before the storage closes
    PersistentStorage::Close();
    emscripten_cancel_main_loop();
}

// One recorded frame of a shared recording; at its end the page is told and the frames stop.
void ReplayFrame(WebGame& game) {
    std::ostringstream err;
    if (game.replayedFrames >= game.playback->frameCount() ||
        !game.playback->BeforeFrame(*game.engine, err)) {
        if (!err.str().empty()) {
            Debug::LogWarning(err.str());
        }
        emscripten_cancel_main_loop();
        volley_page_replay_ended();
        return;
    }
    volley_page_fit_canvas(Screen::width(), Screen::height());  // the recorded screen may have changed
    game.engine->Step(game.playback->FrameSeconds());
    game.stats->AfterFrame(*game.engine);
    game.playback->AfterFrame();
    ++game.replayedFrames;
    if (!game.announced) {
        game.announced = true;
        volley_page_started();
    }
}

void Frame() {
    WebGame& game = Game();
    if (volley_page_taken_over() != 0) {
        StopHere();
    }
    if (!game.failure.empty() || game.stopped) {
        return;
    }
    if (!game.engine) {
        if (game.options.replayFile || PersistentStorage::ready()) {
            if (PersistentStorage::failed()) {
                Debug::LogWarning("The browser keeps no data for this page: the game will not be saved");
            }
            try {
                StartEngine(game);
            } catch (const std::exception& failure) {
                // Whatever keeps the game from starting (a storage that refuses its folders, a scene that
                // cannot be read) is told on the page; the page stays up.
                game.engine.reset();
                game.failure = failure.what();
                volley_page_failed(game.failure.c_str());
            }
        }
        return;
    }
    const double now = emscripten_get_now();
    const double seconds = std::min(MaxFrameSeconds, std::max(0.0, (now - game.lastFrame) / 1000.0));
    game.lastFrame = now;
    if (game.audio) {
        game.audio->SetSuspended(game.page->hidden());
    }
    game.page->CheckLostContext();
    if (game.page->hidden() || game.page->contextLost()) {
        // Browsers give a hidden page few or no frames, and a page without its context cannot draw:
        // the game stays paused until both are back.
        return;
    }
    if (game.playback) {
        ReplayFrame(game);
        return;
    }
    game.page->BeforeFrame();
    if (game.engine->HasScene()) {
        game.play->BeforeFrame(game.engine->scene());
    }
    if (game.recorder) {
        game.recorder->Frame(seconds);
    }
    game.engine->Step(seconds);
    game.stats->AfterFrame(*game.engine);
    if (game.recorder) {
        game.recorder->EndFrame(*game.stats);
        if (game.recorder->chunksWritten() != game.syncedChunks) {
            game.syncedChunks = game.recorder->chunksWritten();
            PersistentStorage::MarkDirty();
        }
    }
    PersistentStorage::SyncIfDirty();
    if (!game.announced) {
        // The scene takes up the saved game in its first step: until then the page would show (and
        // report) a field that is not the player's.
        game.announced = true;
        volley_page_started();
    }
}

std::string ControlJson(const std::string& name) {
    WebGame& game = Game();
    nlohmann::json result = {{"found", false}};
    if (!game.engine || !game.page) {
        return result.dump();
    }
    GameObject* object = UiDriver::FindByName(game.engine->scene(), name);
    RectTransform* rect = object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr) {
        return result.dump();
    }
    const Rect screen = rect->ScreenRect();
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    const CanvasMetrics& metrics = game.page->metrics();
    metrics.ToCss(Vector2(screen.x, screen.yMax()), left, top);
    metrics.ToCss(Vector2(screen.xMax(), screen.y), right, bottom);
    result = {{"found", true},
              {"active", object->activeInHierarchy()},
              {"x", (left + right) / 2.0},
              {"y", (top + bottom) / 2.0},
              {"width", right - left},
              {"height", bottom - top}};
    return result.dump();
}

}  // namespace

void ReadPageParameters(WebGameOptions& options) {
    char query[2048] = {};
    std::string text = volley_page_query(query, sizeof query) != 0 ? query : "";
    if (!text.empty() && text[0] == '?') {
        text.erase(0, 1);
    }
    std::istringstream pairs(text);
    std::string pair;
    while (std::getline(pairs, pair, '&')) {
        const auto equals = pair.find('=');
        const std::string key = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
        try {
            if (key == "seed") {
                options.seed = std::stoull(value);
            } else if (key == "balls") {
                options.balls = std::max(1, std::stoi(value));
            } else if (key == "set") {
                options.fieldOverrides.push_back(ParsePageSceneOverride(value));
            }
        } catch (const SceneOverrideError& error) {
            Debug::LogWarning(std::string(error.what()) + "; ignored");
        } catch (const std::exception&) {
            Debug::LogWarning("Page parameter " + key + "=" + value + " is not understood; ignored");
        }
    }
    if (volley_page_replay("/shared-replay.vrec") != 0) {
        options.replayFile = "/shared-replay.vrec";
    }
    // A game changed by the address is not the player's: it keeps its data apart, so that opening such
    // an address never overwrites the player's save or settings.
    if (options.balls || !options.fieldOverrides.empty()) {
        options.storageFolder += "-trial";
    }
}

void StartWebGame(const WebGameOptions& options) {
    Game().options = options;
    if (!options.replayFile) {
        PersistentStorage::Mount(options.storageFolder);
    }
    emscripten_set_main_loop(Frame, 0, false);
}

namespace {

// The recording of the game under way, ready to share; empty when there is none.
const std::string& SharedRecording() {
    WebGame& game = Game();
    game.shared.clear();
    if (!game.recorder) {
        return game.shared;
    }
    game.recorder->Flush();
    const RegularFileRead file = ReadRegularFile(game.recorder->path(), MaxRecordingBytes);
    try {
        if (file.bytes) {
            game.shared = ShareableRecording(*file.bytes);
        }
    } catch (const RecordingError& error) {
        Debug::LogWarning(std::string("The recording cannot be shared: ") + error.what());
    }
    return game.shared;
}

// Share is offered on the pause panel and the game-over view of a recorded game.
bool ShareOffered() {
    WebGame& game = Game();
    if (!game.recorder || !game.engine || !game.engine->HasScene() || game.stopped) {
        return false;
    }
    const GameView view = GameView::Of(game.engine->scene());
    return view.PausePanelVisible() || view.GameOverVisible();
}

}  // namespace

}  // namespace volley::web

// The page's view of the game, for its tests: the runner's report, and where a control is on the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* volley_report() {
    static std::string text;
    volley::web::WebGame& game = volley::web::Game();
    if (!game.engine || !game.stats) {
        text = nlohmann::json{{"started", false}, {"failure", game.failure}}.dump();
    } else {
        text = volley::BuildReport(*game.engine, *game.stats).dump();
    }
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* volley_control(const char* name) {
    static std::string text;
    text = volley::web::ControlJson(name != nullptr ? name : "");
    return text.c_str();
}

// The page's tab owner calls it when another tab takes the game over.
EMSCRIPTEN_KEEPALIVE void volley_stop_here() {
    volley::web::StopHere();
}

// The page's Share: the bytes of the recording to share (their count in volley_shared_size), and
// whether to offer it now.
EMSCRIPTEN_KEEPALIVE const char* volley_shared_recording() {
    return volley::web::SharedRecording().data();
}

EMSCRIPTEN_KEEPALIVE int volley_shared_size() {
    return static_cast<int>(volley::web::Game().shared.size());
}

EMSCRIPTEN_KEEPALIVE int volley_share_offered() {
    return volley::web::ShareOffered() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int volley_stored_syncs() {
    return volley::web::PersistentStorage::syncsDone();
}
}
