/*
 * Runs a table of float damages through Encode and compares the int32 hundredths exactly, then
 * decodes two values back to float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/net/DamageEncoding.h"

namespace game {
namespace {

TEST(DamageEncodingTest, HundredthsTruncatedTowardZeroAndClampedAtTheEdges) {
  struct Case {
    float damage;
    int32_t encoded;
  };
  // 1.2399 scales to 123.99 and gives 123; -1.2399 gives -123, not -124, because the fraction is
  // dropped toward zero. Values past the int32 range, infinity included, stop at its limits, and
  // NaN gives 0.
  const Case cases[] = {{1.0f, 100},
                        {0.5f, 50},
                        {1.2399f, 123},
                        {-0.5f, -50},
                        {-1.2399f, -123},
                        {0.009f, 0},
                        {0.0f, 0},
                        {1e12f, std::numeric_limits<int32_t>::max()},
                        {-1e12f, std::numeric_limits<int32_t>::min()},
                        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
                        {std::nanf(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(DamageEncoding::Encode(c.damage), c.encoded) << c.damage;
  EXPECT_FLOAT_EQ(DamageEncoding::Decode(150), 1.5f);
  EXPECT_FLOAT_EQ(DamageEncoding::Decode(-25), -0.25f);
}

}  // namespace
}  // namespace game
