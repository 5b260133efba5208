#pragma once
// The back end that passes every call on to the platform's analytics service client, values as text.
// It has no state; the client it reaches is the one installed at the time of the call.
#include "analytics/i_analytics.h"

namespace volley {

class Analytics_Service : public IAnalytics {
  public:
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& property, const AnalyticsValue& value) override;
    void SetUserProperty(const std::string& property, const AnalyticsValue& value) override;
};

}  // namespace volley
