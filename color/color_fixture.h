// Test support of the colour module: a fixture that frees the transforms a test made before
// the block count is compared, and small transforms made in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "color/transform_builder.h"
#include "color/transform_image.h"
#include "platform/kernel/memory.h"
#include "testing/driver_fixture.h"

namespace vdcolortest {

class ColorTest : public vdtesting::PlatformTest {
 protected:
  void TearDown() override {
    for (HGLOBAL h : handles_) vdcolor::FreeTransform(h);
    PlatformTest::TearDown();  // fails the test on blocks left behind
  }

  // A transform handle made from `image`, freed at the end of the test.
  HANDLE Make(const std::vector<uint8_t>& image) {
    HGLOBAL h = vdcolor::CopyTransformImage(image.data(), image.size());
    if (h) handles_.push_back(h);
    return h;
  }

 private:
  std::vector<HGLOBAL> handles_;
};

// RGB to CMYK: C, M, Y = the complement of the node's R, G, B value, K = 0.
inline StageSpec ComplementStage(uint32_t gridPoints = 17) {
  StageSpec s;
  s.gridPoints = gridPoints;
  s.fill = [gridPoints](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(255 - NodeValue(node[c], gridPoints));
    e[3] = 0;
  };
  return s;
}

// RGB to RGB with the node's own values (exact at node values and 255).
inline StageSpec IdentityRgbStage(uint32_t gridPoints = 17) {
  StageSpec s;
  s.gridPoints = gridPoints;
  s.outChannels = 3;
  s.outSpace = SPACE_RGB;
  s.fill = [gridPoints](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(NodeValue(node[c], gridPoints));
  };
  return s;
}

}  // namespace vdcolortest
