#pragma once
// Composes every new line of items at the far edge of the field, clears the field for a new game, lists
// the items on the field for saving and puts saved items back. It owns the five item pools, made when it
// is created, with its own scene object as the parent of every item.
//
// A cell is an index 0 to _cellCount - 1 and its world x is that index. A line lies at the world height
// and depth of _offsetLocalPosition.y and .z; its items take the first places of a shuffled cell order:
// the blocks, then a pickup if the round has one, then a bomb if it has one.
#include <array>
#include <memory>
#include <vector>

#include "game/board/bomb.h"
#include "game/board/cube.h"
#include "game/board/cylinder.h"
#include "game/board/item_data.h"
#include "game/board/pickupable_ball.h"
#include "game/board/triangle.h"
#include "game/pool/pool_base.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class ItemsGenerator : public Component {
  public:
    ItemsGenerator() = default;
    // The generator owns live pools; it is not a template to clone.
    ItemsGenerator(const ItemsGenerator&) = delete;

    void GenerateLine(int round);
    // Deactivates every item of every pool, in the order of _pools, then generates the line of round 1.
    void StartNewGame();
    // The active items, pool by pool in the order of _pools, each pool in the order of making.
    std::vector<Item*> GetActiveItemsList() const;
    // The same into `out` (emptied first), whose storage is kept: for a caller that asks every frame.
    void GetActiveItems(std::vector<Item*>& out) const;
    // Puts one saved item back where it stood; blocks get the saved health. Unknown kinds are skipped.
    void SpawnFromData(const ItemData& data);

    void Validate() const override;
    void Awake() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_cubeTemplate", &ItemsGenerator::_cubeTemplate)
            .Field("_triangleTemplate", &ItemsGenerator::_triangleTemplate)
            .Field("_cylinderTemplate", &ItemsGenerator::_cylinderTemplate)
            .Field("_pickupableBallTemplate", &ItemsGenerator::_pickupableBallTemplate)
            .Field("_bombTemplate", &ItemsGenerator::_bombTemplate)
            .Field("_poolSize", &ItemsGenerator::_poolSize)
            .Field("_offsetLocalPosition", &ItemsGenerator::_offsetLocalPosition)
            .Field("_cellCount", &ItemsGenerator::_cellCount)
            .Field("_triangleSpawnRound", &ItemsGenerator::_triangleSpawnRound)
            .Field("_cylinderSpawnRound", &ItemsGenerator::_cylinderSpawnRound)
            .Field("_pickupableBallSpawnRound", &ItemsGenerator::_pickupableBallSpawnRound)
            .Field("_bombSpawnRound", &ItemsGenerator::_bombSpawnRound);
    }

  private:
    // Pool sizes of the kinds other than the plain block.
    static constexpr int OtherKindPoolSize = 15;

    void CheckSettings();

    Cube* _cubeTemplate = nullptr;
    Triangle* _triangleTemplate = nullptr;
    Cylinder* _cylinderTemplate = nullptr;
    PickupableBall* _pickupableBallTemplate = nullptr;
    Bomb* _bombTemplate = nullptr;
    int _poolSize = 30;
    // Its y and z are the height and depth of every new line; its x is not used.
    Vector3 _offsetLocalPosition{0.0f};
    int _cellCount = 8;
    int _triangleSpawnRound = 3;
    int _cylinderSpawnRound = 3;
    int _pickupableBallSpawnRound = 5;
    int _bombSpawnRound = 3;

    std::unique_ptr<PoolBase<Cube>> _cubePool;
    std::unique_ptr<PoolBase<Triangle>> _trianglePool;
    std::unique_ptr<PoolBase<Cylinder>> _cylinderPool;
    std::unique_ptr<PoolBase<PickupableBall>> _pickupableBallPool;
    std::unique_ptr<PoolBase<Bomb>> _bombPool;
    // Cube, Triangle, Cylinder, PickupableBall, Bomb.
    std::array<IPool*, 5> _pools{};
    // The cell indices; every line shuffles them in place, and the order carries over to the next line.
    std::vector<int> _arrayX;
};

}  // namespace volley
