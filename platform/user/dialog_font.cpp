// The dialog font table.
#include "platform/user/dialog_font.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// One mutex guards the vector, so interning in DialogFont and lookups in DialogFontOf never see a
// half-grown table.
struct FontTable {
  std::mutex lock;
  std::vector<DialogFontInfo> fonts;  // handle = index + 1, shifted into a handle-like value
};

// A function-local static, built on first use and shared by every caller in the process.
FontTable& Table() {
  static FontTable table;
  return table;
}

constexpr uintptr_t kHandleBase = 0x7F000000;

}  // namespace

HFONT DialogFont(std::u16string_view faceName, int pointSize) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // Sizes are clamped to 1..72 before lookup, so 0 and 1 give the same handle, and so do 72 and
  // 100.
  pointSize = std::clamp(pointSize, 1, 72);
  for (size_t i = 0; i < table.fonts.size(); ++i) {
    // Faces compare without case, so "Tahoma" at 8 and "TAHOMA" at 8 share one entry; the spelling
    // added first is the one kept.
    if (table.fonts[i].pointSize == pointSize && EqualNoCase(table.fonts[i].faceName, faceName)) {
      return reinterpret_cast<HFONT>(kHandleBase + (i + 1) * 4);
    }
  }
  table.fonts.push_back(DialogFontInfo{std::u16string(faceName), pointSize});
  // The new entry's handle comes from the size after the push, so the first font is kHandleBase +
  // 4 and the second is kHandleBase + 8.
  return reinterpret_cast<HFONT>(kHandleBase + table.fonts.size() * 4);
}

bool DialogFontOf(HFONT font, DialogFontInfo* info) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const auto value = reinterpret_cast<uintptr_t>(font);
  // Rejects values at or below the base and values off the 4-step grid; a null handle fails here.
  if (value <= kHandleBase || (value - kHandleBase) % 4) return false;
  // This inverts DialogFont: kHandleBase + 8 gives index 1.
  const size_t index = (value - kHandleBase) / 4 - 1;
  if (index >= table.fonts.size()) return false;
  if (info) *info = table.fonts[index];
  return true;
}

void DialogBaseUnits(HFONT font, WORD* x, WORD* y) {
  DialogFontInfo info;
  WORD unitX = 8, unitY = 16;
  if (DialogFontOf(font, &info)) {
    // An 8-point dialog font at 96 dpi averages 6 pixels wide on 13-pixel lines.
    unitX = static_cast<WORD>(std::max(1, (6 * info.pointSize + 4) / 8));
    // Rounded scaling: 8 pt gives (48+4)/8 = 6 by (104+4)/8 = 13; 10 pt gives 64/8 = 8 by 134/8 =
    // 16.
    unitY = static_cast<WORD>(std::max(1, (13 * info.pointSize + 4) / 8));
  }
  // Either out-pointer may be null and is then skipped.
  if (x) *x = unitX;
  if (y) *y = unitY;
}

}  // namespace vdplatform
