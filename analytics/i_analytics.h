#pragma once
// An analytics back end: where the facade hands every event and user property.
#include <string>

#include "analytics/analytics_value.h"

namespace volley {

class IAnalytics {
  public:
    virtual ~IAnalytics() = default;
    // An event without parameters.
    virtual void LogEvent(const std::string& name) = 0;
    // An event with one parameter named `property` carrying `value`.
    virtual void LogEvent(const std::string& name, const std::string& property,
                          const AnalyticsValue& value) = 0;
    virtual void SetUserProperty(const std::string& property, const AnalyticsValue& value) = 0;
};

}  // namespace volley
