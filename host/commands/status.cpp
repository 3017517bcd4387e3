// vdrx status CODE...: the level, short text and detail text of printer status codes, read
// through the status loader VDSLD010 and its status-string modules in the root's driver folder.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "platform/base/codepage.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace vdrx {
namespace {

// Languages --lang knows: abbreviation, locale identifier, ANSI code page.
struct Language {
  const char* name;
  LCID lcid;
  UINT codePage;
};
// --lang is matched case-insensitively against the abbreviation. The locale identifier and code
// page are then written into the machine profile before the loader is loaded.
const Language kLanguages[] = {
    {"ENU", 0x0409, 1252},
    {"DEU", 0x0407, 1252},
    {"JPN", 0x0411, 932},
    {"FRA", 0x040C, 1252},
};

using LoadText = int (*)(DWORD, LPSTR, int);
using GetId = UINT (*)(DWORD);
using GetLevel = LONG (*)(DWORD);

// Maps the value GetPrinterStatusLevel returns. Anything outside 0..3, negatives included, prints
// as "unknown".
const char* LevelName(LONG level) {
  switch (level) {
    case 0:
      return "information";
    case 1:
      return "warning";
    case 2:
      return "error";
    case 3:
      return "service call";
    default:
      return "unknown";
  }
}

// The loader fills buffers with multibyte text; it is widened first, then turned into UTF-8 for
// the terminal.
std::string ToUtf8(const char* ansi) { return vdplatform::Utf16ToUtf8(vdplatform::MultiByteToWide(ansi)); }

int RunStatus(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--lang"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (parsed->positional.empty()) return Fail(kExitUsage, "'status' needs at least one status code");
  std::vector<DWORD> codes;
  for (const std::string& text : parsed->positional) {
    // strtoull takes a sign (and wraps a negative number round), so the text must start with a digit.
    char* end = nullptr;
    errno = 0;
    // Base 0 takes "47312" as decimal, "0x10" as 16, and a leading zero as octal, so "010" is 8.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // For example, "-1" fails the digit check, "12abc" stops before the end, and "4294967296"
    // exceeds the DWORD range. "0xFFFFFFFF" is the largest code accepted.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != '\0' || errno == ERANGE ||
        value > 0xFFFFFFFFull)
      return Fail(kExitUsage, "'" + text + "' is no status code");
    codes.push_back(static_cast<DWORD>(value));
  }
  // The root is needed only after every code has parsed, so usage errors are reported even without
  // an initialised root.
  if (int status = UseRoot(true); status != kExitOk) return status;

  const std::string lang = parsed->Value("--lang").value_or("ENU");
  const Language* chosen = nullptr;
  // The loop has no break, but the four names are distinct, so at most one entry matches.
  for (const Language& language : kLanguages) {
    if (vdplatform::EqualNoCaseAscii(lang, language.name)) chosen = &language;
  }
  if (!chosen) return Fail(kExitUsage, "unknown language '" + lang + "' (ENU, DEU, JPN or FRA)");
  // These are set before LoadLibraryW, so VDSLD010 and its modules run under the chosen language's
  // locale and code page.
  auto& machine = vdplatform::Machine();
  machine.userDefaultLcid = chosen->lcid;
  machine.threadLcid = chosen->lcid;
  machine.ansiCodePage = chosen->codePage;

  // The loader finds its status-string modules beside it, as a companion program installed in
  // the driver folder would.
  machine.applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\vdrx.exe";
  // The loader is named without a folder. The application path set just above is what places it,
  // and its modules, in the driver folder.
  HMODULE loader = LoadLibraryW(u"VDSLD010.DLL");
  if (!loader) return Fail(kExitFailed, "cannot load VDSLD010 from the driver folder (run 'vdrx root init')");
  auto loadShort =
      reinterpret_cast<LoadText>(reinterpret_cast<void*>(GetProcAddress(loader, "LoadPrinterStatusString")));
  auto loadDetail =
      reinterpret_cast<LoadText>(reinterpret_cast<void*>(GetProcAddress(loader, "LoadPrinterDetailStatusString")));
  auto getId = reinterpret_cast<GetId>(reinterpret_cast<void*>(GetProcAddress(loader, "GetPrinterStatusStringID")));
  auto getLevel = reinterpret_cast<GetLevel>(reinterpret_cast<void*>(GetProcAddress(loader, "GetPrinterStatusLevel")));
  // All four exports are required. The library is freed before failing, so no handle leaks on this
  // path.
  if (!loadShort || !loadDetail || !getId || !getLevel) {
    FreeLibrary(loader);
    return Fail(kExitFailed, "VDSLD010 lacks the status exports");
  }
  for (DWORD code : codes) {
    // The buffers are zeroed so that a code with no text leaves them empty, which prints as "(no
    // text)". Each call is told the full 1024-byte size.
    char shortText[1024] = {}, detail[1024] = {};
    loadShort(code, shortText, sizeof shortText);
    loadDetail(code, detail, sizeof detail);
    const LONG level = getLevel(code);
    // The temporaries from ToUtf8 live until the end of this full expression, so their c_str
    // pointers stay valid while printf runs.
    std::printf("%u  level %d (%s)  string %u\n  %s\n  %s\n", code, level, LevelName(level), getId(code),
                shortText[0] ? ToUtf8(shortText).c_str() : "(no text)",
                detail[0] ? ToUtf8(detail).c_str() : "(no text)");
  }
  // The library is freed only after every code is printed, since the four function pointers point
  // into it.
  FreeLibrary(loader);
  return kExitOk;
}

const CommandRegistration kRegistration({
    {"status"},
    "CODE... [--lang ENU|DEU|JPN|FRA]",
    "show the level, short text and detail text of printer status codes",
    "Reads the texts through the status loader VDSLD010 and the status-string modules of the\n"
    "root's driver folder, in the language chosen with --lang (default ENU). Codes are decimal\n"
    "or 0x hex, for example: vdrx status 47312 10006 12345",
    RunStatus,
});

}  // namespace
}  // namespace vdrx
