// rastertovdrx: the CUPS filter of the driver. CUPS runs it as
//   rastertovdrx job-id user title copies options [file]
// with CUPS raster pages on standard input (or in the file) and the queue's PPD in $PPD. Each
// page is drawn through the printer DC of a printer of the PPD's model in the filter's root
// ($VDRX_ROOT, else the system root `vdrx cups install` makes), with a DEVMODE made from the
// page header and the job's choices; the driver's byte stream goes to standard output as the
// pages are sent. INFO:, ERROR: and PAGE: lines on standard error tell CUPS how the job goes.
// SIGTERM ends the document through AbortDoc, which leaves a well-formed stream.
#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "host/commands/command.h"
#include "host/commands/job_devmode.h"
#include "host/commands/root.h"
#include "host/cups/ppd_model.h"
#include "host/cups/raster_input.h"
#include "host/cups/raster_settings.h"
#include "host/install/driver_install.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/install.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printers.h"

#if defined(__SANITIZE_ADDRESS__)
// libcups keeps blocks of the PPD cache it builds while options are marked for the life of the
// process. Sanitizer builds tell their leak checker so here, since the scheduler passes no
// environment of ours on to filters.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcups.so\n"; }
#endif

namespace {

using vdcore::DRIVER_DEVMODE;
using namespace vdrx;

#ifndef VD_CUPS_ROOT
#define VD_CUPS_ROOT "/var/lib/vdrx/cups-root"
#endif

// Rows sent to the DC in one StretchDIBits call.
constexpr unsigned kStripRows = 256;
// The largest page accepted from a header: far beyond A3 at 1200 dpi.
constexpr unsigned kMaxSide = 30000;

volatile std::sig_atomic_t gTerminated = 0;
void NoteTerm(int) { gTerminated = 1; }

void Say(const char* prefix, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs(prefix, stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  va_end(args);
}

int Failed(const std::string& message) {
  Say("ERROR: ", "%s", message.c_str());
  return 1;
}

// The printer of `model` in the root, added when the root has none yet.
bool EnsurePrinter(const std::u16string& model) {
  HANDLE printer = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(model.c_str()), &printer, nullptr)) {
    ClosePrinter(printer);
    return true;
  }
  if (!vdinstall::InstallModelDriver(model)) return false;
  // Another filter may have added it meanwhile.
  if (vdplatform::AddLocalPrinter(model, model, u"FILE:")) return true;
  return OpenPrinterW(const_cast<LPWSTR>(model.c_str()), &printer, nullptr) && ClosePrinter(printer);
}

// Converts one strip of raster rows into a 24-bit BGR DIB, top row first.
void ToBgr(const std::vector<uint8_t>& rows, unsigned count, const cups_page_header2_t& header,
           std::vector<uint8_t>& out, size_t stride) {
  out.assign(stride * count, 0);
  const bool rgb = header.cupsColorSpace == CUPS_CSPACE_RGB || header.cupsColorSpace == CUPS_CSPACE_SRGB;
  const bool inverted = header.cupsColorSpace == CUPS_CSPACE_K;
  for (unsigned r = 0; r < count; ++r) {
    const uint8_t* in = rows.data() + size_t{r} * header.cupsBytesPerLine;
    uint8_t* line = out.data() + r * stride;
    for (unsigned x = 0; x < header.cupsWidth; ++x) {
      if (rgb) {
        line[x * 3] = in[x * 3 + 2], line[x * 3 + 1] = in[x * 3 + 1], line[x * 3 + 2] = in[x * 3];
      } else {
        const uint8_t grey = inverted ? static_cast<uint8_t>(255 - in[x]) : in[x];
        line[x * 3] = line[x * 3 + 1] = line[x * 3 + 2] = grey;
      }
    }
  }
}

// Draws the page's rows onto the DC 1:1 on the paper, scaled from the raster's resolution to
// the DC's. The raster's first pixel lies at the top left of its imaging box on the paper (a
// raster made for a PPD with hardware margins covers only the printable area), else at the
// paper's corner. False when the stream ends inside the page.
bool DrawPage(cups::RasterInput& raster, const cups_page_header2_t& header, HDC hdc) {
  const int dpiX = GetDeviceCaps(hdc, LOGPIXELSX), dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
  const unsigned* box = header.ImagingBoundingBox;  // points: left, bottom, right, top
  const bool boxed = box[2] > box[0] && box[3] > box[1] && box[3] <= header.PageSize[1];
  const int boxLeft = boxed ? static_cast<int>(std::lround(box[0] * dpiX / 72.0)) : 0;
  const int boxTop = boxed ? static_cast<int>(std::lround((header.PageSize[1] - box[3]) * dpiY / 72.0)) : 0;
  const int offsetX = GetDeviceCaps(hdc, PHYSICALOFFSETX) - boxLeft;
  const int offsetY = GetDeviceCaps(hdc, PHYSICALOFFSETY) - boxTop;
  const double scaleX = static_cast<double>(dpiX) / header.HWResolution[0];
  const double scaleY = static_cast<double>(dpiY) / header.HWResolution[1];
  const size_t stride = (size_t{header.cupsWidth} * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> rows, dib;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(header.cupsWidth);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const int width = static_cast<int>(std::lround(header.cupsWidth * scaleX));
  for (unsigned first = 0; first < header.cupsHeight; first += kStripRows) {
    const unsigned count = std::min(kStripRows, header.cupsHeight - first);
    rows.resize(size_t{count} * header.cupsBytesPerLine);
    if (!raster.ReadRows(rows.data(), static_cast<unsigned>(rows.size()))) return false;
    // White strips leave the page as it is.
    if (std::all_of(rows.begin(), rows.end(),
                    [&](uint8_t v) { return v == (header.cupsColorSpace == CUPS_CSPACE_K ? 0 : 255); }))
      continue;
    ToBgr(rows, count, header, dib, stride);
    info.bmiHeader.biHeight = -static_cast<LONG>(count);
    const int top = static_cast<int>(std::lround(first * scaleY)) - offsetY;
    const int bottom = static_cast<int>(std::lround((first + count) * scaleY)) - offsetY;
    StretchDIBits(hdc, -offsetX, top, width, bottom - top, 0, 0, static_cast<int>(header.cupsWidth),
                  static_cast<int>(count), dib.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  return true;
}

// Reads the job's choices from the PPD marked with the job's options.
cups::JobChoices ReadChoices(ppd_file_t* ppd, int copies, int optionCount, cups_option_t* options) {
  cups::JobChoices choices;
  choices.copies = std::clamp(copies, 1, 999);
  for (const char* keyword :
       {"InputSlot", "MediaType", "OutputBin", "Finishing", "OptionDuplex", "OptionFinisher", "OptionTrays"}) {
    if (ppd_choice_t* choice = ppdFindMarkedChoice(ppd, keyword)) choices.marked[keyword] = choice->choice;
  }
  const char* collate = cupsGetOption("Collate", optionCount, options);
  const char* handling = cupsGetOption("multiple-document-handling", optionCount, options);
  choices.collate =
      (collate && (!strcasecmp(collate, "true") || !strcasecmp(collate, "on") || !strcasecmp(collate, "yes"))) ||
      (handling && !strcmp(handling, "separate-documents-collated-copies"));
  return choices;
}

struct Job {
  std::string printer;
  cups::PpdModel model;
  cups::JobChoices choices;
};

std::optional<DRIVER_DEVMODE> DevmodeFor(const cups_page_header2_t& header, const Job& job, std::string& error) {
  std::optional<JobSettings> settings = cups::SettingsForPage(header, job.model, job.choices, error);
  if (!settings) return std::nullopt;
  std::string fields;
  for (const auto& [name, value] : settings->fields) fields += " " + name + "=" + value;
  Say("DEBUG: ", "page settings:%s, %d dpi", fields.c_str(), settings->resolution.value_or(0));
  return BuildJobDevmode(job.printer, *settings, error);
}

int RunFilter(int argc, char* argv[]) {
  if (argc < 6 || argc > 7) {
    std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
    return 1;
  }
  struct sigaction term {};
  term.sa_handler = &NoteTerm;
  sigaction(SIGTERM, &term, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  // The job's choices: the PPD's defaults with the job's options marked on top.
  const char* ppdPath = std::getenv("PPD");
  if (!ppdPath || !*ppdPath) return Failed("no PPD for the job (PPD is not set)");
  ppd_file_t* ppd = ppdOpenFile(ppdPath);
  if (!ppd) return Failed(std::string("cannot read the PPD ") + ppdPath);
  cups_option_t* options = nullptr;
  const int optionCount = cupsParseOptions(argv[5], 0, &options);
  ppdMarkDefaults(ppd);
  cupsMarkOptions(ppd, optionCount, options);
  Job job;
  job.choices = ReadChoices(ppd, std::atoi(argv[4]), optionCount, options);
  const std::string modelName = ppd->modelname ? ppd->modelname : "";
  ppdClose(ppd);
  cupsFreeOptions(optionCount, options);

  // The root and the model's printer in it.
  const char* rootEnv = std::getenv("VDRX_ROOT");
  SetRootOption(rootEnv && *rootEnv ? rootEnv : VD_CUPS_ROOT);
  if (UseRoot(true) != kExitOk) return Failed("the driver's root cannot be used (see the line above)");
  // The data files are found through the index file named after the program (VDRX.DAT).
  vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\VDRXCUPS.EXE";
  vdcore::SetDataFileModule(GetModuleHandleW(nullptr));
  std::u16string model;
  for (const auto& known : vdinstall::InstalledModels()) {
    if (vdplatform::EqualNoCase(known, vdplatform::Utf8ToUtf16(modelName))) model = known;
  }
  if (model.empty()) return Failed("the driver has no model '" + modelName + "'");
  vdcore::RefreshDataCache(model.c_str(), nullptr, FALSE);
  const vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(model.c_str());
  std::string error;
  std::optional<cups::PpdModel> facts =
      record ? cups::DescribeModel(*record, vdcore::LibraryPaperTable(), error) : std::nullopt;
  if (!facts) return Failed("the driver has no data for model '" + modelName + "' " + error);
  job.model = *facts;
  if (!EnsurePrinter(model)) return Failed("cannot add a printer of model '" + modelName + "' to the root");
  job.printer = vdplatform::Utf16ToUtf8(model);
  {
    std::optional<DRIVER_DEVMODE> plain = BuildJobDevmode(job.printer, {}, error);
    if (!plain) return Failed(error);
    job.choices.defaultOptions = plain->dmPrivate.wOptions;
    job.choices.defaultFields = plain->dmPublic.dmFields;
  }

  // The raster pages.
  const int fd = argc == 7 ? open(argv[6], O_RDONLY) : 0;
  if (fd < 0) return Failed(std::string("cannot open ") + argv[6]);
  struct FileCloser {
    int fd;
    ~FileCloser() {
      if (fd > 0) close(fd);
    }
  } fileCloser{fd};
  cups::RasterInput raster(fd);
  if (!raster.Open()) return Failed("the input is no CUPS raster stream");

  cups_page_header2_t header;
  switch (raster.NextHeader(header)) {
    case cups::RasterInput::Next::kPage:
      break;
    case cups::RasterInput::Next::kEnd:
      return Failed("the raster stream holds no page");
    case cups::RasterInput::Next::kDamaged:
      return Failed("the raster stream is cut or damaged inside the header of page 1");
  }
  auto checkHeader = [&](const cups_page_header2_t& h) {
    return h.cupsWidth > 0 && h.cupsHeight > 0 && h.cupsWidth <= kMaxSide && h.cupsHeight <= kMaxSide &&
           h.cupsBytesPerLine ==
               h.cupsWidth * (h.cupsColorSpace == CUPS_CSPACE_RGB || h.cupsColorSpace == CUPS_CSPACE_SRGB ? 3u : 1u);
  };
  std::optional<DRIVER_DEVMODE> dm = checkHeader(header) ? DevmodeFor(header, job, error) : std::nullopt;
  if (!dm) return Failed(error.empty() ? "page 1 has a raster layout the filter does not read" : error);

  // The stream goes to standard output as the driver writes it (through the descriptor: the
  // file CUPS opened for the job may not be one the filter user could open itself).
  const std::u16string printerName = model;
  if (!vdplatform::SetPrinterSink(printerName, vdplatform::PrinterSink::ToDescriptor(STDOUT_FILENO))) {
    return Failed("cannot send the printer's output to standard output");
  }
  HDC hdc = CreateDCW(u"WINSPOOL", printerName.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(&*dm));
  if (!hdc) return Failed("the driver refused the job's settings (CreateDC failed)");
  struct DcCloser {
    HDC hdc;
    ~DcCloser() { DeleteDC(hdc); }
  } dcCloser{hdc};
  const std::u16string title = vdplatform::Utf8ToUtf16(*argv[3] ? argv[3] : "CUPS job");
  if (StartJobDocument(hdc, title, error) <= 0) return Failed(error);
  Say("INFO: ", "printing on %s", job.printer.c_str());

  cups_page_header2_t current = header;
  int page = 0;
  for (cups::RasterInput::Next next = cups::RasterInput::Next::kPage;
       next != cups::RasterInput::Next::kEnd && !gTerminated; next = raster.NextHeader(header)) {
    if (next == cups::RasterInput::Next::kDamaged) {
      AbortDoc(hdc);
      return Failed("the raster stream is cut or damaged inside the header of page " + std::to_string(page + 1));
    }
    ++page;
    if (!checkHeader(header)) {
      AbortDoc(hdc);
      return Failed("page " + std::to_string(page) + " has a raster layout the filter does not read");
    }
    if (!cups::SameSettings(header, current)) {
      std::optional<DRIVER_DEVMODE> changed = DevmodeFor(header, job, error);
      if (!changed || !ResetDCW(hdc, reinterpret_cast<const DEVMODEW*>(&*changed))) {
        AbortDoc(hdc);
        return Failed("page " + std::to_string(page) + ": " +
                      (error.empty() ? "the driver refused its settings" : error));
      }
      current = header;
    }
    if (StartPage(hdc) <= 0) {
      AbortDoc(hdc);
      return Failed("the driver refused to start page " + std::to_string(page));
    }
    if (!DrawPage(raster, header, hdc)) {
      AbortDoc(hdc);
      return Failed("the raster stream ends inside page " + std::to_string(page));
    }
    if (EndPage(hdc) <= 0) {
      AbortDoc(hdc);
      return Failed("the driver failed on page " + std::to_string(page));
    }
    Say("PAGE: ", "%d %d", page, job.choices.copies);
  }
  if (gTerminated) {
    AbortDoc(hdc);
    Say("INFO: ", "job stopped after %d page%s; the document was ended through AbortDoc", page, page == 1 ? "" : "s");
    return 1;
  }
  if (EndDoc(hdc) <= 0) return Failed("the driver failed to end the document");
  Say("INFO: ", "printed %d page%s", page, page == 1 ? "" : "s");
  vdcore::FreeDataCache();
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) { return RunFilter(argc, argv); }
