// Pages drawn through the printer DC in direct-rendering mode, decoded and compared: the same
// drawing printed in GDI-banding mode covers each region with about the same ink (the screens of
// the two paths differ, so not bit for bit); black text over a colour fill overprints when asked;
// images write the planes, and black-and-white images drawn with SRCAND print four-toner black.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "host/print/test_page.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/pen.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/region.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printers.h"
#include "render/render_fixture.h"
#include "render/stream_reader_test_support.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

using namespace streamtest;

struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<std::vector<uint8_t>> planes;  // C, M, Y, K, or K alone

  int Black() const { return static_cast<int>(planes.size()) - 1; }

  // The raster starts at the printable area: a page pixel is the raster pixel of the same
  // coordinates (one page a sheet, no binding shift).
  bool Ink(int plane, LONG x, LONG y) const {
    const size_t index = static_cast<size_t>(y) * (width / 8) + static_cast<size_t>(x) / 8;
    return index < planes[plane].size() && (planes[plane][index] & (0x80 >> (x % 8))) != 0;
  }
  // Ink coverage of a rectangle given in page (device surface) coordinates.
  double Coverage(int plane, const RECT& r) const {
    size_t inked = 0, all = 0;
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x, ++all) inked += Ink(plane, x, y) ? 1 : 0;
    }
    return all ? double(inked) / double(all) : 0.0;
  }
};

class DirectPageTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    // The job-start escapes load the colour-module cache from the system folder.
    ASSERT_NO_FATAL_FAILURE(InstallColorModules());
    vdtesting::InstallTestFonts();
  }

  // One page drawn by `draw`, in direct rendering or GDI banding, decoded.
  template <typename Draw>
  Decoded PrintPage(vdcore::DRIVER_DEVMODE dm, bool banding, Draw draw) {
    Decoded out;
    EXPECT_TRUE(vdplatform::SetPrinterSink(name_, vdplatform::PrinterSink::ToMemory()));
    if (banding) {
      dm.dmPrivate.wBlackFinish |= 0x100;
    } else {
      dm.dmPrivate.wBlackFinish &= ~0x100;
    }
    HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(name_.c_str()), nullptr, &dm.dmPublic);
    EXPECT_NE(dc, nullptr);
    if (dc == nullptr) return out;
    DOCINFOW info{sizeof(DOCINFOW), reinterpret_cast<LPCWSTR>(u"direct"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0);
    EXPECT_GT(StartPage(dc), 0);
    draw(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::vector<uint8_t> bytes =
        vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{});
    const JobRecord record = ReadJob(bytes);
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.pages.size(), 1u);
    if (record.pages.size() != 1) return out;
    for (const PlaneRecord& plane : record.pages[0].planes) {
      auto bits = PlaneBits(plane);
      EXPECT_TRUE(bits.has_value());
      out.width = plane.width;
      out.height = plane.height;
      out.planes.push_back(bits.value_or(std::vector<uint8_t>{}));
    }
    return out;
  }

  // A colour job whose transform B matches colours: by default the job-start escapes make B
  // black-only, and solid colours, text and 1-bit pictures then print in black alone.
  vdcore::DRIVER_DEVMODE ColourDevmode() {
    vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
    dm.dmPublic.dmColor = DMCOLOR_COLOR;
    dm.dmPrivate.wColorPrint = 1;
    dm.dmPrivate.wColorManual = 1;
    dm.dmPrivate.wBlackFinish |= 0x2;
    dm.dmPrivate.wBlackFinish &= static_cast<WORD>(~0x4u);
    return dm;
  }
};

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A 24-bit top-down picture: a colour ramp left to right, or black and white halves.
std::vector<BYTE> Picture(LONG width, LONG height, bool blackAndWhite, BITMAPINFO* info) {
  *info = BITMAPINFO{};
  info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const LONG rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(static_cast<size_t>(rowBytes) * height);
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      BYTE* p = &bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3];
      if (blackAndWhite) {
        p[0] = p[1] = p[2] = x < width / 2 ? 0 : 255;
      } else {
        p[0] = static_cast<BYTE>(255 * x / width);        // blue
        p[1] = static_cast<BYTE>(255 * y / height);       // green
        p[2] = static_cast<BYTE>(255 - 255 * x / width);  // red
      }
    }
  }
  return bits;
}

TEST_F(DirectPageTest, TheTestPagePrintsAlikeInBothSurfaceModes) {
  OpenPrinter(models_.front());
  const vdcore::DRIVER_DEVMODE dm = ColourDevmode();
  std::vector<vdrx::print::TestPageRegion> direct, banded;
  const Decoded a =
      PrintPage(dm, false, [&](HDC dc) { direct = vdrx::print::DrawTestPage(dc, vdrx::print::PageAreaOf(dc)); });
  const Decoded b =
      PrintPage(dm, true, [&](HDC dc) { banded = vdrx::print::DrawTestPage(dc, vdrx::print::PageAreaOf(dc)); });
  ASSERT_EQ(a.planes.size(), 4u);
  ASSERT_EQ(b.planes.size(), 4u);
  ASSERT_EQ(direct.size(), banded.size());
  ASSERT_FALSE(direct.empty());
  for (size_t r = 0; r < direct.size(); ++r) {
    double inked = 0;
    for (int ink = 0; ink < 4; ++ink) {
      const double ca = a.Coverage(ink, direct[r].area), cb = b.Coverage(ink, banded[r].area);
      EXPECT_NEAR(ca, cb, 0.12) << direct[r].name << ", ink " << ink;
      inked += ca;
    }
    EXPECT_GT(inked, 0.005) << direct[r].name << " is blank";
  }
}

TEST_F(DirectPageTest, BlackTextOverAColourFillOverprintsWhenAsked) {
  OpenPrinter(models_.front());
  // The fill alone, then with black text over it, with and without overprint.
  auto print = [&](bool text, bool overprint, RECT* box) {
    vdcore::DRIVER_DEVMODE dm = ColourDevmode();
    dm.dmPrivate.wOverPrint = overprint ? 1 : 0;
    return PrintPage(dm, false, [&](HDC dc) {
      const LONG u = GetDeviceCaps(dc, HORZRES) / 12;
      *box = RECT{u, u, 9 * u, 3 * u};
      Fill(dc, *box, RGB(255, 255, 0));  // full yellow: more than black's own yellow
      if (!text) return;
      HFONT font = CreateFontW(-2 * u, 0, 0, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, reinterpret_cast<LPCWSTR>(u"DejaVu Sans"));
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      TextOutW(dc, u, u, reinterpret_cast<LPCWSTR>(u"MMMM"), 4);
      SelectObject(dc, old);
      DeleteObject(font);
    });
  };
  RECT box{};
  const Decoded fill = print(false, false, &box);
  const Decoded over = print(true, true, &box);
  const Decoded knockout = print(true, false, &box);
  ASSERT_EQ(fill.planes.size(), 4u);
  ASSERT_EQ(over.planes.size(), 4u);
  ASSERT_EQ(knockout.planes.size(), 4u);
  // Yellow of the fill that a page no longer has, and the black the text put down.
  auto lost = [&](const Decoded& page, size_t* black) {
    size_t missing = 0;
    for (LONG y = box.top; y < box.bottom; ++y) {
      for (LONG x = box.left; x < box.right; ++x) {
        *black += page.Ink(PLANE_BLACK, x, y) && !fill.Ink(PLANE_BLACK, x, y) ? 1 : 0;
        missing += fill.Ink(PLANE_YELLOW, x, y) && !page.Ink(PLANE_YELLOW, x, y) ? 1 : 0;
      }
    }
    return missing;
  };
  size_t blackOver = 0, blackKnockout = 0;
  EXPECT_EQ(lost(over, &blackOver), 0u);  // black is added: the fill's yellow stays under it
  const size_t knockedOut = lost(knockout, &blackKnockout);
  EXPECT_GT(blackOver, 1000u);
  EXPECT_GT(blackKnockout, 1000u);
  EXPECT_GT(knockedOut, blackKnockout / 20);  // the glyphs take the black brush's inks only
}

TEST_F(DirectPageTest, UnderlinedTextKeepsItsGlyphs) {
  OpenPrinter(models_.front());
  RECT box{};
  auto print = [&](bool underline) {
    return PrintPage(ColourDevmode(), false, [&](HDC dc) {
      const LONG u = GetDeviceCaps(dc, HORZRES) / 12;
      box = RECT{u, u, 9 * u, 4 * u};
      HFONT font = CreateFontW(-2 * u, 0, 0, 0, 700, 0, underline ? 1 : 0, 0, 0, 0, 0, 0, 0,
                               reinterpret_cast<LPCWSTR>(u"DejaVu Sans"));
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      TextOutW(dc, u, u, reinterpret_cast<LPCWSTR>(u"MMMM"), 4);
      SelectObject(dc, old);
      DeleteObject(font);
    });
  };
  const Decoded plain = print(false), underlined = print(true);
  ASSERT_FALSE(plain.planes.empty());
  ASSERT_FALSE(underlined.planes.empty());
  // Every glyph pixel of the plain text is there, and the underline adds to it.
  size_t glyphs = 0, kept = 0, added = 0;
  for (LONG y = box.top; y < box.bottom; ++y) {
    for (LONG x = box.left; x < box.right; ++x) {
      const bool a = plain.Ink(plain.Black(), x, y), b = underlined.Ink(underlined.Black(), x, y);
      glyphs += a ? 1 : 0;
      kept += a && b ? 1 : 0;
      added += b && !a ? 1 : 0;
    }
  }
  EXPECT_GT(glyphs, 1000u);
  EXPECT_EQ(kept, glyphs);
  EXPECT_GT(added, 100u);
}

TEST_F(DirectPageTest, ImagesInkThePlanesAndASrcAndBlackAreaPrintsBlackAlone) {
  OpenPrinter(models_.front());
  BITMAPINFO rampInfo, bwInfo;
  const std::vector<BYTE> ramp = Picture(32, 32, false, &rampInfo), bw = Picture(32, 32, true, &bwInfo);
  RECT copy{}, anded{};
  const Decoded page = PrintPage(ColourDevmode(), false, [&](HDC dc) {
    const LONG u = GetDeviceCaps(dc, HORZRES) / 12;
    copy = RECT{u, u, 3 * u, 3 * u};
    anded = RECT{4 * u, u, 6 * u, 3 * u};
    StretchDIBits(dc, copy.left, copy.top, 2 * u, 2 * u, 0, 0, 32, 32, ramp.data(), &rampInfo, DIB_RGB_COLORS, SRCCOPY);
    StretchDIBits(dc, anded.left, anded.top, 2 * u, 2 * u, 0, 0, 32, 32, bw.data(), &bwInfo, DIB_RGB_COLORS, SRCAND);
  });
  ASSERT_EQ(page.planes.size(), 4u);
  double copied = 0;
  for (int ink = 0; ink < 4; ++ink) copied += page.Coverage(ink, copy);
  EXPECT_GT(copied, 0.5);
  // The black of a SRCAND black-and-white image goes on all four toners and asks for
  // under-colour removal, which takes the colour toners out of solid areas again: the inside of
  // the black half prints black alone, the white half nothing.
  const LONG half = (anded.right - anded.left) / 2;
  const RECT blackHalf{anded.left + 4, anded.top + 4, anded.left + half - 4, anded.bottom - 4};
  const RECT whiteHalf{anded.left + half + 4, anded.top + 4, anded.right - 4, anded.bottom - 4};
  const double black = page.Coverage(PLANE_BLACK, blackHalf);
  EXPECT_GT(black, 0.5);
  for (int ink = 0; ink < 4; ++ink) {
    if (ink != PLANE_BLACK) {
      EXPECT_EQ(page.Coverage(ink, blackHalf), 0.0) << "ink " << ink;
    }
    EXPECT_EQ(page.Coverage(ink, whiteHalf), 0.0) << "ink " << ink;
  }
}

TEST_F(DirectPageTest, SrcPaintKeepsAndMergePaintClearsThePageUnderBlackSource) {
  // A black-and-white picture (black left half) over cyan: SRCPAINT (source OR page) leaves the
  // page under black and clears it under white; MERGEPAINT (inverse source OR page) the reverse.
  OpenPrinter(models_.front());
  BITMAPINFO bwInfo;
  const std::vector<BYTE> bw = Picture(32, 32, true, &bwInfo);
  RECT painted{}, merged{};
  const Decoded page = PrintPage(ColourDevmode(), false, [&](HDC dc) {
    const LONG u = GetDeviceCaps(dc, HORZRES) / 12;
    painted = RECT{u, u, 3 * u, 3 * u};
    merged = RECT{4 * u, u, 6 * u, 3 * u};
    for (const RECT& r : {painted, merged}) Fill(dc, r, RGB(0, 255, 255));
    StretchDIBits(dc, painted.left, painted.top, 2 * u, 2 * u, 0, 0, 32, 32, bw.data(), &bwInfo, DIB_RGB_COLORS,
                  SRCPAINT);
    StretchDIBits(dc, merged.left, merged.top, 2 * u, 2 * u, 0, 0, 32, 32, bw.data(), &bwInfo, DIB_RGB_COLORS,
                  MERGEPAINT);
  });
  ASSERT_EQ(page.planes.size(), 4u);
  // Each half well inside, and the narrow strips on either side of the picture's black/white edge,
  // which must land on the target's centre (stretched, not shifted).
  auto halves = [](const RECT& r) {
    const LONG half = (r.right - r.left) / 2, in = half / 4;
    return std::array<RECT, 2>{RECT{r.left + in, r.top + in, r.left + half - in, r.bottom - in},
                               RECT{r.left + half + in, r.top + in, r.right - in, r.bottom - in}};
  };
  auto besideEdge = [](const RECT& r) {
    const LONG centre = (r.left + r.right) / 2, in = (r.bottom - r.top) / 8;
    return std::array<RECT, 2>{RECT{centre - 10, r.top + in, centre - 2, r.bottom - in},
                               RECT{centre + 2, r.top + in, centre + 10, r.bottom - in}};
  };
  struct Case {
    const char* name;
    RECT area;
    bool cyanKept;
  };
  const Case kCases[] = {
      {"SRCPAINT under black", halves(painted)[0], true},
      {"SRCPAINT under white", halves(painted)[1], false},
      {"MERGEPAINT under black", halves(merged)[0], false},
      {"MERGEPAINT under white", halves(merged)[1], true},
      {"SRCPAINT left of the edge", besideEdge(painted)[0], true},
      {"SRCPAINT right of the edge", besideEdge(painted)[1], false},
      {"MERGEPAINT left of the edge", besideEdge(merged)[0], false},
      {"MERGEPAINT right of the edge", besideEdge(merged)[1], true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.cyanKept) {
      EXPECT_GT(page.Coverage(PLANE_CYAN, c.area), 0.2);
      EXPECT_EQ(page.Coverage(PLANE_BLACK, c.area), 0.0);
    } else {
      for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(page.Coverage(ink, c.area), 0.0) << "ink " << ink;
    }
  }
}

TEST_F(DirectPageTest, PatternAddedInTheMergeStateCopiesItsBlackPlaneIntoTheOthers) {
  // A black cross hatch on a yellow background is a pattern of black and yellow pixels. Added in
  // the merge state (escape 10000) its screened black plane replaces the other three, so the
  // yellow of the gaps goes; with the page option (escape 11036) each plane keeps its own ink.
  OpenPrinter(models_.front());
  vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
  dm.dmPublic.dmColor = DMCOLOR_COLOR;
  dm.dmPrivate.wColorPrint = 1;
  for (const bool pageOption : {false, true}) {
    SCOPED_TRACE(pageOption ? "page option: no copy" : "black plane copied");
    RECT area{};
    const Decoded page = PrintPage(dm, false, [&](HDC dc) {
      const LONG u = GetDeviceCaps(dc, HORZRES) / 12;
      area = RECT{u, u, 4 * u, 4 * u};
      if (pageOption) ExtEscape(dc, 11036, 0, nullptr, 0, nullptr);
      ExtEscape(dc, 10000, 0, nullptr, 0, nullptr);
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, RGB(255, 255, 0));
      HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
      FillRect(dc, &area, hatch);
      DeleteObject(hatch);
      ExtEscape(dc, 10001, 0, nullptr, 0, nullptr);
    });
    ASSERT_EQ(page.planes.size(), 4u);
    size_t black = 0, yellowAlone = 0, unlikeBlack = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
      for (LONG x = area.left; x < area.right; ++x) {
        const bool k = page.Ink(PLANE_BLACK, x, y);
        black += k ? 1 : 0;
        yellowAlone += page.Ink(PLANE_YELLOW, x, y) && !k ? 1 : 0;
        for (int ink : {PLANE_CYAN, PLANE_MAGENTA, PLANE_YELLOW}) unlikeBlack += page.Ink(ink, x, y) != k ? 1 : 0;
      }
    }
    const size_t pixels = static_cast<size_t>(area.right - area.left) * (area.bottom - area.top);
    EXPECT_GT(black, pixels / 20);
    if (pageOption) {
      EXPECT_GT(yellowAlone, pixels / 2);
    } else {
      EXPECT_EQ(unlikeBlack, 0u);
    }
  }
}

TEST_F(DirectPageTest, PatternBrushRepeatsOnBothSidesOfItsOrigin) {
  // A checker pattern brush whose origin lies inside the fill: its cells repeat at the
  // enlarged pattern's period to the left of the origin as to the right (no cell is widened
  // where the offset from the origin changes sign), in every clip rectangle of an elliptic clip.
  OpenPrinter(models_.front());
  vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
  dm.dmPublic.dmColor = DMCOLOR_MONOCHROME;
  const BYTE checker[] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  for (const bool elliptic : {false, true}) {
    SCOPED_TRACE(elliptic ? "elliptic clip" : "no clip");
    RECT area{};
    LONG period = 0;
    const Decoded page = PrintPage(dm, false, [&](HDC dc) {
      period = 8 * GetDeviceCaps(dc, LOGPIXELSX) / 300;
      area = RECT{301, 299, 701, 699};
      if (elliptic) {
        HRGN region = CreateEllipticRgn(area.left, area.top, area.right, area.bottom);
        SelectClipRgn(dc, region);
        DeleteObject(region);
      }
      SetBrushOrgEx(dc, 457, 533, nullptr);
      HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, checker);
      HBRUSH pattern = CreatePatternBrush(bitmap);
      FillRect(dc, &area, pattern);
      DeleteObject(pattern);
      DeleteObject(bitmap);
    });
    ASSERT_FALSE(page.planes.empty());
    ASSERT_GT(period, 0);
    const int black = static_cast<int>(page.planes.size()) - 1;
    // Pixels a period apart, both inside the area's middle (and the ellipse), agree.
    const RECT middle{area.left + 100, area.top + 100, area.right - 100, area.bottom - 100};
    size_t compared = 0, unlike = 0, inked = 0;
    for (LONG y = middle.top; y < middle.bottom; ++y) {
      for (LONG x = middle.left; x + period < middle.right; ++x) {
        ++compared;
        const bool a = page.Ink(black, x, y), b = page.Ink(black, x + period, y);
        unlike += a != b ? 1 : 0;
        inked += a ? 1 : 0;
      }
    }
    EXPECT_GT(inked, compared / 4);
    EXPECT_LT(inked, compared * 3 / 4);
    EXPECT_EQ(unlike, 0u);
  }
}

// Black text drawn by `draw` with a 200-pixel bold face.
template <typename Draw>
void DrawBlackText(HDC dc, Draw draw) {
  HFONT font = CreateFontW(-200, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, reinterpret_cast<LPCWSTR>(u"DejaVu Sans"));
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  draw(dc);
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST_F(DirectPageTest, BoldTextOfEverySizeInksAsInBanding) {
  // Bold lines of text from small to large, at 300 and 600 dpi: direct rendering puts down the
  // black that GDI banding does in every line's box (blank text is the failure feared most).
  OpenPrinter(models_.front());
  const int kHeights[] = {12, 20, 33, 40, 41, 60, 100};
  struct Resolution {
    SHORT quality;
    int dpi;
  };
  for (const Resolution res : {Resolution{-1, 300}, Resolution{-2, 600}}) {
    SCOPED_TRACE(res.dpi);
    std::vector<RECT> boxes;
    auto print = [&](bool banding) {
      vdcore::DRIVER_DEVMODE dm = ColourDevmode();
      dm.dmPublic.dmPrintQuality = res.quality;
      return PrintPage(dm, banding, [&](HDC dc) {
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), res.dpi);
        boxes.clear();
        LONG y = 50;
        for (int h : kHeights) {
          HFONT font =
              CreateFontW(-h, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, reinterpret_cast<LPCWSTR>(u"DejaVu Sans"));
          HGDIOBJ old = SelectObject(dc, font);
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, RGB(0, 0, 0));
          const LONG x = 37 + h;  // a left edge off the 32-pixel grid
          TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(u"Bold Hg 40"), 10);
          boxes.push_back(RECT{x, y, x + 8 * h, y + 3 * h / 2});
          SelectObject(dc, old);
          DeleteObject(font);
          y += 3 * h / 2 + 4;
        }
      });
    };
    const Decoded direct = print(false), banded = print(true);
    ASSERT_FALSE(direct.planes.empty());
    ASSERT_FALSE(banded.planes.empty());
    ASSERT_EQ(boxes.size(), std::size(kHeights));
    for (size_t i = 0; i < boxes.size(); ++i) {
      const double a = direct.Coverage(direct.Black(), boxes[i]), b = banded.Coverage(banded.Black(), boxes[i]);
      EXPECT_GT(b, 0.05) << kHeights[i] << " pixels";
      EXPECT_NEAR(a, b, 0.1 * b) << kHeights[i] << " pixels";
    }
  }
}

TEST_F(DirectPageTest, TextOutsideTheClipDrawsNothing) {
  OpenPrinter(models_.front());
  const Decoded page = PrintPage(ColourDevmode(), false, [&](HDC dc) {
    Fill(dc, RECT{1000, 1000, 1100, 1100}, RGB(0, 0, 0));  // the page is not blank
    IntersectClipRect(dc, 600, 600, 700, 700);
    DrawBlackText(dc, [&](HDC d) { TextOutW(d, 100, 100, reinterpret_cast<LPCWSTR>(u"Outside"), 7); });
  });
  ASSERT_FALSE(page.planes.empty());
  for (size_t k = 0; k < page.planes.size(); ++k) {
    EXPECT_EQ(page.Coverage(static_cast<int>(k), RECT{0, 0, 800, 800}), 0.0) << "plane " << k;
  }
}

TEST_F(DirectPageTest, TransparentHatchLinesKeepTheirColourInBothSurfaceModes) {
  // A transparent hatch is drawn in two passes: its lines blackened (AND in colour, ink added),
  // then coloured (OR in colour, ink kept only where both have it). Each line pixel must end with
  // the colour's own ink, as the engine's colour arithmetic gives on the band.
  OpenPrinter(models_.front());
  RECT area{};
  auto print = [&](bool banding) {
    return PrintPage(ColourDevmode(), banding, [&](HDC dc) {
      const LONG u = GetDeviceCaps(dc, HORZRES) / 12;
      area = RECT{u, u, 4 * u, 4 * u};
      SetBkMode(dc, TRANSPARENT);
      HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 160));
      FillRect(dc, &area, hatch);
      DeleteObject(hatch);
    });
  };
  const Decoded direct = print(false), banded = print(true);
  ASSERT_EQ(direct.planes.size(), 4u);
  ASSERT_EQ(banded.planes.size(), 4u);
  // The colour inks of the lines agree (with the black screened into the lines' colour inks only
  // where both passes met, direct rendering had about a third less). The lines' black is not
  // compared: at 600 dpi direct rendering enlarges the 8-pixel hatch (2-pixel lines every 16
  // rows), the engine draws 1-pixel lines every 8 rows, and a thin line's black is that of the
  // black screen's rows it falls on (for this blue, row by row 25%, 0, 12.5%, 27.5%).
  for (int ink : {PLANE_CYAN, PLANE_MAGENTA}) {
    EXPECT_NEAR(direct.Coverage(ink, area), banded.Coverage(ink, area), 0.01) << "ink " << ink;
  }
  EXPECT_GT(direct.Coverage(PLANE_CYAN, area), 0.05);
}

}  // namespace
}  // namespace vdrender
