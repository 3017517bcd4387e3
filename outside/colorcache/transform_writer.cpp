// Laying a transform design out as the colour module's transform image: the fixed header with
// curves and black tables, one stage record, the table, the stage's memo block (white and
// black already answered), and the zeroed scratch and work areas.
#include <cstring>

#include "color/include/color_module.h"
#include "outside/colorcache/transform_design.h"

namespace vdcolorcache {
namespace {

constexpr uint32_t kMemoEntries = 5;
constexpr uint32_t kMemoEntryBytes = 8;  // one 8-bit stage: input pixel, output pixel

}  // namespace

std::vector<uint8_t> WriteTransformImage(const TransformDesign& design) {
  const uint32_t g = design.gridPoints;
  const uint32_t tableBytes = g * g * g * 4;
  const uint32_t memoBytes = kMemoEntries * kMemoEntryBytes;
  const uint32_t stagesOffset = sizeof(ColorTransformImage);
  const uint32_t tableOffset = stagesOffset + sizeof(LutStage);
  const uint32_t memoOffset = tableOffset + tableBytes;
  const uint32_t totalSize = memoOffset + memoBytes + kImageTailBytes;
  std::vector<uint8_t> image(totalSize, 0);

  ColorTransformImage header;
  std::memset(&header, 0, sizeof header);
  header.totalSize = totalSize;
  header.lutEnabled = 1;
  header.blackMode = design.blackMode;
  header.toneCurveOn = design.toneCurveOn ? 1 : 0;
  for (int i = 0; i < 256; ++i) header.primaryCurve[i] = header.secondaryCurve[i] = static_cast<uint8_t>(i);
  if (design.toneCurveOn) std::memcpy(header.primaryCurve, design.toneCurve.data(), 256);
  header.secondaryCurveOn = 0;
  header.blackGenParams.mode = design.blackModeBits;
  header.stageCount = 1;
  header.useMemo = 1;
  std::memcpy(header.cyanOutCurve, design.blackTables.outputCurves[0].data(), 256);
  std::memcpy(header.magentaOutCurve, design.blackTables.outputCurves[1].data(), 256);
  std::memcpy(header.yellowOutCurve, design.blackTables.outputCurves[2].data(), 256);
  std::memcpy(header.blackOutCurve, design.blackTables.outputCurves[3].data(), 256);
  std::memcpy(header.blackGenTable, design.blackTables.blackGeneration.data(), 512);
  for (int k = 0; k < 256; ++k) header.inkLimitTable[k] = design.blackTables.inkLimit[k];
  std::memcpy(image.data(), &header, sizeof header);

  LutStage stage;
  std::memset(&stage, 0, sizeof stage);
  stage.lutSize = tableBytes;
  stage.entryWidth = 1;
  stage.inChannels = 3;
  stage.outChannels = design.output == TableOutput::kCmyk ? 4 : 3;
  stage.gridPoints = g;
  stage.inSpace = SPACE_RGB;
  stage.outSpace = design.output == TableOutput::kCmyk ? SPACE_CMYK : SPACE_CMY;
  // Corner k of a cell: bit j of k is one step along input j (red strides g * g nodes).
  const uint32_t strides[3] = {g * g * 4, g * 4, 4};
  for (uint32_t k = 1; k <= 7; ++k) {
    uint32_t offset = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (k & (1u << axis)) offset += strides[axis];
    }
    stage.vertexOffsets[k - 1] = offset;
  }
  stage.memoSize = memoBytes;
  std::memcpy(image.data() + stagesOffset, &stage, sizeof stage);
  std::memcpy(image.data() + tableOffset, design.table.data(), tableBytes);

  // Memo entries 0 and 1: white and black, answered by the table's last and first node.
  const uint8_t white[4] = {255, 255, 255, 0}, black[4] = {0, 0, 0, 0};
  const size_t lastNode = (size_t{g} * g * g - 1) * 4;
  uint8_t* memo = image.data() + memoOffset;
  std::memcpy(memo, white, 4);
  std::memcpy(memo + 4, design.table.data() + lastNode, 4);
  std::memcpy(memo + kMemoEntryBytes, black, 4);
  std::memcpy(memo + kMemoEntryBytes + 4, design.table.data(), 4);
  for (uint32_t e = 2; e < kMemoEntries; ++e) {
    // Unused entries repeat the white one, so any lookup of them is still right.
    std::memcpy(memo + e * kMemoEntryBytes, memo, kMemoEntryBytes);
  }
  return image;
}

}  // namespace vdcolorcache
