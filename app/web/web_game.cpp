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
#include "app/front_end.h"
#include "app/game_session.h"
#include "app/pointer_play.h"
#include "app/replay/kept_recordings.h"
#include "app/replay/replay_playback.h"
#include "app/replay/run_recorder.h"
#include "app/replay/shared_recording.h"
#include "app/report.h"
#include "app/watch_replay_buttons.h"
#include "game/fx/fx_stats.h"
#include "game/session/game_progress.h"
#include "game/session/progress_data.h"
#include "platform/audio/audio_output.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/virtual_pointer.h"
#include "platform/render/changed_frames_only.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/services/data_directories.h"
#include "platform/services/haptics/haptics.h"
#include "platform/services/preferences.h"
#include "platform/services/read_regular_file.h"
#include "platform/ui/adaptive_rect.h"
#include "platform/ui/quit_control.h"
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

struct WebGame;
WebGame& Game();

// The page as the game session's front end: the page's pointers and keys, its renderer, the browser's
// clock, and a pause while the page is hidden or has lost its graphics.
class WebFrontEnd : public FrontEnd {
  public:
    explicit WebFrontEnd(WebGame& game);

    InputBackend* input() override;
    RenderBackend* render() override;
    void Started(Engine& engine) override;
    bool BeforeFrame(Engine& engine) override;
    bool PlaysThisFrame() const override { return _plays; }
    double FrameSeconds(double /*scripted*/) override { return _seconds; }
    void AfterFrame(Engine& engine) override;
    void SetActionObserver(std::function<void(const ControlAction&)> observer) override {
        _observe = std::move(observer);
    }
    void SetRecorder(RunRecorder* recorder) override { _recorder = recorder; }
    void Tell(const ControlAction& action) {
        if (_observe) {
            _observe(action);
        }
    }
    // The next frame is drawn whatever it shows (the page's tests read the canvas after it).
    void Redraw() { _frames->Invalidate(); }

  private:
    // The buttons that watch the game so far, shown where there is a recording to watch.
    void ShowWatchButtons(Scene& scene);

    WebGame& _game;
    // A frame that shows what the canvas shows already is not drawn: the browser keeps the picture.
    std::unique_ptr<ChangedFramesOnly> _frames;
    double _lastFrame = 0.0;
    double _seconds = 0.0;
    bool _plays = false;
    std::function<void(const ControlAction&)> _observe;
    RunRecorder* _recorder = nullptr;
    int _buttonsShownFor = -1;  // the scene (engine reloads) whose Watch replay buttons are shown
    bool _watchWanted = false;
};

struct WebGame {
    WebGameOptions options;
    std::unique_ptr<WebPage> page;
    // The keys play through a virtual finger after the page's own pointers, as on the desktop.
    std::unique_ptr<VirtualPointer> pointer;
    std::unique_ptr<PointerPlay> play;
    std::shared_ptr<WebAudioOutput> audio;
    std::unique_ptr<WebFrontEnd> frontEnd;
    std::unique_ptr<GameSession> session;
    std::string failure;
    bool stopped = false;    // another tab has taken the game over
    bool announced = false;  // the page has been told that the game shows
    long long syncedChunks = 0;
    std::unique_ptr<ReplayPlayback> playback;  // the page plays a shared recording
    std::string shared;                        // the last recording handed to the page's Share
    std::ostringstream messages;  // what the session says (its start's failure, a replay's progress)
};

WebGame& Game() {
    // One instance for the whole program, made at first use; the callback given to the page can
    // therefore hold a reference to it.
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

// The message always reaches the console; the page's own handler is optional and called only when
// it is a function.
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

// A Watch replay button was pressed in the game: the page opens the replay beside it (a press of the
// pointer has opened it already, within the browser's event; a key's press opens it here).
EM_JS(void, volley_page_watch_replay, (), {
    if (typeof Module.onVolleyWatchReplay === "function") Module.onVolleyWatchReplay();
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

InputBackend* WebFrontEnd::input() {
    return _game.pointer.get();
}

WebFrontEnd::WebFrontEnd(WebGame& game)
    : _game(game), _frames(std::make_unique<ChangedFramesOnly>(game.page->renderer())) {}

RenderBackend* WebFrontEnd::render() {
    return _frames.get();
}

void WebFrontEnd::Started(Engine& engine) {
    WebGame& game = _game;
    _lastFrame = emscripten_get_now();
    if (game.playback) {
        // A replay has no input, and a hidden page only waits: a pause would be a change the recorded
        // game never had.
        volley_page_fit_canvas(Screen::width(), Screen::height());
        return;
    }
    game.page->SetPauseObserver([this](bool paused) {
        Tell(ControlAction{paused ? ControlAction::Kind::Pause : ControlAction::Kind::Resume});
    });
    game.page->Attach(&engine, [&game] {
        if (game.audio) {
            game.audio->SetSuspended(true);
        }
        if (game.session && game.session->recorder()) {
            game.session->recorder()->Flush();
        }
        PersistentStorage::Flush();
    });
    // The saved record is that of the last completed round: a reload goes on from there.
    game.page->SetGraphicsLostHandler(
        [](const std::string& reason) { volley_page_graphics_lost(reason.c_str()); },
        GraphicsPatienceSeconds);
    game.page->TakeFocus();  // the keys play at once, without a click first
    _lastFrame = emscripten_get_now();
}

bool WebFrontEnd::BeforeFrame(Engine& engine) {
    const double now = emscripten_get_now();
    _seconds = std::min(MaxFrameSeconds, std::max(0.0, (now - _lastFrame) / 1000.0));
    _lastFrame = now;
    if (_game.audio) {
        _game.audio->SetSuspended(_game.page->hidden());
    }
    _game.page->CheckLostContext();
    // Browsers give a hidden page few or no frames, and a page without its context cannot draw: the
    // game stays paused until both are back.
    _plays = !_game.page->hidden() && !_game.page->contextLost();
    if (!_plays) {
        _frames->Invalidate();  // a context that comes back has lost the picture
    } else if (_game.playback) {
        volley_page_fit_canvas(Screen::width(), Screen::height());  // the recorded screen may change
    } else {
        _game.page->BeforeFrame();
        if (engine.HasScene()) {
            if (engine.reloads() != _buttonsShownFor) {
                _buttonsShownFor = engine.reloads();
                ShowWatchButtons(engine.scene());
            }
            _game.play->BeforeFrame(engine.scene());
        }
    }
    return true;  // the page never closes the game itself
}

void WebFrontEnd::ShowWatchButtons(Scene& scene) {
    if (_recorder == nullptr) {
        return;
    }
    ShowWatchReplayButtons(scene, [this] { _watchWanted = true; });
    // The page has no Quit: the pause panel's Watch replay takes its place, rather than leaving a gap
    // above itself (or standing beside nothing on a wide screen).
    const GameObject* quit = UiDriver::FindByName(scene, QuitControl::ObjectName);
    GameObject* watch = UiDriver::FindByName(scene, WatchReplayButtons[0]);
    const AdaptiveRect* quitRect = quit != nullptr ? quit->GetComponent<AdaptiveRect>() : nullptr;
    AdaptiveRect* watchRect = watch != nullptr ? watch->GetComponent<AdaptiveRect>() : nullptr;
    if (quitRect != nullptr && watchRect != nullptr && !quit->activeSelf()) {
        watchRect->SetTall(quitRect->tall());
        watchRect->SetWide(quitRect->hasWide() ? quitRect->wide() : quitRect->tall());
    }
}

void WebFrontEnd::AfterFrame(Engine& /*engine*/) {
    if (_watchWanted) {
        _watchWanted = false;
        volley_page_watch_replay();
    }
    if (RunRecorder* recorder = _game.session ? _game.session->recorder() : nullptr) {
        // The recording's chunks are files of the storage too: written out with the save.
        if (recorder->chunksWritten() != _game.syncedChunks) {
            _game.syncedChunks = recorder->chunksWritten();
            PersistentStorage::MarkDirty();
        }
    }
    if (!_game.playback) {
        PersistentStorage::SyncIfDirty();
    }
    if (!_game.announced) {
        // The scene takes up the saved game in its first step: until then the page would show (and
        // report) a field that is not the player's.
        _game.announced = true;
        volley_page_started();
    }
}

// A message the command line would print ("volley: ...\n"), as the page's one sentence.
std::string PageSentence(std::string text) {
    if (text.starts_with("volley: ")) {
        text.erase(0, 8);
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

void Fail(WebGame& game, const std::string& failure) {
    game.failure = failure.empty() ? "the game cannot start" : failure;
    volley_page_failed(game.failure.c_str());
}

void StartSession(WebGame& game) {
    const WebGameOptions& options = game.options;
    RunOptions run;
    run.assetsDir = Application::dataPath();
    run.scene = options.scene;
    run.seed = options.seed;
    run.sceneOverrides = options.fieldOverrides;
    int keep = 0;
    if (options.replayFile) {
        run.replay = options.replayFile;
        run.seed.reset();
        run.sceneOverrides.clear();
        std::ostringstream problem;
        game.playback = ReplayPlayback::Open(run, problem);
        if (!game.playback) {
            Fail(game, PageSentence(problem.str()));
            return;
        }
        Application::SetPersistentDataPath(game.playback->dataDir());
        Application::SetConfigPath(game.playback->configDir());
        PlayerPrefs::Reload();
    } else {
        run.dataDir = options.storageFolder + "/data";
        run.configDir = options.storageFolder + "/config";
        Application::SetPersistentDataPath(*run.dataDir);
        Application::SetConfigPath(*run.configDir);
        std::filesystem::create_directories(*run.dataDir);
        std::filesystem::create_directories(*run.configDir);
        // The page and its renderer read the player's preferences (the session reads them again as it
        // starts).
        PlayerPrefs::Reload();
        // Every game is recorded into the storage as it goes, the newest few kept.
        keep = PlayerPrefs::GetInt(KeptRecordingsKey, DefaultKeptRecordings);
        if (keep > 0) {
            run.record = NextKeptRecording(*run.dataDir);
        }
    }
    if (options.balls && !game.playback) {
        ProgressData record;
        record.BallsCount = *options.balls;
        SaveGame::Save(GameProgress::SaveIdentifier, record, true);
    }
    std::string error;
    game.page = WebPage::Open("#canvas", options.fontPath, error);
    if (!game.page) {
        Fail(game, error);
        return;
    }
    game.audio = WebAudioOutput::Open(Application::dataPath());
    if (game.audio) {
        AudioOutput::Install(game.audio);
    }
    Haptics::Install(std::make_shared<WebHapticsDevice>());
    InstallUrlLauncher();
    game.pointer = std::make_unique<VirtualPointer>(game.page.get());
    game.play = std::make_unique<PointerPlay>(*game.pointer);
    if (!game.playback) {
        game.page->SetKeyHandler([&game](PlayIntent intent) {
            // Esc as in the desktop window: it pauses the play, and on a panel it goes back (closes the
            // settings, resumes from the pause panel).
            if (intent.kind == PlayIntent::Kind::Pause && game.session && game.session->engine().HasScene() &&
                PanelShown(game.session->engine().scene())) {
                intent.kind = PlayIntent::Kind::Back;
            }
            game.play->Queue(intent);
        });
    }
    game.frontEnd = std::make_unique<WebFrontEnd>(game);
    // The session writes to these as long as it runs.
    game.messages.str("");
    game.session = GameSession::Start(run, *game.frontEnd, game.messages, game.messages, game.playback.get());
    if (!game.session) {
        Fail(game, PageSentence(game.messages.str()));
        return;
    }
    if (run.record) {
        PruneKeptRecordings(*run.dataDir, keep);
        PersistentStorage::MarkDirty();
    }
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
    if (game.session) {
        game.session->engine().SetPaused(true);
        if (game.session->recorder()) {
            game.session->recorder()->Finish();  // its end is written before the storage closes
        }
    }
    if (game.audio) {
        game.audio->SetSuspended(true);
    }
    PersistentStorage::Close();
    emscripten_cancel_main_loop();
}

void Frame() {
    WebGame& game = Game();
    if (volley_page_taken_over() != 0) {
        StopHere();
    }
    if (!game.failure.empty() || game.stopped) {
        return;
    }
    if (!game.session) {
        if (game.options.replayFile || PersistentStorage::ready()) {
            if (PersistentStorage::failed()) {
                Debug::LogWarning("The browser keeps no data for this page: the game will not be saved");
            }
            try {
                StartSession(game);
            } catch (const std::exception& failure) {
                // Whatever keeps the game from starting (a storage that refuses its folders, a scene that
                // cannot be read) is told on the page; the page stays up.
                game.session.reset();
                Fail(game, failure.what());
            }
        }
        return;
    }
    if (!game.session->Frame() && game.playback) {
        emscripten_cancel_main_loop();
        volley_page_replay_ended();
    }
}

std::string ControlJson(const std::string& name) {
    WebGame& game = Game();
    nlohmann::json result = {{"found", false}};
    if (!game.session || !game.page) {
        return result.dump();
    }
    GameObject* object = UiDriver::FindByName(game.session->engine().scene(), name);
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
    RunRecorder* recorder = game.session ? game.session->recorder() : nullptr;
    if (recorder == nullptr) {
        return game.shared;
    }
    recorder->Flush();
    const RegularFileRead file = ReadRegularFile(recorder->path(), MaxRecordingBytes);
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
    if (!game.session || !game.session->recorder() || game.stopped || !game.session->engine().HasScene()) {
        return false;
    }
    const GameView view = GameView::Of(game.session->engine().scene());
    return view.PausePanelVisible() || view.GameOverVisible();
}

}  // namespace

}  // namespace volley::web

// The page's view of the game, for its tests: the runner's report, and where a control is on the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* volley_report() {
    static std::string text;
    volley::web::WebGame& game = volley::web::Game();
    if (!game.session) {
        text = nlohmann::json{{"started", false}, {"failure", game.failure}}.dump();
    } else {
        text = volley::BuildReport(game.session->engine(), game.session->stats()).dump();
    }
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* volley_control(const char* name) {
    static std::string text;
    // A null name is searched for as an empty one, since a std::string cannot be made from null.
    // The text has its own static buffer, so a report fetched earlier stays intact.
    text = volley::web::ControlJson(name != nullptr ? name : "");
    return text.c_str();
}

// The page's tab owner calls it when another tab takes the game over.
EMSCRIPTEN_KEEPALIVE void volley_stop_here() {
    volley::web::StopHere();
}

// The next frame is drawn even when it shows what the canvas shows: the canvas keeps no picture to read
// back once a frame is shown, so a test that reads it asks for one first.
EMSCRIPTEN_KEEPALIVE void volley_redraw() {
    if (volley::web::Game().frontEnd) {
        volley::web::Game().frontEnd->Redraw();
    }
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

// Asks the storage directly, so it can be called before the engine exists.
EMSCRIPTEN_KEEPALIVE int volley_stored_syncs() {
    return volley::web::PersistentStorage::syncsDone();
}
}
