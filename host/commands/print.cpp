// vdrx print: prints documents to a printer of the root as an application would: a printer DC
// from CreateDCW with a DEVMODE built from the printer's default and the options, StartDocW,
// each page drawn with StretchDIBits or TextOutW between StartPage and EndPage, EndDoc. The
// printer's byte stream goes to a file (or standard output) that appears only when the job
// is complete; SIGINT and SIGTERM end the job through AbortDoc.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "core/devmode.h"
#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/devmode_fields.h"
#include "host/commands/job_devmode.h"
#include "host/commands/root.h"
#include "host/print/document.h"
#include "host/print/test_page.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system_info.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printers.h"
#include "platform/user/robot.h"

namespace vdrx {
namespace {

using vdcore::DRIVER_DEVMODE;
namespace fs = std::filesystem;

// Zero until SIGINT or SIGTERM arrives; volatile sig_atomic_t is the type a handler may write and
// the page loop may read.
volatile std::sig_atomic_t gStopSignal = 0;
// Only records which signal came; the page loop checks the value between pages and aborts the job.
void NoteSignal(int signal) { gStopSignal = signal; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Paper names a user may give, with their paper codes.
struct PaperName {
  const char* name;
  SHORT code;
};
// Matched case-insensitively against --paper; each code is written into dmPaperSize as it stands.
constexpr PaperName kPapers[] = {
    {"letter", 1}, {"tabloid", 3}, {"legal", 5}, {"executive", 7}, {"a3", 8},
    {"a4", 9},     {"a5", 11},     {"b4", 12},   {"b5", 13},       {"a6", 70},
};

// N-up choices: pages per sheet, in the order of `dwMultiPage`.
constexpr int kNupPages[] = {1, 2, 4, 6, 8, 9, 16};

// Up to nine plain digits with no sign, so stol cannot overflow or throw; the bounds are
// inclusive.
std::optional<long> Number(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const long value = std::stol(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A set of page numbers from "1-3,5,8-": false on a malformed range.
bool ParsePageRanges(const std::string& text, std::vector<std::pair<size_t, size_t>>& ranges) {
  // The loop runs while `at <= size`, so the empty part after a trailing comma is parsed and
  // refused. Example "1-3,5,8-": it gives (1,3), (5,5) and (8,1000000), then `at` passes the end
  // and the loop stops.
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string part = text.substr(at, comma - at);
    const size_t dash = part.find('-');
    // An open start such as "-3" leaves an empty first number, which Number refuses.
    std::optional<long> first = Number(dash == std::string::npos ? part : part.substr(0, dash), 1, 1000000);
    std::optional<long> last = first;
    if (dash != std::string::npos) {
      const std::string tail = part.substr(dash + 1);
      last = tail.empty() ? std::optional<long>(1000000) : Number(tail, 1, 1000000);
    }
    // A reversed range such as "5-3" is refused.
    if (!first || !last || *last < *first) return false;
    ranges.emplace_back(static_cast<size_t>(*first), static_cast<size_t>(*last));
    at = comma + 1;
  }
  return !ranges.empty();
}

struct Request {
  std::vector<std::string> files;
  // Later entries for the same field override earlier ones, so --set values, added after the named
  // options, win.
  std::vector<std::pair<std::string, std::string>> fields;  // in the order they apply
  // Empty means every page of the job; otherwise the inclusive page ranges to print, counted from
  // 1 over the whole job.
  std::vector<std::pair<size_t, size_t>> pages;
  size_t blankPages = 0;
  std::optional<int> resolution;
  print::DrawOptions draw;
  bool quiet = false;
  bool testPage = false;  // the built-in test page first
  // A proof, secure or stored job: the name and PIN typed into the driver's job dialog.
  std::optional<std::string> jobName;
  std::optional<std::string> pin;
  std::optional<std::string> account;  // what the job-accounting module answers
};

// Turns the options into DEVMODE field settings, the way the property pages set them.
std::optional<Request> ReadRequest(const ParsedArguments& parsed, std::string& error) {
  Request request;
  request.files = parsed.positional;
  // Numeric settings are stored as text, in the same form as --set values.
  auto add = [&](const char* field, long value) { request.fields.emplace_back(field, std::to_string(value)); };
  if (auto value = parsed.Value("--blank")) {
    std::optional<long> count = Number(*value, 0, 10000);
    // The comma operator sets the message and then returns nothing, the pattern every refusal
    // below uses.
    if (!count) return error = "--blank takes a number of pages from 0 to 10000", std::nullopt;
    request.blankPages = static_cast<size_t>(*count);
  }
  request.testPage = parsed.Flag("--test-page");
  if (request.files.empty() && request.blankPages == 0 && !request.testPage) {
    return error = "give files to print, or --blank N (see vdrx print --help)", std::nullopt;
  }
  if (auto value = parsed.Value("--copies")) {
    std::optional<long> copies = Number(*value, 1, 999);
    if (!copies) return error = "--copies takes 1 to 999", std::nullopt;
    if (*copies < 2 && parsed.Value("--job") == std::optional<std::string>("proof")) {
      return error = "--job proof needs --copies 2 or more (the first copy is the proof)", std::nullopt;
    }
    add("dmCopies", *copies);
  }
  // Both the DEVMODE field and the driver's own field are set.
  if (parsed.Flag("--collate")) add("dmCollate", 1), add("wCollate", 1);
  if (auto value = parsed.Value("--duplex")) {
    if (*value != "long" && *value != "short") return error = "--duplex takes long or short", std::nullopt;
    add("dmDuplex", *value == "long" ? 2 : 3);
  }
  if (auto value = parsed.Value("--paper")) {
    std::string lower = *value;
    // Lowered byte by byte so "A4" and "a4" match; the error message quotes the value as typed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const PaperName* paper = nullptr;
    for (const PaperName& known : kPapers) {
      if (lower == known.name) paper = &known;
    }
    if (!paper)
      return error = "unknown paper '" + *value + "' (letter, legal, a3, a4, a5, a6, b4, b5 ...)", std::nullopt;
    add("dmPaperSize", paper->code);
  }
  if (auto value = parsed.Value("--orientation")) {
    if (*value != "portrait" && *value != "landscape") {
      return error = "--orientation takes portrait or landscape", std::nullopt;
    }
    add("dmOrientation", *value == "portrait" ? 1 : 2);
  }
  if (parsed.Flag("--mono") && parsed.Flag("--color")) return error = "give --mono or --color, not both", std::nullopt;
  if (parsed.Flag("--mono")) add("dmColor", 1), add("wColorPrint", 0);
  if (parsed.Flag("--color")) add("dmColor", 2), add("wColorPrint", 1);
  if (auto value = parsed.Value("--resolution")) {
    if (*value != "300" && *value != "600" && *value != "1200") {
      return error = "--resolution takes 300, 600 or 1200", std::nullopt;
    }
    // stoi cannot fail here, since only the three exact strings get this far.
    request.resolution = std::stoi(*value);
  }
  if (auto value = parsed.Value("--nup")) {
    std::optional<long> pages = Number(*value, 1, 16);
    int choice = -1;
    // The position of the count in kNupPages is what goes into dwMultiPage: --nup 6 gives 3. A
    // count not in the table, such as 3, leaves -1 and is refused.
    for (int i = 0; pages && i < 7; ++i) {
      if (kNupPages[i] == *pages) choice = i;
    }
    if (choice < 0) return error = "--nup takes 1, 2, 4, 6, 8, 9 or 16", std::nullopt;
    add("dwFinishingMode", 0), add("dwMultiPage", choice);
  }
  // Only this conflict is checked here; --direct itself is read when the job settings are built.
  if (parsed.Flag("--direct") && parsed.Flag("--banding")) {
    return error = "give --direct or --banding, not both", std::nullopt;
  }
  if (auto value = parsed.Value("--pages"); value && !ParsePageRanges(*value, request.pages)) {
    return error = "--pages takes ranges such as 1-3,5,8-", std::nullopt;
  }
  for (const std::string& setting : parsed.Values("--set")) {
    const size_t equals = setting.find('=');
    // An empty value after '=' is allowed; an empty field name is not.
    if (equals == std::string::npos || equals == 0) return error = "--set takes FIELD=VALUE", std::nullopt;
    request.fields.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
  }
  if (auto value = parsed.Value("--job")) {
    if (*value != "secure" && *value != "proof" && *value != "store") {
      return error = "--job takes secure, proof or store", std::nullopt;
    }
    // Types 1 (proof) and 2 (secure), asked at print time; a stored job stays in the printer.
    add("wJobType", *value == "proof" ? 1 : 2);
    add("dwJobTypeOption", *value == "store" ? 0x5 : 0x1);
    const auto pin = parsed.Value("--pin");
    // The PIN must be exactly four ASCII digits.
    if (!pin || pin->size() != 4 || pin->find_first_not_of("0123456789") != std::string::npos) {
      return error = "--job needs --pin with four digits", std::nullopt;
    }
    const auto name = parsed.Value("--job-name");
    // The name must be 1 to 16 characters from space through '~'.
    if (!name || name->empty() || name->size() > 16 ||
        std::any_of(name->begin(), name->end(), [](char c) { return c < 32 || c > 126; })) {
      return error = "--job needs --job-name of 1 to 16 printable ASCII characters", std::nullopt;
    }
    if (*value == "proof" && !parsed.Value("--copies").has_value()) {
      return error = "--job proof needs --copies 2 or more (the first copy is the proof)", std::nullopt;
    }
    request.pin = *pin;
    request.jobName = *name;
  } else if (parsed.Value("--pin") || parsed.Value("--job-name")) {
    return error = "--pin and --job-name go with --job", std::nullopt;
  }
  if (auto value = parsed.Value("--account")) {
    // Only checked as a number; the text is kept as typed, so "0042" is passed on unchanged.
    if (!Number(*value, 1, 99999999)) return error = "--account takes a number from 1 to 99999999", std::nullopt;
    request.account = *value;
  }
  request.draw.fit = parsed.Flag("--fit");
  request.quiet = parsed.Flag("--quiet");
  return request;
}

// `number` is 1-based over the whole job: files in order, then blank pages.
bool PageWanted(const Request& request, size_t number) {
  if (request.pages.empty()) return true;
  for (const auto& [first, last] : request.pages) {
    if (number >= first && number <= last) return true;
  }
  return false;
}

// One page of the job: a page of a document, or a blank page.
struct JobPage {
  // Not owned; it points into RunPrint's `documents`, which outlive the pages.
  print::Document* document = nullptr;  // null: blank
  size_t index = 0;
  std::string label;
};

// The job-accounting module's answer for a printer for the length of one job: its settings
// file's account and user, put back as they were afterwards.
class AccountForJob {
 public:
  // Writes AccountID and UserID into the section named after the printer in VDLOGEXT.INI in the
  // Windows directory, remembering any earlier values first. If the Windows directory cannot be
  // found, nothing is saved or written, and the destructor then does nothing.
  AccountForJob(const std::u16string& printer, const std::string& account) : printer_(printer) {
    WCHAR windows[MAX_PATH] = {};
    if (GetWindowsDirectoryW(windows, MAX_PATH) == 0) return;
    file_ = std::u16string(windows) + u"\\VDLOGEXT.INI";
    WCHAR user[257] = {};
    DWORD size = 257;
    // If the user name cannot be read, an empty UserID is written.
    if (!GetUserNameW(user, &size)) user[0] = 0;
    for (const auto& [key, value] :
         {std::pair<const WCHAR*, std::u16string>{u"AccountID", vdplatform::Utf8ToUtf16(account)},
          {u"UserID", std::u16string(user)}}) {
      WCHAR old[128] = {};
      // "\x1" is a default no real value is expected to hold: reading it back means the key was
      // absent, so `had` is false.
      const bool had = GetPrivateProfileStringW(printer_.c_str(), key, u"\x1", old, 128, file_.c_str()) > 0 &&
                       std::u16string(old) != u"\x1";
      saved_.push_back({key, had, old});
      WritePrivateProfileStringW(printer_.c_str(), key, value.c_str(), file_.c_str());
    }
  }
  // Puts back each earlier value. A key that did not exist gets a null value, which makes the
  // profile API delete it.
  ~AccountForJob() {
    for (const Saved& s : saved_)
      WritePrivateProfileStringW(printer_.c_str(), s.key, s.had ? s.value.c_str() : nullptr, file_.c_str());
  }
  // Not copyable, so the settings are restored exactly once.
  AccountForJob(const AccountForJob&) = delete;
  AccountForJob& operator=(const AccountForJob&) = delete;

 private:
  struct Saved {
    // Points at the string literals of the constructor, which live for the whole program.
    const WCHAR* key;
    bool had;
    std::u16string value;
  };
  std::u16string printer_, file_;
  std::vector<Saved> saved_;
};

// Removes the unfinished output file unless told the job is complete.
struct OutputFile {
  fs::path partial;
  bool keep = false;
  // Runs on every early return of RunPrint, so a failed or refused job leaves no half-written file
  // behind.
  ~OutputFile() {
    std::error_code ignored;
    if (!keep && !partial.empty()) fs::remove(partial, ignored);
  }
};

int RunPrint(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(
      args,
      {"--printer", "--out", "--blank", "--copies", "--duplex", "--paper", "--orientation", "--resolution", "--nup",
       "--pages", "--set", "--job", "--pin", "--job-name", "--account"},
      {"--collate", "--mono", "--color", "--direct", "--banding", "--fit", "--quiet", "--test-page"}, error, {"--set"});
  if (!parsed) return Fail(kExitUsage, error);
  const auto printerOption = parsed->Value("--printer");
  if (!printerOption) return Fail(kExitUsage, "'print' needs --printer NAME");
  const auto outOption = parsed->Value("--out");
  if (!outOption || outOption->empty())
    return Fail(kExitUsage, "'print' needs --out FILE (or --out - for standard output)");
  std::optional<Request> request = ReadRequest(*parsed, error);
  if (!request) return Fail(kExitUsage, error);

  // Every input is read and checked before anything is printed.
  std::vector<std::unique_ptr<print::Document>> documents;
  // Every document is loaded before the root is used or a DC is made, so a bad input fails before
  // any printing starts.
  for (const std::string& file : request->files) {
    std::unique_ptr<print::Document> document = print::LoadDocument(file, error);
    if (!document) return Fail(kExitFailed, error);
    documents.push_back(std::move(document));
  }
  if (request->testPage) {
    // The test page is put first, with a matching "test page" entry in `files`, so files[d] keeps
    // naming documents[d].
    documents.insert(documents.begin(), print::MakeTestPageDocument());
    request->files.insert(request->files.begin(), "test page");
  }
  if (int status = UseRoot(true); status != kExitOk) return status;
  vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\vdrx.exe";
  vdcore::SetDataFileModule(GetModuleHandleW(nullptr));

  // The printer's default DEVMODE, then the options on top.
  const std::u16string printerName = vdplatform::Utf8ToUtf16(*printerOption);
  // Banding is on unless --direct was given.
  JobSettings settings{request->fields, request->resolution, !parsed->Flag("--direct")};
  bool badField = false;
  std::optional<DRIVER_DEVMODE> built = BuildJobDevmode(*printerOption, settings, error, &badField);
  // A field name or value the DEVMODE does not accept is a usage error; any other failure is
  // reported as failed.
  if (!built) return Fail(badField ? kExitUsage : kExitFailed, error);
  DRIVER_DEVMODE& dm = *built;

  // The stream goes to a file beside the output, renamed into place when the job is complete.
  const bool toStdout = *outOption == "-";
  OutputFile output;
  // For standard output the stream is collected in a temporary file named with the process id and
  // copied out at the end; for a file it goes to FILE.partial beside the output.
  output.partial = toStdout ? fs::temp_directory_path() / ("vdrx-print-" + std::to_string(getpid()) + ".prn")
                            : fs::path(*outOption + ".partial");
  if (!vdplatform::SetPrinterSink(printerName, vdplatform::PrinterSink::ToFile(output.partial))) {
    return Fail(kExitFailed, "cannot send the printer's output to " + output.partial.string());
  }

  std::unique_ptr<AccountForJob> account;
  // The account settings stay in place until RunPrint returns, on every path, and are then put
  // back.
  if (request->account) account = std::make_unique<AccountForJob>(printerName, *request->account);
  if (request->jobName) {
    // The driver asks for the job's name and PIN when the document starts; the answer is typed
    // as a person would.
    const std::u16string name = vdplatform::Utf8ToUtf16(*request->jobName);
    const std::u16string pin = vdplatform::Utf8ToUtf16(*request->pin);
    // The action is queued before the document starts; if it is still queued after
    // StartJobDocument, the driver never showed the dialog (see below). The control ids are used
    // as they stand.
    vdplatform::Machine().dialogActions.push_back([name, pin](HWND dialog) {
      vdplatform::Robot robot(dialog);
      robot.Type(1112, name);
      robot.Type(1121, pin);
      robot.Check(1113, false);
      robot.Ok();
    });
  }
  HDC hdc = CreateDCW(u"WINSPOOL", printerName.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(&dm));
  if (!hdc) return Fail(kExitFailed, "the driver of '" + *printerOption + "' refused the settings (CreateDC failed)");
  // Declared after `output` and `account`, so it is destroyed first: the DC is deleted before the
  // partial file is removed and before the account settings are restored.
  struct DcCloser {
    HDC hdc;
    ~DcCloser() { DeleteDC(hdc); }
  } closer{hdc};
  const print::PageArea area = print::PageAreaOf(hdc);
  if (area.width <= 0 || area.height <= 0 || area.dpiX <= 0 || area.dpiY <= 0) {
    return Fail(kExitFailed, "the driver of '" + *printerOption + "' reports no printable area");
  }

  // The job's pages in order, the --pages selection applied over all documents.
  std::vector<JobPage> pages;
  // Example: files of 3 and 2 pages, --blank 2 and --pages 4-5 select the second file's two pages
  // and no blank page.
  size_t number = 0;
  for (size_t d = 0; d < documents.size(); ++d) {
    // Preparing needs the printer DC and its printable area, so it can only happen after
    // CreateDCW.
    if (!documents[d]->Prepare(hdc, area, error)) return Fail(kExitFailed, request->files[d] + ": " + error);
    for (size_t i = 0; i < documents[d]->PageCount(); ++i) {
      if (!PageWanted(*request, ++number)) continue;
      pages.push_back({documents[d].get(), i, request->files[d] + " page " + std::to_string(i + 1)});
    }
  }
  for (size_t b = 0; b < request->blankPages; ++b) {
    if (PageWanted(*request, ++number)) pages.push_back({nullptr, 0, "blank page " + std::to_string(b + 1)});
  }
  // A usage error, since nothing is left to print once --pages is applied.
  if (pages.empty()) return Fail(kExitUsage, "--pages selects none of the job's pages");

  const auto started = std::chrono::steady_clock::now();
  // The handlers are installed only now; before this point a signal has its default effect.
  std::signal(SIGINT, &NoteSignal);
  std::signal(SIGTERM, &NoteSignal);
  // Named after the first file, which is "test page" when --test-page was given.
  const std::u16string docName = vdplatform::Utf8ToUtf16(
      request->files.empty() ? std::string("blank pages") : fs::path(request->files[0]).filename().string());
  if (StartJobDocument(hdc, docName, error) <= 0) return Fail(kExitFailed, error);
  if (request->jobName && !vdplatform::Machine().dialogActions.empty()) {
    vdplatform::Machine().dialogActions.clear();
    AbortDoc(hdc);
    return Fail(kExitFailed, "the driver did not ask for the job's name and PIN");
  }
  for (size_t p = 0; p < pages.size(); ++p) {
    // Checked before each page, so the page in progress is finished before the job is aborted.
    if (gStopSignal) break;
    if (!request->quiet)
      std::fprintf(stderr, "vdrx: page %zu of %zu: %s (at %.1f s)\n", p + 1, pages.size(), pages[p].label.c_str(),
                   SecondsSince(started));
    if (StartPage(hdc) <= 0) {
      AbortDoc(hdc);
      return Fail(kExitFailed, "the driver refused to start page " + std::to_string(p + 1));
    }
    if (pages[p].document && !pages[p].document->DrawPage(hdc, pages[p].index, area, request->draw, error)) {
      AbortDoc(hdc);
      // Cutting at the last " page " turns the label back into the file name, even if the name
      // itself contains " page ".
      return Fail(kExitFailed, pages[p].label.substr(0, pages[p].label.rfind(" page ")) + ": " + error);
    }
    if (EndPage(hdc) <= 0) {
      AbortDoc(hdc);
      return Fail(kExitFailed, "the driver failed on page " + std::to_string(p + 1));
    }
  }
  // An aborted job still renames its stream into place when writing to a file. For standard
  // output, `keep` stays false and the temporary file is removed instead of being copied out.
  if (gStopSignal) {
    // The job ends as the driver ends an abandoned one; the stream stays whole.
    AbortDoc(hdc);
    output.keep = !toStdout;
    std::error_code ignored;
    if (!toStdout) fs::rename(output.partial, *outOption, ignored);
    return Fail(kExitFailed, std::string("interrupted by ") + (gStopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                                 "; the job was aborted");
  }
  if (EndDoc(hdc) <= 0) return Fail(kExitFailed, "the driver failed to end the document");
  // The printer's output goes back to its spool file only on this successful path.
  vdplatform::SetPrinterSink(printerName, vdplatform::PrinterSink::SpoolFile());

  std::error_code code;
  // A missing output file is reported as the driver having written nothing.
  const uintmax_t bytes = fs::file_size(output.partial, code);
  if (code) return Fail(kExitFailed, "the driver wrote no output");
  if (toStdout) {
    std::ifstream in(output.partial, std::ios::binary);
    // Flushes first so that anything already written to standard output comes before the job's
    // bytes.
    std::fflush(stdout);
    std::vector<char> buffer(1 << 16);
    // The last partial chunk fails the read but still has a nonzero gcount, so it is written too;
    // the loop ends when nothing more was read.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      if (std::fwrite(buffer.data(), 1, static_cast<size_t>(in.gcount()), stdout) != static_cast<size_t>(in.gcount())) {
        return Fail(kExitFailed, "cannot write to standard output");
      }
    }
    std::fflush(stdout);
  } else {
    fs::rename(output.partial, *outOption, code);
    if (code) return Fail(kExitFailed, "cannot write " + *outOption + ": " + code.message());
    // Set only after a successful rename; on a failed rename the destructor removes the partial
    // file.
    output.keep = true;
  }
  if (!request->quiet) {
    std::fprintf(stderr, "vdrx: printed %zu page%s to %s (%ju bytes) in %.1f s\n", pages.size(),
                 pages.size() == 1 ? "" : "s", toStdout ? "standard output" : outOption->c_str(), bytes,
                 SecondsSince(started));
  }
  // The data cache is freed only on success; every earlier return leaves it as it is.
  vdcore::FreeDataCache();
  return kExitOk;
}

// Registered under the name "print", with the usage line, the summary, the option help shown by
// --help and the handler.
const CommandRegistration kRegistration({
    {"print"},
    "[FILE...] --printer NAME --out FILE|- [options]",
    "print PDF, PNG, JPEG and text files to a printer's byte stream",
    "Draws every page through the printer DC as an application does and writes the printer's\n"
    "byte stream to FILE (or standard output with -), which appears only when the job is done.\n"
    "  --test-page                    the built-in test page before the files (or alone)\n"
    "  --blank N                      N blank pages after the files (or alone)\n"
    "  --copies N, --collate          copies, collated by the printer\n"
    "  --duplex long|short            two-sided, bound on the long or short edge\n"
    "  --paper NAME                   letter, legal, executive, tabloid, a3, a4, a5, a6, b4, b5\n"
    "  --orientation portrait|landscape, --mono | --color, --resolution 300|600|1200\n"
    "  --nup N                        1, 2, 4, 6, 8, 9 or 16 pages per sheet\n"
    "  --pages RANGE                  pages of the whole job (files, then blank pages), e.g. 1-3,5,8-\n"
    "  --direct | --banding           the driver draws each page into its planes itself, or GDI\n"
    "                                 draws it in bands for the driver (the default)\n"
    "  --fit                          PDF pages scaled into the printable area, small pictures enlarged\n"
    "  --set FIELD=VALUE              any DEVMODE field by the name 'vdrx devmode' prints (repeatable)\n"
    "  --job secure|proof|store       a job kept in the printer until released with its PIN (proof:\n"
    "                                 the first copy prints at once); needs --pin NNNN and\n"
    "                                 --job-name NAME, typed into the driver's job dialog\n"
    "  --account ID                   the job-accounting account the job is charged to\n"
    "  --quiet                        no progress lines\n"
    "Pictures are fitted into the printable area keeping their aspect; text is set in 10-point\n"
    "monospaced type. SIGINT or SIGTERM aborts the job through AbortDoc.",
    RunPrint,
});

}  // namespace
}  // namespace vdrx
