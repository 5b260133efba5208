/*
 * Fills the field from five pools, with either a new line for a round or single items from saved
 * records. Awake repairs the settings, then makes the pools and the cell indices, so it must run
 * before anything is spawned. GenerateLine shuffles the indices and hands them out in order, which
 * keeps the items of one line on different cells. Blocks get their health through Init after
 * spawning; pickups and bombs are only spawned. Clearing and listing go through _pools, which
 * points to the same pools without owning them.
 */
#include "game/board/items_generator.h"

#include <numeric>
#include <string>

#include "game/board/random_extensions.h"
#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/saturating.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_fault.h"

namespace volley {
namespace {

// Caps triangles and cylinders only; a plain block keeps its full share. In round 102 with one
// block and a triangle period of 3, the share is 204 and the triangle gets 99.
constexpr int MaxClampedHealth = 99;
// A line uses at most this many cells: five blocks, a pickup and a bomb.
constexpr int CellsPerLineAtMost = 7;
// Upper bounds of the designer's numbers, far above any field the game can show.
constexpr int CellsPerLineAtMostInScene = 256;
constexpr int PoolSizeAtMost = 10000;

// The period must not be 0; CheckSettings replaces spawn periods below 1.
bool IsMultiple(int round, int period) {
    return round % period == 0;
}

}  // namespace

void ItemsGenerator::Validate() const {
    RequireField(_cubeTemplate != nullptr, "_cubeTemplate");
    RequireField(_triangleTemplate != nullptr, "_triangleTemplate");
    RequireField(_cylinderTemplate != nullptr, "_cylinderTemplate");
    RequireField(_pickupableBallTemplate != nullptr, "_pickupableBallTemplate");
    RequireField(_bombTemplate != nullptr, "_bombTemplate");
    // Both are made up front at start; beyond these the game would spend its memory on cells and items
    // no field shows.
    if (_cellCount > CellsPerLineAtMostInScene) {
        throw ComponentFault("_cellCount", "is " + std::to_string(_cellCount) + "; a line holds at most " +
                                               std::to_string(CellsPerLineAtMostInScene) + " cells");
    }
    if (_poolSize > PoolSizeAtMost) {
        throw ComponentFault("_poolSize", "is " + std::to_string(_poolSize) + "; at most " +
                                              std::to_string(PoolSizeAtMost) + " blocks are made up front");
    }
}

void ItemsGenerator::Awake() {
    // Must come first: the pool size and cell count are used below, and a negative count cast to
    // std::size_t would ask for a huge array.
    CheckSettings();

    GameObject* container = gameObject();
    _cubePool = std::make_unique<PoolBase<Cube>>(_cubeTemplate, _poolSize, container);
    _trianglePool = std::make_unique<PoolBase<Triangle>>(_triangleTemplate, OtherKindPoolSize, container);
    _cylinderPool = std::make_unique<PoolBase<Cylinder>>(_cylinderTemplate, OtherKindPoolSize, container);
    _pickupableBallPool =
        std::make_unique<PoolBase<PickupableBall>>(_pickupableBallTemplate, OtherKindPoolSize, container);
    _bombPool = std::make_unique<PoolBase<Bomb>>(_bombTemplate, OtherKindPoolSize, container);
    _pools = {_cubePool.get(), _trianglePool.get(), _cylinderPool.get(), _pickupableBallPool.get(),
              _bombPool.get()};

    _arrayX.resize(static_cast<std::size_t>(_cellCount));
    std::iota(_arrayX.begin(), _arrayX.end(), 0);
}

// The scene description is outside input: values under which a line cannot be composed (a period of 0
// divides by zero, fewer than 7 cells leave no room for a full line) are reported and replaced by the
// defaults instead of crashing the game.
void ItemsGenerator::CheckSettings() {
    // Writes the fallback through the reference into the member itself. A value equal to the
    // lowest stays: 7 cells are kept, 6 become 8.
    auto check = [this](int& value, int lowest, int fallback, const char* field) {
        if (value < lowest) {
            Debug::LogError(Describe() + ": " + field + " is " + std::to_string(value) + ", at least " +
                            std::to_string(lowest) + " is needed; using " + std::to_string(fallback));
            value = fallback;
        }
    };
    check(_poolSize, 0, 30, "_poolSize");
    check(_cellCount, CellsPerLineAtMost, 8, "_cellCount");
    check(_triangleSpawnRound, 1, 3, "_triangleSpawnRound");
    check(_cylinderSpawnRound, 1, 3, "_cylinderSpawnRound");
    check(_pickupableBallSpawnRound, 1, 5, "_pickupableBallSpawnRound");
    check(_bombSpawnRound, 1, 3, "_bombSpawnRound");
}

void ItemsGenerator::GenerateLine(int round) {
    const int r = round;
    // 2 r saturates: a saved round can be any int, and a wrapped product would give the line's blocks
    // a health below 1.
    const int twiceRound = math::SaturatingMultiply(2, r);
    const int c = math::Clamp(twiceRound, 1, 6);
    // The upper bound is exclusive, so a line has 1 to 5 blocks. Round 1 has c = 2 and so one
    // block; from round 3 on c is 6.
    const int n = Random::Range(1, c);
    const float y = _offsetLocalPosition.y;
    const float z = _offsetLocalPosition.z;
    RandomExtensions::Shuffle(_arrayX);
    // Integer division drops the remainder: round 4 with 3 blocks gives 8 / 3 = 2 each. From round
    // 1 on n never exceeds twiceRound, so the share is at least 1.
    const int h = twiceRound / n;
    auto cell = [&](int index) {
        return Vector3(static_cast<float>(_arrayX[static_cast<std::size_t>(index)]), y, z);
    };

    for (int i = 0; i < n; ++i) {
        const Vector3 position = cell(i);
        Cube* block = nullptr;
        int health = h;
        // Only the last block can be of a special kind, and not in round 1. The triangle is tested
        // first, so it wins a round that both periods divide.
        if (r >= 2 && i == n - 1 && IsMultiple(r, _triangleSpawnRound)) {
            block = _trianglePool->Spawn(position, true);
            health = math::Clamp(h, 1, MaxClampedHealth);
        } else if (r >= 2 && i == n - 1 && IsMultiple(r, _cylinderSpawnRound)) {
            block = _cylinderPool->Spawn(position, true);
            health = math::Clamp(h, 1, MaxClampedHealth);
        } else {
            block = _cubePool->Spawn(position, true);
        }
        if (block != nullptr) {
            block->Init(health);
        }
    }

    // k is the last place taken so far. With 5 blocks a pickup takes place 5 and the bomb 6, the
    // seventh cell; without a pickup the bomb takes place 5.
    int k = n - 1;
    if (IsMultiple(r, _pickupableBallSpawnRound)) {
        k = n;
        _pickupableBallPool->Spawn(cell(k), true);
    }
    if (IsMultiple(r, _bombSpawnRound)) {
        _bombPool->Spawn(cell(k + 1), true);
    }
}

void ItemsGenerator::StartNewGame() {
    // Clearing comes first, since DespawnAll would also take the new line away. Round 1 then gives
    // one block of health 2.
    for (IPool* pool : _pools) {
        pool->DespawnAll();
    }
    GenerateLine(1);
}

std::vector<Item*> ItemsGenerator::GetActiveItemsList() const {
    std::vector<Item*> items;
    GetActiveItems(items);
    return items;
}

void ItemsGenerator::GetActiveItems(std::vector<Item*>& out) const {
    out.clear();
    for (const IPool* pool : _pools) {
        for (Component* obj : pool->Pool()) {
            auto* item = dynamic_cast<Item*>(obj);
            if (item != nullptr && obj->gameObject()->activeInHierarchy()) {
                out.push_back(item);
            }
        }
    }
}

void ItemsGenerator::SpawnFromData(const ItemData& data) {
    Cube* block = nullptr;
    switch (data.Type) {
        case ItemType::Cube:
            block = _cubePool->Spawn(data.Position, true);
            break;
        case ItemType::Triangle:
            block = _trianglePool->Spawn(data.Position, true);
            break;
        case ItemType::Cylinder:
            block = _cylinderPool->Spawn(data.Position, true);
            break;
        // Pickups and bombs return without Init, so their saved health is not applied.
        case ItemType::PickupableBall:
            _pickupableBallPool->Spawn(data.Position, true);
            return;
        case ItemType::Bomb:
            _bombPool->Spawn(data.Position, true);
            return;
        default:
            return;
    }
    if (block != nullptr) {
        block->Init(data.Health);
    }
}

}  // namespace volley
