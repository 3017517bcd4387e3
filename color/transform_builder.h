// Builds colour transform images in memory for the tests, the fuzz target and the benchmark:
// tables filled from a function of the grid node, curves and black tables with neutral
// defaults, vertex offsets and sizes worked out as the image layout wants them.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "color/include/color_module.h"

namespace vdcolortest {

struct StageSpec {
  uint32_t inChannels = 3;
  uint32_t outChannels = 4;
  uint32_t gridPoints = 17;
  uint32_t entryWidth = 1;  // 1 = 8-bit entries, 2 = 16-bit entries
  uint32_t inSpace = SPACE_RGB;
  uint32_t outSpace = SPACE_CMYK;
  bool withTable = true;
  bool withMemo = false;
  // Fills the four entries of the node with grid indices `node` (inChannels of them).
  std::function<void(const uint32_t* node, uint16_t* entries)> fill;
};

// The 8-bit value a grid index stands for on a grid of `points` (the last node is 255).
inline uint32_t NodeValue(uint32_t index, uint32_t points) {
  const uint32_t step = points == 17 ? 16 : 8;
  return index * step > 255 ? 255 : index * step;
}

class TransformBuilder {
 public:
  TransformBuilder() {
    std::memset(&header_, 0, sizeof header_);
    header_.lutEnabled = 1;
    for (int i = 0; i < 256; ++i) {
      header_.primaryCurve[i] = header_.secondaryCurve[i] = static_cast<uint8_t>(i);
      header_.cyanOutCurve[i] = header_.magentaOutCurve[i] = static_cast<uint8_t>(i);
      header_.yellowOutCurve[i] = header_.blackOutCurve[i] = static_cast<uint8_t>(i);
      header_.blackGenTable[2 * i] = header_.blackGenTable[2 * i + 1] = static_cast<uint8_t>(i);
      header_.inkLimitTable[i] = 1020;  // never limits
    }
  }

  ColorTransformImage& header() { return header_; }
  TransformBuilder& AddStage(const StageSpec& stage) {
    stages_.push_back(stage);
    return *this;
  }

  std::vector<uint8_t> Build() const {
    const uint32_t n = static_cast<uint32_t>(stages_.size());
    std::vector<std::vector<uint8_t>> tables;
    std::vector<LutStage> records(n);
    uint64_t total = sizeof(ColorTransformImage) + sizeof(LutStage) * n + kImageTailBytes;
    for (uint32_t s = 0; s < n; ++s) {
      const StageSpec& spec = stages_[s];
      LutStage& r = records[s];
      std::memset(&r, 0, sizeof r);
      r.entryWidth = spec.entryWidth;
      r.inChannels = spec.inChannels;
      r.outChannels = spec.outChannels;
      r.gridPoints = spec.gridPoints;
      r.inSpace = spec.inSpace;
      r.outSpace = spec.outSpace;
      const uint32_t g = spec.gridPoints;
      uint32_t stride[4];
      uint32_t nodes = 1;
      for (int j = static_cast<int>(spec.inChannels) - 1; j >= 0; --j) {
        stride[j] = nodes * 4;
        nodes *= g;
      }
      for (uint32_t k = 1; k < (1u << spec.inChannels); ++k) {
        uint32_t offset = 0;
        for (uint32_t j = 0; j < spec.inChannels; ++j) {
          if (k & (1u << j)) offset += stride[j];
        }
        r.vertexOffsets[k - 1] = offset;
      }
      std::vector<uint8_t> table;
      if (spec.withTable) {
        const uint32_t width = spec.entryWidth == 1 ? 1 : 2;
        table.resize(size_t{nodes} * 4 * width);
        for (uint32_t node = 0; node < nodes; ++node) {
          uint32_t index[4] = {};
          uint32_t rest = node;
          for (int j = static_cast<int>(spec.inChannels) - 1; j >= 0; --j) {
            index[j] = rest % g;
            rest /= g;
          }
          uint16_t entries[4] = {};
          if (spec.fill) spec.fill(index, entries);
          for (int c = 0; c < 4; ++c) {
            if (width == 1) {
              table[node * 4 + c] = static_cast<uint8_t>(entries[c]);
            } else {
              std::memcpy(&table[(node * 4 + c) * 2], &entries[c], 2);
            }
          }
        }
      }
      r.lutSize = static_cast<uint32_t>(table.size());
      if (spec.withMemo) {
        const uint32_t entry = n == 1 ? 8 : (s == 0 || s + 1 == n) ? 12 : 16;
        r.memoSize = 5 * entry;
      }
      total += r.lutSize + r.memoSize;
      tables.push_back(std::move(table));
    }
    std::vector<uint8_t> image(total, 0);
    ColorTransformImage header = header_;
    header.totalSize = static_cast<uint32_t>(total);
    header.stageCount = n;
    std::memcpy(image.data(), &header, sizeof header);
    size_t at = sizeof(ColorTransformImage);
    std::memcpy(image.data() + at, records.data(), sizeof(LutStage) * n);
    at += sizeof(LutStage) * n;
    for (const auto& table : tables) {
      if (!table.empty()) std::memcpy(image.data() + at, table.data(), table.size());
      at += table.size();
    }
    return image;
  }

 private:
  ColorTransformImage header_;
  std::vector<StageSpec> stages_;
};

// Offset of stage `i`'s record inside an image.
inline size_t StageRecordOffset(uint32_t i) { return sizeof(ColorTransformImage) + sizeof(LutStage) * i; }

}  // namespace vdcolortest
