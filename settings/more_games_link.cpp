/*
 * Looks up the button once on waking and keeps the pointer for joining and leaving its click
 * event, so waking must come before the first enabling.
 */
#include "settings/more_games_link.h"

#include "analytics/analytics.h"
#include "platform/core/assert.h"
#include "platform/services/url_opener.h"

namespace volley {

void MoreGamesLink::Validate() const {
    RequireComponent<Button>("Button");
}

void MoreGamesLink::Awake() {
    _toMarket = GetComponent<Button>();
    VOLLEY_ASSERT(_toMarket != nullptr, Describe() + ": the object has no Button");
}

void MoreGamesLink::OnEnable() {
    _toMarket->onClick.Subscribe(this, &MoreGamesLink::OnClickToMarket);
}

void MoreGamesLink::OnDisable() {
    // The same object and method as in OnEnable, since that pair tells which subscription to
    // remove.
    _toMarket->onClick.Unsubscribe(this, &MoreGamesLink::OnClickToMarket);
}

void MoreGamesLink::OnClickToMarket() {
    Application::OpenURL(StoreUrlPrefix + _appID);
    Analytics::LogEvent(EventPrefix + _eventName);
}

}  // namespace volley
