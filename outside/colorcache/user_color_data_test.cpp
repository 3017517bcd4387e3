// The user's colour data records: every colour and gamma set the model data ship is a record
// this module reads (a set it could not read would print as if none were chosen), and the
// interpolation between a record's points.
#include "outside/colorcache/user_color_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/driver_fixture.h"

namespace vdcolorcache {
namespace {

std::vector<uint8_t> HexBytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST(UserColorData, ShippedColourSetsAreRecordsTheModuleReads) {
  size_t sets = 0;
  for (const char* file : {"VDC23CCM.CCM", "VDC35CCM.CCM"}) {
    std::ifstream in(vdtesting::BuiltDriverFolder() / file);
    ASSERT_TRUE(in.good()) << file;
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("CCMNT", 0) != 0 && line.rfind("CCMNV", 0) != 0) continue;
      SCOPED_TRACE(line);
      ++sets;
      const std::vector<uint8_t> record = HexBytes(line.substr(line.find('=') + 1));
      EXPECT_LE(record.size(), 255u) << "fits the settings' colour data";
      EXPECT_TRUE(ReadUserColorData(record).has_value());
    }
  }
  EXPECT_GT(sets, 0u);
}

TEST(UserColorData, CurvesRunThroughTheirPoints) {
  // Red: 0 -> 0, 127.5 -> 255, 255 -> 255; green falling; blue constant.
  const std::optional<InputCurves> curves = ReadUserColorData({1, 3, 0, 255, 255, 255, 128, 0, 64, 64, 64});
  ASSERT_TRUE(curves.has_value());
  const InputCurves& c = *curves;
  EXPECT_EQ(c[0][0], 0);
  EXPECT_EQ(c[0][64], 128);
  EXPECT_EQ(c[0][128], 255);
  EXPECT_EQ(c[0][255], 255);
  EXPECT_EQ(c[1][0], 255);
  EXPECT_EQ(c[1][255], 0);
  EXPECT_GT(c[1][64], c[1][192]);
  EXPECT_EQ(c[2][17], 64);
  EXPECT_EQ(c[2][255], 64);
}

}  // namespace
}  // namespace vdcolorcache
