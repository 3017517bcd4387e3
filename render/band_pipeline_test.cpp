// Pages printed in GDI-banding mode through the printer-DC path, with the job-start escapes the
// settings library's document events send, decoded and checked patch by patch: which inks cover each
// coloured rectangle, and where a landscape page lands on the portrait raster.
#include "render/band_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "core/devmode_model.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_dc.h"
#include "platform/engine/device.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printers.h"
#include "color/transform_builder.h"
#include "render/render_fixture.h"
#include "render/stream_reader_test_support.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

using namespace streamtest;

struct Patch {
  const char* name;
  COLORREF color;
  // Expected coverage per ink (C, M, Y, K): 1 = mostly covered, 0 = almost none, -1 = any.
  std::array<int, 4> color4;
};

const Patch kPatches[] = {
    {"white", RGB(255, 255, 255), {0, 0, 0, 0}},    {"black", RGB(0, 0, 0), {0, 0, 0, 1}},
    {"cyan", RGB(0, 255, 255), {1, 0, 0, 0}},       {"magenta", RGB(255, 0, 255), {0, 1, 0, 0}},
    {"yellow", RGB(255, 255, 0), {0, 0, 1, 0}},     {"red", RGB(255, 0, 0), {0, 1, 1, 0}},
    {"green", RGB(0, 255, 0), {1, 0, 1, -1}},       {"blue", RGB(0, 0, 255), {1, 1, 0, -1}},
    {"grey", RGB(128, 128, 128), {-1, -1, -1, -1}},
};

struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<std::vector<uint8_t>> planes;  // C, M, Y, K, or K alone
  uint32_t endCode = 0;
};

bool Ink(const std::vector<uint8_t>& plane, uint32_t width, LONG x, LONG y) {
  const size_t index = static_cast<size_t>(y) * (width / 8) + static_cast<size_t>(x) / 8;
  return index < plane.size() && (plane[index] & (0x80 >> (x % 8))) != 0;
}

double Coverage(const std::vector<uint8_t>& plane, uint32_t width, const RECT& r) {
  size_t inked = 0, all = 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x, ++all) inked += Ink(plane, width, x, y) ? 1 : 0;
  }
  return all ? double(inked) / double(all) : 0.0;
}

class BandPipelineTest : public RendererTest {
 protected:
  // Prints `pages` pages in banding mode with the job-start escapes, page k drawn by
  // draw(dc, k) after `start(dc)` ran once the document is open, and decodes the job's sheets.
  // `bytes` receives the job's size.
  template <typename Draw, typename Start>
  std::vector<Decoded> PrintPages(vdcore::DRIVER_DEVMODE dm, int pages, Draw draw, Start start,
                                  size_t* bytes = nullptr) {
    std::vector<Decoded> out;
    EXPECT_TRUE(vdplatform::SetPrinterSink(name_, vdplatform::PrinterSink::ToMemory()));
    dm.dmPrivate.wBlackFinish |= 0x100;
    HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(name_.c_str()), nullptr, &dm.dmPublic);
    EXPECT_NE(dc, nullptr);
    if (dc == nullptr) return out;
    DOCINFOW info{sizeof(DOCINFOW), reinterpret_cast<LPCWSTR>(u"patches"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0);
    start(dc);
    for (int page = 0; page < pages; ++page) {
      EXPECT_GT(StartPage(dc), 0);
      draw(dc, page);
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::vector<uint8_t> job_bytes =
        vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{});
    if (bytes) *bytes = job_bytes.size();
    if (job_bytes.empty()) return out;
    const JobRecord record = ReadJob(job_bytes);
    EXPECT_EQ(record.error, "");
    for (const PageRecord& page : record.pages) {
      Decoded decoded;
      decoded.endCode = page.endCode;
      for (const PlaneRecord& plane : page.planes) {
        auto bits = PlaneBits(plane);
        EXPECT_TRUE(bits.has_value());
        decoded.width = plane.width;
        decoded.height = plane.height;
        decoded.planes.push_back(bits.value_or(std::vector<uint8_t>{}));
      }
      out.push_back(std::move(decoded));
    }
    return out;
  }

  // Prints one page drawn by `draw` in banding mode with the job-start escapes, and decodes it.
  template <typename Draw>
  Decoded PrintPage(vdcore::DRIVER_DEVMODE dm, Draw draw, POINT* offset) {
    std::vector<Decoded> pages = PrintPages(
        dm, 1,
        [&](HDC dc, int) {
          offset->x = GetDeviceCaps(dc, PHYSICALOFFSETX);
          offset->y = GetDeviceCaps(dc, PHYSICALOFFSETY);
          draw(dc);
        },
        [](HDC) {});
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? Decoded{} : pages[0];
  }

  // The printer's default settings in colour at 300 dpi.
  vdcore::DRIVER_DEVMODE Colour300() {
    vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
    vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(dm.dmPrivate.szModelName);
    EXPECT_NE(record, nullptr);
    if (record)
      dm.dmPublic.dmPrintQuality =
          vdcore::ModelFacts(vdcore::ModelRecordView(record, vdcore::LibraryPaperTable())).QualityWithResolution(300);
    dm.dmPublic.dmColor = DMCOLOR_COLOR;
    dm.dmPrivate.wColorPrint = 1;
    return dm;
  }
};

// Coverage of a rectangle given in fractions of the decoded raster.
double CoverageAt(const Decoded& page, int plane, double left, double top, double right, double bottom) {
  const RECT r{static_cast<LONG>(left * page.width), static_cast<LONG>(top * page.height),
               static_cast<LONG>(right * page.width), static_cast<LONG>(bottom * page.height)};
  return Coverage(page.planes[static_cast<size_t>(plane)], page.width, r);
}

void FillPatch(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

TEST_F(BandPipelineTest, ColouredPatchesPrintWithTheirInks) {
  OpenPrinter(models_.front());
  for (int dpi : {300, 600}) {
    for (bool color : {true, false}) {
      SCOPED_TRACE(std::to_string(dpi) + (color ? " dpi colour" : " dpi mono"));
      vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
      vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(dm.dmPrivate.szModelName);
      ASSERT_NE(record, nullptr);
      const SHORT quality =
          vdcore::ModelFacts(vdcore::ModelRecordView(record, vdcore::LibraryPaperTable())).QualityWithResolution(dpi);
      ASSERT_NE(quality, 0);
      dm.dmPublic.dmPrintQuality = quality;
      dm.dmPublic.dmColor = color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
      dm.dmPrivate.wColorPrint = color ? 1 : 8;
      std::vector<RECT> patches;
      POINT offset{};
      const Decoded page = PrintPage(
          dm,
          [&](HDC dc) {
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), dpi);
            const int side = GetDeviceCaps(dc, HORZRES) / 10;
            for (size_t k = 0; k < std::size(kPatches); ++k) {
              const RECT r{static_cast<LONG>(k) * side + side / 2, side, static_cast<LONG>(k + 1) * side + side / 2,
                           2 * side};
              patches.push_back(r);
              FillPatch(dc, r, kPatches[k].color);
            }
          },
          &offset);
      ASSERT_EQ(page.planes.size(), color ? 4u : 1u);
      EXPECT_EQ(page.endCode & 0xFF, 0xFFu);
      for (size_t k = 0; k < patches.size(); ++k) {
        SCOPED_TRACE(kPatches[k].name);
        // The patch's middle, on the raster (the device surface starts at the physical offset).
        const LONG inset = (patches[k].right - patches[k].left) / 4;
        const RECT middle{patches[k].left + offset.x + inset, patches[k].top + offset.y + inset,
                          patches[k].right + offset.x - inset, patches[k].bottom + offset.y - inset};
        if (!color) {
          const double k4 = Coverage(page.planes[0], page.width, middle);
          if (kPatches[k].color == RGB(255, 255, 255)) {
            EXPECT_LT(k4, 0.01);
          }
          if (kPatches[k].color == RGB(0, 0, 0)) {
            EXPECT_GT(k4, 0.9);
          }
          if (kPatches[k].color == RGB(128, 128, 128)) EXPECT_TRUE(k4 > 0.1 && k4 < 0.9) << k4;
          if (kPatches[k].color != RGB(255, 255, 255) && kPatches[k].color != RGB(255, 255, 0)) {
            EXPECT_GT(k4, 0.05);
          }
          continue;
        }
        // The printer's colour characterisation mixes a little of the other inks into the
        // primaries: each patch's own inks cover well and clearly more than the inks it lacks.
        double total = 0, weakestOwn = 1, strongestForeign = 0;
        for (int ink = 0; ink < 4; ++ink) {
          const double c = Coverage(page.planes[ink], page.width, middle);
          total += c;
          if (kPatches[k].color4[ink] == 1) weakestOwn = std::min(weakestOwn, c);
          if (kPatches[k].color4[ink] == 0) strongestForeign = std::max(strongestForeign, c);
          if (kPatches[k].color == RGB(255, 255, 255)) EXPECT_LT(c, 0.01) << "ink " << ink;
          if (kPatches[k].color == RGB(128, 128, 128)) EXPECT_LT(c, 0.95) << "ink " << ink;
        }
        if (kPatches[k].color != RGB(255, 255, 255)) {
          EXPECT_GT(weakestOwn, 0.4);
          EXPECT_LT(strongestForeign, 0.3);
          EXPECT_GT(weakestOwn, 1.5 * strongestForeign);
        }
        if (kPatches[k].color == RGB(128, 128, 128)) {
          EXPECT_GT(total, 0.1);
        }
      }
    }
  }
}

TEST_F(BandPipelineTest, LandscapePageLandsTurnedOnThePortraitRaster) {
  OpenPrinter(models_.front());
  vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
  dm.dmPublic.dmColor = DMCOLOR_MONOCHROME;
  dm.dmPrivate.wColorPrint = 8;
  POINT offset{};
  const Decoded portrait = PrintPage(
      dm, [](HDC) {}, &offset);
  dm.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
  LONG wide = 0, tall = 0;
  const Decoded landscape = PrintPage(
      dm,
      [&](HDC dc) {
        wide = GetDeviceCaps(dc, HORZRES);
        tall = GetDeviceCaps(dc, VERTRES);
        FillPatch(dc, RECT{0, 0, wide / 4, tall / 4}, RGB(0, 0, 0));
      },
      &offset);
  ASSERT_EQ(landscape.planes.size(), 1u);
  EXPECT_GT(wide, tall);
  EXPECT_EQ(landscape.width, portrait.width);
  EXPECT_EQ(landscape.height, portrait.height);
  // The landscape page's top left corner is the portrait raster's bottom left.
  const LONG w = static_cast<LONG>(landscape.width), h = static_cast<LONG>(landscape.height);
  const RECT bottomLeft{w / 20, h - h / 6, w / 6, h - h / 20};
  const RECT topLeft{w / 20, h / 20, w / 6, h / 6};
  const RECT bottomRight{w - w / 6, h - h / 6, w - w / 20, h - h / 20};
  EXPECT_GT(Coverage(landscape.planes[0], landscape.width, bottomLeft), 0.9);
  EXPECT_LT(Coverage(landscape.planes[0], landscape.width, topLeft), 0.01);
  EXPECT_LT(Coverage(landscape.planes[0], landscape.width, bottomRight), 0.01);
}

// N-up sheets composed from bands: each logical page (filled in its middle with an ink of its
// own) lands in its cell; the N-up order codes pick the cells.
TEST_F(BandPipelineTest, NupSheetsPutEachLogicalPageInItsCell) {
  struct Cell {
    double x, y;  // centre of the cell, fractions of the sheet
  };
  struct Case {
    const char* name;
    int multiPage;  // dwMultiPage: 1 two-up, 2 four-up
    std::vector<Cell> cells;
  };
  // Two-up on a portrait sheet with order 1 fills the lower cell first; four-up goes left to
  // right, top to bottom.
  const Case kCases[] = {
      {"2-up", 1, {{0.5, 0.72}, {0.5, 0.24}}},
      {"4-up", 2, {{0.25, 0.24}, {0.75, 0.24}, {0.25, 0.72}, {0.75, 0.72}}},
  };
  // Page k's ink: cyan, magenta, yellow, black (plane k).
  const COLORREF kInks[] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)};
  OpenPrinter(models_.front());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vdcore::DRIVER_DEVMODE dm = Colour300();
    dm.dmPrivate.dwMultiPage = c.multiPage;
    dm.dmPrivate.dwPageOrder = 1;
    dm.dmPrivate.wPageBorder = 0;
    const int pages = static_cast<int>(c.cells.size());
    const std::vector<Decoded> sheets = PrintPages(
        dm, pages,
        [&](HDC dc, int k) {
          const LONG w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
          FillPatch(dc, RECT{w / 4, h / 4, w - w / 4, h - h / 4}, kInks[k]);
        },
        [](HDC) {});
    ASSERT_EQ(sheets.size(), 1u) << "one sheet for all logical pages";
    ASSERT_EQ(sheets[0].planes.size(), 4u);
    for (int k = 0; k < pages; ++k) {
      const Cell cell = c.cells[static_cast<size_t>(k)];
      for (int plane = 0; plane < 4; ++plane) {
        const double inked = CoverageAt(sheets[0], plane, cell.x - 0.04, cell.y - 0.04, cell.x + 0.04, cell.y + 0.04);
        if (plane == k) {
          EXPECT_GT(inked, 0.3) << "page " << k << " plane " << plane;
        } else if (k < 3) {
          EXPECT_LT(inked, 0.3) << "page " << k << " plane " << plane;
        }
      }
    }
  }
}

// Blank paper skipping on a simplex N-up job: a sheet whose logical pages are all blank sends
// nothing at all, one with ink is printed.
TEST_F(BandPipelineTest, BlankNupSheetSendsNothing) {
  OpenPrinter(models_.front());
  for (bool inked : {false, true}) {
    SCOPED_TRACE(inked ? "one page inked" : "all pages blank");
    vdcore::DRIVER_DEVMODE dm = Colour300();
    dm.dmPrivate.dwMultiPage = 1;
    dm.dmPrivate.wBlankPaperSkip = 1;
    dm.dmPublic.dmDuplex = DMDUP_SIMPLEX;
    size_t bytes = 0;
    const std::vector<Decoded> sheets = PrintPages(
        dm, 2,
        [&](HDC dc, int k) {
          if (inked && k == 1) FillPatch(dc, RECT{10, 10, 200, 200}, RGB(0, 0, 0));
        },
        [](HDC) {}, &bytes);
    if (inked) {
      EXPECT_EQ(sheets.size(), 1u);
    } else {
      EXPECT_EQ(bytes, 0u) << "not even the job's wrapper";
    }
  }
}

// A bitmap file of width x height at `bitCount`, every pixel black (palette entry 1 black).
std::vector<BYTE> BlackBitmapFile(LONG width, LONG height, WORD bitCount) {
  const size_t colours = bitCount == 24 ? 0 : size_t{1} << bitCount;
  const size_t rowBytes = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
  std::vector<BYTE> f(14 + 40 + 4 * colours + rowBytes * static_cast<size_t>(height), 0);
  f[0] = 'B', f[1] = 'M';
  const uint32_t offBits = static_cast<uint32_t>(14 + 40 + 4 * colours);
  std::memcpy(&f[10], &offBits, 4);
  BITMAPINFOHEADER h = {};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bitCount;
  std::memcpy(&f[14], &h, sizeof h);
  for (size_t i = 0; i < colours; ++i) std::memset(&f[54 + 4 * i], i == 1 ? 0 : 255, 3);
  if (bitCount != 24) {
    for (LONG y = 0; y < height; ++y) {
      for (LONG x = 0; x < width; ++x) {
        const size_t bit = static_cast<size_t>(x) * bitCount;
        f[offBits + rowBytes * y + bit / 8] |= static_cast<BYTE>(1 << (8 - bitCount - bit % 8));
      }
    }
  }
  return f;
}

// The form overlay on banded pages: taken from the file or the bitmap received by escape when
// whole, placed by the escape's position, turned on the back of a long-edge duplex sheet.
TEST_F(BandPipelineTest, OverlayPrintsOnFrontAndBackSides) {
  enum class Source { kNone, kFile, kEscape };
  struct Case {
    const char* name;
    Source source;
    WORD bitCount;
    bool truncated;
    bool duplex;  // two pages, long-edge: the second is a back side
    bool inked;
  };
  const Case kCases[] = {
      {"absent", Source::kNone, 1, false, false, false},
      {"1 bpp file", Source::kFile, 1, false, false, true},
      {"4 bpp file", Source::kFile, 4, false, false, true},
      {"8 bpp file", Source::kFile, 8, false, false, true},
      {"24 bpp file", Source::kFile, 24, false, false, true},
      {"truncated file ignored", Source::kFile, 8, true, false, false},
      {"received by escape", Source::kEscape, 1, false, false, true},
      {"back side turned", Source::kFile, 1, false, true, true},
  };
  OpenPrinter(models_.front());
  const auto overlayFile = vdplatform::HostPath(u"C:\\_OVERLAY.BMP");
  ASSERT_TRUE(overlayFile.has_value());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(*overlayFile);
    // 1200 x 600 pixels at 600 dpi placed at (1200, 1200): (600, 600)-(1200, 900) at 300 dpi.
    std::vector<BYTE> file = BlackBitmapFile(1200, 600, c.bitCount);
    if (c.truncated) file.resize(file.size() - 1);
    if (c.source == Source::kFile) {
      std::ofstream(*overlayFile, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    vdcore::DRIVER_DEVMODE dm = Colour300();
    dm.dmPublic.dmColor = DMCOLOR_MONOCHROME;
    dm.dmPrivate.wColorPrint = 8;
    if (c.duplex) {
      dm.dmPrivate.wOptions |= 0x08;  // duplex unit installed
      dm.dmPublic.dmFields |= DM_DUPLEX;
      dm.dmPublic.dmDuplex = DMDUP_VERTICAL;
    }
    LONG wide = 0, tall = 0;
    const std::vector<Decoded> pages = PrintPages(
        dm, c.duplex ? 2 : 1,
        [&](HDC dc, int) {
          wide = GetDeviceCaps(dc, HORZRES);
          tall = GetDeviceCaps(dc, VERTRES);
        },
        [&](HDC dc) {
          if (c.source == Source::kEscape)
            ExtEscape(dc, 11050, static_cast<int>(file.size() - 14), reinterpret_cast<LPCSTR>(file.data() + 14), 0,
                      nullptr);
          const DWORD position[2] = {1200, 1200};
          ExtEscape(dc, 11051, sizeof position, reinterpret_cast<LPCSTR>(position), 0, nullptr);
        });
    ASSERT_EQ(pages.size(), c.duplex ? 2u : 1u);
    const Decoded& page = pages.back();
    ASSERT_EQ(page.planes.size(), 1u);
    const RECT front{620, 620, 1180, 880};
    const double atFront = Coverage(page.planes[0], page.width, front);
    if (!c.duplex) {
      if (c.inked) {
        EXPECT_GT(atFront, 0.9);
      } else {
        EXPECT_LT(atFront, 0.01);
      }
      // Nothing outside the overlay's place.
      EXPECT_LT(Coverage(page.planes[0], page.width, RECT{1300, 1000, 2000, 2000}), 0.01);
      continue;
    }
    // The back side: at (cxPage - x - width, cyPage - y - height) on the portrait raster.
    EXPECT_GT(Coverage(pages[0].planes[0], pages[0].width, front), 0.9) << "front side";
    EXPECT_LT(atFront, 0.01);
    const RECT back{wide - 1180, tall - 880, wide - 620, tall - 620};
    EXPECT_GT(Coverage(page.planes[0], page.width, back), 0.9) << "back side";
  }
  std::filesystem::remove(*overlayFile);
}

// RGB to CMYK as the plain complement, no black: enough for a page to be converted.
std::vector<uint8_t> ComplementTransform() {
  vdcolortest::TransformBuilder builder;
  vdcolortest::StageSpec stage;
  stage.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(255 - vdcolortest::NodeValue(node[c], 17));
    e[3] = 0;
  };
  builder.AddStage(stage);
  return builder.Build();
}

// A job cancelled while a page is walked (EngCheckAbort at DrvNextBand): in its second band the
// page, begun already, ends with the discard code and the document still ends with its
// trailer; in its first band nothing of the page has gone out, so nothing is sent for it (an end
// of page outside a page, before the job header, would break the stream).
TEST_F(BandPipelineTest, CancelledJobEndsThePageItBegan) {
  struct Case {
    const char* name;
    int bandsBeforeCancel;
    size_t pages;
  };
  const Case kCases[] = {
      {"cancelled in the second band", 1, 1},
      {"cancelled in the first band", 0, 0},
  };
  OpenPrinter(models_.front());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vdcore::DRIVER_DEVMODE dm = Colour300();
    dm.dmPrivate.wBlackFinish |= 0x100;
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr);
    ASSERT_NE(DrvEnableSurface(HandleOfPdev(pdev)), nullptr);
    ASSERT_NE(pdev->psoBand, nullptr);
    SURFOBJ* pso = pdev->psoBand;
    ASSERT_TRUE(vdplatform::SetPrinterSink(name_, vdplatform::PrinterSink::ToMemory()));
    std::u16string doc = u"cancel";
    DOC_INFO_1W info{reinterpret_cast<LPWSTR>(doc.data()), nullptr, nullptr};
    const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(DrvStartDoc(pso, doc.data(), job));
    // Transforms A and B and the tone curves, as the settings library would send them: the
    // plain complement and straight curves.
    std::vector<uint8_t> transform = ComplementTransform();
    for (ULONG code : {11040u, 11041u}) {
      ASSERT_EQ(DrvEscape(pso, code, static_cast<ULONG>(transform.size()), transform.data(), 0, nullptr), 1u);
    }
    std::vector<uint8_t> curves(kToneCurveBytes);
    for (size_t i = 0; i < curves.size(); ++i) curves[i] = static_cast<uint8_t>(i % 256);
    ASSERT_EQ(DrvEscape(pso, 11044, static_cast<ULONG>(curves.size()), curves.data(), 0, nullptr), 1u);
    ASSERT_TRUE(DrvStartPage(pso));
    POINTL origin{};
    ASSERT_TRUE(DrvStartBanding(pso, &origin));
    for (int band = 0; band < c.bandsBeforeCancel; ++band) {
      ASSERT_TRUE(DrvNextBand(pso, &origin));
      ASSERT_NE(origin.y, -1) << "the page has more bands";
    }
    vdplatform::DeviceFromHandle(hdev_)->cancelRequested = true;
    EXPECT_FALSE(DrvNextBand(pso, &origin));
    EXPECT_TRUE(DrvEndDoc(pso, 0));
    vdplatform::DeviceFromHandle(hdev_)->cancelRequested = false;
    EndDocPrinter(printer_);
    const std::vector<uint8_t> bytes = vdplatform::ReadJobBytes(job).value_or(std::vector<uint8_t>{});
    DrvDisableSurface(HandleOfPdev(pdev));
    DrvDisablePDEV(HandleOfPdev(pdev));
    if (c.pages == 0) {
      EXPECT_TRUE(bytes.empty()) << bytes.size();
      continue;
    }
    const JobRecord record = ReadJob(bytes);
    EXPECT_EQ(record.error, "");
    ASSERT_EQ(record.pages.size(), c.pages);
    EXPECT_EQ(record.pages[0].endCode, 0x7Fu);
    EXPECT_EQ(record.trailer, kUel + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + kUel);
  }
}

}  // namespace
}  // namespace vdrender
