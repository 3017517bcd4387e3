// Stretching a bitmap into the page planes: argument checks, the 32.32 fixed-point sampling
// grid, conversion of each needed source row once (only the columns the clip samples), and
// screening of every destination row of the clip.
#include "color/stretch.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "color/color_step.h"
#include "color/dib_source.h"
#include "color/pixel_rows.h"
#include "color/screen_span.h"
#include "color/screening.h"
#include "color/transform_image.h"

namespace vdcolor {
namespace {

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// Shortest white stretch written as blank bits rather than screened with its row.
constexpr int64_t kWorthySkip = 64;

// True when every byte is 0xFF, looked at 32 bytes at a time.
bool AllBytesWhite(const uint8_t* bytes, size_t count) {
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    uint64_t w[4];
    std::memcpy(w, bytes + i, 32);
    if ((w[0] & w[1] & w[2] & w[3]) != ~uint64_t{0}) return false;
  }
  for (; i < count; ++i) {
    if (bytes[i] != 0xFF) return false;
  }
  return true;
}

bool RectanglesUsable(const BITMAPINFOHEADER& header, const RECTL& src, const RECTL& dst, const PlaneSet& planes,
                      const RECTL& clip) {
  if (header.biWidth <= 0 || header.biHeight == 0) return false;
  if (planes.width <= 0 || planes.height == 0) return false;
  const int64_t dibHeight = Abs(header.biHeight);
  if (src.left == src.right || src.top == src.bottom) return false;
  if (std::min(src.left, src.right) < 0 || std::max(src.left, src.right) > header.biWidth) return false;
  if (std::min(src.top, src.bottom) < 0 || std::max<int64_t>(src.top, src.bottom) > dibHeight) return false;
  if (dst.left >= dst.right || dst.top == dst.bottom) return false;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return false;
  if (clip.left < dst.left || clip.right > dst.right) return false;
  if (clip.top < std::min(dst.top, dst.bottom) || clip.bottom > std::max(dst.top, dst.bottom)) return false;
  if (clip.left < 0 || clip.top < 0) return false;
  if (clip.right > planes.width || clip.bottom > Abs(planes.height)) return false;
  return true;
}

class Stretcher {
 public:
  Stretcher(const LockedTransform& transform, const DibFormat& format, const BYTE* bits, const RECTL& src,
            const RECTL& dst, const PlaneSet& planes, const RECTL& clip, const ScreenSet& screens, DWORD flags,
            bool grey)
      : transform_(transform),
        format_(format),
        bits_(bits),
        src_(src),
        dst_(dst),
        planes_(planes),
        clip_(clip),
        screens_(screens),
        flags_(flags),
        grey_(grey) {}

  DWORD Run();

 private:
  bool ConvertRow(int64_t sourceRow);
  bool ConvertRowWithKnownColours(const uint8_t* row);
  void ClipRowStarts(int64_t pageRow, uint8_t* out[4]) const;
  void ScreenRow(int64_t pageRow, MatrixWalk* walks);
  template <int kFirst>
  void ScreenChannels(int64_t pageRow, MatrixWalk* walks);
  void ScreenOneToOne(int64_t pageRow, MatrixWalk* walks);

  const LockedTransform& transform_;
  const DibFormat& format_;
  const BYTE* bits_;
  const RECTL& src_;
  const RECTL& dst_;
  const PlaneSet& planes_;
  const RECTL& clip_;
  const ScreenSet& screens_;
  DWORD flags_;
  bool grey_;

  uint32_t stepFlags_ = 0;
  bool matchRows_ = false;
  // White (255, 255, 255, 0) and black (0, 0, 0, 0) as the colour step turns them out: such
  // pixels of 24-bit rows take them without going through the step again (pages are mostly
  // paper, and text mostly black).
  bool whiteKnown_ = false;
  uint8_t whiteOut_[4] = {};
  bool blackKnown_ = false;
  uint8_t blackOut_[4] = {};
  // White inks nothing, and the row last converted was white all along its span (24-bit
  // sources): its destination rows are written without converting or screening.
  bool whiteInkless_ = false;
  bool rowWhite_ = false;
  // Stretches of the converted row (source columns from spanFirst_, half open) that are white
  // in whole groups of eight, when white inks nothing: 1:1 stretches write them as blank bits
  // instead of screening them. Only stretches long enough to be worth a separate call.
  std::vector<std::pair<int64_t, int64_t>> whiteStretches_;
  uint8_t palette_[256 * 4] = {};
  uint64_t stepX_ = 0, halfX_ = 0;
  int64_t srcW_ = 0, srcMinX_ = 0, srcMinY_ = 0, srcH_ = 0;
  bool mirrored_ = false, sourceFlipped_ = false;
  int64_t spanFirst_ = 0, spanCount_ = 0;  // converted source columns
  uint8_t* converted_ = nullptr;
  uint8_t inkedBits_[4] = {};  // every ink bit written, before inversion
  uint8_t* tiles_ = nullptr;   // four tiled threshold rows for 1:1 stretches
};

bool Stretcher::ConvertRow(int64_t sourceRow) {
  const uint8_t* row = DibRow(format_, bits_, sourceRow);
  rowWhite_ = whiteInkless_ && format_.bitCount == 24 &&
              AllBytesWhite(row + 3 * spanFirst_, static_cast<size_t>(3 * spanCount_));
  if (rowWhite_) return true;
  if (whiteKnown_ && format_.bitCount == 24) return ConvertRowWithKnownColours(row);
  UnpackSpan(format_, row, spanFirst_, spanCount_, palette_, converted_);
  if (!matchRows_) return true;
  return ColourStep(transform_, SPACE_RGB, converted_, static_cast<int>(spanCount_), SPACE_CMYK, stepFlags_);
}

// A 24-bit row read straight from the source: white and black pixels take their known colours,
// eight at a time where a group of eight is all white or all black; the runs of other pixels
// are unpacked and matched.
bool Stretcher::ConvertRowWithKnownColours(const uint8_t* row) {
  enum Kind { kOther, kWhite, kBlack };
  const uint8_t* source = row + 3 * spanFirst_;
  const auto kind = [&](int64_t i) {
    const uint8_t* p = source + 3 * i;
    if ((p[0] & p[1] & p[2]) == 0xFF) return kWhite;
    if (blackKnown_ && (p[0] | p[1] | p[2]) == 0) return kBlack;
    return kOther;
  };
  uint64_t whitePair, blackPair;
  std::memcpy(&whitePair, whiteOut_, 4);
  std::memcpy(reinterpret_cast<uint8_t*>(&whitePair) + 4, whiteOut_, 4);
  std::memcpy(&blackPair, blackOut_, 4);
  std::memcpy(reinterpret_cast<uint8_t*>(&blackPair) + 4, blackOut_, 4);
  const auto fillEight = [&](int64_t i, uint64_t pair) {
    for (int k = 0; k < 4; ++k) std::memcpy(converted_ + 4 * i + 8 * k, &pair, 8);
  };
  whiteStretches_.clear();
  const auto dropShortStretch = [&] {
    if (!whiteStretches_.empty() && whiteStretches_.back().second - whiteStretches_.back().first < kWorthySkip) {
      whiteStretches_.pop_back();
    }
  };
  const auto noteWhite = [&](int64_t i) {
    if (!whiteInkless_ || tiles_ == nullptr) return;
    if (!whiteStretches_.empty() && whiteStretches_.back().second == i) {
      whiteStretches_.back().second = i + 8;
    } else {
      dropShortStretch();
      whiteStretches_.emplace_back(i, i + 8);
    }
  };
  bool ok = true;
  for (int64_t i = 0; i < spanCount_;) {
    if (i + 8 <= spanCount_) {
      uint64_t w[3];
      std::memcpy(w, source + 3 * i, 24);
      if ((w[0] & w[1] & w[2]) == ~uint64_t{0}) {
        fillEight(i, whitePair);
        noteWhite(i);
        i += 8;
        continue;
      }
      if (blackKnown_ && (w[0] | w[1] | w[2]) == 0) {
        fillEight(i, blackPair);
        i += 8;
        continue;
      }
    }
    const Kind first = kind(i);
    if (first != kOther) {
      std::memcpy(converted_ + 4 * i, first == kWhite ? whiteOut_ : blackOut_, 4);
      ++i;
      continue;
    }
    int64_t end = i + 1;
    while (end < spanCount_ && kind(end) == kOther) ++end;
    UnpackSpan(format_, row, spanFirst_ + i, end - i, palette_, converted_ + 4 * i);
    ok = ColourStep(transform_, SPACE_RGB, converted_ + 4 * i, static_cast<int>(end - i), SPACE_CMYK, stepFlags_) && ok;
    i = end;
  }
  dropShortStretch();
  return ok;
}

// The byte of each plane's stored row for `pageRow` that holds the clip's left edge.
void Stretcher::ClipRowStarts(int64_t pageRow, uint8_t* out[4]) const {
  const int64_t storedRow = planes_.height > 0 ? pageRow : Abs(planes_.height) - 1 - pageRow;
  for (int k = 0; k < 4; ++k) {
    out[k] = planes_.plane[k] + static_cast<ptrdiff_t>(storedRow) * planes_.rowBytes + clip_.left / 8;
  }
}

void Stretcher::ScreenRow(int64_t pageRow, MatrixWalk* walks) {
  if (rowWhite_) {
    uint8_t* out[4];
    ClipRowStarts(pageRow, out);
    FillSpanBits(int64_t{clip_.right} - clip_.left, out, grey_ ? 3 : 0, clip_.left & 7,
                 (flags_ & TCF_INVERT_BITS) ? 0xFF : 0x00);
  } else if (tiles_ != nullptr) {
    ScreenOneToOne(pageRow, walks);
  } else if (grey_) {
    ScreenChannels<3>(pageRow, walks);
  } else {
    ScreenChannels<0>(pageRow, walks);
  }
}

// A 1:1 stretch: the clip's pixels lie side by side in the converted row, and each matrix row
// is laid out along the span once per destination row.
void Stretcher::ScreenOneToOne(int64_t pageRow, MatrixWalk* walks) {
  const int64_t count = int64_t{clip_.right} - clip_.left;
  const uint8_t flip = ThresholdFlip(screens_.polarity);
  uint8_t* out[4];
  ClipRowStarts(pageRow, out);
  const uint8_t* thresholds[4];
  for (int k = 0; k < 4; ++k) {
    uint8_t* tile = tiles_ + k * count;
    TileThresholds(walks[k].Row(), walks[k].Width(), walks[k].XPhase(), flip, tile, count);
    thresholds[k] = tile;
  }
  const int64_t first = srcMinX_ - spanFirst_ + (int64_t{clip_.left} - dst_.left);
  const uint8_t invert = (flags_ & TCF_INVERT_BITS) ? 0xFF : 0x00;
  // The piece of the clip's span from offset `from` to `to`: screened, or blank.
  const auto piece = [&](int64_t from, int64_t to, bool blank) {
    if (to <= from) return;
    const int64_t x = int64_t{clip_.left} + from;
    const ptrdiff_t byte = static_cast<ptrdiff_t>(x / 8 - clip_.left / 8);
    uint8_t* const at[4] = {out[0] + byte, out[1] + byte, out[2] + byte, out[3] + byte};
    if (blank) {
      FillSpanBits(to - from, at, 0, static_cast<int>(x & 7), invert);
      return;
    }
    const uint8_t* const levels[4] = {thresholds[0] + from, thresholds[1] + from, thresholds[2] + from,
                                      thresholds[3] + from};
    ScreenContiguousSpan(converted_ + 4 * (first + from), to - from, at, static_cast<int>(x & 7), levels, invert,
                         inkedBits_);
  };
  int64_t done = 0;
  for (const auto& [begin, end] : whiteStretches_) {
    const int64_t from = std::max(begin - first, done), to = std::min(end - first, count);
    if (to <= from) continue;
    piece(done, from, false);
    piece(from, to, true);
    done = to;
  }
  piece(done, count, false);
}

// Screens the clip's span of one destination row into planes kFirst..3. The bits of the first
// and last byte outside the clip keep their values.
template <int kFirst>
void Stretcher::ScreenChannels(int64_t pageRow, MatrixWalk* walks) {
  const uint8_t invert = (flags_ & TCF_INVERT_BITS) ? 0xFF : 0x00;
  const uint8_t flip = ThresholdFlip(screens_.polarity);
  uint8_t* out[4];
  ClipRowStarts(pageRow, out);
  ThresholdCursor<kFirst> cursor(walks);
  PlaneBitPacker<kFirst> packer(out, clip_.left & 7, invert, true, inkedBits_);
  uint64_t position = static_cast<uint64_t>(int64_t{clip_.left} - dst_.left) * stepX_ + halfX_;
  // Index in the converted span of the source column under a destination column.
  const int64_t base = mirrored_ ? srcMinX_ + srcW_ - 1 - spanFirst_ : srcMinX_ - spanFirst_;
  const int64_t direction = mirrored_ ? -1 : 1;
  for (LONG x = clip_.left; x < clip_.right; ++x) {
    const int64_t sample = static_cast<int64_t>(position >> 32);
    position += stepX_;
    const uint8_t* pixel = converted_ + 4 * (base + direction * sample);
#pragma GCC unroll 4
    for (int k = kFirst; k < 4; ++k) {
      packer.Put(k, pixel[k] > (cursor.At(k) ^ flip));
      cursor.Advance(k);
    }
    packer.Next();
  }
  packer.Finish();
}

DWORD Stretcher::Run() {
  stepFlags_ = flags_ & (TCF_NO_MATCHING | TCF_MONOCHROME);
  const bool deviceCmyk = (flags_ & TCF_DEVICE_CMYK) != 0;
  if (format_.bitCount <= 8) {
    const int entries = 1 << format_.bitCount;
    std::memcpy(palette_, format_.colorTable, 4 * static_cast<size_t>(entries));
    if (!deviceCmyk) {
      for (int i = 0; i < entries; ++i) palette_[4 * i + 3] = 0;
      // A palette that cannot be matched is screened as the colour step left it.
      (void)ColourStep(transform_, SPACE_RGB, palette_, entries, SPACE_CMYK, stepFlags_);
    }
  }
  matchRows_ = format_.bitCount >= 16 && !deviceCmyk;
  if (matchRows_) {
    std::memcpy(whiteOut_, "\xFF\xFF\xFF\x00", 4);
    whiteKnown_ = ColourStep(transform_, SPACE_RGB, whiteOut_, 1, SPACE_CMYK, stepFlags_);
    whiteInkless_ = whiteKnown_ && std::memcmp(whiteOut_, "\0\0\0\0", 4) == 0;
    std::memset(blackOut_, 0, 4);
    blackKnown_ = ColourStep(transform_, SPACE_RGB, blackOut_, 1, SPACE_CMYK, stepFlags_);
  }

  srcW_ = Abs(int64_t{src_.right} - src_.left);
  srcH_ = Abs(int64_t{src_.bottom} - src_.top);
  srcMinX_ = std::min(src_.left, src_.right);
  srcMinY_ = std::min(src_.top, src_.bottom);
  mirrored_ = src_.left > src_.right;
  sourceFlipped_ = src_.top > src_.bottom;
  const int64_t dstW = int64_t{dst_.right} - dst_.left;
  const int64_t dstH = Abs(int64_t{dst_.bottom} - dst_.top);
  const bool destinationFlipped = dst_.top > dst_.bottom;
  stepX_ = (static_cast<uint64_t>(srcW_) << 32) / static_cast<uint64_t>(dstW);
  halfX_ = (static_cast<uint64_t>(srcW_) << 32) / static_cast<uint64_t>(2 * dstW);
  const uint64_t stepY = (static_cast<uint64_t>(srcH_) << 32) / static_cast<uint64_t>(dstH);
  const uint64_t halfY = (static_cast<uint64_t>(srcH_) << 32) / static_cast<uint64_t>(2 * dstH);

  // The source columns the clip samples, widened by one on each side inside the rectangle.
  auto sampleAt = [&](int64_t x) { return static_cast<int64_t>((static_cast<uint64_t>(x) * stepX_ + halfX_) >> 32); };
  const int64_t c0 = sampleAt(int64_t{clip_.left} - dst_.left);
  const int64_t c1 = sampleAt(int64_t{clip_.right} - 1 - dst_.left);
  int64_t low = mirrored_ ? srcMinX_ + srcW_ - 1 - c1 : srcMinX_ + c0;
  int64_t high = mirrored_ ? srcMinX_ + srcW_ - 1 - c0 : srcMinX_ + c1;
  low = std::max(srcMinX_, low - 1);
  high = std::min(srcMinX_ + srcW_ - 1, high + 1);
  spanFirst_ = low;
  spanCount_ = high - low + 1;

  WorkArea span(transform_.scratchA(), kScratchBytes, static_cast<size_t>(spanCount_) * 4);
  converted_ = span.data();
  if (converted_ == nullptr) return 0;

  // 1:1 colour stretches screen from threshold rows tiled along the clip; without room for the
  // tiles they are screened the general way.
  const int64_t clipWidth = int64_t{clip_.right} - clip_.left;
  const bool oneToOne = !grey_ && !mirrored_ && stepX_ == (uint64_t{1} << 32);
  WorkArea tileArea(transform_.scratchB(), kScratchBytes, oneToOne ? static_cast<size_t>(4 * clipWidth) : 0);
  tiles_ = oneToOne ? tileArea.data() : nullptr;

  MatrixWalk walks[4] = {MatrixWalk(screens_.matrix[grey_ ? 3 : 0]), MatrixWalk(screens_.matrix[grey_ ? 3 : 1]),
                         MatrixWalk(screens_.matrix[grey_ ? 3 : 2]), MatrixWalk(screens_.matrix[3])};
  const int64_t rows = int64_t{clip_.bottom} - clip_.top;
  bool firstConverted = false;
  int64_t convertedRow = -1;
  for (int64_t i = 0; i < rows; ++i) {
    const int64_t pageRow = destinationFlipped ? int64_t{clip_.bottom} - 1 - i : int64_t{clip_.top} + i;
    const int64_t y = destinationFlipped ? int64_t{dst_.top} - 1 - pageRow : pageRow - dst_.top;
    const int64_t r = static_cast<int64_t>((static_cast<uint64_t>(y) * stepY + halfY) >> 32);
    const int64_t sourceRow = sourceFlipped_ ? srcMinY_ + srcH_ - 1 - r : srcMinY_ + r;
    if (sourceRow != convertedRow) {
      const bool done = ConvertRow(sourceRow);
      if (convertedRow < 0) firstConverted = done;
      convertedRow = sourceRow;
    }
    ScreenRow(pageRow, walks);
    for (MatrixWalk& walk : walks) walk.NextRow();
  }
  if (!firstConverted) return 0;
  DWORD result = TCR_DONE;
  for (int k = 0; k < 4; ++k) {
    if (inkedBits_[k]) result |= kChannelResultBit[k];
  }
  return result;
}

}  // namespace

DWORD StretchToPlanes(HANDLE handle, const BYTE* bits, const BITMAPINFO* info, const RECTL* source,
                      const RECTL* destination, const PlaneSet* planes, const RECTL* clip, const ScreenSet* screens,
                      DWORD flags, bool grey) {
  if (!bits || !info || !source || !destination || !planes || !clip || !screens) return 0;
  for (uint8_t* plane : planes->plane) {
    if (plane == nullptr) return 0;
  }
  for (int k = 0; k < 4; ++k) {
    if (!MatrixUsable(screens->matrix[grey ? 3 : k])) return 0;
  }
  if (!RectanglesUsable(info->bmiHeader, *source, *destination, *planes, *clip)) return 0;
  LockedTransform transform(handle);
  if (!transform.ok()) return 0;
  DibFormat format;
  if (!DescribeDib(info, &format)) return 0;
  if (grey) flags = (flags & (TCF_NO_MATCHING | TCF_INVERT_BITS)) | TCF_MONOCHROME;
  Stretcher stretcher(transform, format, bits, *source, *destination, *planes, *clip, *screens, flags, grey);
  return stretcher.Run();
}

}  // namespace vdcolor
