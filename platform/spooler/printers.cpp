// Printer handles and printer records: OpenPrinterW, GetPrinterW, SetPrinterW, EnumPrintersW,
// AddPrinterW, DeletePrinter.
#include "platform/spooler/printers.h"

#include <optional>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/access_token.h"
#include "platform/base/unicode.h"
#include "platform/spooler/database.h"
#include "platform/spooler/handles.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printer_events.h"
#include "platform/spooler/record_packer.h"

namespace vdplatform {

// A null DEVMODEW gives an empty vector, which means "no devmode" and is not an error. dmSize must
// reach at least to the end of dmFields and be at most 1024; otherwise the result is nullopt, and
// callers turn that into ERROR_INVALID_PARAMETER. The copy takes dmSize + dmDriverExtra bytes, so
// the driver's private bytes after the public part are kept.
std::optional<std::vector<BYTE>> DevModeBytes(const DEVMODEW* devMode) {
  if (!devMode) return std::vector<BYTE>();
  constexpr WORD kSmallestPublicPart = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  constexpr WORD kLargestPublicPart = 1024;
  if (devMode->dmSize < kSmallestPublicPart || devMode->dmSize > kLargestPublicPart) return std::nullopt;
  const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
  return std::vector<BYTE>(bytes, bytes + devMode->dmSize + devMode->dmDriverExtra);
}

namespace {

std::u16string Text(const WCHAR* text) { return std::u16string(WideView(text)); }

// Every string is placed by the packer into the caller's buffer. The description joins name,
// driver and location with commas, e.g. "P1,DriverA,Hall".
void FillInfo1(RecordPacker& packer, PRINTER_INFO_1W* out, const PrinterRecord& p) {
  out->Flags = PRINTER_ENUM_ICON8;
  out->pDescription = packer.String(p.name + u"," + p.driverName + u"," + p.location);
  out->pName = packer.String(p.name);
  out->pComment = packer.String(p.comment);
}

// The job count is taken from ActiveJobCount when the record is packed; it is not kept in the
// record. Server name and security descriptor are always null, and AveragePPM is 0.
void FillInfo2(RecordPacker& packer, PRINTER_INFO_2W* out, const PrinterRecord& p) {
  out->pServerName = nullptr;  // a local printer
  out->pPrinterName = packer.String(p.name);
  out->pShareName = packer.String(p.shareName);
  out->pPortName = packer.String(p.portName);
  out->pDriverName = packer.String(p.driverName);
  out->pComment = packer.String(p.comment);
  out->pLocation = packer.String(p.location);
  out->pDevMode = static_cast<LPDEVMODEW>(packer.Bytes(p.devMode));
  out->pSepFile = packer.String(p.sepFile);
  out->pPrintProcessor = packer.String(p.printProcessor);
  out->pDatatype = packer.String(p.datatype);
  out->pParameters = packer.String(p.parameters);
  out->pSecurityDescriptor = nullptr;
  out->Attributes = p.attributes;
  out->Priority = p.priority;
  out->DefaultPriority = p.defaultPriority;
  out->StartTime = p.startTime;
  out->UntilTime = p.untilTime;
  out->Status = p.status;
  out->cJobs = ActiveJobCount(p.name);
  out->AveragePPM = 0;
}

// The object GUID is given only while PRINTER_ATTRIBUTE_PUBLISHED is set, and dwAction reports
// that same bit as publish or unpublish.
void FillInfo7(RecordPacker& packer, PRINTER_INFO_7W* out, const PrinterRecord& p) {
  const bool published = (p.attributes & PRINTER_ATTRIBUTE_PUBLISHED) != 0;
  out->pszObjectGUID = published ? packer.String(p.objectGuid) : nullptr;
  out->dwAction = published ? DSPRINT_PUBLISH : DSPRINT_UNPUBLISH;
}

// A printer name Windows accepts: not empty, no comma or backslash.
bool ValidPrinterName(std::u16string_view name) {
  // Besides the rules above, the name must be shorter than 221 characters: 220 is accepted, 221 is
  // refused.
  return !name.empty() && name.size() < 221 && name.find(u',') == std::u16string_view::npos &&
         name.find(u'\\') == std::u16string_view::npos;
}

// Level 2 fields into a record; a null pointer keeps the current value.
bool ApplyInfo2(const SpoolerDatabase& db, const PRINTER_INFO_2W& in, PrinterRecord& p) {
  if (in.pPrinterName) {
    if (!ValidPrinterName(WideView(in.pPrinterName))) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return false;
    }
    const PrinterRecord* other = FindPrinter(db, WideView(in.pPrinterName));
    // Renaming a printer to its own name in another case is allowed, because the record found is
    // this printer.
    if (other && !EqualNoCase(other->name, p.name)) {
      SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
      return false;
    }
    p.name = Text(in.pPrinterName);
  }
  if (in.pDriverName) {
    if (!FindDriver(db, WideView(in.pDriverName))) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return false;
    }
    // The stored driver name takes the spelling of the installed driver record, not the caller's.
    p.driverName = FindDriver(db, WideView(in.pDriverName))->name;
  }
  if (in.pDevMode) {
    auto bytes = DevModeBytes(in.pDevMode);
    if (!bytes) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    p.devMode = std::move(*bytes);
  }
  struct TextField {
    LPWSTR value;
    std::u16string PrinterRecord::*field;
  };
  // Each text field is reached through a member pointer. A non-null argument replaces the field; a
  // null one leaves it unchanged.
  const TextField fields[] = {
      {in.pShareName, &PrinterRecord::shareName}, {in.pPortName, &PrinterRecord::portName},
      {in.pComment, &PrinterRecord::comment},     {in.pLocation, &PrinterRecord::location},
      {in.pSepFile, &PrinterRecord::sepFile},     {in.pPrintProcessor, &PrinterRecord::printProcessor},
      {in.pDatatype, &PrinterRecord::datatype},   {in.pParameters, &PrinterRecord::parameters},
  };
  for (const auto& f : fields) {
    if (f.value) p.*f.field = Text(f.value);
  }
  p.attributes = in.Attributes;
  p.priority = in.Priority;
  p.defaultPriority = in.DefaultPriority;
  p.startTime = in.StartTime;
  p.untilTime = in.UntilTime;
  return true;
}

// Command 0 means no control action. Pause and resume set and clear the paused bit. Purge cancels
// the printer's jobs. SET_STATUS reads a DWORD from pPrinter and is refused when pPrinter is null.
// Any other command fails with ERROR_INVALID_PRINTER_COMMAND.
bool ApplyControl(PrinterRecord& p, DWORD command, const BYTE* pPrinter) {
  switch (command) {
    case 0:
      return true;
    case PRINTER_CONTROL_PAUSE:
      p.status |= PRINTER_STATUS_PAUSED;
      return true;
    case PRINTER_CONTROL_RESUME:
      p.status &= ~static_cast<DWORD>(PRINTER_STATUS_PAUSED);
      return true;
    case PRINTER_CONTROL_PURGE:
      CancelPrinterJobs(p.name);
      return true;
    case PRINTER_CONTROL_SET_STATUS:
      if (!pPrinter) break;
      p.status = *reinterpret_cast<const DWORD*>(pPrinter);
      return true;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PRINTER_COMMAND);
  return false;
}

// A made-up directory object name for a published printer.
std::u16string ObjectGuidFor(std::u16string_view name) {
  // This is a 32-bit FNV-1a hash over the upper-cased characters, so names that differ only in
  // case get the same GUID. The result combines the hash as 8 hex digits, fixed middle groups, and
  // the name's length as 12 hex digits; a 5-character name ends in 000000000005.
  uint32_t hash = 2166136261u;
  for (WCHAR c : name) hash = (hash ^ WideToUpper(c)) * 16777619u;
  char text[48];
  std::snprintf(text, sizeof(text), "{%08X-0000-4000-8000-%012X}", hash, static_cast<unsigned>(name.size()));
  return Utf8ToUtf16(text);
}

}  // namespace

}  // namespace vdplatform

using namespace vdplatform;

// *phPrinter is cleared before any other check, so every failure after the pointer check leaves it
// null. A null or unknown name gives ERROR_INVALID_PRINTER_NAME. Access defaults to
// PRINTER_ACCESS_USE when pDefault is null or asks for 0. Datatype and devmode come from pDefault
// when given, else from the printer.
BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  std::lock_guard lock(SpoolerLock());
  if (!phPrinter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phPrinter = nullptr;
  const PrinterRecord* printer = pPrinterName ? FindPrinter(CurrentDatabase(), WideView(pPrinterName)) : nullptr;
  if (!printer) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  PrinterHandleState state;
  state.printerName = printer->name;
  state.access = pDefault && pDefault->DesiredAccess ? pDefault->DesiredAccess : PRINTER_ACCESS_USE;
  // Only administer or DELETE access needs an administrator caller; use access is granted to
  // anyone.
  if ((state.access & (PRINTER_ACCESS_ADMINISTER | DELETE)) && !CallerIsAdministrator()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  state.datatype = pDefault && pDefault->pDatatype ? Text(pDefault->pDatatype) : printer->datatype;
  if (pDefault && pDefault->pDevMode) {
    auto bytes = DevModeBytes(pDefault->pDevMode);
    if (!bytes) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    state.devMode = std::move(*bytes);
  } else {
    state.devMode = printer->devMode;
  }
  state.root = Machine().root;
  *phPrinter = NewPrinterHandle(std::move(state));
  return TRUE;
}

// An unknown handle returns FALSE without setting an error here. An open document is ended before
// the handle is freed, because ending it still needs the handle.
BOOL ClosePrinter(HANDLE hPrinter) {
  std::lock_guard lock(SpoolerLock());
  PrinterHandleState* state = LookupPrinterHandle(hPrinter);
  if (!state) return FALSE;
  // A document left open is ended, as the spooler does when its client goes away.
  if (state->jobId) EndDocPrinter(hPrinter);
  FreePrinterHandle(hPrinter);
  return TRUE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  std::lock_guard lock(SpoolerLock());
  const PrinterRecord* printer = HandlePrinter(hPrinter);
  if (!printer) return FALSE;
  // The record is copied, so packing works on a snapshot rather than on a pointer into the
  // database.
  const PrinterRecord p = *printer;
  switch (Level) {
    case 1:
      return PackIntoBuffer(
          sizeof(PRINTER_INFO_1W),
          [&](RecordPacker& packer, BYTE* fixed) { FillInfo1(packer, reinterpret_cast<PRINTER_INFO_1W*>(fixed), p); },
          pPrinter, cbBuf, pcbNeeded);
    case 2:
      return PackIntoBuffer(
          sizeof(PRINTER_INFO_2W),
          [&](RecordPacker& packer, BYTE* fixed) { FillInfo2(packer, reinterpret_cast<PRINTER_INFO_2W*>(fixed), p); },
          pPrinter, cbBuf, pcbNeeded);
    case 7:
      return PackIntoBuffer(
          sizeof(PRINTER_INFO_7W),
          [&](RecordPacker& packer, BYTE* fixed) { FillInfo7(packer, reinterpret_cast<PRINTER_INFO_7W*>(fixed), p); },
          pPrinter, cbBuf, pcbNeeded);
    default:
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
  }
}

// Changes are made on a copy of the database and committed once. Renames are carried into open
// handles and jobs only after the commit succeeds. The attributes event is built under the lock
// but delivered after the lock is released, since the handler may call back into the spooler. It
// is delivered only when the attributes actually changed.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  PrinterEvent attributesEvent;
  {
    std::lock_guard lock(SpoolerLock());
    PrinterHandleState* state = nullptr;
    const PrinterRecord* current = HandlePrinter(hPrinter, &state);
    if (!current) return FALSE;
    if (!(state->access & PRINTER_ACCESS_ADMINISTER)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    SpoolerDatabase db = CurrentDatabase();
    PrinterRecord* p = FindPrinter(db, current->name);
    const std::u16string oldName = p->name;
    const DWORD oldAttributes = p->attributes;
    switch (Level) {
      // Level 0 carries only a control command, so a zero command has nothing to do and is
      // refused.
      case 0:
        if (Command == 0) {
          SetLastError(ERROR_INVALID_PRINTER_COMMAND);
          return FALSE;
        }
        break;
      case 2:
        if (!pPrinter) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return FALSE;
        }
        if (!ApplyInfo2(db, *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter), *p)) return FALSE;
        break;
      case 7: {
        if (!pPrinter) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return FALSE;
        }
        const DWORD action = reinterpret_cast<const PRINTER_INFO_7W*>(pPrinter)->dwAction;
        // Publish and republish set the published bit and recompute the GUID from the current
        // name. Update changes nothing, and any other action is refused.
        if (action == DSPRINT_PUBLISH || action == DSPRINT_REPUBLISH) {
          p->attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
          p->objectGuid = ObjectGuidFor(p->name);
        } else if (action == DSPRINT_UNPUBLISH) {
          p->attributes &= ~static_cast<DWORD>(PRINTER_ATTRIBUTE_PUBLISHED);
          p->objectGuid.clear();
        } else if (action != DSPRINT_UPDATE) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return FALSE;
        }
        break;
      }
      default:
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    // The control command is applied for every level, after the level's own fields.
    if (!ApplyControl(*p, Command, pPrinter)) return FALSE;
    const std::u16string newName = p->name;
    // The event carries the new name, so a receiver can look the printer up after a rename.
    attributesEvent = {newName, p->driverName, PRINTER_EVENT_ATTRIBUTES_CHANGED, 0, oldAttributes, p->attributes};
    if (!CommitDatabase(std::move(db))) {
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    if (oldName != newName) {
      RenamePrinterInHandles(oldName, newName);
      RenamePrinterJobs(oldName, newName);
    }
  }
  if (attributesEvent.oldAttributes != attributesEvent.newAttributes) DeliverPrinterEvent(attributesEvent);
  return TRUE;
}

// *pcReturned is zeroed first, so a refused call reports no records.
BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  std::lock_guard lock(SpoolerLock());
  if (!pcReturned || !pcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pcReturned = 0;
  if (Level != 1 && Level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // Only this machine's printers exist: local ones, or a name lookup of this machine.
  std::vector<PrinterRecord> printers;
  // Local, connections or default flags, or a name lookup with no or empty name, select this
  // machine's printers. Any other request collects none.
  const bool local = (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_DEFAULT)) ||
                     ((Flags & PRINTER_ENUM_NAME) && (!Name || !*Name));
  if (local) {
    for (const auto& p : CurrentDatabase().printers) {
      if ((Flags & PRINTER_ENUM_SHARED) && !(p.attributes & PRINTER_ATTRIBUTE_SHARED)) continue;
      // The default filter applies only when Flags is exactly PRINTER_ENUM_DEFAULT. For example,
      // DEFAULT | LOCAL lists every printer.
      if (Flags == PRINTER_ENUM_DEFAULT && !(p.attributes & PRINTER_ATTRIBUTE_DEFAULT)) continue;
      printers.push_back(p);
    }
  }
  const size_t recordSize = Level == 1 ? sizeof(PRINTER_INFO_1W) : sizeof(PRINTER_INFO_2W);
  const BOOL ok = PackIntoBuffer(
      recordSize * printers.size(),
      [&](RecordPacker& packer, BYTE* fixed) {
        for (size_t i = 0; i < printers.size(); ++i) {
          if (Level == 1) {
            FillInfo1(packer, reinterpret_cast<PRINTER_INFO_1W*>(fixed) + i, printers[i]);
          } else {
            FillInfo2(packer, reinterpret_cast<PRINTER_INFO_2W*>(fixed) + i, printers[i]);
          }
        }
      },
      pPrinterEnum, cbBuf, pcbNeeded);
  // The count is set only when packing succeeded, so a short buffer reports 0 records along with
  // the needed size.
  if (ok) *pcReturned = static_cast<DWORD>(printers.size());
  return ok;
}

// The checks run in a fixed order: remote server name, level, null data, administrator rights,
// printer name, port and driver, then duplicate name. WinPrint and RAW are set before ApplyInfo2,
// so a null processor or datatype keeps them. The new printer is always local, a priority of 0
// becomes 1, and the status starts clear.
HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  PrinterEvent initialize;
  HANDLE handle = nullptr;
  {
    std::lock_guard lock(SpoolerLock());
    if (pName && *pName) {
      SetLastError(ERROR_INVALID_NAME);  // only this machine's spooler exists
      return nullptr;
    }
    if (Level != 2) {
      SetLastError(ERROR_INVALID_LEVEL);
      return nullptr;
    }
    if (!pPrinter) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (!CallerIsAdministrator()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    const auto& in = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
    if (!in.pPrinterName || !ValidPrinterName(WideView(in.pPrinterName))) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return nullptr;
    }
    if (!in.pPortName || !*in.pPortName || !in.pDriverName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    SpoolerDatabase db = CurrentDatabase();
    if (FindPrinter(db, WideView(in.pPrinterName))) {
      SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
      return nullptr;
    }
    PrinterRecord p;
    p.printProcessor = u"WinPrint";
    p.datatype = u"RAW";
    if (!ApplyInfo2(db, in, p)) return nullptr;
    p.attributes |= PRINTER_ATTRIBUTE_LOCAL;
    if (p.priority == 0) p.priority = 1;
    p.status = 0;
    if (p.attributes & PRINTER_ATTRIBUTE_PUBLISHED) p.objectGuid = ObjectGuidFor(p.name);
    initialize = {p.name, p.driverName, PRINTER_EVENT_INITIALIZE, 0, 0, 0};
    db.printers.push_back(p);
    if (!CommitDatabase(std::move(db))) {
      SetLastError(ERROR_WRITE_FAULT);
      return nullptr;
    }
    // The returned handle has full access; the administrator check above already covers it.
    PrinterHandleState state;
    state.printerName = p.name;
    state.access = PRINTER_ALL_ACCESS;
    state.datatype = p.datatype;
    state.devMode = p.devMode;
    state.root = Machine().root;
    handle = NewPrinterHandle(std::move(state));
  }
  // PRINTER_EVENT_INITIALIZE is delivered after the commit and outside the lock, so a receiver
  // finds the printer and may call the spooler.
  DeliverPrinterEvent(initialize);
  return handle;
}

// Deleting needs a handle opened with DELETE access. PRINTER_EVENT_DELETE is delivered outside the
// lock while the printer is still in the database. The lock is then taken again to remove the
// record by name without regard to case. Jobs are cancelled and the sink forgotten only after the
// removal is committed.
BOOL DeletePrinter(HANDLE hPrinter) {
  PrinterEvent deleting;
  {
    std::lock_guard lock(SpoolerLock());
    PrinterHandleState* state = nullptr;
    const PrinterRecord* printer = HandlePrinter(hPrinter, &state);
    if (!printer) return FALSE;
    if (!(state->access & DELETE)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    deleting = {printer->name, printer->driverName, PRINTER_EVENT_DELETE, 0, 0, 0};
  }
  DeliverPrinterEvent(deleting);
  std::lock_guard lock(SpoolerLock());
  SpoolerDatabase db = CurrentDatabase();
  std::erase_if(db.printers, [&](const PrinterRecord& p) { return EqualNoCase(p.name, deleting.printerName); });
  if (!CommitDatabase(std::move(db))) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  CancelPrinterJobs(deleting.printerName);
  ForgetPrinterSink(deleting.printerName);
  return TRUE;
}
