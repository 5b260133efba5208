#pragma once
// The one way game code reports analytics: every call is handed, synchronously and in order, to each back
// end of _analyticsAll (in this game exactly one, an Analytics_Service, built on first use). Nothing is
// queued, batched or reported back.
//
// A property given as std::nullopt is absent and the event goes out without parameters (its value is
// dropped); an empty string is a property like any other.
//
// Thread contract: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_event.h"
#include "analytics/analytics_value.h"
#include "analytics/i_analytics.h"

namespace volley {

class Analytics {
  public:
    using BackEnds = std::vector<std::shared_ptr<IAnalytics>>;

    Analytics() = delete;

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::optional<std::string>& property,
                         const AnalyticsValue& value);
    static void LogEvent(const AnalyticsEvent& analyticsEvent, const AnalyticsValue& value);
    static void SetUserProperty(const std::string& property, const AnalyticsValue& value);

  private:
    friend class AnalyticsTesting;

    // The one place where events are fanned out.
    static void SendEvent(const std::string& name, const std::optional<std::string>& property,
                          const std::optional<AnalyticsValue>& value);
    // The back ends, in calling order; fixed after first use (tests swap them through AnalyticsTesting).
    static BackEnds& AnalyticsAll();
};

}  // namespace volley
