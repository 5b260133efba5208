/*
 * Owns a scene's objects, templates and services, and takes components through creation, enabling,
 * start, per-frame callbacks and destruction. Every change of activation ends in Refresh, which
 * compares what a component should be with its live flag and calls Enable or Disable on a
 * difference. Enabling puts the component on the callback lists and queues its start; the frame
 * phases then drain that queue and walk the lists. Before Begin, objects are only assembled, and
 * their callbacks wait for it. Callback code may create, clone or toggle objects in the middle of
 * a loop, so loops run by index and removals leave holes that EndFrame closes.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/fetch_ahead.h"
#include "platform/scene/guarded_call.h"
#include "platform/scene/time.h"

namespace volley {

// Uses the stopped clock until an engine attaches, so the clock pointer is never null.
Scene::Scene() : _clock(&GameClock::Stopped()) {
    // Process-wide on purpose: a serial names one scene among all of the process's engines.
    static std::atomic<std::uint64_t> scenes{0};
    // Relaxed order is enough because only the uniqueness of the number matters, not its order
    // with other memory. The first scene gets 1.
    _serial = scenes.fetch_add(1, std::memory_order_relaxed) + 1;
    _routines.SetClock(*_clock);
}

// Attaching the same engine again is allowed. The routines hold their own clock pointer, so it has
// to change together with the scene's.
void Scene::AttachEngine(Engine& engine) {
    VOLLEY_ASSERT(_engine == nullptr || _engine == &engine, "a scene belongs to one engine");
    _engine = &engine;
    _clock = &engine.clock();
    _routines.SetClock(*_clock);
}

// The service must not be null. The slot table grows as needed, with empty slots for types that
// have no service here.
void Scene::PlaceService(std::size_t slot, std::unique_ptr<SceneService> service) {
    service->_owner = this;
    if (slot >= _serviceSlots.size()) {
        _serviceSlots.resize(slot + 1, nullptr);
    }
    if (SceneService* previous = _serviceSlots[slot]) {
        // Leaves the call order before its owner destroys it in the next statement. The
        // replacement then joins the end of the order, not the old service's position.
        std::erase(_serviceOrder, previous);
        std::erase_if(_services, [previous](const auto& owned) { return owned.get() == previous; });
    }
    _serviceSlots[slot] = service.get();
    _serviceOrder.push_back(service.get());
    _services.push_back(std::move(service));
}

Scene::~Scene() {
    if (!_unloading) {
        Unload();
    }
}

GameObject* Scene::NewObject(std::string name, GameObject* parent, bool isTemplate) {
    auto object = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = object.get();
    raw->_index = _nextObjectIndex++;
    // A child of a template is itself a template, whatever the caller asked for, so no part of a
    // template tree gets among the live objects.
    raw->_template = isTemplate || (parent != nullptr && parent->_template);
    if (raw->_template) {
        _templateObjects.push_back(std::move(object));
    } else {
        _objects.push_back(std::move(object));
    }
    raw->_parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(raw);
    } else if (!raw->_template) {
        _roots.push_back(raw);
    }
    return raw;
}

// In a scene that has begun, the hierarchy flag is settled here; otherwise Begin settles it for
// everything reachable from the roots.
GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    GameObject* object = NewObject(std::move(name), parent, false);
    if (_begun) {
        std::vector<GameObject*> changed;
        object->RefreshActiveInHierarchy(parent == nullptr || parent->_activeInHierarchy, changed);
    }
    return object;
}

GameObject* Scene::CreateTemplate(std::string name) {
    GameObject* object = NewObject(name, nullptr, true);
    // With a name already in use, the map keeps its first entry: the new object is still created
    // and returned, but a lookup by name finds the earlier one.
    _templates.emplace(std::move(name), object);
    return object;
}

// Copies parents before children and records each original with its copy in the map. Fields that
// refer into the source tree still point at the originals when this returns; Clone redirects them.
GameObject* Scene::CopyTree(const GameObject& source, GameObject* parent, CloneMap& map) {
    GameObject* copy = NewObject(source._name, parent, false);
    copy->_activeSelf = source._activeSelf;
    copy->_layer = source._layer;
    copy->_localPosition = source._localPosition;
    copy->_localEuler = source._localEuler;
    copy->_localScale = source._localScale;
    copy->_unturned = source._unturned;
    copy->_unscaled = source._unscaled;
    map.objects[&source] = copy;
    for (const auto& component : source._components) {
        const ComponentType* type = component->type();
        VOLLEY_ASSERT(type != nullptr,
                      "cannot clone " + component->Describe() + ": its type is not registered");
        std::unique_ptr<Component> duplicate = type->copy(*component);
        VOLLEY_ASSERT(duplicate != nullptr, "cannot clone " + component->Describe() + ": it is not copyable");
        duplicate->_gameObject = copy;
        map.components[component.get()] = duplicate.get();
        copy->_components.push_back(std::move(duplicate));
        copy->_lookups = {};
        copy->NoteContactHandler(copy->_components.back().get());
    }
    for (const GameObject* child : source._children) {
        CopyTree(*child, copy, map);
    }
    return copy;
}

// Works in a fixed order: copy the whole tree, redirect references, settle activation, then run
// callbacks. A field may refer to a part copied later, so redirecting has to wait for the complete
// map, and Awake must already see the clone's own parts.
GameObject* Scene::Clone(const GameObject& source, GameObject* parent, std::optional<bool> active) {
    VOLLEY_ASSERT(parent == nullptr || !parent->_template,
                  "cannot clone into the template " + parent->Path());
    CloneMap map;
    GameObject* root = CopyTree(source, parent, map);
    // Only the root's flag can be overridden; the descendants keep those of their originals.
    root->_activeSelf = active.value_or(source._activeSelf);
    for (auto& [original, copy] : map.components) {
        if (copy->type() == nullptr) {
            continue;
        }
        for (const FieldInfo& field : copy->type()->fields) {
            if (field.remap) {
                field.remap(*copy, map);
            }
        }
    }
    std::vector<GameObject*> changed;
    root->RefreshActiveInHierarchy(parent == nullptr || parent->_activeInHierarchy, changed);
    // Before Begin the clone is only built, and Begin wakes it with the other objects.
    if (_begun) {
        std::vector<GameObject*> tree;
        // The tree is listed before any callback runs, so objects that callbacks add below it do
        // not disturb the walk.
        CollectTree(*root, tree);
        for (GameObject* object : tree) {
            for (std::size_t i = 0; i < object->_components.size(); ++i) {
                Component& component = *object->_components[i];
                Awake(component);
                Refresh(component);
            }
        }
    }
    return root;
}

void Scene::CollectTree(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (GameObject* child : root._children) {
        CollectTree(*child, out);
    }
}

// For "template:Ball/Skin" the template is "Ball" and "Skin" is searched below it; for "/A/B" the
// root is "A" and the rest is "B". Other forms of path give nullptr.
GameObject* Scene::Find(std::string_view path) const {
    constexpr std::string_view templatePrefix = "template:";
    if (path.starts_with(templatePrefix)) {
        path.remove_prefix(templatePrefix.size());
        const std::size_t slash = path.find('/');
        GameObject* root = FindTemplate(path.substr(0, slash));
        if (root == nullptr || slash == std::string_view::npos) {
            return root;
        }
        return root->Find(path.substr(slash + 1));
    }
    if (!path.starts_with('/')) {
        return nullptr;
    }
    path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // The first root with the name decides: when the rest of the path is not found below it, later
    // roots of the same name are not tried.
    for (GameObject* root : _roots) {
        if (root->_name == rootName) {
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

GameObject* Scene::FindTemplate(std::string_view name) const {
    auto it = _templates.find(std::string(name));
    return it == _templates.end() ? nullptr : it->second;
}

// Stops at the first fault. If the reporter returns instead of throwing, SceneLoadError is thrown
// all the same. The flag is set only after every component has passed, so a failed scene is
// checked again on the next call.
void Scene::Validate(const FaultReporter& onFault) {
    if (_validated) {
        return;
    }
    for (const auto* list : {&_templateObjects, &_objects}) {
        for (const auto& object : *list) {
            for (const auto& component : object->_components) {
                try {
                    component->Validate();
                } catch (const ComponentFault& fault) {
                    if (onFault) {
                        onFault(*component, fault);
                    }
                    throw SceneLoadError(component->Describe() +
                                         (fault.field.empty() ? "" : ", field " + fault.field) + ": " +
                                         fault.what());
                }
            }
        }
    }
    _validated = true;
}

void Scene::Begin() {
    if (_begun) {
        return;
    }
    Validate();
    // Set before any callback, so that a clone made in an Awake wakes its own components. A failed
    // validation above leaves the scene not begun.
    _begun = true;
    std::vector<GameObject*> changed;
    // All hierarchy flags are settled before the first Awake, so a callback sees the right
    // activation of objects later in the order too.
    for (GameObject* root : _roots) {
        root->RefreshActiveInHierarchy(true, changed);
    }
    // Components created during this loop (clones made in Awake) are created by the clone itself.
    const std::size_t count = _objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The plain pointer stays good when callbacks create objects, since growth of the list
        // moves only the owning pointers.
        GameObject* object = _objects[i].get();
        for (std::size_t c = 0; c < object->_components.size(); ++c) {
            Component& component = *object->_components[c];
            Awake(component);
            Refresh(component);
        }
    }
}

// Runs at most once per component, even if the callback throws or leads back here, because the
// flag is set first. Activity is not checked, so components of inactive objects are created too.
void Scene::Awake(Component& component) {
    if (component._awake || component._destroyed) {
        return;
    }
    component._awake = true;
    GuardedCall(component, [&] { component.Awake(); });
}

// Does nothing when the state already fits, so callers may repeat it freely. A component is live
// only when it is awake, enabled, not destroyed and on an object active in the hierarchy.
void Scene::Refresh(Component& component) {
    const bool should = !_unloading && component._awake && !component._destroyed && component._enabled &&
                        component._gameObject->_activeInHierarchy;
    if (should && !component._live) {
        Enable(component);
    } else if (!should && component._live) {
        Disable(component);
    }
}

// All bookkeeping is done before OnEnable, so a callback that switches the component off again
// finds a complete state to undo.
void Scene::Enable(Component& component) {
    component._live = true;
    for (int list = 0; list < 3; ++list) {
        // Bit n stands for list n: a mask of 5, binary 101, joins lists 0 and 2.
        if (component._callbacks & (1 << list)) {
            AddToList(component, list);
        }
    }
    // The queued flag survives a Disable, so a component switched off and on before its start is
    // still queued only once.
    if (!component._started && !component._startQueued) {
        component._startQueued = true;
        _pendingStarts.push_back(&component);
    }
    GuardedCall(component, [&] { component.OnEnable(); });
}

// A queued start is left in the queue; RunPendingStarts skips it if the component is still not
// live by then.
void Scene::Disable(Component& component) {
    component._live = false;
    for (int list = 0; list < 3; ++list) {
        RemoveFromList(component, list);
    }
    GuardedCall(component, [&] { component.OnDisable(); });
}

void Scene::AddToList(Component& component, int list) {
    if (component._listIndex[list] >= 0) {
        return;
    }
    component._listIndex[list] = static_cast<std::int32_t>(_lists[list].items.size());
    _lists[list].items.push_back(&component);
}

// Leaves a null in place of the component, so the stored indices of the others stay right and a
// loop over the list does not shift. A component enabled again joins at the end.
void Scene::RemoveFromList(Component& component, int list) {
    const std::int32_t index = component._listIndex[list];
    if (index < 0) {
        return;
    }
    _lists[list].items[static_cast<std::size_t>(index)] = nullptr;
    ++_lists[list].holes;
    component._listIndex[list] = -1;
}

void Scene::OnActiveChanged(GameObject& object) {
    if (!_begun || _unloading) {
        return;
    }
    std::vector<GameObject*> changed;
    object.RefreshActiveInHierarchy(object._parent == nullptr || object._parent->_activeInHierarchy, changed);
    if (changed.empty()) {
        // The hierarchy flags did not change, but a cascade that is still running (this call comes from a
        // callback inside it) may not have reached this tree's components yet: bring them up to date now,
        // so that activation takes effect inside the call here too.
        CollectTree(object, changed);
    }
    for (GameObject* affected : changed) {
        for (std::size_t c = 0; c < affected->_components.size(); ++c) {
            Component& component = *affected->_components[c];
            Refresh(component);
            // Only deactivation of the object ends routines; switching off just the component
            // leaves them running. The flag is read afresh for each component because a callback
            // in this loop may have changed it.
            if (!affected->_activeInHierarchy) {
                _routines.StopAll(&component);
            }
        }
    }
}

// Expects the object to have its new parent already. An object without a parent before and after
// moves to the end of the roots.
void Scene::OnParentChanged(GameObject& object, GameObject* previousParent) {
    if (previousParent == nullptr) {
        std::erase(_roots, &object);
    }
    if (object._parent == nullptr) {
        _roots.push_back(&object);
    }
    OnActiveChanged(object);
}

void Scene::OnComponentEnabledChanged(Component& component) {
    if (_begun && !component._gameObject->_template) {
        Refresh(component);
    }
}

void Scene::OnComponentAttached(Component& component) {
    if (!_begun) {
        return;
    }
    Awake(component);
    Refresh(component);
}

int Scene::OpenMovedList() {
    VOLLEY_ASSERT(_movedLists < static_cast<int>(_moved.size()), "a scene has at most 8 moved lists");
    return _movedLists++;
}

void Scene::TakeMovedObjects(int movedList, std::vector<GameObject*>& out) {
    // The walk itself swaps the buffers and clears each object's flag for this list, so nothing is
    // left for the callback to do.
    ForEachMovedObject(movedList, out, [](GameObject&, const GameObject*) {});
}

void Scene::BeginFrame() {
    // Walks by index because a service added by a callback may make the vector reallocate; the new
    // one is then reached in the same pass.
    for (std::size_t i = 0; i < _serviceOrder.size(); ++i) {
        _serviceOrder[i]->BeginFrame();
    }
}

// Starts may enable further components, whose starts go into the emptied queue and run in the next
// turn of the loop, within the same call. A component that is not live here loses its queued flag
// and is queued again when enabled.
void Scene::RunPendingStarts() {
    while (!_pendingStarts.empty()) {
        std::vector<Component*> batch;
        batch.swap(_pendingStarts);
        for (Component* component : batch) {
            component->_startQueued = false;
            if (component->_live && !component->_started) {
                component->_started = true;
                GuardedCall(*component, [&] { component->Start(); });
            }
        }
    }
}

template <void (Component::*Callback)()>
void Scene::RunList(int list) {
    // Components enabled during the loop are called from the next frame on, after their start.
    ForEachFetchingAhead(_lists[list].items, [](Component& component) {
        // A component can be on the list before its start has run, for instance when enabled by an
        // update callback.
        if (component._started) {
            GuardedCall(component, [&] { (component.*Callback)(); });
        }
    });
}

// Services take their step first, so the components' FixedUpdate sees the results of the same
// step.
void Scene::RunFixedUpdate() {
    for (std::size_t i = 0; i < _serviceOrder.size(); ++i) {
        _serviceOrder[i]->FixedStep();
    }
    RunList<&Component::FixedUpdate>(Component::FixedList);
}

void Scene::AfterFixedStep() {
    for (std::size_t i = 0; i < _serviceOrder.size(); ++i) {
        _serviceOrder[i]->AfterFixedStep();
    }
}

void Scene::RunUpdate() {
    RunList<&Component::Update>(Component::UpdateList);
    for (std::size_t i = 0; i < _serviceOrder.size(); ++i) {
        _serviceOrder[i]->FrameStep();
    }
    // A separate loop, so that each AfterUpdate can rely on every service's FrameStep being
    // finished.
    for (std::size_t i = 0; i < _serviceOrder.size(); ++i) {
        _serviceOrder[i]->AfterUpdate();
    }
}

void Scene::RunRoutines() {
    _routines.ResumeDue(_clock->frameCount());
}

void Scene::RunLateUpdate() {
    RunList<&Component::LateUpdate>(Component::LateList);
}

void Scene::EndFrame() {
    for (std::size_t i = 0; i < _serviceOrder.size(); ++i) {
        _serviceOrder[i]->EndFrame();
    }
    // Holes are closed here because the frame's list walks are over and indices may change.
    for (int list = 0; list < 3; ++list) {
        Compact(_lists[list], list);
    }
}

// Keeps the order and updates the stored indices. From A, hole, C the list becomes A, C, and C's
// index goes from 2 to 1; without that, a later removal would clear the wrong place.
void Scene::Compact(CallbackList& list, int listIndex) {
    if (list.holes == 0) {
        return;
    }
    std::size_t write = 0;
    for (Component* component : list.items) {
        if (component != nullptr) {
            component->_listIndex[listIndex] = static_cast<std::int32_t>(write);
            list.items[write++] = component;
        }
    }
    list.items.resize(write);
    list.holes = 0;
}

std::size_t Scene::UpdateCallbackCount() const {
    return _lists[Component::UpdateList].items.size() - _lists[Component::UpdateList].holes;
}

void Scene::SendApplicationPause(bool paused) {
    // The count is taken once, so objects created by the callbacks are not told of this pause.
    const std::size_t count = _objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& component : _objects[i]->_components) {
            if (component->_live) {
                GuardedCall(*component, [&] { component->OnApplicationPause(paused); });
            }
        }
    }
}

void Scene::SendApplicationQuit() {
    const std::size_t count = _objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& component : _objects[i]->_components) {
            if (component->_live) {
                GuardedCall(*component, [&] { component->OnApplicationQuit(); });
            }
        }
    }
}

// Goes through all objects twice, so every live component is disabled before the first OnDestroy,
// and routines end in between while their owners still exist. The flag set first keeps Refresh
// from enabling anything again.
void Scene::Unload() {
    _unloading = true;
    // The size is read on each turn, so objects that callbacks create meanwhile are covered as
    // well.
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        for (const auto& component : _objects[i]->_components) {
            if (component->_live) {
                Disable(*component);
            }
        }
    }
    _routines.Clear();
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        for (const auto& component : _objects[i]->_components) {
            // A component that was never awake gets no OnDestroy, so the two callbacks stay
            // paired.
            if (component->_awake && !component->_destroyed) {
                component->_destroyed = true;
                GuardedCall(*component, [&] { component->OnDestroy(); });
            }
        }
    }
    // These lists hold plain pointers to components and objects and are emptied before the owners
    // below are destroyed.
    for (auto& list : _lists) {
        list.items.clear();
        list.holes = 0;
    }
    _pendingStarts.clear();
    for (auto& list : _moved) {
        list.clear();
    }
    _serviceOrder.clear();
    // With the slots empty, a lookup made while services are being destroyed returns nullptr
    // instead of a dead service. The objects still exist at that point.
    std::fill(_serviceSlots.begin(), _serviceSlots.end(), nullptr);
    while (!_services.empty()) {
        _services.pop_back();  // the newest first: a service may hold one added before it
    }
    _roots.clear();
    _templates.clear();
    _objects.clear();
    _templateObjects.clear();
}

}  // namespace volley
