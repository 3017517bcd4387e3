// Fonts: creation, the face a logical font maps to, text extents and metrics.
#include "platform/gdi/font.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/engine/font.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform::gdi {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Faces tried, in order, when the asked-for face is not installed.
constexpr const char16_t* kFallbackFaces[] = {u"Arial", u"Liberation Sans", u"DejaVu Sans", u"Tahoma"};

// The Windows path of the face for a logical font: its own face, a fallback face, or else the
// first font file of the Fonts folder by name.
std::optional<std::u16string> FaceFile(const LOGFONTW& logFont) {
  // A weight of 600 or more counts as bold, so FW_BOLD (700) asks for the bold face, while
  // FW_NORMAL (400) and 0 ask for the regular one.
  const bool bold = logFont.lfWeight >= 600;
  const bool italic = logFont.lfItalic != 0;
  std::u16string face;
  // lfFaceName need not be terminated, so the copy stops at LF_FACESIZE characters or at the first
  // zero, whichever comes first.
  for (int i = 0; i < LF_FACESIZE && logFont.lfFaceName[i] != 0; ++i) face.push_back(logFont.lfFaceName[i]);
  if (!face.empty()) {
    if (auto path = FindInstalledFont(face, bold, italic)) return path;
  }
  for (const char16_t* fallback : kFallbackFaces) {
    if (auto path = FindInstalledFont(fallback, bold, italic)) return path;
  }
  // As a last resort, scan the host folder behind the virtual drive's Fonts folder; with no such
  // folder there is no face.
  const auto folder = HostPath(kFontsFolder);
  if (!folder) return std::nullopt;
  std::error_code error;
  std::optional<std::filesystem::path> first;
  // The error_code overload turns a missing or unreadable folder into an empty scan instead of an
  // exception, which leads to nullopt below.
  for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
    const std::string extension = entry.path().extension().string();
    std::string lower;
    // The extension is lowered one ASCII letter at a time, so ".TTF" and ".ttf" both match.
    for (char c : extension) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (lower != ".ttf" && lower != ".otf" && lower != ".ttc") continue;
    // Keeping the path that sorts lowest makes the choice independent of directory order: of
    // DejaVuSans-Bold.ttf and DejaVuSans.ttf, the bold file wins because '-' sorts before '.'.
    if (!first || entry.path() < *first) first = entry.path();
  }
  if (!first) return std::nullopt;
  return WindowsPath(*first);
}

// Height of a font whose lfHeight is 0 (pixels).
constexpr LONG kDefaultHeight = 16;

FONTOBJ* Open(const LOGFONTW& logFont, LONG escapement) {
  const auto file = FaceFile(logFont);
  if (!file) return nullptr;
  LONG height = logFont.lfHeight;
  // A zero height becomes a 16-pixel em, taking the negative (em-size) branch below.
  if (height == 0) height = -kDefaultHeight;
  // A negative height is the em in pixels. It is negated in 64 bits so the lowest LONG cannot
  // overflow, then capped at 2000.
  if (height < 0) return CreateEngineFont(*file, std::min<LONG>(-static_cast<LONGLONG>(height), 2000), escapement);
  // A positive height is the cell (ascent + descent): scale the em so the cell fits it.
  FONTOBJ* probe = CreateEngineFont(*file, std::min<LONG>(height, 2000), 0);
  LONG ascent = 0, descent = 0;
  // The measurement only counts when the probe opened, its metrics came back and its cell is
  // positive, so the division below never divides by zero.
  const bool measured = probe != nullptr && FontLineMetrics(probe, &ascent, &descent) && ascent + descent > 0;
  DeleteEngineFont(probe);
  // em = height² / cell. For example, height 20 with a probe cell of 23 gives 400 / 23 = 17, and
  // the final font's cell then comes out close to 20. The result is at least 1; without a
  // measurement the height itself is the em.
  const LONG em =
      measured ? std::max<LONG>(1, static_cast<LONG>(static_cast<LONGLONG>(height) * height / (ascent + descent)))
               : height;
  // The probe is built without rotation; only the returned font carries the escapement.
  return CreateEngineFont(*file, std::min<LONG>(em, 2000), escapement);
}

FontObject* DcFont(HDC hdc) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return Find<FontObject>(dc->state.font, OBJ_FONT);
}

}  // namespace

// Uses the font's own escapement, whereas the measuring calls below open the face with 0.
FONTOBJ* OpenEngineFont(const LOGFONTW& logFont) { return Open(logFont, logFont.lfEscapement); }

std::optional<std::u16string> FontFileFor(const LOGFONTW& logFont) { return FaceFile(logFont); }

}  // namespace vdplatform::gdi

using Guard = std::lock_guard<std::recursive_mutex>;

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The lock is held while the record joins the shared object table.
  Guard guard(vdplatform::gdi::GdiLock());
  try {
    auto font = std::make_unique<vdplatform::gdi::FontObject>();
    font->type = OBJ_FONT;
    font->logFont = *lplf;
    // Zeroing the last slot keeps the stored face name terminated within LF_FACESIZE.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(vdplatform::gdi::AddObject(std::move(font)));
  } catch (...) {
    return nullptr;
  }
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic != 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // At most LF_FACESIZE - 1 characters are copied, so the zero-initialized last slot stays a
  // terminator. A null face name leaves the name empty, and FaceFile then goes straight to the
  // fallback faces.
  for (int i = 0; pszFaceName != nullptr && pszFaceName[i] != 0 && i < LF_FACESIZE - 1; ++i) {
    lf.lfFaceName[i] = pszFaceName[i];
  }
  return CreateFontIndirectW(&lf);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  Guard guard(vdplatform::gdi::GdiLock());
  vdplatform::gdi::FontObject* font = vdplatform::gdi::DcFont(hdc);
  // A null string is accepted only when c is 0, which gives a width of 0 and the cell height.
  if (font == nullptr || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Measured along the baseline, whatever the font's rotation.
  FONTOBJ* engineFont = vdplatform::gdi::Open(font->logFont, 0);
  if (engineFont == nullptr) return FALSE;
  LONG ascent = 0, descent = 0;
  vdplatform::FontLineMetrics(engineFont, &ascent, &descent);
  LONGLONG width64 = 0;
  // i steps by the units CodePointAt consumed, so a surrogate pair is measured as one character;
  // each call overwrites units.
  for (size_t i = 0, units = 1; i < static_cast<size_t>(c); i += units) {
    const char32_t character = vdplatform::CodePointAt(lpString, static_cast<size_t>(c), i, &units);
    LONG dx = 0, dy = 0;
    vdplatform::FontGlyphAdvance(engineFont, vdplatform::FontGlyphIndex(engineFont, character), &dx, &dy);
    // Advances are summed in 64ths of a pixel and rounded once at the end. For example, 640 + 600
    // = 1240, and (1240 + 32) >> 6 = 19.
    width64 += dx;
  }
  vdplatform::DeleteEngineFont(engineFont);
  psizl->cx = static_cast<LONG>((width64 + 32) >> 6);
  // The height reported is the cell (ascent + descent), not the em.
  psizl->cy = ascent + descent;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  Guard guard(vdplatform::gdi::GdiLock());
  vdplatform::gdi::FontObject* font = vdplatform::gdi::DcFont(hdc);
  if (font == nullptr || lptm == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FONTOBJ* engineFont = vdplatform::gdi::Open(font->logFont, 0);
  if (engineFont == nullptr) return FALSE;
  LONG ascent = 0, descent = 0;
  vdplatform::FontLineMetrics(engineFont, &ascent, &descent);
  LONG dx = 0, dy = 0;
  vdplatform::FontGlyphAdvance(engineFont, vdplatform::FontGlyphIndex(engineFont, U'x'), &dx, &dy);
  // ulStyleSize serves as the em, so internal leading is the cell minus the em, never below 0.
  const LONG em = static_cast<LONG>(engineFont->ulStyleSize);
  TEXTMETRICW tm{};
  tm.tmHeight = ascent + descent;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
  // The average width is the advance of 'x', rounded from 64ths of a pixel.
  tm.tmAveCharWidth = (dx + 32) >> 6;
  tm.tmMaxCharWidth = static_cast<LONG>(engineFont->cxMax);
  // A weight of 0 is reported as FW_NORMAL.
  tm.tmWeight = font->logFont.lfWeight == 0 ? FW_NORMAL : font->logFont.lfWeight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = font->logFont.lfItalic;
  tm.tmUnderlined = font->logFont.lfUnderline;
  tm.tmStruckOut = font->logFont.lfStrikeOut;
  tm.tmPitchAndFamily = static_cast<BYTE>((font->logFont.lfPitchAndFamily & 0xF0) | 0x06);  // vector, TrueType
  tm.tmCharSet = font->logFont.lfCharSet;
  // tm holds only copied values, so the engine font can be freed before the result is written out.
  vdplatform::DeleteEngineFont(engineFont);
  *lptm = tm;
  return TRUE;
}
