// The four document kinds. Pictures and PDF pages go to the DC as 24-bit DIBs in strips of a
// few hundred rows (a whole page at 1200 lines per inch would take hundreds of megabytes);
// each strip's destination rows are computed from the same scale so strips meet without gaps.
#include "host/print/document.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/commands/host_file.h"
#include "host/print/raster_image.h"
#include "platform/base/unicode.h"

namespace vdrx::print {
namespace {

// The largest input file read (a PDF of many pages or a large picture).
constexpr size_t kMaxDocumentBytes = size_t{512} << 20;
constexpr int kStripRows = 256;
// Text: 10-point monospaced type, tabs every 8 columns, at least half an inch from each edge
// of the paper (a tenth of the paper's side on small papers).
constexpr int kTextPoints = 10;
constexpr int kTextMarginPoints = 36;
constexpr int kTabColumns = 8;
constexpr const char16_t* kTextFace = u"DejaVu Sans Mono";

// Sends rows [firstRow, lastRow) of a BGR DIB strip to the destination rectangle of the whole
// picture (x, y, width, height) scaled from a picture of imageWidth x imageHeight.
void SendStrip(HDC hdc, const std::vector<uint8_t>& bgrRows, int imageWidth, int imageHeight, int firstRow, int lastRow,
               int x, int y, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = imageWidth;
  info.bmiHeader.biHeight = -(lastRow - firstRow);  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const int top = y + static_cast<int>(int64_t{firstRow} * height / imageHeight);
  const int bottom = y + static_cast<int>(int64_t{lastRow} * height / imageHeight);
  if (bottom <= top) return;
  StretchDIBits(hdc, x, top, width, bottom - top, 0, 0, imageWidth, lastRow - firstRow, bgrRows.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

size_t DibStride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

class ImageDocument : public Document {
 public:
  ImageDocument(RgbImage image, const char* kind) : image_(std::move(image)), kind_(kind) {}
  const char* Kind() const override { return kind_; }
  bool Prepare(HDC, const PageArea&, std::string&) override { return true; }
  size_t PageCount() const override { return 1; }

  bool DrawPage(HDC hdc, size_t, const PageArea& area, const DrawOptions& options, std::string&) override {
    // Fit into the printable area keeping the aspect (pixels taken at the printer's resolution
    // when that is smaller), centred.
    const double scaleX = static_cast<double>(area.width) / image_.width;
    const double scaleY = static_cast<double>(area.height) / image_.height;
    double scale = std::min(scaleX, scaleY);
    if (!options.fit) scale = std::min(scale, 1.0);
    const int width = std::max(1, static_cast<int>(image_.width * scale));
    const int height = std::max(1, static_cast<int>(image_.height * scale));
    const int x = (area.width - width) / 2, y = (area.height - height) / 2;
    const size_t stride = DibStride(static_cast<int>(image_.width));
    std::vector<uint8_t> strip;
    for (uint32_t first = 0; first < image_.height; first += kStripRows) {
      const uint32_t last = std::min<uint32_t>(image_.height, first + kStripRows);
      strip.assign(stride * (last - first), 0);
      for (uint32_t row = first; row < last; ++row) {
        const uint8_t* in = image_.pixels.data() + size_t{row} * image_.width * 3;
        uint8_t* out = strip.data() + (row - first) * stride;
        for (uint32_t px = 0; px < image_.width; ++px) {
          out[px * 3] = in[px * 3 + 2], out[px * 3 + 1] = in[px * 3 + 1], out[px * 3 + 2] = in[px * 3];
        }
      }
      SendStrip(hdc, strip, static_cast<int>(image_.width), static_cast<int>(image_.height), static_cast<int>(first),
                static_cast<int>(last), x, y, width, height);
    }
    return true;
  }

 private:
  RgbImage image_;
  const char* kind_;
};

class PdfDocument : public Document {
 public:
  PdfDocument(std::vector<uint8_t> bytes, std::unique_ptr<poppler::document> document)
      : bytes_(std::move(bytes)), document_(std::move(document)) {}
  const char* Kind() const override { return "PDF"; }
  bool Prepare(HDC, const PageArea&, std::string&) override { return true; }
  size_t PageCount() const override { return static_cast<size_t>(std::max(0, document_->pages())); }

  bool DrawPage(HDC hdc, size_t index, const PageArea& area, const DrawOptions& options, std::string& error) override {
    std::unique_ptr<poppler::page> page(document_->create_page(static_cast<int>(index)));
    if (!page) {
      error = "page " + std::to_string(index + 1) + " cannot be read";
      return false;
    }
    const poppler::rectf box = page->page_rect(poppler::media_box);
    if (!(box.width() > 0 && box.height() > 0 && box.width() < 14400 && box.height() < 14400)) {
      error = "page " + std::to_string(index + 1) + " has no usable size";
      return false;
    }
    // 1:1 on the paper (the printable area starts at the paper's offset), or scaled to fit.
    double scale = 1.0;
    int x = -area.offsetX, y = -area.offsetY;
    const double widthAt1 = box.width() / 72.0 * area.dpiX, heightAt1 = box.height() / 72.0 * area.dpiY;
    if (options.fit) {
      scale = std::min(area.width / widthAt1, area.height / heightAt1);
      x = static_cast<int>((area.width - widthAt1 * scale) / 2);
      y = static_cast<int>((area.height - heightAt1 * scale) / 2);
    }
    const double xres = area.dpiX * scale, yres = area.dpiY * scale;
    const int width = static_cast<int>(std::ceil(widthAt1 * scale));
    const int height = static_cast<int>(std::ceil(heightAt1 * scale));
    // Rendered at the printer's resolution without anti-aliasing: the printer's screens make the
    // tones, and grey edge pixels would print as speckles around text and lines (around black
    // text, in colour toners).
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, false);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, false);
    renderer.set_image_format(poppler::image::format_rgb24);
    const size_t stride = DibStride(width);
    std::vector<uint8_t> strip;
    for (int first = 0; first < height; first += kStripRows) {
      const int rows = std::min(kStripRows, height - first);
      const poppler::image image = renderer.render_page(page.get(), xres, yres, 0, first, width, rows);
      if (!image.is_valid() || image.width() < width || image.height() < rows) {
        error = "page " + std::to_string(index + 1) + " does not render";
        return false;
      }
      // rgb24 pixels are three bytes R, G, B; argb32 pixels are 32-bit words (bytes B, G, R, A).
      const bool packed = image.format() == poppler::image::format_rgb24;
      strip.assign(stride * static_cast<size_t>(rows), 0);
      for (int row = 0; row < rows; ++row) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(image.const_data()) + size_t(row) * image.bytes_per_row();
        uint8_t* out = strip.data() + size_t(row) * stride;
        for (int px = 0; px < width; ++px) {
          if (packed) {
            out[px * 3] = in[px * 3 + 2], out[px * 3 + 1] = in[px * 3 + 1], out[px * 3 + 2] = in[px * 3];
          } else {
            std::memcpy(out + px * 3, in + px * 4, 3);
          }
        }
      }
      SendStrip(hdc, strip, width, height, first, first + rows, x, y, width, height);
    }
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;  // poppler reads from them as long as the document lives
  std::unique_ptr<poppler::document> document_;
};

class TextDocument : public Document {
 public:
  explicit TextDocument(std::u16string text) : text_(std::move(text)) {}
  const char* Kind() const override { return "text"; }

  bool Prepare(HDC hdc, const PageArea& area, std::string& error) override {
    font_ = CreateFontW(-kTextPoints * area.dpiY / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kTextFace);
    HGDIOBJ old = font_ ? SelectObject(hdc, font_) : nullptr;
    TEXTMETRICW metrics{};
    const bool measured = old && GetTextMetricsW(hdc, &metrics);
    if (old) SelectObject(hdc, old);
    if (!measured || metrics.tmAveCharWidth <= 0 || metrics.tmHeight <= 0) {
      error = "no monospaced font (run 'vdrx root init' to install one)";
      return false;
    }
    lineHeight_ = metrics.tmHeight + metrics.tmExternalLeading;
    // The text block inside the printable area: the margins the printer leaves count.
    // (A device that does not tell its paper size prints on the whole paper.)
    const int paperWidth = std::max(area.paperWidth, area.offsetX + area.width);
    const int paperHeight = std::max(area.paperHeight, area.offsetY + area.height);
    const int marginX = std::min(kTextMarginPoints * area.dpiX / 72, paperWidth / 10);
    const int marginY = std::min(kTextMarginPoints * area.dpiY / 72, paperHeight / 10);
    left_ = std::max(0, marginX - area.offsetX);
    top_ = std::max(0, marginY - area.offsetY);
    const int right = std::max(0, marginX - (paperWidth - area.offsetX - area.width));
    const int bottom = std::max(0, marginY - (paperHeight - area.offsetY - area.height));
    const int width = std::max(0, area.width - left_ - right), height = std::max(0, area.height - top_ - bottom);
    const size_t columns = static_cast<size_t>(std::max(1, width / static_cast<int>(metrics.tmAveCharWidth)));
    const size_t rows = static_cast<size_t>(std::max(1, height / lineHeight_));
    pages_ = LayoutText(text_, columns, rows);
    return true;
  }
  size_t PageCount() const override { return pages_.size(); }

  bool DrawPage(HDC hdc, size_t index, const PageArea&, const DrawOptions&, std::string&) override {
    HGDIOBJ old = SelectObject(hdc, font_);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, 0);
    int y = top_;
    for (const std::u16string& line : pages_[index]) {
      if (!line.empty()) TextOutW(hdc, left_, y, line.c_str(), static_cast<int>(line.size()));
      y += lineHeight_;
    }
    SelectObject(hdc, old);
    return true;
  }

  ~TextDocument() override {
    if (font_) DeleteObject(font_);
  }

 private:
  std::u16string text_;
  HFONT font_ = nullptr;
  int lineHeight_ = 0;
  int left_ = 0, top_ = 0;  // of the text block in the printable area
  std::vector<TextPage> pages_;
};

// Valid UTF-8 without NUL or other control bytes than tab, line feed, carriage return and
// form feed: what we take as plain text.
bool IsPlainText(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const uint8_t c = bytes[at];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
      if (c == 0x7F) return false;
      ++at;
      continue;
    }
    const size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || (c >= 0xE0 && c >= 0xF5) || at + length > bytes.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      if ((bytes[at + i] & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

void IgnorePopplerMessage(const std::string&, void*) {}

}  // namespace

std::vector<TextPage> LayoutText(const std::u16string& text, size_t columns, size_t rows) {
  columns = std::max<size_t>(columns, 1);
  rows = std::max<size_t>(rows, 1);
  std::vector<TextPage> pages(1);
  std::u16string line;
  auto endLine = [&] {
    if (pages.back().size() == rows) pages.emplace_back();
    pages.back().push_back(line);
    line.clear();
  };
  for (char16_t c : text) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      endLine();
      continue;
    }
    if (c == u'\f') {
      if (!line.empty()) endLine();
      pages.emplace_back();
      continue;
    }
    // A full line wraps when more follows on it, so that a line exactly as wide as the page
    // takes one row.
    if (line.size() >= columns) endLine();
    if (c == u'\t') {
      do line.push_back(u' ');
      while (line.size() % kTabColumns != 0 && line.size() < columns);
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) endLine();
  return pages;
}

PageArea PageAreaOf(HDC hdc) {
  PageArea area;
  area.width = GetDeviceCaps(hdc, HORZRES);
  area.height = GetDeviceCaps(hdc, VERTRES);
  area.dpiX = GetDeviceCaps(hdc, LOGPIXELSX);
  area.dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
  area.offsetX = GetDeviceCaps(hdc, PHYSICALOFFSETX);
  area.offsetY = GetDeviceCaps(hdc, PHYSICALOFFSETY);
  area.paperWidth = GetDeviceCaps(hdc, PHYSICALWIDTH);
  area.paperHeight = GetDeviceCaps(hdc, PHYSICALHEIGHT);
  return area;
}

std::unique_ptr<Document> LoadDocument(const std::string& path, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = ReadHostFileUpTo(path, kMaxDocumentBytes, error);
  if (!bytes) return nullptr;
  if (LooksLikePng(*bytes) || LooksLikeJpeg(*bytes)) {
    const bool png = LooksLikePng(*bytes);
    std::string why;
    std::optional<RgbImage> image = png ? DecodePng(*bytes, why) : DecodeJpeg(*bytes, why);
    if (!image) {
      error = path + ": " + why;
      return nullptr;
    }
    return std::make_unique<ImageDocument>(std::move(*image), png ? "PNG" : "JPEG");
  }
  if (bytes->size() >= 5 && std::memcmp(bytes->data(), "%PDF-", 5) == 0) {
    poppler::set_debug_error_function(&IgnorePopplerMessage, nullptr);
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size())));
    if (!document) {
      error = path + ": damaged PDF";
      return nullptr;
    }
    if (document->is_locked()) {
      error = path + ": the PDF is locked with a password";
      return nullptr;
    }
    if (document->pages() <= 0) {
      error = path + ": the PDF has no pages";
      return nullptr;
    }
    return std::make_unique<PdfDocument>(std::move(*bytes), std::move(document));
  }
  if (IsPlainText(*bytes)) {
    return std::make_unique<TextDocument>(
        vdplatform::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  }
  error = path + ": not a PDF, PNG, JPEG or UTF-8 text file";
  return nullptr;
}

}  // namespace vdrx::print
