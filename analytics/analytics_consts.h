#pragma once
// The game's analytics vocabulary. One AnalyticsEvent is one event-and-parameter pair, so an event name
// with several parameters ("level_complete", "fail") appears in several constants; one call sends one.
// Constants marked "not sent" belong to the vocabulary though no code sends them yet.
#include <string>

#include "analytics/analytics_event.h"

namespace volley {

struct AnalyticsConsts {
    static inline const std::string Event_MainMenu = "main_menu";  // not sent
    static inline const AnalyticsEvent Event_GameStart{"game_start", "count"};
    static inline const AnalyticsEvent Event_LevelStart{"level_start", "level"};             // not sent
    static inline const AnalyticsEvent Event_LevelCompleteLevel{"level_complete", "level"};  // not sent
    static inline const AnalyticsEvent Event_LevelCompleteTimeSpent{"level_complete",
                                                                    "time_spent"};  // not sent
    static inline const AnalyticsEvent Event_FailLevel{"fail", "level"};            // not sent
    static inline const AnalyticsEvent Event_FailReason{"fail", "reason"};          // not sent
    static inline const AnalyticsEvent Event_FailTimeSpent{"fail", "time_spent"};   // not sent
    static inline const AnalyticsEvent Event_LevelRestart{"restart", "level"};      // not sent

    static inline const std::string User_LastLevel = "last_level";  // not sent
    static inline const std::string User_SessionCount = "session_count";
    static inline const std::string User_CurrentSoftCurrency = "current_soft";  // not sent
    static inline const std::string User_RegistrationDay = "reg_day";
    static inline const std::string User_DaysInGame = "days_in_game";
};

}  // namespace volley
