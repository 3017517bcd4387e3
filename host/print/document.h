// The documents `vdrx print` takes — PDF, PNG, JPEG and plain UTF-8 text — each loaded whole
// before the job starts (so a damaged file fails before any output exists) and drawn page by
// page onto a printer DC the way an application draws: StretchDIBits for pictures and rendered
// PDF pages, TextOutW for text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace vdrx::print {

// The page as the printer DC describes it, in device pixels.
struct PageArea {
  int width = 0, height = 0;  // printable area
  int dpiX = 0, dpiY = 0;
  int offsetX = 0, offsetY = 0;  // of the printable area on the paper
  int paperWidth = 0, paperHeight = 0;
};
PageArea PageAreaOf(HDC hdc);

struct DrawOptions {
  bool fit = false;  // PDF pages scaled into the printable area (else 1:1 on the paper); small pictures enlarged
};

class Document {
 public:
  virtual ~Document() = default;
  virtual const char* Kind() const = 0;
  // Lays the document out for this DC (text needs the font's metrics); false with `error`.
  virtual bool Prepare(HDC hdc, const PageArea& area, std::string& error) = 0;
  virtual size_t PageCount() const = 0;
  // Draws page `index` (from 0) between StartPage and EndPage; false with `error`.
  virtual bool DrawPage(HDC hdc, size_t index, const PageArea& area, const DrawOptions& options,
                        std::string& error) = 0;
};

// Text laid out in `columns` x `rows` cells: lines cut at the page width, tabs to the next
// multiple of 8 columns, a form feed starts a new page, carriage returns dropped. Always at
// least one page.
using TextPage = std::vector<std::u16string>;
std::vector<TextPage> LayoutText(const std::u16string& text, size_t columns, size_t rows);

// Reads and checks the file `path`; nothing, with a one-line `error` naming the file, when it
// cannot be read, is damaged or is of no kind we print.
std::unique_ptr<Document> LoadDocument(const std::string& path, std::string& error);

}  // namespace vdrx::print
