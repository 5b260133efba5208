#include "game/fx/game_event.h"

#include <algorithm>

#include "game/fx/game_event_listener.h"

namespace volley {

void GameEvent::Invoke() {
    // A copy: an action may make a listener leave (or join) while the set is walked.
    const std::vector<GameEventListener*> listeners = _listeners;
    for (GameEventListener* listener : listeners) {
        listener->InvokeEvent();
    }
}

void GameEvent::AddListener(GameEventListener* listener) {
    if (listener != nullptr && !HasListener(listener)) {
        _listeners.push_back(listener);
    }
}

void GameEvent::RemoveListener(GameEventListener* listener) {
    std::erase(_listeners, listener);
}

bool GameEvent::HasListener(const GameEventListener* listener) const {
    return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

GameEventLibrary& GameEventLibrary::Instance() {
    static GameEventLibrary library;
    return library;
}

GameEvent* GameEventLibrary::Add(const std::string& name) {
    auto& slot = _events[name];
    if (!slot) {
        slot = std::make_unique<GameEvent>(name);
    }
    return slot.get();
}

GameEvent* GameEventLibrary::Find(std::string_view name) const {
    auto it = _events.find(std::string(name));
    return it == _events.end() ? nullptr : it->second.get();
}

void ReadGameEventSection(const Json& section) {
    if (!section.is_array()) {
        throw FieldError("expected a list of event names");
    }
    for (const Json& name : section) {
        if (!name.is_string() || name.get<std::string>().empty()) {
            throw FieldError("an event name must be non-empty text, found " + name.dump());
        }
    }
    for (const Json& name : section) {
        GameEventLibrary::Instance().Add(name.get<std::string>());
    }
}

void FieldCodec<GameEvent*>::Read(GameEvent*& value, const Json& json, ReferenceResolver&) {
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    if (!json.is_string()) {
        throw FieldError("expected an event name, found " + json.dump());
    }
    const std::string name = json.get<std::string>();
    GameEvent* event = GameEventLibrary::Instance().Find(name);
    if (event == nullptr) {
        throw FieldError("no game event is named \"" + name + "\"");
    }
    value = event;
}

}  // namespace volley
