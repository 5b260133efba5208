// The line generator: composition of new lines, clearing, listing and restoring the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "board_scene.h"
#include "game/board/random_extensions.h"
#include "platform/core/log.h"

namespace volley::testing {
namespace {

// Equality compares all three fields, but ordering uses the cell alone. That is enough to sort a
// line into one definite order because no two of its items share a cell.
struct Placed {
    ItemType type;
    int cell;
    int health;
    bool operator==(const Placed&) const = default;
    bool operator<(const Placed& other) const { return cell < other.cell; }
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "{type " << static_cast<int>(p.type) << ", cell " << p.cell << ", health " << p.health
               << "}";
}

// These are the kinds that carry health; pickups and bombs report -1 and must stay out of block
// counts and health sums.
bool IsBlock(ItemType type) {
    return type == ItemType::Cube || type == ItemType::Triangle || type == ItemType::Cylinder;
}

// The field's items by cell; every item must stand on a cell of the new line's row.
std::vector<Placed> Field(const BoardScene& board) {
    std::vector<Placed> placed;
    for (Item* item : board.Items()) {
        const ItemData data = item->GetData();
        EXPECT_EQ(data.Position.y, 0.0f);
        EXPECT_EQ(data.Position.z, 12.0f);
        // Checked before the cast below, which would silently truncate an x lying between two
        // cells.
        EXPECT_EQ(data.Position.x, std::floor(data.Position.x));
        placed.push_back({data.Type, static_cast<int>(data.Position.x), data.Health});
    }
    std::sort(placed.begin(), placed.end());
    return placed;
}

int BlockCount(const std::vector<Placed>& line) {
    return static_cast<int>(
        std::count_if(line.begin(), line.end(), [](const Placed& p) { return IsBlock(p.type); }));
}

// Lines with the default periods. The block count and the cell order come from the two random sources,
// copied before the line is made; the rest is the composition rule of each round.
TEST(GenerateLine, ComposesEachRoundExactly) {
    // One round with the composition expected of it. Non-zero `blocks` pins the random block count
    // so that `lastHealth` can be a fixed number.
    struct Case {
        int round;
        int blocks;  // the block count wanted, found by trying seeds; 0 = whatever the seed gives
        ItemType last;
        bool pickup;
        bool bomb;
        int lastHealth;  // 0 = 2 * round / blocks
    };
    // Health is 2 * round / blocks in whole numbers: round 15 with 5 blocks gives 6, and round 3
    // with 5 blocks gives 6 / 5 = 1. Round 60 with one block would give 120, but the triangle gets
    // 99, while the lone cube of round 62 keeps its full 124.
    const Case cases[] = {
        {1, 1, ItemType::Cube, false, false, 2},     {2, 0, ItemType::Cube, false, false, 0},
        {2, 3, ItemType::Cube, false, false, 1},     {3, 0, ItemType::Triangle, false, true, 0},
        {3, 5, ItemType::Triangle, false, true, 1},  {5, 0, ItemType::Cube, true, false, 0},
        {15, 0, ItemType::Triangle, true, true, 0},  {15, 5, ItemType::Triangle, true, true, 6},
        {60, 1, ItemType::Triangle, true, true, 99}, {62, 1, ItemType::Cube, false, false, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.round) + ", blocks " + std::to_string(c.blocks));
        std::uint64_t seed = 11;
        // The upper bound of the draw is exclusive. Round 1 gives 2, so one block is the only
        // outcome; from round 3 on it is 6, for one to five blocks.
        const int most = std::clamp(2 * c.round, 1, 6);
        // Tries seeds upwards until the first draw is the wanted count. `c.blocks` must lie below
        // `most`, or the loop would never end.
        while (c.blocks != 0) {
            Random::InitState(seed);
            if (Random::Range(1, most) == c.blocks) {
                break;
            }
            ++seed;
        }
        // The board seeds the sources itself. Copying them after its construction and before
        // GenerateLine lets the test repeat the same draws without using up the generator's own.
        BoardScene board(seed);
        RandomGenerator source = Random::Source();
        RandomGenerator shuffler = ShuffleGenerator();
        const int n = source.Next(1, most);
        // A new board's cell order starts as 0 to 7 and is shuffled once per line, so this copy
        // has to start the same way.
        std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
        RandomExtensions::Shuffle(shuffler, order);

        board.generator->GenerateLine(c.round);

        const int h = 2 * c.round / n;
        std::vector<Placed> expected;
        // Cubes take the first n - 1 shuffled cells and the block that may be special takes the
        // next one. With n = 1 the loop adds nothing and that block stands alone.
        for (int i = 0; i + 1 < n; ++i) {
            expected.push_back({ItemType::Cube, order[i], h});
        }
        expected.push_back({c.last, order[n - 1], c.lastHealth != 0 ? c.lastHealth : h});
        // Pickup and bomb continue along the same order, which keeps cells distinct. Round 15 with
        // 5 blocks puts them in order[5] and order[6] and leaves order[7] empty.
        int next = n;
        if (c.pickup) {
            expected.push_back({ItemType::PickupableBall, order[next++], -1});
        }
        if (c.bomb) {
            expected.push_back({ItemType::Bomb, order[next], -1});
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Field(board), expected);
        // Confirms that building the board drew nothing from the shared source; an extra draw
        // would make the seed found above yield another count.
        if (c.blocks != 0) {
            EXPECT_EQ(n, c.blocks);
        }
    }
}

// The generator reshuffles its previous order instead of starting again from 0 to 7. The local
// order is therefore shuffled in place across the three lines; resetting it inside the loop would
// predict wrong cells from the second line on. Round 1 makes a single block, so its cell shows
// order[0] directly.
TEST(GenerateLine, CellOrderCarriesOverToTheNextLine) {
    BoardScene board(5);
    RandomGenerator shuffler = ShuffleGenerator();
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
    for (int line = 0; line < 3; ++line) {
        RandomExtensions::Shuffle(shuffler, order);
        board.ClearField();
        board.generator->GenerateLine(1);
        const std::vector<Placed> field = Field(board);
        ASSERT_EQ(field.size(), 1u);
        EXPECT_EQ(field[0].cell, order[0]) << "line " << line;
    }
}

TEST(GenerateLine, CountsHealthAndCellsStayInRangeOverManySeeds) {
    BoardScene board(2024);
    const int rounds[] = {1, 2, 3, 4, 5, 15, 59, 61};
    std::map<int, std::set<int>> counts;
    std::set<int> cells;
    for (int trial = 0; trial < 300; ++trial) {
        for (int round : rounds) {
            board.ClearField();
            board.generator->GenerateLine(round);
            const std::vector<Placed> line = Field(board);
            const int n = BlockCount(line);
            counts[round].insert(n);
            // The fullest line is five blocks, a pickup and a bomb, so at least one of the eight
            // cells stays free.
            EXPECT_LE(line.size(), 7u);
            std::set<int> used;
            int total = 0;
            for (const Placed& p : line) {
                EXPECT_GE(p.cell, 0);
                EXPECT_LT(p.cell, 8);
                EXPECT_TRUE(used.insert(p.cell).second) << "two items in cell " << p.cell;
                cells.insert(p.cell);
                if (IsBlock(p.type)) {
                    EXPECT_GE(p.health, 1);
                    total += p.health;
                }
            }
            // An upper bound, not an equality, because the division drops the remainder: round 3
            // with 4 blocks gives each 6 / 4 = 1, a total of 4 out of 6. The limit on a triangle's
            // health can lower it further.
            EXPECT_LE(total, 2 * round);
        }
    }
    // Over 300 lines per round, each possible count has to turn up and no other: the exclusive
    // bound is 2 for round 1, 4 for round 2 and 6 for the rest.
    EXPECT_EQ(counts[1], (std::set<int>{1}));
    EXPECT_EQ(counts[2], (std::set<int>{1, 2, 3}));
    for (int round : {3, 4, 5, 15, 59, 61}) {
        EXPECT_EQ(counts[round], (std::set<int>{1, 2, 3, 4, 5})) << "round " << round;
    }
    EXPECT_EQ(cells.size(), 8u);
}

TEST(GenerateLine, CylinderTakesTheLastPlaceWhenItsPeriodComesFirst) {
    // Round 4 is a multiple of both periods and gives the triangle, so the triangle has priority;
    // round 2 fits only the cylinder's period, and rounds 1 and 5 fit neither.
    BoardScene board(3, [](Json& description) {
        GeneratorDescription(description)["_triangleSpawnRound"] = 4;
        GeneratorDescription(description)["_cylinderSpawnRound"] = 2;
    });
    struct Case {
        int round;
        ItemType last;
    };
    for (const Case& c : {Case{2, ItemType::Cylinder}, Case{4, ItemType::Triangle}, Case{5, ItemType::Cube},
                          Case{1, ItemType::Cube}}) {
        board.ClearField();
        board.generator->GenerateLine(c.round);
        std::vector<Placed> blocks = Field(board);
        // Pickups and bombs follow their own periods, as in round 5, and would otherwise be
        // counted as special blocks.
        std::erase_if(blocks, [](const Placed& p) { return !IsBlock(p.type); });
        const int special = static_cast<int>(std::count_if(
            blocks.begin(), blocks.end(), [](const Placed& p) { return p.type != ItemType::Cube; }));
        EXPECT_EQ(special, c.last == ItemType::Cube ? 0 : 1) << "round " << c.round;
        if (c.last != ItemType::Cube) {
            EXPECT_TRUE(
                std::any_of(blocks.begin(), blocks.end(), [&](const Placed& p) { return p.type == c.last; }))
                << "round " << c.round;
        }
    }
}

TEST(StartNewGame, ClearsEveryKindAndGeneratesRoundOne) {
    BoardScene board;
    board.Place(ItemType::Cube, {0.0f, 0.0f, 4.0f}, 3);
    board.Place(ItemType::Triangle, {1.0f, 0.0f, 4.0f}, 3);
    board.Place(ItemType::Cylinder, {2.0f, 0.0f, 4.0f}, 3);
    board.Place(ItemType::PickupableBall, {3.0f, 0.0f, 4.0f});
    board.Place(ItemType::Bomb, {4.0f, 0.0f, 4.0f});
    // Adds generated items to the placed ones, so the clearing has to cover both ways an item can
    // reach the field.
    board.generator->GenerateLine(15);

    board.generator->StartNewGame();

    // Field also checks the row, so a leftover at z = 4 would fail there as well as in the size
    // check. The one block of round 1 has health 2 * 1 / 1 = 2.
    const std::vector<Placed> field = Field(board);
    ASSERT_EQ(field.size(), 1u);
    EXPECT_EQ(field[0].type, ItemType::Cube);
    EXPECT_EQ(field[0].health, 2);
}

// The list is grouped as cubes, triangles, cylinders, pickups and bombs, whatever the order of
// placing; within the cubes, the earlier one comes first.
TEST(GetActiveItemsList, ListsKindByKindInTheOrderOfMaking) {
    BoardScene board;
    Item* bomb = board.Place(ItemType::Bomb, {0.0f, 0.0f, 4.0f});
    Item* first = board.Place(ItemType::Cube, {1.0f, 0.0f, 4.0f}, 5);
    Item* triangle = board.Place(ItemType::Triangle, {2.0f, 0.0f, 4.0f}, 5);
    Item* pickup = board.Place(ItemType::PickupableBall, {3.0f, 0.0f, 4.0f});
    Item* second = board.Place(ItemType::Cube, {4.0f, 0.0f, 4.0f}, 5);
    Item* cylinder = board.Place(ItemType::Cylinder, {5.0f, 0.0f, 4.0f}, 5);
    Item* third = board.Place(ItemType::Cube, {6.0f, 0.0f, 4.0f}, 5);

    // Damage equal to its health destroys the first cube, which must then drop out of the list
    // without changing the order of the others.
    static_cast<Cube*>(first)->TakeDamage(5);

    EXPECT_EQ(board.Items(), (std::vector<Item*>{second, third, triangle, cylinder, pickup, bomb}));
}

TEST(SpawnFromData, RestoresKindPositionAndHealthAndSkipsUnknownKinds) {
    BoardScene board;
    // Written in the order in which the list groups kinds, because the final comparison is element
    // by element. The triangle's 120 exceeds the 99 a generated one gets, and z = 6.5 shows that
    // positions between rows are kept.
    const std::vector<ItemData> saved = {
        {ItemType::Cube, {1.0f, 0.0f, 7.0f}, 150},   {ItemType::Triangle, {2.0f, 0.0f, 6.5f}, 120},
        {ItemType::Cylinder, {3.0f, 0.0f, 5.0f}, 3}, {ItemType::PickupableBall, {4.0f, 0.0f, 5.0f}, -1},
        {ItemType::Bomb, {5.0f, 0.0f, 3.0f}, -1},
    };
    for (const ItemData& data : saved) {
        board.generator->SpawnFromData(data);
    }
    board.generator->SpawnFromData(ItemData(static_cast<ItemType>(7), {6.0f, 0.0f, 5.0f}, 4));

    std::vector<ItemData> restored;
    for (Item* item : board.Items()) {
        restored.push_back(item->GetData());
    }
    // No clamp on restored health; the unknown kind added nothing.
    EXPECT_EQ(restored, saved);
}

TEST(ItemsGeneratorSettings, UnusableValuesAreReportedAndReplacedByDefaults) {
    std::vector<std::string> errors;
    // Subscribed before the board exists because the settings are reported while it is being set
    // up. Only errors are kept, so other log messages do not affect the count.
    const auto id =
        EngineLog::SubscribeThreaded([&](const std::string& message, const std::string&, LogType type) {
            if (type == LogType::Error) {
                errors.push_back(message);
            }
        });
    {
        BoardScene board(9, [](Json& description) {
            GeneratorDescription(description)["_cellCount"] = 4;
            GeneratorDescription(description)["_bombSpawnRound"] = 0;
        });
        // Ends the recording once setup is over. The two errors are expected in a fixed order,
        // cell count before bomb period.
        EngineLog::UnsubscribeThreaded(id);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("_cellCount is 4"), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find("_bombSpawnRound is 0"), std::string::npos) << errors[1];
        std::set<int> cells;
        for (int trial = 0; trial < 50; ++trial) {
            board.ClearField();
            board.generator->GenerateLine(15);
            for (const Placed& p : Field(board)) {
                cells.insert(p.cell);
            }
        }
        // Cells 4 to 7 can appear only if the rejected count of 4 was replaced; fifty lines of
        // round 15 are enough to use all eight.
        EXPECT_EQ(cells, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
}

TEST(ItemsGeneratorSettings, UnknownMaterialIsASceneError) {
    // No BoardScene is built here, so the component types have to be registered by hand; otherwise
    // the load could fail for a different reason than the material.
    RegisterBoardTestComponents();
    const std::string text = BoardDescription([](Json& description) {
        description["templates"][0]["components"][0]["_viewMaterial"] = "NoSuchMaterial";
    });
    try {
        LoadSceneText(text, "board_scene.json");
        FAIL() << "the scene loaded";
    } catch (const SceneLoadError& error) {
        const std::string message = error.what();
        // The message has to name both the bad value and the field holding it, so that the mistake
        // can be found in the scene file.
        EXPECT_NE(message.find("NoSuchMaterial"), std::string::npos) << message;
        EXPECT_NE(message.find("_viewMaterial"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace volley::testing
