#pragma once
// An event asset: a shared, named object that scene objects signal each other through without code.
// Listeners (GameEventListener) join its set; Invoke runs every listener's response. The assets are
// listed in the scene description's "assets" section "gameEvents" (a list of names) and referenced by
// name; an asset lives for the whole process, its listeners come and go with their scene. A raise from a
// scene reaches the listeners of that scene only: two engines that play the same description in one
// process share the asset, not its raises.
//
// Invoke calls each listener that was in the set when the raise began and is still in it when its turn
// comes, once, in the order they joined. A listener that leaves during the raise (an action disables it,
// or its scene goes away) is skipped, so a raise never reaches a listener that is gone; one that joins
// during the raise hears the next raise, not this one. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/field_codec.h"

namespace volley {

class GameEventListener;
class Scene;

class GameEvent {
  public:
    explicit GameEvent(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }

    // Every listener's response, or with `scene` those of the listeners in that scene.
    void Invoke(const Scene* scene = nullptr);
    // Joining twice and leaving when absent change nothing.
    void AddListener(GameEventListener* listener);
    void RemoveListener(GameEventListener* listener);
    bool HasListener(const GameEventListener* listener) const;
    std::size_t ListenerCount() const;

  private:
    // Removes the places of listeners that left during a raise, once no raise walks the list.
    void Compact();

    std::string _name;
    // In the order they joined. A listener that leaves while a raise walks the list leaves a null in its
    // place, so that the places of the others stay where the raise expects them.
    std::vector<GameEventListener*> _listeners;
    int _raising = 0;
};

class GameEventLibrary {
  public:
    static GameEventLibrary& Instance();

    // The event of that name, made when there is none yet.
    GameEvent* Add(const std::string& name);
    GameEvent* Find(std::string_view name) const;

  private:
    std::unordered_map<std::string, std::unique_ptr<GameEvent>> _events;
};

// Reads the "gameEvents" section: a list of names. Throws FieldError for anything else.
void ReadGameEventSection(const Json& section);

// An event field holds the event's name, or null; an unknown name is an error of the description.
template <>
struct FieldCodec<GameEvent*> {
    static void Read(GameEvent*& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(GameEvent* const& value) { return value ? Json(value->name()) : Json(nullptr); }
};

}  // namespace volley
