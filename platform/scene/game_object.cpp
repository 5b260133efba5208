/*
 * Keeps a tree of objects in which local transforms are the source and world matrices are caches
 * worked out when someone asks. Setters write the local value and mark the object and its
 * descendants dirty; a later localToWorld runs RefreshWorld, which first brings the parent's
 * matrix up to date and then clears the marks of the ancestors. Marking also queues watched
 * objects on the scene's moved lists. Changes of parent or active flag and newly attached
 * components are passed to the scene, except for templates, which only record them.
 */
#include "platform/scene/game_object.h"

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/assert.h"
#include "platform/scene/scene.h"

namespace volley {

GameObject::GameObject(Scene* scene, std::string name) : _scene(scene), _name(std::move(name)) {}

GameObject::~GameObject() = default;

// Only the root adds the prefix, so a part of a template shows as one through its root's flag.
std::string GameObject::Path() const {
    if (_parent == nullptr) {
        return (_template ? "template:" : "/") + _name;
    }
    return _parent->Path() + "/" + _name;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    if (_scene != nullptr && !_template) {
        _scene->OnActiveChanged(*this);
    }
}

void GameObject::SetLayer(int layer) {
    _layer = layer;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == _parent) {
        return;
    }
    VOLLEY_ASSERT(
        parent == nullptr || parent->_template == _template,
        "cannot move " + Path() + " under " + parent->Path() + ": scene objects and templates do not mix");
    // Starting at `parent` itself also catches an attempt to put the object under itself. A cycle
    // would make every walk up the parents endless.
    for (const GameObject* ancestor = parent; ancestor != nullptr; ancestor = ancestor->_parent) {
        VOLLEY_ASSERT(ancestor != this,
                      "cannot move " + Path() + " under its own descendant " + parent->Path());
    }
    GameObject* const previous = _parent;
    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    if (parent != nullptr) {
        // The object becomes the last child, so Find prefers an older sibling of the same name.
        parent->_children.push_back(this);
    }
    MarkTransformDirty();
    if (_scene != nullptr && !_template) {
        _scene->OnParentChanged(*this, previous);
    }
}

// Consumes one part per turn: "View/Label" looks for the child "View", then for "Label" below it.
// Empty parts and "." are passed over, so a leading or doubled slash changes nothing. Stepping
// above a root or missing a child gives nullptr, and among children of equal name the first wins.
GameObject* GameObject::Find(std::string_view relativePath) {
    GameObject* current = this;
    while (!relativePath.empty() && current != nullptr) {
        const std::size_t slash = relativePath.find('/');
        const std::string_view part = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            current = current->_parent;
            continue;
        }
        GameObject* next = nullptr;
        for (GameObject* child : current->_children) {
            if (child->_name == part) {
                next = child;
                break;
            }
        }
        current = next;
    }
    return current;
}

void GameObject::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    MarkTransformDirty();
}

void GameObject::SetLocalEulerAngles(const Vector3& degrees) {
    _localEuler = degrees;
    // An exact comparison: 360 degrees counts as turned and takes the general path, though it
    // looks the same.
    _unturned = degrees == Vector3(0.0f);
    MarkTransformDirty();
}

void GameObject::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    _unscaled = scale == Vector3(1.0f);
    MarkTransformDirty();
}

namespace {

// Rotation order z, then x, then y, as Euler angles of this engine are defined.
Quaternion FromEulerDegrees(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    // The rightmost factor acts on a vector first, which gives the order z, x, y.
    return glm::angleAxis(r.y, Vector3(0, 1, 0)) * glm::angleAxis(r.x, Vector3(1, 0, 0)) *
           glm::angleAxis(r.z, Vector3(0, 0, 1));
}

}  // namespace

// Precondition for trusting _translatedOnly of the parent: its matrix must be clean, which the
// localToWorld call on it ensures before the flag is read.
const glm::mat4& GameObject::RefreshWorld() const {
    static_assert(offsetof(GameObject, _translatedOnly) / 64 == 1 && offsetof(GameObject, _scene) / 64 == 1,
                  "what a move and the physics sync read lives in an object's second line");
    if (_unturned && _unscaled) {
        // Moved, not turned or scaled (a ball): the parent's matrix with this position carried through
        // it, as the full product below would give.
        if (_parent != nullptr) {
            const glm::mat4& p = _parent->localToWorld();
            if (!(_translatedOnly && _parent->_translatedOnly)) {
                // Otherwise the first three columns are the identity's in both matrices already (a ball
                // under the launcher, every frame), and the last is written below.
                _world = p;
            }
            // Summed in the order of the matrix product, so that the result is the same to the bit.
            _world[3] = lanes::CarriedThrough(p, _localPosition);
            _translatedOnly = _parent->_translatedOnly;
        } else {
            _world = glm::mat4(1.0f);
            _world[3] = glm::vec4(_localPosition, 1.0f);
            _translatedOnly = true;
        }
        _worldDirty = false;
        // This matrix is clean now, so an ancestor still marked would skip this object at its next
        // move and leave the matrix stale.
        UnmarkAncestors();
        return _world;
    }
    // Scale acts first, then rotation, then translation. With scale 2, yaw 90 and position (5, 0,
    // 0), the local point (1, 0, 0) goes to (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition);
    if (!_unturned) {
        local *= glm::mat4_cast(FromEulerDegrees(_localEuler));
    }
    if (!_unscaled) {
        local = glm::scale(local, _localScale);
    }
    _world = _parent != nullptr ? _parent->localToWorld() * local : local;
    _translatedOnly = false;
    _worldDirty = false;
    UnmarkAncestors();
    return _world;
}

const glm::mat4& GameObject::RefreshWorldInverse() const {
    // localToWorld refreshes a dirty matrix first, so the inverse is taken from the current pose.
    _worldInverse = glm::inverse(localToWorld());
    _worldInverseDirty = false;
    return _worldInverse;
}

void GameObject::SetPosition(const Vector3& worldPosition) {
    SetLocalPosition(LocalPositionFor(worldPosition));
}

void GameObject::SetPositionFollowedInGeneral(const Vector3& worldPosition, int followedList) {
    VOLLEY_ASSERT(followedList >= 0 && followedList < static_cast<int>(_watchers.size()),
                  "no moved list " + std::to_string(followedList));
    _localPosition = LocalPositionFor(worldPosition);
    // List 3 gives the mask 8, which holds back that one list for this object; its children are
    // queued on all lists they are watched for.
    MarkTransformDirty(static_cast<std::uint8_t>(1u << followedList));
    // The caller reads the new world pose back at once, to hand it on.
    RefreshWorld();
}

// Multiplies the local rotations down from the root instead of reading the world matrix, so scale
// has no part in it.
Quaternion GameObject::rotation() const {
    if (_unturned) {  // the common case, and exactly what the product would give
        return _parent != nullptr ? _parent->rotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const Quaternion local = FromEulerDegrees(_localEuler);
    return _parent != nullptr ? _parent->rotation() * local : local;
}

float GameObject::TurnedYawDegrees() const {
    const Quaternion world = rotation();
    if (world == Quaternion(1.0f, 0.0f, 0.0f, 0.0f)) {  // unturned: atan2(0, 1), without the work
        return 0.0f;
    }
    // The yaw is the heading of the turned z axis in the xz plane: a turn of 90 about y gives
    // forward (1, 0, 0), and atan2(1, 0) is 90 degrees. Results lie between -180 and 180.
    const Vector3 forward = world * Vector3(0, 0, 1);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    // A remembered nullptr may be wrong once this component is here, so both kept answers are
    // dropped.
    _lookups = {};
    _components.push_back(std::move(component));
    NoteContactHandler(raw);
    // The scene is told last, when the component already knows its object and can be found through
    // it.
    if (_scene != nullptr && !_template) {
        _scene->OnComponentAttached(*raw);
    }
    return raw;
}

void GameObject::NoteContactHandler(Component* component) {
    if (!component->HandlesCollisionEnter() && !component->HandlesTriggerEnter()) {
        return;
    }
    if (_contactHandler == nullptr) {
        _contactHandler = component;
        return;
    }
    // The vector stays empty for a single handler. With A attached first, B makes it {A, B} and a
    // third handler C is just appended.
    if (_contactHandlers.empty()) {
        _contactHandlers.push_back(_contactHandler);
    }
    _contactHandlers.push_back(component);
}

void GameObject::AddTransformWatcher(int movedList) {
    VOLLEY_ASSERT(movedList >= 0 && movedList < static_cast<int>(_watchers.size()),
                  "no moved list " + std::to_string(movedList) + ": open one with Scene::OpenMovedList");
    ++_watchers[movedList];
    _watchedLists |= static_cast<std::uint8_t>(1u << movedList);
    // The object is now watched for a list it may not be on yet; a marked ancestor would move
    // without reaching it to queue it.
    UnmarkAncestors();
}

void GameObject::RemoveTransformWatcher(int movedList) {
    VOLLEY_ASSERT(
        movedList >= 0 && movedList < static_cast<int>(_watchers.size()) && _watchers[movedList] > 0,
        "RemoveTransformWatcher without a matching AddTransformWatcher on " + Path());
    // Watchers are counted per list, so the bit goes only with the last one.
    if (--_watchers[movedList] == 0) {
        _watchedLists &= static_cast<std::uint8_t>(~(1u << movedList));
    }
}

// The object itself is marked and queued each time; the descendants are visited only if something
// below has left the marked state since the last visit.
void GameObject::MarkTransformDirty(std::uint8_t followed) {
    _worldDirty = true;
    _worldInverseDirty = true;
    QueueOnWatchedLists(followed);
    if (!_subtreeMarked) {
        MarkChildrenDirty();
    }
}

void GameObject::QueueMoved(std::uint8_t lists) {
    if (_scene != nullptr) {
        // The bit is what keeps a second move from queuing the object again.
        _queuedLists |= lists;
        _scene->QueueMoved(*this, lists);
    }
}

void GameObject::MarkChildrenDirty() {
    for (GameObject* child : _children) {
        child->MarkTransformDirty();
    }
    _subtreeMarked = true;
}

// Appends each object whose state flips to `changed`, parents before their children. An object
// switched off by its own flag stays inactive when its parent becomes active, and its subtree is
// not entered.
void GameObject::RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && _activeSelf;
    if (now == _activeInHierarchy) {
        return;  // nothing below can change either
    }
    _activeInHierarchy = now;
    changed.push_back(this);
    for (GameObject* child : _children) {
        child->RefreshActiveInHierarchy(now, changed);
    }
}

}  // namespace volley
