/*
 * Forwards each call to whatever AnalyticsClient::Current() returns, asked anew every time and not
 * kept. Values pass through ToText first, so the int 7 goes out as the text "7".
 */
#include "analytics/analytics_service.h"

#include "platform/services/analytics_client.h"

namespace volley {

void Analytics_Service::LogEvent(const std::string& name) {
    AnalyticsClient::Current().LogEvent(name);
}

void Analytics_Service::LogEvent(const std::string& name, const std::string& property,
                                 const AnalyticsValue& value) {
    AnalyticsClient::Current().LogEvent(name, property, ToText(value));
}

void Analytics_Service::SetUserProperty(const std::string& property, const AnalyticsValue& value) {
    AnalyticsClient::Current().SetUserProperty(property, ToText(value));
}

}  // namespace volley
