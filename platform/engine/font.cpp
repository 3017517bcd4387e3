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
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/base/strings.h"
#include "platform/engine/freetype.h"
#include "platform/engine/object_registry.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace {

// One heap block per glyph: a GLYPHDATA at its start and the GLYPHBITS image at kBitsOffset, so
// the single pointer FONTOBJ_cGetGlyphs hands out reaches both.
struct GlyphBlock {
  std::unique_ptr<BYTE[]> bytes;  // GLYPHDATA, then GLYPHBITS at kBitsOffset
};
// The size of GLYPHDATA rounded up to a multiple of 16, so the image starts on a 16-byte boundary
// of the block; a 44-byte GLYPHDATA, for example, would put it at 48.
constexpr size_t kBitsOffset = (sizeof(GLYPHDATA) + 15) & ~size_t{15};
// Largest glyph image side the engine renders (pixels).
constexpr unsigned kMaxGlyphSide = 4096;

// A face at one pixel size and rotation with the glyph images and advances rendered from it.
// Every engine font of the same file, size and rotation shares one: an application that makes
// the same font for each line of text opens the file and renders each glyph once.
struct SizedFace {
  // Owned by this record and closed by the destructor, so it must stay null until FT_New_Face has
  // succeeded.
  FT_Face face = nullptr;
  // Kept so that CopyEngineFont can open the same file again.
  std::u16string windowsPath;  // what the font was made from, for copies
  LONG pixelHeight = 0;
  LONG escapement = 0;
  // A 16.16 rotation, set once from the escapement and applied before every glyph load of this
  // face.
  FT_Matrix matrix{};
  // Rendered images by glyph index. Entries are never erased here, and std::map keeps element
  // addresses on insertion, so block pointers handed to drivers stay valid while the face lives.
  std::map<HGLYPH, GlyphBlock> glyphs;
  // Advances as FreeType reports them, with y negated.
  std::map<HGLYPH, std::pair<LONG, LONG>> advances;  // 26.6, y downwards
  ~SizedFace() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

struct EngineFont {
  FONTOBJ obj{};  // first: the FONTOBJ* handed out is the record's address
  // Shared with every other font of the same file, size and rotation.
  std::shared_ptr<SizedFace> sized;
};

// The sized faces in use, and the last few released, by host file, size and rotation; a face is
// made again when its file changed. Used under FreeTypeLock().
class SizedFaceCache {
 public:
  // Returns the live face for this key or nullptr, erasing an entry whose face has been freed. The
  // key carries the file's current stamp, so a file rewritten since its face was made misses here
  // and gets a new face.
  std::shared_ptr<SizedFace> Find(const std::filesystem::path& file, LONG pixelHeight, LONG escapement) {
    const Key key{file.native(), pixelHeight, escapement, FileStamp(file)};
    auto found = faces_.find(key);
    if (found == faces_.end()) return nullptr;
    std::shared_ptr<SizedFace> face = found->second.lock();
    if (face == nullptr) faces_.erase(found);
    return face;
  }
  // Registers a newly made face under its own size and rotation and marks it as the most recently
  // used.
  void Add(const std::filesystem::path& file, const std::shared_ptr<SizedFace>& face) {
    const Key key{file.native(), face->pixelHeight, face->escapement, FileStamp(file)};
    faces_[key] = face;
    Keep(face);
    // Entries whose faces are gone.
    for (auto it = faces_.begin(); it != faces_.end();) it = it->second.expired() ? faces_.erase(it) : std::next(it);
  }
  // The face stays alive for a while after its last font is deleted.
  void Keep(const std::shared_ptr<SizedFace>& face) {
    // Removing any earlier copy first keeps each face in the list at most once and moves it to the
    // newest end.
    std::erase(kept_, face);
    kept_.push_back(face);
    // Past kKeptFaces the oldest is dropped; it is freed at that point only if no font still holds
    // it.
    if (kept_.size() > kKeptFaces) kept_.erase(kept_.begin());
  }

 private:
  static constexpr size_t kKeptFaces = 8;
  using Key = std::tuple<std::string, LONG, LONG, std::pair<int64_t, uintmax_t>>;
  // Write time and size of the file: a change in either gives a different key.
  static std::pair<int64_t, uintmax_t> FileStamp(const std::filesystem::path& file) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    const uintmax_t size = std::filesystem::file_size(file, error);
    return {error ? 0 : static_cast<int64_t>(time.time_since_epoch().count()), error ? 0 : size};
  }
  // Weak references, so the map alone never keeps a face alive; kept_ and the fonts do.
  std::map<Key, std::weak_ptr<SizedFace>> faces_;
  std::vector<std::shared_ptr<SizedFace>> kept_;
};

// Created on first use and shared by every call.
SizedFaceCache& SizedFaces() {
  static SizedFaceCache cache;
  return cache;
}

engine::ObjectRegistry<EngineFont>& Fonts() {
  static engine::ObjectRegistry<EngineFont> registry;
  return registry;
}

// Starts at 1 and is atomic, so fonts made on different threads get distinct values.
ULONG NextUniq() {
  static std::atomic<ULONG> counter{1};
  return counter++;
}

// Compares a UTF-16 name with FreeType's 8-bit family name, folding only A to Z. Bytes are widened
// as unsigned values, so non-ASCII characters must match exactly, and names of different lengths
// never match.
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
GlyphBlock* Render(SizedFace& font, HGLYPH glyph) {
  // A glyph rendered before is returned from the cache without any FreeType call.
  auto found = font.glyphs.find(glyph);
  if (found != font.glyphs.end()) return &found->second;
  // The face's rotation is set before loading, as FontGlyphAdvance also does, so the outline and
  // advance come out turned by the matrix.
  FT_Set_Transform(font.face, &font.matrix, nullptr);
  if (FT_Load_Glyph(font.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return nullptr;
  FT_GlyphSlot slot = font.face->glyph;
  // Glyphs that load as bitmaps are used as they are; any other format is rendered to one bit per
  // pixel.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return nullptr;
  const FT_Bitmap& bitmap = slot->bitmap;
  // Images over 4096 pixels a side are refused, which also bounds the block size worked out below.
  if (bitmap.width > kMaxGlyphSide || bitmap.rows > kMaxGlyphSide) return nullptr;
  // Only one-bit images are copied; an image with no rows passes whatever its mode.
  if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return nullptr;
  // Each row is packed into whole bytes: a width of 10 pixels gives 2 bytes.
  const size_t rowBytes = (bitmap.width + 7) / 8;
  // At least 4 bytes of image follow the header, so an empty glyph such as a space still has an aj
  // area; the trailing () zero-fills the whole block.
  const size_t size = kBitsOffset + offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes * bitmap.rows, 4);
  GlyphBlock block{std::unique_ptr<BYTE[]>(new BYTE[size]())};
  auto* data = reinterpret_cast<GLYPHDATA*>(block.bytes.get());
  auto* bits = reinterpret_cast<GLYPHBITS*>(block.bytes.get() + kBitsOffset);
  // Position of the image's top-left corner relative to the pen, with y downwards: a bitmap whose
  // top is 12 pixels above the baseline gives y = -12.
  bits->ptlOrigin = POINTL{slot->bitmap_left, -slot->bitmap_top};
  bits->sizlBitmap = SIZEL{static_cast<LONG>(bitmap.width), static_cast<LONG>(bitmap.rows)};
  BYTE* out = block.bytes.get() + kBitsOffset + offsetof(GLYPHBITS, aj);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* in = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    // With a negative pitch, the rows are taken from the end of the buffer first.
    if (bitmap.pitch < 0) in = bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - row) * -bitmap.pitch;
    std::memcpy(out + row * rowBytes, in, rowBytes);
  }
  data->gdf.pgb = bits;
  data->hg = glyph;
  // Length of the advance along the rotated baseline, so fxD is the same at any escapement: an
  // advance of 640 (10 pixels in 26.6) divided by 4 gives 160, which is 10 pixels in 28.4.
  const double advance = std::hypot(static_cast<double>(slot->advance.x), static_cast<double>(slot->advance.y));
  data->fxD = static_cast<FIX>(std::lround(advance / 4));  // 26.6 to 28.4
  // Ink extents in 28.4, taken from the whole-pixel image bounds: an origin x of 1 gives fxA = 16.
  data->fxA = bits->ptlOrigin.x * 16;
  data->fxAB = (bits->ptlOrigin.x + bits->sizlBitmap.cx) * 16;
  data->fxInkTop = -bits->ptlOrigin.y * 16;
  data->fxInkBottom = (bits->ptlOrigin.y + bits->sizlBitmap.cy) * 16;
  data->rclInk = RECTL{bits->ptlOrigin.x, bits->ptlOrigin.y, bits->ptlOrigin.x + bits->sizlBitmap.cx,
                       bits->ptlOrigin.y + bits->sizlBitmap.cy};
  // Shifting a 26.6 value left by 26 gives 32.32, so 640 becomes 10 << 32. y is negated because
  // FreeType's y grows upwards.
  data->ptqD.x.QuadPart = static_cast<LONGLONG>(slot->advance.x) << 26;  // 32.32
  data->ptqD.y.QuadPart = -(static_cast<LONGLONG>(slot->advance.y) << 26);
  // The glyph is stored only once its block is complete, so a throw earlier leaves no partial
  // entry.
  return &font.glyphs.emplace(glyph, std::move(block)).first->second;
}

}  // namespace

// Scans every regular file in the Fonts folder under the FreeType lock, opening each one as a face
// and scoring those whose family name matches.
std::optional<std::u16string> FindInstalledFont(std::u16string_view faceName, bool bold, bool italic) {
  const auto folder = HostPath(kFontsFolder);
  if (!folder || faceName.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  if (FreeTypeLibrary() == nullptr) return std::nullopt;
  // Answers are kept while the folder's entries stay as they were (its modification time).
  static std::filesystem::path answeredFolder;
  // The answer cache is dropped when the folder path or its time changes, or when the time cannot
  // be read. In that last case answeredFolder is emptied, so the next call drops the cache again,
  // and nothing found during the failed call is stored.
  static std::filesystem::file_time_type answeredTime;
  static std::map<std::tuple<std::u16string, bool, bool>, std::optional<std::u16string>> answers;
  std::error_code timeError;
  const auto folderTime = std::filesystem::last_write_time(*folder, timeError);
  if (timeError || *folder != answeredFolder || folderTime != answeredTime) {
    answers.clear();
    answeredFolder = timeError ? std::filesystem::path() : *folder;
    answeredTime = folderTime;
  }
  std::u16string key(faceName);
  // The key is lower-cased, so names that differ only in case share one answer.
  for (char16_t& c : key) c = WideToLower(c);
  if (!timeError) {
    auto known = answers.find({key, bold, italic});
    if (known != answers.end()) return known->second;
  }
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
      // A matching weight counts more than a matching slant: when bold italic is wanted, a bold
      // upright file scores 2 and an italic regular file scores 1.
      const int score = (isBold == bold ? 2 : 0) + (isItalic == italic ? 1 : 0);
      // Equal scores go to the smaller path, so the answer does not depend on the order in which
      // the directory lists its files.
      if (score > bestScore || (score == bestScore && best && entry.path() < *best)) {
        bestScore = score;
        best = entry.path();
      }
    }
    // Each face is closed once its family has been read; only the chosen path is kept.
    FT_Done_Face(face);
  }
  // nullopt when no family matched; such misses are cached like any other answer.
  std::optional<std::u16string> answer = best ? WindowsPath(*best) : std::nullopt;
  if (!timeError) {
    // If the cache cannot grow, the next lookup simply scans again; the answer is still returned.
    try {
      answers[{key, bold, italic}] = answer;
    } catch (...) {
    }
  }
  return answer;
}

// Fonts of the same file, size and rotation share one SizedFace from the cache; only the
// EngineFont record is new for each call.
FONTOBJ* CreateEngineFont(std::u16string_view windowsPath, LONG pixelHeight, LONG escapement) {
  if (pixelHeight < 1 || pixelHeight > 2000) return nullptr;
  const auto file = HostPath(windowsPath);
  if (!file) return nullptr;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  if (FreeTypeLibrary() == nullptr) return nullptr;
  try {
    std::shared_ptr<SizedFace> sized = SizedFaces().Find(*file, pixelHeight, escapement);
    if (sized == nullptr) {
      sized = std::make_shared<SizedFace>();
      // On failure the pointer is reset, so that when sized is released on return, its destructor
      // does not call FT_Done_Face.
      if (FT_New_Face(FreeTypeLibrary(), file->c_str(), 0, &sized->face) != 0) {
        sized->face = nullptr;
        return nullptr;
      }
      // A face whose size cannot be set is never registered; sized is released on return, which
      // closes it.
      if (FT_Set_Pixel_Sizes(sized->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
      sized->windowsPath = std::u16string(windowsPath);
      sized->pixelHeight = pixelHeight;
      sized->escapement = escapement;
      // Converts tenths of a degree to radians. For example, 900 gives pi/2, so xx = yy = 0, xy =
      // -0x10000 and yx = 0x10000: a quarter turn anticlockwise in FreeType's y-up space.
      const double angle = escapement / 10.0 * std::numbers::pi / 180.0;
      sized->matrix.xx = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000));
      sized->matrix.xy = static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 0x10000));
      sized->matrix.yx = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 0x10000));
      sized->matrix.yy = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000));
      // Added to the cache only once fully set up, so Find never returns a partly built face.
      SizedFaces().Add(*file, sized);
    } else {
      // A reused face moves to the newest end of the kept list.
      SizedFaces().Keep(sized);
    }
    // Held by unique_ptr until it is registered, so a throw before release frees it.
    auto font = std::make_unique<EngineFont>();
    font->sized = std::move(sized);
    FONTOBJ& fo = font->obj;
    fo.iUniq = NextUniq();
    fo.iTTUniq = fo.iFile = fo.iUniq;
    // The face's largest advance at this size, converted from 26.6 to whole pixels by dropping the
    // fraction.
    fo.cxMax = static_cast<ULONG>(font->sized->face->size->metrics.max_advance >> 6);
    fo.flFontType = FO_TYPE_TRUETYPE;
    fo.ulStyleSize = static_cast<ULONG>(pixelHeight);
    Fonts().Add(font.get());
    // The record and its obj share one address, so Fonts().Find on the returned pointer finds the
    // record.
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
    path = font->sized->windowsPath;
    pixelHeight = font->sized->pixelHeight;
    escapement = font->sized->escapement;
  }
  return CreateEngineFont(path, pixelHeight, escapement);
}

// Only the caller whose Remove succeeds deletes, so two deletes of one font free it once. The
// record is freed under the FreeType lock because dropping its SizedFace may close the FreeType
// face.
void DeleteEngineFont(FONTOBJ* pfo) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr || !Fonts().Remove(font)) return;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  delete font;
}

// Also returns 0 for a pointer the engine did not hand out.
HGLYPH FontGlyphIndex(FONTOBJ* pfo, char32_t character) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr) return 0;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  return FT_Get_Char_Index(font->sized->face, character);
}

BOOL FontGlyphAdvance(FONTOBJ* pfo, HGLYPH glyph, LONG* dx64, LONG* dy64) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr || dx64 == nullptr || dy64 == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  SizedFace& sized = *font->sized;
  // Advances are cached apart from the images, so measuring text never renders it.
  auto known = sized.advances.find(glyph);
  if (known == sized.advances.end()) {
    // The glyph is loaded under the face's rotation, so its advance is the rotated pen step.
    FT_Set_Transform(sized.face, &sized.matrix, nullptr);
    if (FT_Load_Glyph(sized.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return FALSE;
    // FreeType's y grows upwards and the engine's grows downwards, hence the negation.
    const std::pair<LONG, LONG> advance{static_cast<LONG>(sized.face->glyph->advance.x),
                                        -static_cast<LONG>(sized.face->glyph->advance.y)};
    // If storing the advance fails, the measured value is still returned.
    try {
      known = sized.advances.emplace(glyph, advance).first;
    } catch (...) {
      *dx64 = advance.first;
      *dy64 = advance.second;
      return TRUE;
    }
  }
  *dx64 = known->second.first;
  *dy64 = known->second.second;
  return TRUE;
}

BOOL FontLineMetrics(FONTOBJ* pfo, LONG* ascent, LONG* descent) {
  EngineFont* font = Fonts().Find(pfo);
  if (font == nullptr || ascent == nullptr || descent == nullptr) return FALSE;
  // Both values are rounded up to whole pixels: an ascender of 700 in 26.6 gives (700 + 63) >> 6 =
  // 11. FreeType's descender is negative, so it is negated first.
  std::lock_guard<std::mutex> lock(FreeTypeLock());
  *ascent = static_cast<LONG>((font->sized->face->size->metrics.ascender + 63) >> 6);
  *descent = static_cast<LONG>((-font->sized->face->size->metrics.descender + 63) >> 6);
  return TRUE;
}

// Read without the FreeType lock; the escapement is set once, when the face is made.
LONG FontEscapement(FONTOBJ* pfo) {
  EngineFont* font = Fonts().Find(pfo);
  return font ? font->sized->escapement : 0;
}

}  // namespace vdplatform

// Serves only single-glyph FO_GLYPHBITS requests; any other request returns 0 and leaves *ppvGlyph
// untouched. The returned block belongs to the shared SizedFace, not to the caller.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  vdplatform::EngineFont* font = vdplatform::Fonts().Find(pfo);
  if (font == nullptr || iMode != FO_GLYPHBITS || cGlyph != 1 || phg == nullptr || ppvGlyph == nullptr) return 0;
  std::lock_guard<std::mutex> lock(vdplatform::FreeTypeLock());
  try {
    vdplatform::GlyphBlock* block = vdplatform::Render(*font->sized, *phg);
    if (block == nullptr) return 0;
    *ppvGlyph = block->bytes.get();
    return 1;
  } catch (...) {
    return 0;
  }
}
