#include "game/session/game_progress.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "analytics/analytics.h"
#include "analytics/analytics_consts.h"
#include "game/board/along_z_mover.h"
#include "game/board/cube.h"
#include "game/board/items_generator.h"
#include "game/core/game_logic_events.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/physics/collider_shape.h"
#include "platform/services/data_directories.h"
#include "platform/services/date_time.h"
#include "platform/services/deferred_write_notice.h"
#include "platform/services/preferences.h"
#include "platform/services/url_opener.h"
#include "save/save_game.h"

namespace volley {
namespace {

// The first free name of PATH.unreadable, PATH.unreadable.2, PATH.unreadable.3, ...: a record set
// aside at an earlier launch is never overwritten by a later one.
template <class Taken>
std::string FreeAsideName(const std::string& path, Taken taken) {
    std::string aside = path + ".unreadable";
    for (int number = 2; taken(aside); ++number) {
        aside = path + ".unreadable." + std::to_string(number);
    }
    return aside;
}

// Moves an unreadable record out of the way, so that the next save does not overwrite it and the
// player's data can still be recovered by hand. Returns where it went.
std::string KeepAside(const std::string& identifier) {
    const std::string path = SaveGame::ResolvePath(identifier, SaveGame::SavePath());
    if (SaveGame::IOSupported()) {
        const std::string aside = FreeAsideName(path, [](const std::string& name) {
            std::error_code ignored;
            return std::filesystem::symlink_status(name, ignored).type() !=
                   std::filesystem::file_type::not_found;
        });
        std::error_code error;
        std::filesystem::rename(path, aside, error);
        if (error) {
            Debug::LogWarning("Could not keep the unreadable save aside as " + aside + ": " +
                              error.message());
        }
        return aside;
    }
    const std::string aside =
        FreeAsideName(path, [](const std::string& key) { return PlayerPrefs::HasKey(key); });
    PlayerPrefs::SetString(aside, PlayerPrefs::GetString(path));
    PlayerPrefs::DeleteKey(path);
    PlayerPrefs::TrySave();
    return aside;
}

// Whether a saved item stands where the field's physics can take it. Our own writer stores NaN and the
// infinities as they are, and a hand-edited or damaged file can hold anything; such an item is skipped
// (as one of an unknown kind is) so that the rest of the record still loads.
bool IsPlaceable(const Vector3& position) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::fabs(position[axis]) <= kMaxColliderCoordinate)) {  // NaN fails too
            return false;
        }
    }
    return true;
}

// Process-wide, so that a scene reload does not repeat what the player was already told.
DeferredWriteNotice& SaveFailure() {
    static DeferredWriteNotice notice("Progress");
    return notice;
}

std::string SaveFilePath() {
    return SaveGame::ResolvePath(GameProgress::SaveIdentifier, SaveGame::SavePath());
}

}  // namespace

void GameProgress::OnEnable() {
    GameLogicEvents::RoundComplitedEvent.Subscribe(this, &GameProgress::OnRoundComplited);
    Cube::AddingScoreEvent.Subscribe(this, &GameProgress::OnAddingScore);
    AlongZMover::GameOverEvent.Subscribe(this, &GameProgress::OnGameOver);
}

void GameProgress::OnDisable() {
    GameLogicEvents::RoundComplitedEvent.Unsubscribe(this, &GameProgress::OnRoundComplited);
    Cube::AddingScoreEvent.Unsubscribe(this, &GameProgress::OnAddingScore);
    AlongZMover::GameOverEvent.Unsubscribe(this, &GameProgress::OnGameOver);
    SaveFailure().TellFinished(SaveFilePath());  // at quit, after the engine waited for the writes
}

void GameProgress::Start() {
    SendAnalyticsAtStart();
}

void GameProgress::SetScore(int value) {
    _progressData.Score = value;
    ScoreChangedEvent.Raise(value);
}
void GameProgress::SetHighScore(int value) {
    _progressData.HighScore = value;
    HighScoreChangedEvent.Raise(value);
}
void GameProgress::SetRound(int value) {
    _progressData.Round = value;
    RoundChangedEvent.Raise(value);
}
void GameProgress::SetBestRound(int value) {
    _progressData.BestRound = value;
    BestRoundChangedEvent.Raise(value);
}
void GameProgress::SetBallsCount(int value) {
    _progressData.BallsCount = value;
    BallsCountChangedEvent.Raise(value);
}

// The numbers saturate at the largest int rather than wrap: a record can hold any 32-bit value, and a
// wrapped round, ball count, score or launch count would be negative (a round before the first, a
// volley of no balls, a sum of positive hits below zero).
void GameProgress::AddRound() {
    SetRound(math::SaturatingAdd(Round(), 1));
    if (Round() > BestRound()) {
        SetBestRound(Round());
    }
}

void GameProgress::AddBalls(int value) {
    if (value >= 1) {
        SetBallsCount(math::SaturatingAdd(BallsCount(), value));
    }
}

void GameProgress::OnAddingScore(int score) {
    if (score >= 1) {
        SetScore(math::SaturatingAdd(Score(), score));
    }
    if (Score() > HighScore()) {
        SetHighScore(Score());
    }
}

void GameProgress::OnRoundComplited(int /*round*/, int /*ballsCount*/) {
    SetScore(0);
    _progressData.IsGameOver = false;
    Save();
}

void GameProgress::Save() {
    SaveItemData();
    WriteRecord();
}

// A save runs inside the raise of a game event; a disk that cannot take it (full, read-only, a file
// where the folder should be) must not cut that raise short, so the failure ends here. The store keeps
// the previous file whole, and the next save writes the record as it then stands. The flush and the
// rename of a save finish after it returns, on the writer thread: their failure is told at the next save.
void GameProgress::WriteRecord() {
    const std::string path = SaveFilePath();
    SaveFailure().TellFinished(path);
    try {
        SaveGame::Save(SaveIdentifier, _progressData, true);
        SaveFailure().HandedOver();
    } catch (const std::exception& error) {
        SaveFailure().Failed(path, error.what());
    }
}

void GameProgress::SaveItemData() {
    _progressData.ItemData.clear();
    for (Item* item : _generator->GetActiveItemsList()) {
        _progressData.ItemData.push_back(item->GetData());
    }
}

void GameProgress::LoadItemData() {
    int skipped = 0;
    std::string first;
    for (const ItemData& entry : _progressData.ItemData) {
        if (!IsPlaceable(entry.Position)) {
            if (skipped++ == 0) {
                first = fmt::format("({}, {}, {})", entry.Position.x, entry.Position.y, entry.Position.z);
            }
            continue;
        }
        _generator->SpawnFromData(entry);
    }
    if (skipped > 0) {
        Debug::LogWarning(
            fmt::format("{} saved item(s) skipped: a position is not a finite number within {} "
                        "units of the origin (the first at {})",
                        skipped, kMaxColliderCoordinate, first));
    }
}

void GameProgress::OnGameOver() {
    Analytics::LogEvent("game_over", std::string("round"), Round());
    _progressData.ItemData.clear();
    _progressData.IsGameOver = true;
    WriteRecord();
}

void GameProgress::StartNewGame() {
    Analytics::LogEvent("start_new_game", std::string("round"), Round());
    SetHighScore(0);
    SetScore(0);
    SetBallsCount(1);
    SetRound(1);
    _progressData.IsGameOver = true;
    _progressData.ItemData.clear();
    WriteRecord();
}

bool GameProgress::TryLoadSave() {
    // At the scene's load, not in the frame of the first save (a round's end), which would pay for it.
    SaveGame::Encoder().Prepare();
    ProgressData record;
    if (SaveGame::Exists(SaveIdentifier)) {
        std::string problem;
        std::optional<ProgressData> loaded;
        try {
            loaded = SaveGame::Load<ProgressData>(SaveIdentifier, true);
            if (!loaded) {
                problem = "its text is not a progress record";
            }
        } catch (const std::exception& error) {
            problem = error.what();
        }
        if (loaded) {
            record = std::move(*loaded);
        } else {
            const std::string aside = KeepAside(SaveIdentifier);
            Debug::LogWarning("The saved progress cannot be read (" + problem + "); it is kept as " + aside +
                              " and a new game begins.");
        }
    } else {
        record = SaveGame::Load(SaveIdentifier, ProgressData{}, true);
    }
    _progressData = std::move(record);
    LoadItemData();
    SetScore(_progressData.Score);
    SetHighScore(_progressData.HighScore);
    SetRound(_progressData.Round);
    SetBestRound(_progressData.BestRound);
    SetBallsCount(_progressData.BallsCount);
    return SaveGame::Exists(SaveIdentifier);
}

void GameProgress::OnClickRateUs() {
    _progressData.IsRated = true;
    Application::OpenURL("market://details?id=" + Application::identifier());
}

void GameProgress::SendAnalyticsAtStart() {
    const DateTime now = DateTime::UtcNow();
    if (_progressData.RegistrationDay == DateTime::MinValue()) {
        _progressData.RegistrationDay = now;
        Analytics::SetUserProperty(AnalyticsConsts::User_RegistrationDay, now.ToGeneralString());
    }
    const int days = WholeDaysBetween(_progressData.RegistrationDay, now);
    if (days >= 1) {
        Analytics::SetUserProperty(AnalyticsConsts::User_DaysInGame, days);
    }
    _progressData.SessionCount = math::SaturatingAdd(_progressData.SessionCount, 1);
    Analytics::LogEvent(AnalyticsConsts::Event_GameStart, _progressData.SessionCount);
    Analytics::SetUserProperty(AnalyticsConsts::User_SessionCount, _progressData.SessionCount);
}

}  // namespace volley
