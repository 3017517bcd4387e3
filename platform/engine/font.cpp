// Fonts over FreeType: installed-font lookup, faces at a size and rotation, glyph images.
#include "platform/engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

#include "platform/engine/freetype.h"
#include "platform/engine/object_registry.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace {

struct GlyphBlock {
  std::unique_ptr<BYTE[]> bytes;  // GLYPHDATA, then GLYPHBITS at kBitsOffset
};
constexpr size_t kBitsOffset = (sizeof(GLYPHDATA) + 15) & ~size_t{15};
// Largest glyph image side the engine renders (pixels).
constexpr unsigned kMaxGlyphSide = 4096;

struct EngineFont {
  FONTOBJ obj{};  // first: the FONTOBJ* handed out is the record's address
  FT_Face face = nullptr;
  std::u16string windowsPath;  // what the font was made from, for copies
  LONG pixelHeight = 0;
  LONG escapement = 0;
  FT_Matrix matrix{};
  std::map<HGLYPH, GlyphBlock> glyphs;
  ~EngineFont() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

engine::ObjectRegistry<EngineFont>& Fonts() {
  static engine::ObjectRegistry<EngineFont> registry;
  return registry;
}

ULONG NextUniq() {
  static std::atomic<ULONG> counter{1};
  return counter++;
}

bool SameName(std::u16string_view a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    char16_t x = a[i];
    char16_t y = static_cast<unsigned char>(b[i]);
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// Renders a glyph into its block; nullptr when FreeType cannot.
GlyphBlock* Render(EngineFont& font, HGLYPH glyph) {
  auto found = font.glyphs.find(glyph);
  if (found != font.glyphs.end()) return &found->second;
  FT_Set_Transform(font.face, &font.matrix, nullptr);
  if (FT_Load_Glyph(font.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return nullptr;
  FT_GlyphSlot slot = font.face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return nullptr;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width > kMaxGlyphSide || bitmap.rows > kMaxGlyphSide) return nullptr;
  if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return nullptr;
  const size_t rowBytes = (bitmap.width + 7) / 8;
  const size_t size = kBitsOffset + offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes * bitmap.rows, 4);
  GlyphBlock block{std::unique_ptr<BYTE[]>(new BYTE[size]())};
  auto* data = reinterpret_cast<GLYPHDATA*>(block.bytes.get());
  auto* bits = reinterpret_cast<GLYPHBITS*>(block.bytes.get() + kBitsOffset);
  bits->ptlOrigin = POINTL{slot->bitmap_left, -slot->bitmap_top};
  bits->sizlBitmap = SIZEL{static_cast<LONG>(bitmap.width), static_cast<LONG>(bitmap.rows)};
  BYTE* out = block.bytes.get() + kBitsOffset + offsetof(GLYPHBITS, aj);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* in = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    if (bitmap.pitch < 0) in = bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - row) * -bitmap.pitch;
    std::memcpy(out + row * rowBytes, in, rowBytes);
  }
  data->gdf.pgb = bits;
  data->hg = glyph;
  const double advance = std::hypot(static_cast<double>(slot->advance.x), static_cast<double>(slot->advance.y));
  data->fxD = static_cast<FIX>(std::lround(advance / 4));  // 26.6 to 28.4
  data->fxA = bits->ptlOrigin.x * 16;
  data->fxAB = (bits->ptlOrigin.x + bits->sizlBitmap.cx) * 16;
  data->fxInkTop = -bits->ptlOrigin.y * 16;
  data->fxInkBottom = (bits->ptlOrigin.y + bits->sizlBitmap.cy) * 16;
  data->rclInk = RECTL{bits->ptlOrigin.x, bits->ptlOrigin.y, bits->ptlOrigin.x + bits->sizlBitmap.cx,
                       bits->ptlOrigin.y + bits->sizlBitmap.cy};
  data->ptqD.x.QuadPart = static_cast<LONGLONG>(slot->advance.x) << 26;  // 32.32
  data->ptqD.y.QuadPart = -(static_cast<LONGLONG>(slot->advance.y) << 26);
  return &font.glyphs.emplace(glyph, std::move(block)).first->second;
}

}  // namespace

std::optional<std::u16string> FindInstalledFont(std::u16string_view faceName, bool bold, bool italic) {
  const auto folder = HostPath(kFontsFolder);
  if (!folder || faceName.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  if (FreeTypeLibrary() == nullptr) return std::nullopt;
  std::optional<std::filesystem::path> best;
  int bestScore = -1;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(FreeTypeLibrary(), entry.path().c_str(), 0, &face) != 0) continue;
    if (face->family_name != nullptr && SameName(faceName, face->family_name)) {
      const bool isBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
      const bool isItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      const int score = (isBold == bold ? 2 : 0) + (isItalic == italic ? 1 : 0);
      if (score > bestScore || (score == bestScore && best && entry.path() < *best)) {
        bestScore = score;
        best = entry.path();
      }
    }
    FT_Done_Face(face);
  }
  if (!best) return std::nullopt;
  return WindowsPath(*best);
}

FONTOBJ* CreateEngineFont(std::u16string_view windowsPath, LONG pixelHeight, LONG escapement) {
  if (pixelHeight < 1 || pixelHeight > 2000) return nullptr;
  const auto file = HostPath(windowsPath);
  if (!file) return nullptr;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  if (FreeTypeLibrary() == nullptr) return nullptr;
  try {
    auto font = std::make_unique<EngineFont>();
    if (FT_New_Face(FreeTypeLibrary(), file->c_str(), 0, &font->face) != 0) {
      font->face = nullptr;
      return nullptr;
    }
    if (FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
    font->windowsPath = std::u16string(windowsPath);
    font->pixelHeight = pixelHeight;
    font->escapement = escapement;
    const double angle = escapement / 10.0 * std::numbers::pi / 180.0;
    font->matrix.xx = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000));
    font->matrix.xy = static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 0x10000));
    font->matrix.yx = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 0x10000));
    font->matrix.yy = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000));
    FONTOBJ& fo = font->obj;
    fo.iUniq = NextUniq();
    fo.iTTUniq = fo.iFile = fo.iUniq;
    fo.cxMax = static_cast<ULONG>(font->face->size->metrics.max_advance >> 6);
    fo.flFontType = FO_TYPE_TRUETYPE;
    fo.ulStyleSize = static_cast<ULONG>(pixelHeight);
    Fonts().Add(font.get());
    return &font.release()->obj;
  } catch (...) {
    return nullptr;
  }
}

FONTOBJ* CopyEngineFont(FONTOBJ* pfo) {
  std::u16string path;
  LONG pixelHeight = 0, escapement = 0;
  {
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    const EngineFont* font = Fonts().Find(pfo);
    if (font == nullptr) return nullptr;
    path = font->windowsPath;
    pixelHeight = font->pixelHeight;
    escapement = font->escapement;
  }
  return CreateEngineFont(path, pixelHeight, escapement);
}

void DeleteEngineFont(FONTOBJ* pfo) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr || !Fonts().Remove(font)) return;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  delete font;
}

HGLYPH FontGlyphIndex(FONTOBJ* pfo, char32_t character) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr) return 0;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  return FT_Get_Char_Index(font->face, character);
}

BOOL FontGlyphAdvance(FONTOBJ* pfo, HGLYPH glyph, LONG* dx64, LONG* dy64) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr || dx64 == nullptr || dy64 == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  FT_Set_Transform(font->face, &font->matrix, nullptr);
  if (FT_Load_Glyph(font->face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return FALSE;
  *dx64 = static_cast<LONG>(font->face->glyph->advance.x);
  *dy64 = -static_cast<LONG>(font->face->glyph->advance.y);
  return TRUE;
}

BOOL FontLineMetrics(FONTOBJ* pfo, LONG* ascent, LONG* descent) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr || ascent == nullptr || descent == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  *ascent = static_cast<LONG>((font->face->size->metrics.ascender + 63) >> 6);
  *descent = static_cast<LONG>((-font->face->size->metrics.descender + 63) >> 6);
  return TRUE;
}

LONG FontEscapement(FONTOBJ* pfo) {
  EngineFont* font = Fonts().Find(pfo);
  return font ? font->escapement : 0;
}

}  // namespace vdplatform

ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  vdplatform::EngineFont* font = vdplatform::Fonts().Find(pfo);
  if (font == nullptr || iMode != FO_GLYPHBITS || cGlyph != 1 || phg == nullptr || ppvGlyph == nullptr) return 0;
  std::lock_guard<std::mutex> lock(vdplatform::FreeTypeLock());
  try {
    vdplatform::GlyphBlock* block = vdplatform::Render(*font, *phg);
    if (block == nullptr) return 0;
    *ppvGlyph = block->bytes.get();
    return 1;
  } catch (...) {
    return 0;
  }
}
