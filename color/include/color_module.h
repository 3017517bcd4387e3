// The colour module's public face, shared with the renderer: the colour transform image it
// receives from outside, the screening and plane records passed with every halftoning call,
// the COLOR values of TranslateColors, the format codes and flag bits, and the types of the
// exported entry points as a caller binds them by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/bitmap.h"
#include "platform/base/types.h"

// ---------------------------------------------------------------------------------------------
// The colour transform image. Integers are little-endian 32-bit. The six "pointer" slots keep
// their 4-byte size; after CopyColorTransformMToH they hold offsets from the start of the
// image (never addresses), so the image stays byte-compatible with what arrives from outside.

struct BlackGenParams {
  uint32_t cyanCurve;     // offset of cyanOutCurve
  uint32_t magentaCurve;  // offset of magentaOutCurve
  uint32_t yellowCurve;   // offset of yellowOutCurve
  uint32_t blackCurve;    // offset of blackOutCurve
  uint32_t blackGen;      // offset of blackGenTable
  uint32_t inkLimit;      // offset of inkLimitTable
  uint32_t mode;          // BLACK_MODE_* bits
};

enum : uint32_t {
  BLACK_MODE_UCR = 0x1,             // under-colour removal
  BLACK_MODE_GENERATE = 0x2,        // black generation
  BLACK_MODE_PURE_BLACK = 0x4,      // C = M = Y = 255, or K = 255, prints as pure black
  BLACK_MODE_PURE_BLACK_CMY = 0x8,  // C = M = Y = 255 with K = 0 prints as pure black
};

struct LutStage {
  uint32_t lutSize;            // bytes of this stage's table block, 0 = none
  uint32_t lut;                // offset of the table block (0 when lutSize is 0)
  uint32_t entryWidth;         // 1 = 8-bit entries, anything else = 16-bit entries
  uint32_t inChannels;         // 3 or 4
  uint32_t outChannels;        // 3 or 4
  uint32_t gridPoints;         // 17 or 33
  uint32_t inSpace;            // colour-space signature of the input
  uint32_t outSpace;           // colour-space signature of the output
  uint32_t vertexOffsets[15];  // entries from a node to corner k (bit j of k = a step on axis j)
  uint32_t memo;               // offset of the memo block (0 when memoSize is 0)
  uint32_t memoSize;           // bytes of the memo block
  uint32_t work;               // offset of the shared 38,400-byte work area
};

enum : uint32_t {
  kEnhanceCacheBytes = 2144,
  kRowPixels = 4800,               // pixels a scratch area holds
  kScratchBytes = kRowPixels * 4,  // scratchA, scratchB
  kWorkBytes = kRowPixels * 8,     // the work area of the chain's 16-bit pixels
  kImageTailBytes = 2 * kScratchBytes + kWorkBytes,
};

struct ColorTransformImage {
  uint32_t totalSize;   // whole image including the scratch areas at its end
  uint32_t lutEnabled;  // 1 = run the lookup-table chain
  uint32_t blackMode;   // 0 none, 3 = K cleared and regenerated, other = keep the chain's K
  uint32_t reserved;
  uint32_t toneCurveOn;
  uint8_t primaryCurve[256];
  uint32_t secondaryCurveOn;
  uint8_t secondaryCurve[256];
  BlackGenParams blackGenParams;
  uint8_t enhanceCache[kEnhanceCacheBytes];
  uint32_t stageCount;
  uint32_t stages;  // offset of the first LutStage
  uint32_t useMemo;
  uint32_t chain;     // chain variant chosen for the current call (0 between calls)
  uint32_t scratchA;  // offset of the first 19,200-byte row buffer
  uint32_t scratchB;  // offset of the second
  uint8_t cyanOutCurve[256];
  uint8_t magentaOutCurve[256];
  uint8_t yellowOutCurve[256];
  uint8_t blackOutCurve[256];
  uint8_t blackGenTable[512];   // {kSaturated, kNeutral} pairs indexed by min(C, M, Y)
  uint16_t inkLimitTable[256];  // largest total C + M + Y + K allowed for each K
};

static_assert(sizeof(BlackGenParams) == 28 && sizeof(LutStage) == 104);
static_assert(offsetof(ColorTransformImage, blackGenParams) == 536);
static_assert(offsetof(ColorTransformImage, enhanceCache) == 564);
static_assert(offsetof(ColorTransformImage, stageCount) == 2708);
static_assert(offsetof(ColorTransformImage, cyanOutCurve) == 2732);
static_assert(offsetof(ColorTransformImage, blackGenTable) == 3756);
static_assert(offsetof(ColorTransformImage, inkLimitTable) == 4268);
static_assert(sizeof(ColorTransformImage) == 4780);

// Colour-space signatures (ICC four-character codes read as big-endian numbers).
enum : uint32_t {
  SPACE_RGB = 0x52474220,   // 'RGB '
  SPACE_CMY = 0x434D5920,   // 'CMY '
  SPACE_CMYK = 0x434D594B,  // 'CMYK'
  SPACE_XYZ = 0x58595A20,   // 'XYZ '
  SPACE_LAB = 0x4C616220,   // 'Lab '
};

// ---------------------------------------------------------------------------------------------
// COLOR values of TranslateColors (16-bit channels, 8 bytes per colour).

typedef enum {
  COLOR_GRAY = 1,
  COLOR_RGB,
  COLOR_XYZ,
  COLOR_Yxy,
  COLOR_Lab,
  COLOR_3_CHANNEL,
  COLOR_CMYK,
  COLOR_5_CHANNEL,
  COLOR_6_CHANNEL,
  COLOR_7_CHANNEL,
  COLOR_8_CHANNEL,
  COLOR_NAMED,
} COLORTYPE;

struct RGBCOLOR {
  WORD red;
  WORD green;
  WORD blue;
};
struct CMYKCOLOR {
  WORD cyan;
  WORD magenta;
  WORD yellow;
  WORD black;
};
typedef union tagCOLOR {
  RGBCOLOR rgb;
  CMYKCOLOR cmyk;
  struct {
    DWORD reserved1;
    DWORD reserved2;
  } reserved;
} COLOR, *PCOLOR, *LPCOLOR;
static_assert(sizeof(COLOR) == 8);

// ---------------------------------------------------------------------------------------------
// Screening and planes.

struct ScreenMatrix {
  uint32_t width;             // columns
  uint32_t height;            // rows
  uint32_t xPhase;            // starting column, below width
  uint32_t yPhase;            // starting row, below height
  uint32_t rowBytes;          // distance between matrix rows
  uint32_t unused;            // never read
  const uint8_t* thresholds;  // height x rowBytes thresholds
};

struct ScreenSet {
  uint32_t polarity;       // 1: v inks when v > T; 0: v inks when v > 255 - T
  ScreenMatrix matrix[4];  // cyan, magenta, yellow, black
};

struct PlaneSet {
  int32_t width;         // pixels
  int32_t height;        // rows; negative = planes stored bottom-up
  int32_t rowBytes;      // bytes per plane row
  int32_t planeCount;    // 4 colour, 1 monochrome (informational)
  int32_t bitsPerPixel;  // 1 (informational)
  uint8_t* plane[4];     // cyan, magenta, yellow, black; bit 0x80 = leftmost pixel
};

// Source formats of the row exports.
enum : DWORD {
  SRC_RGB24 = 1,   // R, G, B
  SRC_RGBX32 = 2,  // R, G, B, 0
  SRC_XRGB32 = 3,  // 0, R, G, B
};

// Output formats of TranslateRGBBitmapToBinary.
enum : DWORD {
  OUT_NIBBLE = 1,  // two pixels a byte: C M Y K bits in the high nibble, then the low nibble
  OUT_PLANES = 4,  // four planes one after the other, (width + 7) / 8 bytes a row
};

// Flags of the translate exports.
enum : DWORD {
  TCF_NO_MATCHING = 0x01,  // no tone curves or lookup tables
  TCF_INVERT_BITS = 0x02,  // output bits written inverted (1 = no ink)
  TCF_DEVICE_CMYK = 0x04,  // source bytes are already C, M, Y, K
  TCF_MONOCHROME = 0x10,   // K from luminance, no colour inks
};

// Result bits of the screening exports.
enum : DWORD {
  TCR_DONE = 0x01,
  TCR_CYAN = 0x02,
  TCR_MAGENTA = 0x04,
  TCR_YELLOW = 0x08,
  TCR_BLACK = 0x10,
};

// ---------------------------------------------------------------------------------------------
// Exported entry points, as a caller binds them with GetProcAddress.

typedef HANDLE(WINAPI* PFN_CopyColorTransformMToH)(const void* image);
typedef HANDLE(WINAPI* PFN_FreeColorTransform)(HANDLE transform);
typedef BOOL(WINAPI* PFN_TranslateColors)(HANDLE transform, const COLOR* input, DWORD count, COLORTYPE inputType,
                                          COLOR* output, COLORTYPE outputType);
typedef BOOL(WINAPI* PFN_TranslateRGBBitmapBits)(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height,
                                                 LONG rowBytes, BYTE* output);
typedef BOOL(WINAPI* PFN_TranslateRGBBitmapBitsSC)(HANDLE transform, BYTE* source, DWORD format, LONG width,
                                                   LONG height, LONG rowBytes, BYTE* output, HMODULE enhancer);
typedef DWORD(WINAPI* PFN_TranslateRGBBitmapToBinary)(HANDLE transform, BYTE* source, DWORD format, LONG width,
                                                      LONG height, LONG rowBytes, BYTE* output, DWORD outputFormat,
                                                      const ScreenSet* screens, DWORD flags);
typedef DWORD(WINAPI* PFN_TranslateRGBBitmapToBinarySC)(HANDLE transform, BYTE* source, DWORD format, LONG width,
                                                        LONG height, LONG rowBytes, BYTE* output, DWORD outputFormat,
                                                        const ScreenSet* screens, DWORD flags, HMODULE enhancer);
typedef DWORD(WINAPI* PFN_TranslateRGBBitmapToBinaryWithScaling)(HANDLE transform, BYTE* source, DWORD format,
                                                                 LONG width, LONG height, LONG rowBytes, BYTE* output,
                                                                 DWORD ignored, const ScreenSet* screens, DWORD flags,
                                                                 LONG outputWidth, LONG outputHeight);
typedef DWORD(WINAPI* PFN_TranslateStretchRGBBitmapToBinary)(HANDLE transform, const BYTE* source,
                                                             const BITMAPINFO* info, const RECTL* sourceRect,
                                                             const RECTL* destinationRect, const PlaneSet* planes,
                                                             const RECTL* clip, const ScreenSet* screens, DWORD flags);
typedef DWORD(WINAPI* PFN_TranslateStretchRGBBitmapToBinarySC)(HANDLE transform, const BYTE* source,
                                                               const BITMAPINFO* info, const RECTL* sourceRect,
                                                               const RECTL* destinationRect, const PlaneSet* planes,
                                                               const RECTL* clip, const ScreenSet* screens, DWORD flags,
                                                               HMODULE enhancer);
