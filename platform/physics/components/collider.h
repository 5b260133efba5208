#pragma once
// Collider components: a shape on a scene object's physics layer, solid or trigger, switchable
// (enabled). Sizes are world units and ignore the object's scale; the collider turns with the object
// about the world y axis only. `center` offsets the shape in the object's local space.
//
// A collider takes part in physics while it is enabled and its object is active in the hierarchy. Its
// rigid body (attachedRigidbody) is the Rigidbody on its own object or the nearest ancestor that has one.
#include <array>

#include "platform/core/math.h"
#include "platform/physics/collider_handle.h"
#include "platform/physics/collider_shape.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"

namespace volley {

class Rigidbody;
class PhysicsScene;

class Collider : public Component {
  public:
    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    Rigidbody* attachedRigidbody() const;
    ColliderHandle handle() const { return _handle; }

    // Pose of the shape in the world now.
    ColliderPose WorldPose() const {
        return ColliderPose{gameObject()->TransformPoint(_center), gameObject()->WorldYawDegrees()};
    }
    virtual ColliderShape Shape() const = 0;

    // A shape that cannot be built (a size of 0) is a fault of the description.
    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("isTrigger", &Collider::_isTrigger).Field("center", &Collider::_center);
    }

  protected:
    Collider() = default;
    Collider(const Collider& other)
        : Component(other), _isTrigger(other._isTrigger), _center(other._center) {}

  private:
    friend class PhysicsScene;
    PhysicsScene* Physics() const;

    bool _isTrigger = false;
    Vector3 _center{0.0f};
    ColliderHandle _handle;
    bool _watching = false;
};

class BoxCollider : public Collider {
  public:
    ColliderShape Shape() const override { return ColliderShape::Box(_size * 0.5f); }
    void SetSize(const Vector3& size) { _size = size; }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Collider::Reflect(type);
        type.Field("size", &BoxCollider::_size);
    }

  private:
    Vector3 _size{1.0f};
};

class SphereCollider : public Collider {
  public:
    ColliderShape Shape() const override { return ColliderShape::Sphere(_radius); }
    float radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Collider::Reflect(type);
        type.Field("radius", &SphereCollider::_radius);
    }

  private:
    float _radius = 0.5f;
};

// A vertical cylinder (axis along y).
class CylinderCollider : public Collider {
  public:
    ColliderShape Shape() const override { return ColliderShape::Cylinder(_radius, _height * 0.5f); }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Collider::Reflect(type);
        type.Field("radius", &CylinderCollider::_radius).Field("height", &CylinderCollider::_height);
    }

  private:
    float _radius = 0.5f;
    float _height = 1.0f;
};

// A vertical triangular prism: a triangle in the local x-z plane, extruded along y.
class PrismCollider : public Collider {
  public:
    ColliderShape Shape() const override {
        return ColliderShape::Prism(_vertices[0], _vertices[1], _vertices[2], _height * 0.5f);
    }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Collider::Reflect(type);
        type.Field("vertices", &PrismCollider::_vertices).Field("height", &PrismCollider::_height);
    }

  private:
    // A right triangle filling the lower-left half of a 0.9 cell: (x, z) pairs.
    std::array<Vector2, 3> _vertices{Vector2(-0.45f, -0.45f), Vector2(0.45f, -0.45f), Vector2(-0.45f, 0.45f)};
    float _height = 1.0f;
};

// Marks an object as a body moved by game code: pairs of colliders report contacts only when at least
// one of them has a rigid body.
class Rigidbody : public Component {};

}  // namespace volley
