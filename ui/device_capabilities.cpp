// Device capabilities of a printer.
#include "ui/device_capabilities.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/data_cache.h"
#include "core/datafile_model.h"
#include "core/devmode_printer.h"
#include "platform/spooler/settings_module.h"
#include "ui/display_names.h"
#include "ui/installed_options.h"
#include "ui/language_resources.h"
#include "ui/printer_devmode.h"
#include "ui/process_state.h"
#include "ui/spooler_queries.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

// A paper kept under the finisher choice needs at least one of these bits in its PaperCapabilities
// entry.
constexpr DWORD kFinisherBinBits = 0x20000 | 0x40000 | 0x80000;
// The automatic source, always placed ahead of the other sources.
constexpr SHORT kSourceAuto = 7;

// What every answer is computed from.
struct Prepared {
  // Built afresh for each call, so every answer follows the printer's current data.
  vdcore::DRIVER_DEVMODE devmode = {};
  // Never null in a Prepared that Prepare returns.
  vdcore::MODEL_RECORD* record = nullptr;
};

// Builds the model's stamped default, merges the stored DEVMODE into it when that DEVMODE is
// current, then lays the installed options over the result. Returns nullopt when the printer info,
// the driver name, the default or the model record is missing.
std::optional<Prepared> Prepare(HANDLE printer, bool callerGaveDevmode) {
  const auto info = ReadPrinterInfo2(printer);
  if (!info || !(*info)->pDriverName) return std::nullopt;
  const DEVMODEW* stored = (*info)->pDevMode;
  bool stale = true;
  vdcore::DataStamp stamp = {};
  // A stored DEVMODE counts as current only if it claims exactly the full driver size. Its data
  // version goes to BuildStampedDefault, which reports through `differed` whether it matched.
  if (stored && ClaimedDevmodeBytes(*stored) == vdcore::kDevmodeTotalSize) {
    const auto* ours = reinterpret_cast<const vdcore::DRIVER_DEVMODE*>(stored);
    std::memcpy(stamp.version, ours->dmPrivate.wDataVersion, sizeof stamp.version);
    stale = false;
  }
  Prepared prepared;
  bool differed = false;
  if (!BuildStampedDefault(printer, (*info)->pPrinterName, (*info)->pDriverName, &prepared.devmode, &stamp,
                           &differed)) {
    return std::nullopt;
  }
  stale = stale || differed;
  // A stale stored DEVMODE is still merged when the caller passed a DEVMODE; only whether one was
  // passed matters here, and its contents are not read.
  if (stored && (!stale || callerGaveDevmode)) {
    MergeIntoDevmode(&prepared.devmode, stored, ClaimedDevmodeBytes(*stored));
  }
  // This runs after the merge, so the installed options win over the stored values.
  ApplyInstalledOptions(printer, (*info)->pPrinterName, &prepared.devmode);
  prepared.record = vdcore::FindModelRecord((*info)->pDriverName);
  if (!prepared.record) return std::nullopt;
  if (HMODULE strings = LoadModelStringModule((*info)->pDriverName)) {
    LoadDisplayNames(strings, vdcore::LibraryPaperTable());
    FreeLanguageDll(strings);
  }
  // Bit 0x01 of wOptions marks the finisher as installed. The record is updated before any list or
  // limit is read.
  vdcore::SetModelFinisherInstalled(prepared.record, (prepared.devmode.dmPrivate.wOptions & 0x01) != 0);
  return prepared;
}

vdcore::DevmodeModel ModelView(const Prepared& prepared) {
  return vdcore::ModelRecordView(prepared.record, vdcore::LibraryPaperTable());
}

// Keeps at most chars - 1 characters so a zero still fits, e.g. 63 characters of a 64-wide slot.
std::u16string Cut(const std::u16string& text, size_t chars) { return text.substr(0, chars - 1); }

// Lists the model's papers in the model's order first, then the user papers that fit. Positions
// outside the global table and the user-defined row are skipped. With the finisher choice bit set,
// papers without a finisher bin bit are left out too.
std::vector<ListedPaper> PaperList(const Prepared& prepared) {
  const vdcore::GLOBAL_PAPER_TABLE& table = vdcore::LibraryPaperTable();
  const vdcore::MODEL_DESCRIPTION& model = prepared.record->Description;
  const bool finisher = (model.wFinisherType & vdcore::kFinisherChoiceBit) != 0;
  const SHORT count = std::clamp<SHORT>(model.wPaperCount, 0, static_cast<SHORT>(vdcore::kPaperListCapacity));
  std::vector<ListedPaper> papers;
  for (SHORT i = 0; i < count; ++i) {
    const INT position = model.PaperList[i];
    if (position < 0 || static_cast<size_t>(position) >= table.count) continue;
    const vdcore::PAPER_RECORD& paper = table.Papers[position];
    if (paper.wPaperCode == vdcore::kPaperUserDefined) continue;  // the user's papers stand for it
    if (finisher && !(prepared.record->PaperCapabilities[position] & kFinisherBinBits)) continue;
    ListedPaper listed;
    listed.code = static_cast<WORD>(paper.wPaperCode);
    const std::u16string name = PaperDisplayName(static_cast<size_t>(position), table);
    // Flag 0x1 marks the custom-size paper. Its size comes from the DEVMODE's custom width and
    // length, and its name pattern is filled with those two values.
    if (paper.wPaperFlags & 0x1) {
      const vdcore::DEVMODE_PRIVATE& p = prepared.devmode.dmPrivate;
      listed.size = {p.wCustomWidth, p.wCustomLength};
      listed.name = Cut(CustomSizePaperName(name, p.wCustomWidth, p.wCustomLength), kPaperNameChars);
    } else {
      listed.size = {vdcore::PaperWidthMm(paper), vdcore::PaperLengthMm(paper)};
      listed.name = Cut(name, kPaperNameChars);
    }
    papers.push_back(std::move(listed));
  }
  // Reread before the loop so that papers added since the last call appear.
  RefreshUserPaperTable();
  const vdcore::DevmodeModel view = ModelView(prepared);
  const vdcore::ModelFacts facts(view);
  const vdcore::LIMIT_RECORD* limits = facts.CustomLimits((prepared.devmode.dmPrivate.wOptions & 0x01) != 0);
  for (const UserPaper& user : UserPapers()) {
    // A user paper must lie within the custom-size limits, which depend on the finisher. It may be
    // wider than long only if the model has kFlagWideUserDefinePaper.
    const bool fits = facts.WithinLimits(limits, user.width, user.length) &&
                      (user.width <= user.length || facts.Has(vdcore::kFlagWideUserDefinePaper));
    if (!fits) continue;
    papers.push_back(
        {static_cast<WORD>(user.code), {user.width, user.length}, Cut(UserPaperDisplayName(user), kPaperNameChars)});
  }
  return papers;
}

// Builds the list in this order: each automatic entry, then each other source installed under
// wTrayOption, then every paper type with no install check. The test expects the paper types at
// the end, at 512 or above.
std::vector<ListedSource> SourceList(const Prepared& prepared) {
  const vdcore::MODEL_DESCRIPTION& model = prepared.record->Description;
  const WORD trays = prepared.devmode.dmPrivate.wTrayOption;

  const SHORT count = std::clamp<SHORT>(model.wSourceCount, 0, static_cast<SHORT>(vdcore::kShortListCapacity));
  std::vector<ListedSource> sources;
  for (SHORT i = 0; i < count; ++i) {
    if (model.SourceList[i] == kSourceAuto) sources.push_back({kSourceAuto, SourceDisplayName(kSourceAuto)});
  }
  for (SHORT i = 0; i < count; ++i) {
    const INT code = model.SourceList[i];
    if (code == kSourceAuto || !SourceInstalled(code, trays)) continue;
    sources.push_back({static_cast<WORD>(code), SourceDisplayName(static_cast<SHORT>(code))});
  }
  const SHORT types = std::clamp<SHORT>(model.wPaperTypeCount, 0, static_cast<SHORT>(vdcore::kShortListCapacity));
  for (SHORT i = 0; i < types; ++i) {
    const INT code = model.PaperTypeList[i];
    sources.push_back({static_cast<WORD>(code), PaperTypeDisplayName(static_cast<SHORT>(code))});
  }
  for (ListedSource& source : sources) source.name = Cut(source.name, kBinNameChars);
  return sources;
}

// Writes fixed-width names, each padded with zeros.
void WriteNames(void* output, size_t width, const std::vector<std::u16string>& names) {
  auto* out = static_cast<WCHAR*>(output);
  for (size_t i = 0; i < names.size(); ++i) {
    WCHAR* slot = out + i * width;
    std::fill(slot, slot + width, u'\0');
    std::copy_n(names[i].begin(), std::min(names[i].size(), width - 1), slot);
  }
}

// A null output asks only for the count. For the lists, the count and the written entries come
// from the same list built in this call.
DWORD Answer(const Prepared& prepared, WORD index, void* output) {
  const vdcore::DRIVER_DEVMODE& dm = prepared.devmode;
  const vdcore::MODEL_DESCRIPTION& model = prepared.record->Description;
  const bool finisher = (dm.dmPrivate.wOptions & 0x01) != 0;
  const DWORD unsupported = static_cast<DWORD>(-1);
  switch (index) {
    case DC_FIELDS:
      return dm.dmPublic.dmFields;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES: {
      const auto papers = PaperList(prepared);
      if (output) {
        if (index == DC_PAPERS) {
          auto* out = static_cast<WORD*>(output);
          for (size_t i = 0; i < papers.size(); ++i) out[i] = papers[i].code;
        } else if (index == DC_PAPERSIZE) {
          auto* out = static_cast<POINT*>(output);
          for (size_t i = 0; i < papers.size(); ++i) out[i] = papers[i].size;
        } else {
          std::vector<std::u16string> names;
          for (const auto& paper : papers) names.push_back(paper.name);
          WriteNames(output, kPaperNameChars, names);
        }
      }
      return static_cast<DWORD>(papers.size());
    }
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
      const vdcore::DevmodeModel view = ModelView(prepared);
      const vdcore::LIMIT_RECORD* limits = vdcore::ModelFacts(view).CustomLimits(finisher);
      // Answers zero when the model has no custom-size limits.
      if (!limits) return 0;
      const WORD width = static_cast<WORD>(index == DC_MINEXTENT ? limits->wMinWidth : limits->wMaxWidth);
      const WORD length = static_cast<WORD>(index == DC_MINEXTENT ? limits->wMinLength : limits->wMaxLength);
      // Width goes in the low word and length in the high word: 900 and 1480 give 0x05C80384.
      return static_cast<DWORD>(width) | (static_cast<DWORD>(length) << 16);
    }
    case DC_BINS:
    case DC_BINNAMES: {
      const auto sources = SourceList(prepared);
      if (output) {
        if (index == DC_BINS) {
          auto* out = static_cast<WORD*>(output);
          for (size_t i = 0; i < sources.size(); ++i) out[i] = sources[i].code;
        } else {
          std::vector<std::u16string> names;
          for (const auto& source : sources) names.push_back(source.name);
          WriteNames(output, kBinNameChars, names);
        }
      }
      return static_cast<DWORD>(sources.size());
    }
    case DC_DUPLEX:
      // Bit 0x08 of wOptions marks the duplex unit as installed.
      return (dm.dmPrivate.wOptions & 0x08) ? 1 : 0;
    case DC_SIZE:
      return dm.dmPublic.dmSize;
    case DC_EXTRA:
      return dm.dmPublic.dmDriverExtra;
    case DC_VERSION:
      return dm.dmPublic.dmSpecVersion;
    case DC_DRIVER:
      return dm.dmPublic.dmDriverVersion;
    case DC_FILEDEPENDENCIES:
      // There are no dependent files, so a lone zero is written.
      if (output) *static_cast<WCHAR*>(output) = 0;
      return 0;
    case DC_TRUETYPE:
      // Resident fonts add download and substitution support to bitmap fonts; the test expects 15.
      return (model.PrinterInfoFlags & vdcore::kFlagResidentFont)
                 ? (DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV | DCTT_DOWNLOAD_OUTLINE)
                 : DCTT_BITMAP;
    case DC_ORIENTATION:
      // Answers 90 when wLandDirect is non-zero, and 270 otherwise.
      return dm.dmPrivate.wLandDirect != 0 ? 90 : 270;
    case DC_COPIES:
      return 999;
    case DC_EMF_COMPLIANT:
      return 1;
    case DC_COLLATE:
      // On major version 4, collation is reported as unsupported.
      return WindowsVersion().dwMajorVersion == 4 ? unsupported : 1;
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM:
      return static_cast<DWORD>(model.wPPM);
    case DC_PRINTRATEUNIT:
      return PRINTRATEUNIT_PPM;
    case DC_MEDIAREADY:
      if (output) {
        // Writes one name: Letter where the country uses inch papers, A4 elsewhere.
        const bool letter = vdcore::CountryUsesInchPapers(vdcore::CurrentModelReadEnvironment().countryCode);
        WriteNames(output, kPaperNameChars, {letter ? u"Letter" : u"A4"});
      }
      return 1;
    case DC_STAPLE:
      return finisher ? 1 : 0;
    case DC_COLORDEVICE:
      return 1;
    case DC_NUP:
      return 0;
    default:
      return unsupported;
  }
}

}  // namespace

// Each "%d" consumes both characters: the first takes the width, the second the length, and any
// later ones vanish. A '%' not followed by 'd' is copied. For example, "Custom %d x %d" with 1000
// and 1500 gives "Custom 100.0 x 150.0mm".
std::u16string CustomSizePaperName(const std::u16string& pattern, LONG width, LONG length) {
  std::u16string name;
  int filled = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'd') {
      if (filled < 2) name += TenthsOfMmText(filled == 0 ? width : length);
      ++filled;
      ++i;
    } else {
      name += pattern[i];
    }
  }
  return name + u"mm";
}

// The device name is not used; the printer handle decides every answer.
DWORD DeviceCapabilities(HANDLE printer, const WCHAR*, WORD index, void* output, const DEVMODEW* devmode) {
  // Answers that need nothing of the printer still need it readable.
  switch (index) {
    case DC_ENUMRESOLUTIONS:
    case DC_BINADJUST:
    case DC_DATATYPE_PRODUCED:
    case DC_MANUFACTURER:
    case DC_MODEL:
    case DC_PERSONALITY:
    case DC_PRINTERMEM:
      // -1 means unsupported, but a printer whose info cannot be read answers 0 instead.
      if (!ReadPrinterInfo2(printer)) return 0;
      return static_cast<DWORD>(-1);
    default:
      break;
  }
  const auto prepared = Prepare(printer, devmode != nullptr);
  // Any failure in Prepare answers 0, for lists and single values alike.
  if (!prepared) return 0;
  return Answer(*prepared, index, output);
}

}  // namespace vdui
