// A4 600-dpi pages printed through CreateDCW in GDI-banding mode into a memory sink, each timed
// against a reference measured in the same run over the same page: LittleCMS matching the
// page's pixels from sRGB to the printer's CMYK profile (cmsDoTransform) plus jbigkit's T.85
// encoding of four planes of the page's size. Two pages: a photo-like picture (24-bit, drawn
// with StretchDIBits in strips as an application draws) and a page of monospaced text
// (TextOutW). Goals: photo page <= 0.6 of the reference, text page <= 0.15. The photo page's
// peak memory growth (resident set) while it prints is measured too; goal <= 64 MB.
//
// Usage: print_bench [runs] [photo|text]   (one page kind only, for profiling)
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/photo_like_page.h"
#include "core/data_cache.h"
#include "core/devmode.h"
#include "core/devmode_printer.h"
#include "host/install/driver_install.h"
#include "platform/base/machine.h"
#include "platform/engine/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/install.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printers.h"

extern "C" {
#include <jbig85.h>
}

namespace {

namespace fs = std::filesystem;
constexpr const char* kProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr int kStripRows = 256;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
  }
  return -1;
}
// Starts a new peak: the peak resident set becomes the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The reference: LittleCMS over the pixels, then four thresholded planes through jbigkit.
double Reference(const std::vector<uint8_t>& rgb, int width, int height) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE cmyk = cmsOpenProfileFromFile(kProfile, "r");
  if (cmyk == nullptr) {
    std::fprintf(stderr, "print_bench: cannot open %s\n", kProfile);
    std::exit(1);
  }
  cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
  std::vector<uint8_t> inks(static_cast<size_t>(width) * 4);
  std::vector<std::vector<uint8_t>> planes(4, std::vector<uint8_t>(rowBytes * height));
  const double start = CpuSeconds();
  for (int y = 0; y < height; ++y) {
    cmsDoTransform(transform, rgb.data() + static_cast<size_t>(y) * width * 3, inks.data(),
                   static_cast<cmsUInt32Number>(width));
    for (int k = 0; k < 4; ++k) {
      uint8_t* row = planes[k].data() + static_cast<size_t>(y) * rowBytes;
      for (int x = 0; x < width; ++x) {
        if (inks[static_cast<size_t>(x) * 4 + k] > 127) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  size_t bytes = 0;
  for (const auto& plane : planes) {
    jbg85_enc_state encoder;
    jbg85_enc_init(
        &encoder, static_cast<unsigned long>(width), static_cast<unsigned long>(height),
        [](unsigned char*, size_t count, void* total) { *static_cast<size_t*>(total) += count; }, &bytes);
    jbg85_enc_options(&encoder, JBG_LRLTWO | JBG_TPBON, 256, 16);
    std::vector<uint8_t> zero(rowBytes, 0);
    for (int y = 0; y < height; ++y) {
      const uint8_t* line = plane.data() + static_cast<size_t>(y) * rowBytes;
      const uint8_t* previous = y > 0 ? line - rowBytes : zero.data();
      const uint8_t* before = y > 1 ? line - 2 * rowBytes : zero.data();
      jbg85_enc_lineout(&encoder, const_cast<uint8_t*>(line), const_cast<uint8_t*>(previous),
                        const_cast<uint8_t*>(before));
    }
  }
  const double seconds = CpuSeconds() - start;
  cmsDeleteTransform(transform);
  cmsCloseProfile(cmyk);
  cmsCloseProfile(srgb);
  return seconds;
}

struct Printed {
  double seconds = 0;
  size_t bytes = 0;
  uint64_t streamHash = 0;
  long peakGrowthKb = 0;
};

// FNV-1a of the printer stream from the language switch on: the PJL header before it carries the
// job's reception time, the rest must not change when the pipeline is made faster.
uint64_t StreamHash(const std::vector<uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const size_t from = std::min(text.find("ENTER LANGUAGE"), text.size());
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = from; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// Prints one page drawn by `draw` on the printer in banding mode, A4, 600 dpi.
template <typename Draw>
Printed PrintPage(const std::u16string& printer, const vdcore::DRIVER_DEVMODE& dm, Draw draw) {
  Printed printed;
  vdplatform::SetPrinterSink(printer, vdplatform::PrinterSink::ToMemory());
  const long before = StatusKb("VmRSS");
  ResetPeak();
  const double start = CpuSeconds();
  HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(&dm));
  if (dc == nullptr) {
    std::fprintf(stderr, "print_bench: CreateDCW failed\n");
    std::exit(1);
  }
  DOCINFOW info{sizeof(DOCINFOW), u"bench", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &info);
  if (job <= 0) {
    std::fprintf(stderr, "print_bench: the document did not start\n");
    std::exit(1);
  }
  StartPage(dc);
  draw(dc);
  const bool ok = EndPage(dc) > 0 && EndDoc(dc) > 0;
  DeleteDC(dc);
  printed.seconds = CpuSeconds() - start;
  printed.peakGrowthKb = StatusKb("VmHWM") - before;
  const std::vector<uint8_t> stream =
      vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{});
  printed.bytes = stream.size();
  printed.streamHash = StreamHash(stream);
  if (!ok || printed.bytes == 0) {
    std::fprintf(stderr, "print_bench: the page did not print\n");
    std::exit(1);
  }
  return printed;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  const std::string only = argc > 2 ? argv[2] : "";
  // A root of our own with the built driver and one printer.
  const fs::path root = fs::temp_directory_path() / ("vdrx-print-bench-" + std::to_string(getpid()));
  fs::remove_all(root);
  vdplatform::ResetMachine();
  if (!vdplatform::CreateRootLayout(root)) return 1;
  vdplatform::Machine().root = root;
  if (!vdplatform::InstallDriverFiles(fs::path(VD_DRIVER_DIR))) return 1;
  const std::vector<std::u16string> models = vdinstall::InstalledModels();
  if (models.empty() || !vdinstall::InstallModelDriver(models.front()) ||
      !vdplatform::AddLocalPrinter(u"Bench", models.front(), u"FILE:")) {
    std::fprintf(stderr, "print_bench: cannot install the driver\n");
    return 1;
  }
  const auto system = vdplatform::HostPath(vdplatform::kSystemFolder);
  const auto fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
  fs::create_directories(*system);
  fs::create_directories(*fonts);
  for (const char* name : {"VDRKCMSC.so", "VDRKCMSU.so"})
    fs::copy_file(fs::path(VD_DRIVER_DIR) / name, *system / name, fs::copy_options::overwrite_existing);
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", *fonts / "DejaVuSansMono.ttf",
                fs::copy_options::overwrite_existing);
  vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\bench.exe";
  vdcore::SetDataFileModule(GetModuleHandleW(nullptr));

  const std::u16string printer = u"Bench";
  HANDLE handle = nullptr;
  OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr);
  vdcore::DRIVER_DEVMODE dm;
  if (!vdcore::BuildDefaultDevmodeForPrinter(&dm, printer.c_str(), handle, vdcore::SettingsLibraryRules())) return 1;
  ClosePrinter(handle);
  dm.dmPublic.dmPaperSize = DMPAPER_A4;
  dm.dmPublic.dmColor = DMCOLOR_COLOR;
  dm.dmPrivate.wColorPrint = 1;
  dm.dmPrivate.wBlackFinish |= 0x100;  // GDI banding

  // The page's size at the driver's resolution, from a DC of these settings.
  HDC probe = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(&dm));
  const int width = GetDeviceCaps(probe, HORZRES), height = GetDeviceCaps(probe, VERTRES);
  const int dpi = GetDeviceCaps(probe, LOGPIXELSY);
  DeleteDC(probe);
  std::printf("page: %d x %d pixels at %d dpi\n", width, height, dpi);

  std::vector<uint8_t> photo = vdbench::PhotoLikePage(width, height);
  // The same picture as a DIB (B, G, R rows padded to 4 bytes), drawn in strips.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> dib(stride * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* in = &photo[(static_cast<size_t>(y) * width + x) * 3];
      uint8_t* out = &dib[static_cast<size_t>(y) * stride + x * 3];
      out[0] = in[2], out[1] = in[1], out[2] = in[0];
    }
  }
  const auto drawPhoto = [&](HDC dc) {
    for (int first = 0; first < height; first += kStripRows) {
      const int rows = std::min(kStripRows, height - first);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = width;
      info.bmiHeader.biHeight = -rows;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 24;
      StretchDIBits(dc, 0, first, width, rows, 0, 0, width, rows, dib.data() + static_cast<size_t>(first) * stride,
                    &info, DIB_RGB_COLORS, SRCCOPY);
    }
  };
  HFONT font = CreateFontW(-10 * dpi / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans Mono");
  const auto drawText = [&](HDC dc) {
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    const std::u16string line =
        u"The quick brown fox jumps over the lazy dog; 0123456789 (text page of the print benchmark)";
    for (int y = 0; y + lineHeight <= height; y += lineHeight)
      TextOutW(dc, 0, y, line.c_str(), static_cast<int>(line.size()));
    SelectObject(dc, old);
  };

  // Each run times the reference and the pages one after the other; a page's ratio is the median
  // of its runs' ratios, each against the reference of the same run (the machine's speed drifts
  // between runs more than within one).
  double reference = 1e30, photoTime = 1e30, textTime = 1e30;
  std::vector<double> photoRatios, textRatios;
  long photoPeak = 0;
  size_t photoBytes = 0, textBytes = 0;
  uint64_t photoHash = 0, textHash = 0;
  for (int run = 0; run < runs; ++run) {
    const double runReference = Reference(photo, width, height);
    reference = std::min(reference, runReference);
    if (only != "text") {
      const Printed p = PrintPage(printer, dm, drawPhoto);
      photoTime = std::min(photoTime, p.seconds);
      photoRatios.push_back(p.seconds / runReference);
      photoPeak = std::max(photoPeak, p.peakGrowthKb);
      photoBytes = p.bytes;
      photoHash = p.streamHash;
    }
    if (only != "photo") {
      const Printed t = PrintPage(printer, dm, drawText);
      textTime = std::min(textTime, t.seconds);
      textRatios.push_back(t.seconds / runReference);
      textBytes = t.bytes;
      textHash = t.streamHash;
    }
  }
  DeleteObject(font);
  std::printf(
      "reference (LittleCMS + jbigkit, four planes): %.3f s; times are the best of %d runs, ratios the median\n",
      reference, runs);
  if (only != "text")
    std::printf(
        "photo page: %.3f s, %zu bytes (stream %016llx), ratio %.3f (goal <= 0.60), peak memory growth %.1f MB "
        "(goal <= 64)\n",
        photoTime, photoBytes, static_cast<unsigned long long>(photoHash), Median(photoRatios), photoPeak / 1024.0);
  if (only != "photo")
    std::printf("text page:  %.3f s, %zu bytes (stream %016llx), ratio %.3f (goal <= 0.15)\n", textTime, textBytes,
                static_cast<unsigned long long>(textHash), Median(textRatios));
  vdcore::FreeDataCache();
  vdplatform::ResetMachine();
  fs::remove_all(root);
  return 0;
}
