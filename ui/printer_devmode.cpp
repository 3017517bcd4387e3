// Default, merged and option-bearing DEVMODEs of a printer.
#include "ui/printer_devmode.h"

#include <cstring>

#include "core/devmode_printer.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

// Callback of the core rules: the first entry whose code matches is the answer; `out` may be null
// to ask only whether the code exists; kind 1 sets the third field.
bool LookUpUserPaper(void*, SHORT code, vdcore::UserPaper* out) {
  for (const UserPaper& paper : UserPapers()) {
    if (paper.code != code) continue;
    if (out) *out = {paper.width, paper.length, paper.kind == 1};
    return true;
  }
  return false;
}

}  // namespace

vdcore::DevmodeRules LibraryDevmodeRules() { return vdcore::SettingsLibraryRules(LookUpUserPaper, nullptr); }

bool BuildStampedDefault(HANDLE printer, const WCHAR* printerName, const WCHAR* driverName, vdcore::DRIVER_DEVMODE* out,
                         vdcore::DataStamp* callerStamp, bool* stale) {
  if (!out || !driverName) return false;
  vdcore::DataStamp stamp = callerStamp ? *callerStamp : vdcore::DataStamp{};
  // RefreshDataCache brings `stamp` up to date; a nonzero result means the stamp it was given
  // differed.
  const int differed = vdcore::RefreshDataCache(driverName, &stamp, FALSE);
  if (stale) *stale = differed != 0;
  if (callerStamp) *callerStamp = stamp;
  vdcore::DRIVER_DEVMODE built = {};
  if (!vdcore::BuildDefaultDevmodeForPrinter(&built, printerName, printer, LibraryDevmodeRules())) return false;
  // The current stamp goes into the private part and its padding is zeroed explicitly.
  std::memcpy(built.dmPrivate.wDataVersion, stamp.version, sizeof built.dmPrivate.wDataVersion);
  built.dmPrivate.wDataVersionPad[0] = built.dmPrivate.wDataVersionPad[1] = 0;
  *out = built;
  return true;
}

bool MergeIntoDevmode(vdcore::DRIVER_DEVMODE* result, const void* input, size_t inputBytes) {
  return vdcore::MergeDevmodeForModel(result, input, inputBytes, LibraryDevmodeRules()) != 0;
}

size_t ClaimedDevmodeBytes(const DEVMODEW& devmode) {
  // Public part plus the driver's private part: the byte count a reader of this DEVMODE should
  // take.
  return static_cast<size_t>(devmode.dmSize) + static_cast<size_t>(devmode.dmDriverExtra);
}

}  // namespace vdui
