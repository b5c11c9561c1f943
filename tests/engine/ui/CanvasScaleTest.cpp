// Canvas scale factors: the blend by Match, and Expand keeping the whole reference area in the window.

#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace {

using engine::Canvas;

TEST(CanvasScaleTest, ExpandFitsTheReferenceAreaInsideAnyWindow) {
  Canvas canvas;  // 1920x1080
  struct Case {
    float width, height;
    float match;  // expected with Match 0.5
    float expand;
  };
  const Case cases[] = {
      {1920, 1080, 1.0f, 1.0f},
      {1280, 720, 2.0f / 3.0f, 2.0f / 3.0f},
      {1080, 2340, 1.10397f, 0.5625f},  // a phone held upright: the width decides
      {2340, 1080, 1.10397f, 1.0f},     // and held sideways: the height decides
  };
  for (const Case& c : cases) {
    canvas.expand = false;
    EXPECT_NEAR(canvas.ScaleFactor({c.width, c.height}), c.match, 1e-3) << c.width << "x" << c.height;
    canvas.expand = true;
    const float scale = canvas.ScaleFactor({c.width, c.height});
    EXPECT_NEAR(scale, c.expand, 1e-4) << c.width << "x" << c.height;
    EXPECT_LE(1920 * scale, c.width + 0.01f);
    EXPECT_LE(1080 * scale, c.height + 0.01f);
  }
}

}  // namespace
