// The user's colour data of the manual colour adjustment, as this module reads them: the record
// a colour-matching preset or a named colour or gamma set stores in the settings, turned into
// three input curves (red, green, blue) that reshape the source colours before they are matched
// through the printer's profile.
//
// Record layout (all bytes):
//   0      kind: 1 = channel curves
//   1      n, the points of each curve, 2 to 84
//   2..    n output values of the red curve, then n of green, then n of blue, for the inputs
//          0, 255 / (n - 1), ..., 255 (values between points are interpolated linearly)
// Nothing may follow the last value. Data of another kind or length are not this module's to
// read: the transform is built as if none were given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vdcolorcache {

using InputCurves = std::array<std::array<uint8_t, 256>, 3>;  // red, green, blue

inline constexpr uint8_t kUserDataChannelCurves = 1;
inline constexpr uint32_t kUserDataMinPoints = 2;
inline constexpr uint32_t kUserDataMaxPoints = 84;

// The curves of a well-formed record, or nothing.
std::optional<InputCurves> ReadUserColorData(const std::vector<uint8_t>& data);

}  // namespace vdcolorcache
