// Under-colour removal on lines of 72 pixels (two 32-pixel words and a byte after them): which
// four-ink pixels lose their colour toners, at word and line ends and over the line below.
#include "render/under_color_removal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdrender {
namespace {

constexpr LONG kWidth = 72, kRowBytes = 9;

// Lines drawn as text: '#' all four toners, 'c' cyan, magenta and yellow only (no black),
// '.' none. After removal: 'k' black alone where '#' was.
struct Case {
  const char* name;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

std::string Line(const std::string& start, size_t at = 0) {
  std::string line(kWidth, '.');
  line.replace(at, start.size(), start);
  return line;
}

const Case kCases[] = {
    {"an area of four pixels prints black only", {Line("####", 4)}, {Line("kkkk", 4)}},
    {"a single pixel keeps its colour", {Line("#", 4)}, {Line("#", 4)}},
    {"a two-pixel stroke keeps colour on its left pixel", {Line("##", 4)}, {Line("#k", 4)}},
    {"a run of three prints black only", {Line("###", 4)}, {Line("kkk", 4)}},
    {"a single pixel over four-ink below loses colour", {Line("#", 4), Line("#", 4)}, {Line("k", 4), Line("#", 4)}},
    {"two runs in a word, one kept, one thinned", {Line("##.###", 4)}, {Line("#k.kkk", 4)}},
    // Pixels 0..31 are the first word: a run ending at pixel 31 looks into the next word. A
    // run that starts a word is judged within its word alone.
    {"a run of one at the word end going on in two pixels prints black only",
     {Line("###.###", 27)},
     {Line("kkk.k#k", 27)}},
    {"a run of one at the word end before a single pixel keeps colour", {Line("###.##", 27)}, {Line("kkk.##", 27)}},
    {"a run of two at the word end going on prints black only", {Line("##.###", 27)}, {Line("#k.kk#", 27)}},
    {"a run of two at the word end stopping there keeps its left pixel", {Line("#.##", 28)}, {Line("#.#k", 28)}},
    {"the last word's end run has nothing after it", {Line("#.##", 60)}, {Line("#.#k", 60)}},
    {"pixels after the last whole word print black only, even alone", {Line("#", 66)}, {Line("k", 66)}},
    {"colour without black is left alone", {Line("cccc", 4)}, {Line("cccc", 4)}},
    {"the run's last line has no line below", {Line("#", 4)}, {Line("#", 4)}},
};

TEST(UnderColorRemoval, WordTableAtWordAndLineEnds) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t lines = c.before.size();
    std::vector<BYTE> planes[4];
    for (auto& plane : planes) plane.assign(lines * kRowBytes, 0);
    for (size_t y = 0; y < lines; ++y) {
      for (LONG x = 0; x < kWidth; ++x) {
        const char p = c.before[y][static_cast<size_t>(x)];
        const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        const size_t at = y * kRowBytes + static_cast<size_t>(x) / 8;
        for (int k = 0; k < 4; ++k) {
          if (p == '#' || (p == 'c' && k < 3)) planes[k][at] |= bit;
        }
      }
    }
    RemoveUnderColor(planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), kRowBytes,
                     static_cast<LONG>(lines));
    for (size_t y = 0; y < lines; ++y) {
      std::string got(kWidth, '?');
      for (LONG x = 0; x < kWidth; ++x) {
        const size_t at = y * kRowBytes + static_cast<size_t>(x) / 8;
        const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        const bool cmy = (planes[0][at] & bit) && (planes[1][at] & bit) && (planes[2][at] & bit);
        const bool anyCmy = (planes[0][at] & bit) || (planes[1][at] & bit) || (planes[2][at] & bit);
        const bool k = (planes[3][at] & bit) != 0;
        got[static_cast<size_t>(x)] = cmy && k ? '#' : k && !anyCmy ? 'k' : cmy ? 'c' : !anyCmy && !k ? '.' : '?';
      }
      EXPECT_EQ(got, c.after[y]) << "line " << y;
    }
  }
}

}  // namespace
}  // namespace vdrender
