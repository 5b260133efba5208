/*
 * Delivers raises to listeners in joining order, and keeps the table of named events that event
 * fields are resolved against. Invoke, RemoveListener and Compact share the depth _raising: while
 * it is above 0 the list may grow at its end but no place moves, and the outermost raise clears
 * out the nulls when it ends. ReadGameEventSection has to run before a field naming one of its
 * events is read, as the field codec looks names up and does not add them.
 */
#include "game/fx/game_event.h"

#include <algorithm>

#include "game/fx/game_event_listener.h"

namespace volley {

void GameEvent::Invoke(const Scene* scene) {
    // By place, up to the end the list had when the raise began: listeners that join during it go after
    // that end, and those that leave become nulls. A raise inside an action walks the same list.
    struct Raise {
        GameEvent& event;
        explicit Raise(GameEvent& e) : event(e) { ++event._raising; }
        // Being a destructor, this also runs when an action throws, so the depth cannot stay
        // raised and keep the nulls from being removed.
        ~Raise() {
            --event._raising;
            event.Compact();
        }
        Raise(const Raise&) = delete;
        Raise& operator=(const Raise&) = delete;
    } raise(*this);
    const std::size_t count = _listeners.size();
    // Indexed, since an action that adds a listener may reallocate the vector. If A in A, B, C
    // removes B and adds D, the list becomes A, null, C, D; count stays 3, so C is called and D is
    // not.
    for (std::size_t i = 0; i < count; ++i) {
        GameEventListener* listener = _listeners[i];
        if (listener != nullptr && (scene == nullptr || listener->scene() == scene)) {
            listener->InvokeEvent();
        }
    }
}

void GameEvent::AddListener(GameEventListener* listener) {
    // A listener that leaves and rejoins during a raise gets a new place at the end, which that
    // raise does not reach.
    if (listener != nullptr && !HasListener(listener)) {
        _listeners.push_back(listener);
    }
}

void GameEvent::RemoveListener(GameEventListener* listener) {
    if (listener == nullptr) {
        return;
    }
    if (_raising > 0) {
        std::replace(_listeners.begin(), _listeners.end(), listener,
                     static_cast<GameEventListener*>(nullptr));
    } else {
        std::erase(_listeners, listener);
    }
}

bool GameEvent::HasListener(const GameEventListener* listener) const {
    // Without the null test, a null argument would match a place vacated during a raise.
    return listener != nullptr &&
           std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

std::size_t GameEvent::ListenerCount() const {
    return _listeners.size() -
           static_cast<std::size_t>(std::count(_listeners.begin(), _listeners.end(), nullptr));
}

void GameEvent::Compact() {
    // A nested raise ends with the depth still at 1 or more and leaves the places alone for the
    // outer walk.
    if (_raising == 0) {
        std::erase(_listeners, nullptr);
    }
}

GameEventLibrary& GameEventLibrary::Instance() {
    static GameEventLibrary library;
    return library;
}

GameEvent* GameEventLibrary::Add(const std::string& name) {
    auto& slot = _events[name];
    if (!slot) {
        // Held by unique_ptr, so pointers handed out stay valid when the map rehashes.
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
    // All names are checked before the first is added, so a bad entry throws with the library
    // unchanged.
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
