// DrvEscape and DrvDrawEscape: what each escape code reads, stores and returns (see escapes.h).
#include "render/escapes.h"

#include <cstring>

#include "color/include/color_module.h"
#include "platform/kernel/memory.h"
#include "render/color_binding.h"
#include "render/hooks.h"
#include "render/page_output.h"
#include "render/pdev.h"

namespace vdrender {

namespace {

// Every code the renderer answers, with the payload it must at least carry (0: no input read).
struct EscapeCode {
  ULONG code;
  // Checked before any payload is read. 0 means the code reads no input, so a null or empty
  // payload passes.
  DWORD minInput;
};
// Both the support query and DrvEscape look codes up here. A code absent from this table gets 0
// from both, whatever the switch below handles.
constexpr EscapeCode kEscapeCodes[] = {
    {ESC_QUERYESCSUPPORT, 2},
    {ESC_SETCOPYCOUNT, 4},
    {ESC_PASSTHROUGH, 2},
    {ESC_IMAGE_OPTION_ON, 0},
    {ESC_IMAGE_OPTION_OFF, 0},
    {ESC_SECURE_JOB_NAME, 1},
    {ESC_WIDE_JOB_TEXT, 1},
    {ESC_ACCOUNT_ID, 1},
    {ESC_ACCOUNT_USER_ID, 1},
    {ESC_JOB_ID_QUERY, 0},
    {ESC_ACCOUNT_JOB_NAME, 1},
    {ESC_ACCOUNT_USER_NAME, 1},
    {ESC_INFO_DOCUMENT, 1},
    {ESC_INFO_USER, 1},
    {ESC_INFO_COMPUTER, 1},
    {ESC_INFO_RECEPTION_TIME, 1},
    {ESC_INFO_PORT, 1},
    {ESC_PAGE_OPTION_ON, 0},
    {ESC_PAGE_OPTION_OFF, 0},
    {ESC_PAGE_OPTION_QUERY, 0},
    {11040, sizeof(ColorTransformImage)},
    {11041, sizeof(ColorTransformImage)},
    {11042, sizeof(ColorTransformImage)},
    {11043, sizeof(ColorTransformImage)},
    {ESC_TONE_CURVES, 1},
    {ESC_TONE_CURVES_SECOND, 1},
    {ESC_COLOR_TRANSFORM_OPTION, 4},
    {ESC_OVERLAY_IMAGE, 40},
    {ESC_OVERLAY_POSITION, 8},
    {ESC_KEY_COMMAND, 4},
};

const EscapeCode* FindCode(ULONG code) {
  for (const EscapeCode& entry : kEscapeCodes) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// String escapes: which stored string each fills, and whether an empty first byte is refused.
struct StringEscape {
  ULONG code;
  int slot;
  bool refusesEmpty;
};
// DrvEscape consults this list before its switch, so these codes never reach the switch. Each
// stores the whole payload in its slot.
constexpr StringEscape kStringEscapes[] = {
    {ESC_SECURE_JOB_NAME, ESC_STRING_SECURE_JOB_NAME, false},
    {ESC_ACCOUNT_ID, ESC_STRING_ACCOUNT_ID, true},
    {ESC_ACCOUNT_USER_ID, ESC_STRING_ACCOUNT_USER_ID, true},
    {ESC_ACCOUNT_JOB_NAME, ESC_STRING_ACCOUNT_JOB_NAME, true},
    {ESC_ACCOUNT_USER_NAME, ESC_STRING_ACCOUNT_USER_NAME, false},
    {ESC_INFO_DOCUMENT, ESC_STRING_INFO_DOCUMENT, false},
    {ESC_INFO_USER, ESC_STRING_INFO_USER, false},
    {ESC_INFO_COMPUTER, ESC_STRING_INFO_COMPUTER, false},
    {ESC_INFO_RECEPTION_TIME, ESC_STRING_INFO_RECEPTION_TIME, false},
    {ESC_INFO_PORT, ESC_STRING_INFO_PORT, false},
};

// memcpy reads the payload at any alignment. The value comes out in host byte order.
WORD ReadWord(const void* data) {
  WORD value;
  std::memcpy(&value, data, sizeof value);
  return value;
}
DWORD ReadDword(const void* data, size_t index = 0) {
  DWORD value;
  std::memcpy(&value, static_cast<const BYTE*>(data) + index * sizeof value, sizeof value);
  return value;
}

void FreeString(EscapeString& string) {
  if (string.pData) GlobalFree(string.pData);
  // Resetting to an empty record lets a later free or store run without freeing the same block
  // twice.
  string = EscapeString{};
}

// A private copy of the input followed by two zero bytes; the old copy goes first. 0 when the
// copy cannot be made (the field is then empty).
ULONG StoreString(EscapeString& string, const void* data, ULONG size) {
  FreeString(string);
  // Computed in 64 bits so a length near the top cannot wrap. 0xFFFFFFFE + 2 is 0x100000000, which
  // is refused here instead of becoming a tiny allocation.
  const uint64_t stored = static_cast<uint64_t>(size) + 2;
  if (stored > 0xFFFFFFFFu) return 0;
  // GPTR memory is zeroed, so the two extra bytes after the copy are zero and end the stored text.
  string.pData = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(stored)));
  if (string.pData == nullptr) return 0;
  std::memcpy(string.pData, data, size);
  string.cbData = static_cast<DWORD>(stored);
  return 1;
}

// The bytes of a packed bitmap's header, colour table and rows, or 0 when they are not a
// bitmap the overlay can use or do not fit in `size`.
uint64_t PackedDibBytes(const BYTE* data, ULONG size) {
  BITMAPINFOHEADER header;
  if (size < sizeof header) return 0;
  std::memcpy(&header, data, sizeof header);
  if (header.biSize < sizeof header || header.biSize > size) return 0;
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN || header.biPlanes != 1) return 0;
  if (header.biCompression != 0) return 0;
  const WORD bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
  // Bitmaps of 8 bits or fewer may carry up to 2^bits colours; 24-bit bitmaps carry none.
  const uint64_t paletteMax = bits <= 8 ? (1u << bits) : 0;
  if (header.biClrUsed > paletteMax) return 0;
  const uint64_t palette = header.biClrUsed != 0 ? header.biClrUsed : paletteMax;
  // Rows are padded to 4 bytes: an 8-pixel row at 1 bit needs (8 + 31) / 32 * 4 = 4 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(header.biWidth) * bits + 31) / 32) * 4;
  const uint64_t rows =
      static_cast<uint64_t>(header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight);
  // For 8 x 2 pixels at 1 bit this is 40 + 2 * 4 + 4 * 2 = 56. Payload bytes past the total are
  // not copied.
  const uint64_t total = header.biSize + palette * 4 + stride * rows;
  return total <= size ? total : 0;
}

ULONG StoreOverlay(PDEV& pdev, const void* data, ULONG size) {
  const uint64_t bytes = PackedDibBytes(static_cast<const BYTE*>(data), size);
  if (bytes == 0) return 0;
  // The old overlay is freed only after the new one passes the check, so a refused image leaves it
  // in place. A failed allocation leaves no overlay.
  if (pdev.pOverlayDib) GlobalFree(pdev.pOverlayDib);
  pdev.cbOverlayDib = 0;
  pdev.pOverlayDib = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(bytes)));
  if (pdev.pOverlayDib == nullptr) return 0;
  std::memcpy(pdev.pOverlayDib, data, static_cast<size_t>(bytes));
  pdev.cbOverlayDib = static_cast<DWORD>(bytes);
  return 1;
}

// Reports whether the code in the first two bytes is in the table. Shorter or missing input gets
// 0.
ULONG QueryEscapeSupport(ULONG cjIn, const void* pvIn) {
  if (pvIn == nullptr || cjIn < 2) return 0;
  return FindCode(ReadWord(pvIn)) != nullptr ? 1 : 0;
}

}  // namespace

const char* EscapeText(const PDEV& pdev, int which) {
  if (which < 0 || which >= ESC_STRING_COUNT) return nullptr;
  // Returns NULL when the slot is empty. Otherwise the two zero bytes that StoreString appends end
  // the text.
  return reinterpret_cast<const char*>(pdev.strings[which].pData);
}

void FreeEscapeData(PDEV& pdev) {
  for (EscapeString& string : pdev.strings) FreeString(string);
  FreeString(pdev.wideJobText);
  if (pdev.pOverlayDib) GlobalFree(pdev.pOverlayDib);
  pdev.pOverlayDib = nullptr;
  pdev.cbOverlayDib = 0;
}

ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  const EscapeCode* code = FindCode(iEsc);
  if (code == nullptr) return 0;
  // The support query is answered before the device is looked up, so it needs no device.
  if (iEsc == ESC_QUERYESCSUPPORT) return QueryEscapeSupport(cjIn, pvIn);
  PDEV* pdev = PdevFromSurface(pso);
  if (pdev == nullptr) return 0;
  if (iEsc == ESC_JOB_ID_QUERY) {
    // This query reads no input but needs room for a DWORD in the output.
    if (pvOut == nullptr || cjOut < sizeof(DWORD)) return 0;
    std::memcpy(pvOut, &pdev->dwJobId, sizeof(DWORD));
    return 1;
  }
  if (code->minInput > 0 && (pvIn == nullptr || cjIn < code->minInput)) return 0;

  for (const StringEscape& string : kStringEscapes) {
    if (string.code != iEsc) continue;
    // The table's minimum of 1 byte for these codes means the first byte is present to test.
    if (string.refusesEmpty && static_cast<const BYTE*>(pvIn)[0] == 0) return 0;
    return StoreString(pdev->strings[string.slot], pvIn, cjIn);
  }

  switch (iEsc) {
    case ESC_SETCOPYCOUNT: {
      DWORD copies = ReadDword(pvIn);
      // Caps the count at 99 and turns 0 into 1: 120 and 500 both give 99, while 98 stays 98.
      if (copies > 98) copies = 99;
      if (copies == 0) copies = 1;
      pdev->dwCopies = copies;
      if (pvOut != nullptr && cjOut >= sizeof(DWORD)) std::memcpy(pvOut, &copies, sizeof copies);
      return 1;
    }
    case ESC_PASSTHROUGH: {
      const DWORD length = ReadWord(pvIn);
      // The length word plus that many bytes must fit in the payload, so a length of 5 with one
      // byte (cjIn 3) is refused. Bytes beyond the length are ignored.
      if (static_cast<uint64_t>(length) + 2 > cjIn) return 0;
      // Data is written only inside an open document that has an output buffer.
      if ((pdev->dwState & PDEV_STATE_DOC_OPEN) == 0 || pdev->pOutBuf == nullptr) return 0;
      return WriteOutput(*pdev, static_cast<const BYTE*>(pvIn) + 2, length) ? 1 : 0;
    }
    case ESC_IMAGE_OPTION_ON:
      pdev->dwState |= PDEV_STATE_IMAGE_OPTION;
      return 1;
    case ESC_IMAGE_OPTION_OFF:
      pdev->dwState &= ~PDEV_STATE_IMAGE_OPTION;
      return 1;
    case ESC_WIDE_JOB_TEXT:
      return StoreString(pdev->wideJobText, pvIn, cjIn);
    case ESC_PAGE_OPTION_ON:
      pdev->dm.dmPrivate.wImageEscFlags |= 0x0008;
      // Returns the whole flag word, not a success flag: with only this bit set the result is 8,
      // and after clearing it the result is 0.
      return pdev->dm.dmPrivate.wImageEscFlags;
    case ESC_PAGE_OPTION_OFF:
      pdev->dm.dmPrivate.wImageEscFlags &= static_cast<WORD>(~0x0008);
      return pdev->dm.dmPrivate.wImageEscFlags;
    case ESC_PAGE_OPTION_QUERY:
      return pdev->dm.dmPrivate.wImageEscFlags;
    case 11040:
    case 11041:
    case 11042:
    case 11043:
      return ReceiveColorData(*pdev, iEsc - 11040, pvIn, cjIn);
    case ESC_TONE_CURVES:
    case ESC_TONE_CURVES_SECOND:
      return ReceiveToneCurves(*pdev, iEsc == ESC_TONE_CURVES_SECOND, pvIn, cjIn);
    case ESC_COLOR_TRANSFORM_OPTION:
      return ReceiveColorTransformOption(*pdev, ReadDword(pvIn));
    case ESC_OVERLAY_IMAGE:
      return StoreOverlay(*pdev, pvIn, cjIn);
    case ESC_OVERLAY_POSITION:
      pdev->ptOverlay.x = static_cast<LONG>(ReadDword(pvIn, 0));
      pdev->ptOverlay.y = static_cast<LONG>(ReadDword(pvIn, 1));
      return 1;
    case ESC_KEY_COMMAND:
      pdev->dwKeyCommand = ReadDword(pvIn);
      return 1;
    default:
      return 0;
  }
}

ULONG DrvDrawEscape(SURFOBJ*, ULONG iEsc, CLIPOBJ*, RECTL*, ULONG cjIn, PVOID pvIn) {
  // Answers only whether the query code itself is supported. Every other drawing escape gets 0.
  if (iEsc != ESC_QUERYESCSUPPORT || pvIn == nullptr || cjIn < 2) return 0;
  return ReadWord(pvIn) == ESC_QUERYESCSUPPORT ? 1 : 0;
}

}  // namespace vdrender
