#pragma once
// For tests only: swaps the facade's back ends (recording back ends, or none at all). Game code never
// includes this; in the game the back ends are the ones built on first use.
#include <utility>

#include "analytics/analytics.h"
#include "analytics/analytics_service.h"

namespace volley {

class AnalyticsTesting {
  public:
    static void SetBackEnds(Analytics::BackEnds backEnds) { Analytics::AnalyticsAll() = std::move(backEnds); }
    // Back to the game's own: one Analytics_Service.
    static void RestoreBackEnds() { SetBackEnds({std::make_shared<Analytics_Service>()}); }
};

}  // namespace volley
