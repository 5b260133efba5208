#pragma once
// The saved progress record: the numbers of the game and the items on the field. It is stored whole
// under the identifier "ProgressData@" with encoding on; the field names and their order are the save
// file's format, so keep them. The defaults are those of a game never played.
#include <vector>

#include "game/board/item_data.h"
#include "platform/services/date_time.h"
#include "save/save_fields.h"

namespace volley {

struct ProgressData {
    // Points of the current round.
    int Score = 0;
    // The largest Score reached in any round of the current game.
    int HighScore = 0;
    int Round = 1;
    // The largest Round ever reached; survives new games.
    int BestRound = 1;
    int BallsCount = 1;
    // One entry per active item on the field as of the last full save.
    std::vector<volley::ItemData> ItemData;
    // True when the record holds no game to resume.
    bool IsGameOver = false;
    bool IsRated = false;
    // Launches counted so far.
    int SessionCount = 0;
    // The UTC moment of the first counted launch; the minimum value means not yet set.
    DateTime RegistrationDay = DateTime::MinValue();

    bool operator==(const ProgressData&) const = default;

    static constexpr auto SaveFields() {
        return save::Fields(
            save::Field("Score", &ProgressData::Score), save::Field("HighScore", &ProgressData::HighScore),
            save::Field("Round", &ProgressData::Round), save::Field("BestRound", &ProgressData::BestRound),
            save::Field("BallsCount", &ProgressData::BallsCount),
            save::Field("ItemData", &ProgressData::ItemData),
            save::Field("IsGameOver", &ProgressData::IsGameOver),
            save::Field("IsRated", &ProgressData::IsRated),
            save::Field("SessionCount", &ProgressData::SessionCount),
            save::Field("RegistrationDay", &ProgressData::RegistrationDay));
    }

    // What play itself never produces: a round before the first, a volley of no balls, a best round
    // below the round, a negative sum of points or count of launches, a high score below the score. A
    // damaged or hand-edited save is read with such a value raised to the nearest sound one (the store
    // says which); anything above these is a game that can be played, so none has an upper bound.
    static constexpr auto SaveBounds() {
        return save::Bounds(save::AtLeast(&ProgressData::Score, 0),
                            save::AtLeast(&ProgressData::HighScore, &ProgressData::Score),
                            save::AtLeast(&ProgressData::Round, 1),
                            save::AtLeast(&ProgressData::BestRound, &ProgressData::Round),
                            save::AtLeast(&ProgressData::BallsCount, 1),
                            save::AtLeast(&ProgressData::SessionCount, 0));
    }
};

}  // namespace volley
