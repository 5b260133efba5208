// The four-lane products stand in for scalar ones in the transforms of moving objects: they must give the
// same bits, for matrices and positions whose products round.
#include "platform/core/four_lanes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/random.h"

namespace volley {
namespace {

bool SameBits(const glm::vec4& a, const glm::vec4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FourLanesTest, ProductsAreTheScalarOnesToTheBit) {
    RandomGenerator random(11);
    for (int i = 0; i < 2000; ++i) {
        glm::mat4 m;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                // Every fourth matrix an unturned one, with zeros and ones that make signed zeros.
                m[column][row] = i % 4 == 0 && column < 3 ? (column == row ? 1.0f : 0.0f)
                                                          : random.NextFloat(-300.0f, 300.0f) / 7.0f;
            }
        }
        const glm::vec3 p(random.NextFloat(-20.0f, 20.0f), i % 3 == 0 ? -0.0f : random.NextFloat(-1.0f, 1.0f),
                          random.NextFloat(-20.0f, 20.0f) / 3.0f);
        EXPECT_TRUE(SameBits(lanes::TimesPoint(m, p), m * glm::vec4(p, 1.0f))) << i;
        EXPECT_TRUE(SameBits(lanes::CarriedThrough(m, p), m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3])) << i;
    }
}

}  // namespace
}  // namespace volley
