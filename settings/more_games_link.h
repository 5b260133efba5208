#pragma once
// Turns the button on its object into a link to another app's page in the app store: a click opens
// "market://details?id=" + _appID, then reports the analytics event "more_games_link_" + _eventName
// without parameters. The identifier is passed on as it stands; the URL is never given to a shell.
// The link reacts only while enabled: it subscribes to the click when enabled and leaves when disabled.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"

namespace volley {

class MoreGamesLink : public Component {
  public:
    static constexpr const char* StoreUrlPrefix = "market://details?id=";
    static constexpr const char* EventPrefix = "more_games_link_";

    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_appID", &MoreGamesLink::_appID).Field("_eventName", &MoreGamesLink::_eventName);
    }

  private:
    void OnClickToMarket();

    std::string _appID;
    std::string _eventName;
    Button* _toMarket = nullptr;
};

}  // namespace volley
