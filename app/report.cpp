/*
 * Sums up a run as one JSON object: BuildReport writes the engine's counters, then passes the same
 * object to one helper after another, each adding its own keys. The helpers that take the scene
 * run only when the engine has one, and they leave out the keys of a component they do not find,
 * so a reader must test for a key before using it. Keys keep the order in which they are inserted,
 * so moving a call moves its part of the text.
 */
#include "app/report.h"

#include "app/core/game_view.h"
#include "app/core/run_stats.h"
#include "game/balls/balls_spawner.h"
#include "game/board/item_type.h"
#include "game/board/items_generator.h"
#include "game/fx/fx_stats.h"
#include "game/session/game_progress.h"
#include "game/session/ui_viewer_game.h"
#include "platform/scene/engine.h"
#include "platform/scene/time.h"
#include "platform/services/preferences.h"
#include "platform/ui/text.h"

namespace volley {
namespace {

using ReportJson = nlohmann::ordered_json;

// A type without a name is reported by its number, so a value of 7 that ItemTypeName does not know
// reads "7" instead of an empty string.
std::string ItemTypeText(ItemType type) {
    const std::string_view name = ItemTypeName(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

ReportJson VectorJson(const Vector3& v) {
    // The JSON library turns a list of pairs that each start with a string into an object, not an
    // array.
    return ReportJson{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

void AddProgress(ReportJson& report, Scene& scene) {
    const GameProgress* progress = scene.FindComponent<GameProgress>();
    if (progress == nullptr) {
        return;
    }
    report["round"] = progress->Round();
    report["bestRound"] = progress->BestRound();
    report["ballsCount"] = progress->BallsCount();
    report["score"] = progress->Score();
    report["highScore"] = progress->HighScore();
    report["isGameOver"] = progress->IsGameOver();
}

void AddItems(ReportJson& report, Scene& scene) {
    const ItemsGenerator* generator = scene.FindComponent<ItemsGenerator>();
    if (generator == nullptr) {
        return;
    }
    // Made an array at once, because a default JSON value is null: a field without active items
    // reports [], and the key is missing only when there is no generator.
    ReportJson items = ReportJson::array();
    for (Item* item : generator->GetActiveItemsList()) {
        const ItemData data = item->GetData();
        items.push_back(ReportJson{{"type", ItemTypeText(data.Type)},
                                   {"position", VectorJson(data.Position)},
                                   {"health", data.Health}});
    }
    report["items"] = std::move(items);
}

// A null label reads as an empty string, so the three keys under "hud" are present whenever the
// HUD is.
std::string LabelText(const Text* label) {
    return label != nullptr ? label->text() : std::string();
}

void AddScreens(ReportJson& report, Scene& scene) {
    const GameView view = GameView::Of(scene);
    report["timeScale"] = Time::timeScale();
    if (view.launcher != nullptr) {
        report["launcher"] = VectorJson(view.launcher->gameObject()->position());
        report["ballWaiting"] = view.launcher->currentBall() != nullptr;
        report["ballsInFlight"] = view.BallsInFlight(scene);
    }
    if (view.hud != nullptr) {
        report["hud"] = ReportJson{{"round", LabelText(view.hud->roundText())},
                                   {"bestRound", LabelText(view.hud->bestRoundText())},
                                   {"ballsCount", LabelText(view.hud->ballCountText())}};
    }
    // Outside the null tests above: these two are written for every scene, with or without a
    // launcher or HUD.
    report["gameOverVisible"] = view.GameOverVisible();
    report["pausePanelVisible"] = view.PausePanelVisible();
}

// The player's choices as the preference store holds them; keys never written are left out.
void AddSettings(ReportJson& report) {
    // Starts as an object so that a store with none of these keys reports {} and not null.
    ReportJson settings = ReportJson::object();
    for (const char* key : {"QualityLevel", "SFXVolume", "AdsVolume"}) {
        if (PlayerPrefs::HasKey(key)) {
            settings[key] = PlayerPrefs::GetFloat(key);
        }
    }
    // Read apart from the loop above because it is fetched as an integer, the others as floats.
    if (PlayerPrefs::HasKey("VibroEnabled")) {
        settings["VibroEnabled"] = PlayerPrefs::GetInt("VibroEnabled");
    }
    report["settings"] = std::move(settings);
}

void AddEffects(ReportJson& report) {
    const FxStats& fx = FxStats::Instance();
    report["fx"] = ReportJson{{"hitSounds", fx.hitSounds},
                              {"destroySounds", fx.destroySounds},
                              {"pickupSounds", fx.pickupSounds},
                              {"bombSounds", fx.bombSounds},
                              {"pulses", fx.pulses},
                              {"pulseMilliseconds", fx.pulseMilliseconds}};
}

}  // namespace

nlohmann::ordered_json BuildReport(Engine& engine, const RunStats& stats) {
    ReportJson report;
    report["frames"] = engine.frames();
    report["gameTime"] = Time::time();
    report["physicsSteps"] = engine.physicsSteps();
    if (engine.HasScene()) {
        AddProgress(report, engine.scene());
        AddItems(report, engine.scene());
        AddScreens(report, engine.scene());
    }
    report["roundsCompleted"] = stats.roundsCompleted;
    report["gameOvers"] = stats.gameOvers;
    report["volleys"] = stats.volleys;
    AddSettings(report);
    AddEffects(report);
    return report;
}

}  // namespace volley
