/*
 * Hands each event or user property to every entry of a list held in a function-local static. The
 * LogEvent overloads only bring their arguments into SendEvent's form, so the rule that a
 * parameter needs a value is checked in one place.
 */
#include "analytics/analytics.h"

#include "analytics/analytics_service.h"
#include "platform/core/assert.h"

namespace volley {

Analytics::BackEnds& Analytics::AnalyticsAll() {
    // Returned by reference, so assigning to the result replaces the list for all later calls.
    static BackEnds _analyticsAll{std::make_shared<Analytics_Service>()};
    return _analyticsAll;
}

void Analytics::LogEvent(const std::string& name) {
    SendEvent(name, std::nullopt, std::nullopt);
}

void Analytics::LogEvent(const std::string& name, const std::optional<std::string>& property,
                         const AnalyticsValue& value) {
    SendEvent(name, property, value);
}

void Analytics::LogEvent(const AnalyticsEvent& analyticsEvent, const AnalyticsValue& value) {
    SendEvent(analyticsEvent.Name(), analyticsEvent.Property(), value);
}

void Analytics::SetUserProperty(const std::string& property, const AnalyticsValue& value) {
    for (const auto& backEnd : AnalyticsAll()) {
        backEnd->SetUserProperty(property, value);
    }
}

void Analytics::SendEvent(const std::string& name, const std::optional<std::string>& property,
                          const std::optional<AnalyticsValue>& value) {
    // Has to hold before the loop, which dereferences value whenever property is set.
    VOLLEY_ASSERT(!property || value, "Analytics event \"" + name + "\" has a parameter name but no value");
    for (const auto& backEnd : AnalyticsAll()) {
        if (property) {
            backEnd->LogEvent(name, *property, *value);
        } else {
            backEnd->LogEvent(name);
        }
    }
}

}  // namespace volley
