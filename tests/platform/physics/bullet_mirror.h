/*
 * Turns shapes and poses into Bullet collision objects and answers closest-hit casts against them.
 * Add builds the shape and object, registers them with the world and keeps them alive; SphereCast
 * and Raycast then query that world and convert Bullet's hit fraction into a distance. A hit names
 * its collider by the order of the Add calls, so a caller has to add colliders in the same order
 * as on its own side to compare the two. A cast sees just the colliders added before it, and poses
 * stay as they were added.
 */
#pragma once
// The same colliders in a Bullet collision world, as the reference our casts are compared with (tests)
// and raced against (bench). Bullet is never linked into the game.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/collider_shape.h"

namespace volley::testing {

// Filled for hits only, since a miss is an empty optional. The distance is in world units along
// the normalized direction.
struct ReferenceHit {
    float distance = 0.0f;
    Vector3 normal{0.0f};
    int index = -1;  // order in which the collider was added to the mirror
};

class BulletMirror {
  public:
    BulletMirror() : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_configuration) {}

    ~BulletMirror() {
        // The world holds raw pointers to the objects, and its destructor still visits those
        // registered. As _objects is declared after _world it is destroyed first, so the objects
        // must be taken out here.
        for (const auto& object : _objects) {
            _world.removeCollisionObject(object.get());
        }
    }

    // The world points at the members beside it and at the objects owned here, which a copy could
    // not share.
    BulletMirror(const BulletMirror&) = delete;
    BulletMirror& operator=(const BulletMirror&) = delete;

    // Margins are 0 so that Bullet's shapes are the exact shapes, except the sphere, which Bullet models
    // as a point with its radius as margin.
    void Add(const ColliderShape& shape, const ColliderPose& pose) {
        std::unique_ptr<btCollisionShape> made;
        switch (shape.type) {
            case ShapeType::Box:
                made = std::make_unique<btBoxShape>(
                    btVector3(shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z));
                made->setMargin(0.0f);
                break;
            case ShapeType::Cylinder:
                // Bullet's cylinder takes half extents with its axis along y, so the radius goes
                // in x and z and the half height in y.
                made = std::make_unique<btCylinderShape>(
                    btVector3(shape.radius, shape.halfHeight, shape.radius));
                made->setMargin(0.0f);
                break;
            case ShapeType::Sphere:
                made = std::make_unique<btSphereShape>(shape.radius);
                break;
            case ShapeType::Prism: {
                auto hull = std::make_unique<btConvexHullShape>();
                // The triangle lies in the xz plane, its second coordinate becoming z, and is
                // repeated at both heights. With half height 0.5 the corner (0.5, -0.5) gives
                // (0.5, -0.5, -0.5) and (0.5, 0.5, -0.5).
                for (const float y : {-shape.halfHeight, shape.halfHeight}) {
                    for (const Vector2& v : shape.triangle) {
                        hull->addPoint(btVector3(v.x, y, v.y), false);
                    }
                }
                // The points were added with false, which puts off updating the bounds, so they
                // are computed once here. Without this the hull would keep outdated bounds.
                hull->recalcLocalAabb();
                hull->setMargin(0.0f);
                made = std::move(hull);
                break;
            }
        }
        auto object = std::make_unique<btCollisionObject>();
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(pose.position.x, pose.position.y, pose.position.z));
        // Yaw turns about +y and Bullet wants radians: 90 degrees becomes about 1.571.
        transform.setRotation(btQuaternion(btVector3(0, 1, 0), pose.yawDegrees * SIMD_PI / 180.0f));
        object->setWorldTransform(transform);
        object->setCollisionShape(made.get());
        // Read before the object is pushed below, so the first collider gets 0, the second 1 and
        // so on.
        object->setUserIndex(static_cast<int>(_objects.size()));
        // Registering computes the object's bounds from its transform and shape, so both have to
        // be set by now.
        _world.addCollisionObject(object.get());
        // Moving the unique_ptrs leaves the shape and object where they are, so the raw pointers
        // Bullet holds stay valid, also when the vectors grow.
        _shapes.push_back(std::move(made));
        _objects.push_back(std::move(object));
    }

    std::optional<ReferenceHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                           float maxDistance) {
        // The sphere is kept between casts and rebuilt only when the radius changes, which spares
        // an allocation per cast.
        if (!_caster || _caster->getRadius() != radius) {
            _caster = std::make_unique<btSphereShape>(radius);
        }
        const Vector3 unit = glm::normalize(direction);
        // The path is exactly maxDistance long because the direction is normalized first. That is
        // what makes fraction times maxDistance a distance: 0.25 of 30 is 7.5.
        const Vector3 end = origin + unit * maxDistance;
        btTransform from;
        from.setIdentity();
        from.setOrigin(btVector3(origin.x, origin.y, origin.z));
        btTransform to;
        to.setIdentity();
        to.setOrigin(btVector3(end.x, end.y, end.z));
        btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
        _world.convexSweepTest(_caster.get(), from, to, callback);
        if (!callback.hasHit()) {
            return std::nullopt;
        }
        const btVector3& n = callback.m_hitNormalWorld;
        return ReferenceHit{callback.m_closestHitFraction * maxDistance, Vector3(n.x(), n.y(), n.z()),
                            callback.m_hitCollisionObject->getUserIndex()};
    }

    std::optional<ReferenceHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance) {
        const Vector3 end = origin + glm::normalize(direction) * maxDistance;
        const btVector3 from(origin.x, origin.y, origin.z);
        const btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        _world.rayTest(from, to, callback);
        if (!callback.hasHit()) {
            return std::nullopt;
        }
        const btVector3& n = callback.m_hitNormalWorld;
        return ReferenceHit{callback.m_closestHitFraction * maxDistance, Vector3(n.x(), n.y(), n.z()),
                            callback.m_collisionObject->getUserIndex()};
    }

  private:
    // The declaration order matters: the world is built from the three members above it and must
    // be destroyed before them.
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::unique_ptr<btSphereShape> _caster;
};

}  // namespace volley::testing
