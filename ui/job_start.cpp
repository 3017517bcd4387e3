// The job-start sequence, escape by escape in the order the renderer takes them:
//   11023 (asked by the caller), 10200, [11000], 11024, 11025, 11030 to 11034, 11020, 11021,
//   11046, 11040 and 11041 (and 11042, 11043 for a cover on other media), 11044 (and 11045),
//   then 11050, 11051 and 11052 on a model with a permanent overlay.
// 11000 carries the name typed in the print-time job dialog for a proof or secure job; the
// renderer puts it into the job header's JOB NAME.
#include "ui/job_start.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "core/datafile_global.h"
#include "core/datafile_index.h"
#include "core/datafile_model.h"
#include "core/devmode_model.h"
#include "core/devmode_printer.h"
#include "outside/accounting/job_accounting_module.h"
#include "outside/colorcache/color_cache_module.h"
#include "outside/sensor/color_sensor_module.h"
#include "platform/base/bitmap.h"
#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system_info.h"
#include "platform/resources/resources.h"
#include "platform/spooler/jobs.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "platform/user/terminal_sessions.h"
#include "ui/job_strings.h"
#include "ui/language_resources.h"
#include "ui/outside_modules.h"
#include "ui/process_state.h"
#include "ui/spooler_queries.h"

namespace vdui {
namespace {

// The colour step runs under one lock per process: the cache files are shared.
std::mutex& ColorStepLock() {
  // This function-local static is built once, thread-safely, and is shared by every DC in the
  // process.
  static std::mutex lock;
  return lock;
}

// Message-box flag and answer the platform's USER layer does not name.
constexpr UINT kMessageBoxTopmost = 0x40000;
constexpr int kAnswerTryAgain = 10;

// Most times the colour sensor is asked again after a failure the user chose to retry.
constexpr int kMaxSensorRetries = 3;

// The data goes in as input only, with no output buffer. The byte count is narrowed to int, and
// ExtEscape's result is returned so a caller can test for a positive value.
int Send(HDC hdc, int code, const void* data, size_t bytes) {
  return ExtEscape(hdc, code, static_cast<int>(bytes), static_cast<LPCSTR>(data), 0, nullptr);
}
// An empty string is sent as a null pointer with length 0. Other text is sent without its
// terminator, because size() does not count it.
void SendText(HDC hdc, int code, const std::string& text) {
  Send(hdc, code, text.empty() ? nullptr : text.data(), text.size());
}

// These defaults (no flags, 600 dpi, no variant) are what the colour step uses when no model
// record is found.
struct ModelView {
  DWORD flags = 0;
  INT resolution = 600;
  DWORD variantFlags = 0;  // of the job's print quality; 0x1: the 600 x 1200 mode
};

// When no model record matches szModelName, the default view is returned unchanged.
ModelView ViewModel(const vdcore::DRIVER_DEVMODE& dm) {
  ModelView view;
  vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(dm.dmPrivate.szModelName);
  if (!record) return view;
  const vdcore::DevmodeModel model = vdcore::ModelRecordView(record, vdcore::LibraryPaperTable());
  const vdcore::ModelFacts facts(model);
  view.flags = facts.Flags();
  // The resolution and its variant as the renderer reads them from the same DEVMODE.
  const SHORT defaultQuality = facts.DefaultQuality();
  view.resolution = vdcore::ResolutionForQuality(record->Description, dm.dmPublic.dmPrintQuality, defaultQuality);
  view.variantFlags = vdcore::VariantFlagsForQuality(record->Description, dm.dmPublic.dmPrintQuality, defaultQuality,
                                                     dm.dmPrivate.wResVariant);
  return view;
}

// `record` holds the raw bytes that GetJobW filled. The member pointer picks one string field,
// whose text lives inside the same buffer, and it is copied out here. A missing record or a null
// field gives an empty string.
std::u16string JobRecordText(const std::optional<std::vector<BYTE>>& record, LPWSTR JOB_INFO_1W::*field) {
  if (!record) return {};
  const auto* job = reinterpret_cast<const JOB_INFO_1W*>(record->data());
  const WCHAR* text = job->*field;
  return text ? std::u16string(text) : std::u16string();
}

// The first call, with no buffer, only reports the needed size. A size smaller than the structure
// means there is no usable record. The second call fills the buffer.
std::optional<std::vector<BYTE>> ReadJobInfo1(HANDLE printer, DWORD jobId) {
  DWORD needed = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_1W)) return std::nullopt;
  std::vector<BYTE> bytes(needed);
  if (!GetJobW(printer, jobId, 1, bytes.data(), needed, &needed)) return std::nullopt;
  return bytes;
}

// If the job record has no user name, the calling process's user is used instead. The buffer holds
// 256 characters plus the terminator. A failed call gives an empty string.
std::u16string UserNameOr(const std::u16string& given) {
  if (!given.empty()) return given;
  WCHAR name[257] = {};
  DWORD size = 257;
  return GetUserNameW(name, &size) ? std::u16string(name) : std::u16string();
}

// A computer name longer than the 64-character buffer makes GetComputerNameW fail, and an empty
// string is returned.
std::u16string ComputerNameOr(const std::u16string& given) {
  if (!given.empty()) return given;
  WCHAR name[64] = {};
  DWORD size = 64;
  return GetComputerNameW(name, &size) ? std::u16string(name) : std::u16string();
}

// 11000: the name typed in the job dialog for a proof or secure job.
void SendTypedJobName(HDC hdc, const vdcore::DRIVER_DEVMODE& dm, bool japan) {
  const vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  // Only job types 1 and 2 with a non-empty name send 11000. Every other job sends no escape at
  // all, not an empty one.
  if ((p.wJobType != 1 && p.wJobType != 2) || p.szJobName[0] == 0) return;
  size_t chars = 0;
  while (chars < std::size(p.szJobName) && p.szJobName[chars] != 0) ++chars;
  // The length scan stops at the array's end, so a name that fills szJobName with no terminator is
  // still bounded.
  SendText(hdc, kEscSecureJobName, AccountingText(std::u16string_view(p.szJobName, chars), japan));
}

void SendJobStrings(HANDLE printer, const PRINTER_INFO_2W& info, HDC hdc, DWORD jobId, const vdcore::DRIVER_DEVMODE& dm,
                    bool japan) {
  // One job record serves all three strings. Without a record the document name stays empty, and
  // the user and machine names come from the running process.
  const auto job = ReadJobInfo1(printer, jobId);
  const std::u16string document = JobRecordText(job, &JOB_INFO_1W::pDocument);
  const std::u16string user = UserNameOr(JobRecordText(job, &JOB_INFO_1W::pUserName));
  const std::u16string machine = ComputerNameOr(JobRecordText(job, &JOB_INFO_1W::pMachineName));

  // 11000 goes first, ahead of 11024, in the order the renderer takes the escapes.
  SendTypedJobName(hdc, dm, japan);
  // The accounting escapes and the job-info escapes (11030 onward) carry the same strings through
  // different encoders, AccountingText and JobInfoText.
  SendText(hdc, kEscAccountJobName, AccountingText(document, japan));
  SendText(hdc, kEscAccountUserName, AccountingText(user, japan));
  SendText(hdc, kEscDocumentName, JobInfoText(document, japan));
  SendText(hdc, kEscUserName, JobInfoText(user, japan));
  // BareComputerName is applied only to the job-info copy of the machine name.
  SendText(hdc, kEscComputerName, JobInfoText(BareComputerName(machine), japan));
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  // The reception time is the local clock at the moment this sequence runs.
  SendText(hdc, kEscReceptionTime, ReceptionTimeText(now));
  SendText(hdc, kEscPortName, JobInfoText(info.pPortName ? info.pPortName : u"", japan));
}

void SendJobAccounting(const PRINTER_INFO_2W& info, HDC hdc, const WCHAR* modelName) {
  HMODULE module = LoadHelperModule(vdcore::kSettingJobAccountingFile, modelName, u"VDLOGEXT.DLL", true);
  // Without the module, 11020 and 11021 are both sent with no data. With the module but a failed
  // read, or a missing account or user, neither escape is sent.
  if (!module) {
    Send(hdc, kEscAccountId, nullptr, 0);
    Send(hdc, kEscAccountUserId, nullptr, 0);
    return;
  }
  PFN_ReadJobAccountID read = nullptr;
  JOBACCOUNTRECORD record = {};
  const std::string printerName = vdplatform::WideToMultiByte(info.pPrinterName ? info.pPrinterName : u"");
  if (BindExport(module, "ReadJobAccountID", read) && read(printerName.c_str(), 0, &record)) {
    // Forcing the last character to zero keeps the string built on the next lines inside the
    // array, even if the module filled all of it.
    record.szUserId[JOB_ACCOUNT_USER_CHARS - 1] = 0;
    // An account number of 0 counts as no account. Both the account and the user must be present
    // before either is sent.
    const std::string account = record.dwAccountNumber ? std::to_string(record.dwAccountNumber) : std::string();
    const std::string user = record.szUserId;
    if (!account.empty() && !user.empty()) {
      SendText(hdc, kEscAccountId, account);
      SendText(hdc, kEscAccountUserId, user);
    }
  }
  FreeLibrary(module);
}

// --- colour step ---

struct ColorCache {
  // The module owns the four function pointers. They are usable only until SendColor frees the
  // module at its end.
  HMODULE module = nullptr;
  PFN_CreateColorTransformCCMCache create = nullptr;
  PFN_CopyColorTransformHToM copy = nullptr;
  PFN_DeleteColorTransform remove = nullptr;
  PFN_DCS_GetGammaResource2 curves = nullptr;
};

// On Windows major version 6 or later, the folder is AppData plus "VDRX". Earlier versions use the
// profile folder plus the data-folder setting or a fixed default. A failed folder lookup returns
// empty, which leads SendColor to pass null file names. CreateDirectoryW's result is ignored, so
// an existing folder is accepted.
std::u16string CacheFileStem(const WCHAR* modelName) {
  WCHAR folder[MAX_PATH] = {};
  std::u16string stem;
  if (WindowsVersion().dwMajorVersion >= 6) {
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder) != S_OK) return {};
    stem = std::u16string(folder) + u"\\VDRX";
  } else {
    if (SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, folder) != S_OK) return {};
    WCHAR data[MAX_PATH] = {};
    vdcore::GetDriverSetting(vdcore::kSettingDataFolder, SelfModule(), modelName, data, MAX_PATH);
    stem = std::u16string(folder) + u"\\" + (data[0] ? std::u16string(data) : std::u16string(u"ZavTech"));
  }
  CreateDirectoryW(stem.c_str(), nullptr);
  WCHAR cache[MAX_PATH] = {};
  vdcore::GetDriverSetting(vdcore::kSettingColorModuleCacheFile, SelfModule(), modelName, cache, MAX_PATH);
  return stem + u"\\" + (cache[0] ? std::u16string(cache) : std::u16string(u"VDRKCMS"));
}

DWORD SpecialMediaFlags(WORD mediaNibble) {
  // Only media nibble 7 sets the two special-media flags. Every other value clears none and sets
  // none.
  return mediaNibble == 7 ? DWORD{CCP_SPECIAL_MEDIA | CCP_SPECIAL_MEDIA_TONE} : 0;
}

COLORCACHEPARAMS BaseParameters(const vdcore::DRIVER_DEVMODE& dm, const ModelView& model) {
  const vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  COLORCACHEPARAMS params = {};
  params.cbSize = sizeof params;
  // At 300 dpi the input is 300 x 300 and the output 600. Variant bit 0x1 gives 600 x 1200 input
  // with 1200 output. Every other case is 600 throughout.
  if (model.resolution == 300) {
    params.dwResolutionX = params.dwResolutionY = 300;
    params.dwOutputResolution = 600;
  } else if (model.variantFlags & 0x1) {
    params.dwResolutionX = 600, params.dwResolutionY = 1200, params.dwOutputResolution = 1200;
  } else {
    params.dwResolutionX = params.dwResolutionY = params.dwOutputResolution = 600;
  }
  params.dwFlags |= SpecialMediaFlags(p.wMediaType & 0xF);
  if (p.wBlackFinish & 0x20) params.dwFlags |= CCP_MATTE;
  // CCP_COLOR_ADJUST is set in every case except colour adjust 2 together with manual colour.
  if (!(p.wColorAdjust == 2 && p.wColorManual == 1)) params.dwFlags |= CCP_COLOR_ADJUST;
  if (p.wColorPrint != 1) params.dwFlags |= CCP_MONOCHROME;
  const bool tonerSave = p.wTonerSave != 0;
  const bool density = p.wColorDensity != 0 && p.wColorMode == 3;
  if (model.flags & vdcore::kFlagOfficeDocument) {
    // On an office-document model, toner save plus density gives 45, toner save alone 30, and
    // density alone 20. Density needs colour mode 3. Other models look only at toner save, which
    // gives 25.
    params.dwTonerLevel = tonerSave && density ? 45 : tonerSave ? 30 : density ? 20 : 0;
  } else {
    params.dwTonerLevel = tonerSave ? 25 : 0;
  }
  // Bit 0x100 of wBlackFinish picks the raster multicolour mode. dwMode is also passed to the
  // create call as its own argument.
  params.dwMode = (p.wBlackFinish & 0x100) ? CCP_MODE_RASTER_MULTICOLOR : CCP_MODE_DIRECT;
  return params;
}

// The parameters of pair `pair` (1: the cover sheet's media).
COLORCACHEPARAMS PairParameters(COLORCACHEPARAMS params, const vdcore::DRIVER_DEVMODE& dm, int pair) {
  // `params` arrives by value, so the base is untouched. Pair 1 swaps in the special-media flags
  // of the cover's media nibble, while pair 0 keeps the body's flags.
  if (pair == 1) {
    params.dwFlags &= ~DWORD{CCP_SPECIAL_MEDIA | CCP_SPECIAL_MEDIA_TONE};
    params.dwFlags |= SpecialMediaFlags(dm.dmPrivate.wCoverPrintThick & 0xF);
  }
  return params;
}

bool SendTransform(HDC hdc, const ColorCache& cache, const COLORCACHEPARAMS& params, LONG adjust1, LONG adjust2,
                   const std::u16string& file, int index) {
  std::vector<BYTE> image;
  {
    // Creating, sizing, copying and deleting the transform all happen under the process lock. The
    // escape is sent after the lock is released.
    std::lock_guard<std::mutex> hold(ColorStepLock());
    HANDLE transform = cache.create(&params, adjust1, adjust2, CCP_INPUT_CHANNELS, params.dwMode,
                                    file.empty() ? nullptr : file.c_str());
    // Returning here releases the lock through lock_guard, and there is no transform to delete.
    if (!transform) return false;
    DWORD size = 0;
    if (cache.copy(transform, nullptr, &size) && size > 0) {
      try {
        image.resize(size);
      } catch (const std::bad_alloc&) {
        image.clear();
      }
      if (!image.empty() && !cache.copy(transform, image.data(), &size)) image.clear();
    }
    // The transform is deleted whether or not the copy succeeded.
    cache.remove(transform);
  }
  if (image.empty()) return false;
  // Index 0 to 3 maps to escapes 11040 to 11043. The result is true only when the renderer returns
  // a positive value.
  return Send(hdc, kEscColorData + index, image.data(), image.size()) > 0;
}

// Asks the colour sensor; false when the user cancels the job. `density` receives the record and
// `status` the last status word.
bool ReadSensor(HANDLE printer, const PRINTER_INFO_2W& info, const vdcore::DRIVER_DEVMODE& dm, DWORD jobId,
                DCSDENSITYDATA* density, DWORD* status);

void SendColor(HANDLE printer, const PRINTER_INFO_2W& info, HDC hdc, DWORD jobId, const vdcore::DRIVER_DEVMODE& dm,
               const ModelView& model, bool* documentOk) {
  ColorCache cache;
  cache.module = LoadHelperModule(vdcore::kSettingColorModuleCommonFile, dm.dmPrivate.szModelName, u"VDRKCMSC.DLL");
  // A missing module or any missing export ends the colour step early: no selector and no tone
  // curves are sent, and `documentOk` stays true.
  if (!cache.module) return;
  if (!BindExport(cache.module, "CreateColorTransformCCMCache", cache.create) ||
      !BindExport(cache.module, "CopyColorTransformHToM", cache.copy) ||
      !BindExport(cache.module, "DeleteColorTransform", cache.remove) ||
      !BindExport(cache.module, "DCS_GetGammaResource2", cache.curves)) {
    FreeLibrary(cache.module);
    return;
  }
  const vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  const bool color = p.wColorPrint == 1;
  const bool manual = p.wColorManual == 1;
  // Two pairs are used only when cover printing is on and the cover's media nibble differs from
  // the body's. The renderer is then told selector 1; otherwise it gets 0.
  const int pairs = p.wCoverPrint != 0 && (p.wCoverPrintThick & 0xF) != (p.wMediaType & 0xF) ? 2 : 1;
  const DWORD selector = static_cast<DWORD>(pairs - 1);
  Send(hdc, kEscTransformSelector, &selector, sizeof selector);

  const COLORCACHEPARAMS base = BaseParameters(dm, model);
  LONG adjust1 = 0, adjust2 = 0;
  // In monochrome, the mono tones are centred on 128, so a stored 128 gives 0. Manual colour
  // passes the colour tones unchanged. Automatic colour uses 0 and 0.
  if (!color) {
    adjust1 = p.wMonoTone1 - 128, adjust2 = p.wMonoTone2 - 128;
  } else if (manual) {
    adjust1 = p.wColorTone1, adjust2 = p.wColorTone2;
  }
  const std::u16string stem = CacheFileStem(p.szModelName);
  // User colour data is attached only in manual mode with colour adjust 1 or 3.
  const bool userData = manual && (p.wColorAdjust == 1 || p.wColorAdjust == 3);
  // `i / 2` picks the pair. With two pairs, i = 0 and 1 are the body's transforms and i = 2 and 3
  // are the cover's.
  for (int i = 0; i < 2 * pairs; ++i) {
    COLORCACHEPARAMS params = PairParameters(base, dm, i / 2);
    const bool first = i % 2 == 0;  // transforms 0 and 2 (photographs), 1 and 3 (solid colours)
    // In monochrome every transform is black only. In colour, a photograph transform is black only
    // when manual with bit 0x4 set. A solid-colour transform is black only unless it is manual
    // with bit 0x2 set.
    const bool blackOnly = !color || (first ? manual && (p.wBlackFinish & 0x4) : !manual || !(p.wBlackFinish & 0x2));
    if (blackOnly) params.dwFlags |= CCP_BLACK_ONLY;
    if (userData) {
      const BYTE* data = first ? p.ColorData : p.ColorData2;
      const SHORT length = first ? p.wColorDataLen : p.wColorData2Len;
      // Both lengths are checked against the size of ColorData. A length that is zero, negative or
      // too large attaches no data, and cbColorData stays 0 as BaseParameters left it.
      if (length > 0 && length <= static_cast<SHORT>(sizeof p.ColorData)) {
        params.cbColorData = static_cast<DWORD>(length);
        std::memcpy(params.ColorData, data, static_cast<size_t>(length));
      }
    }
    // With stem "...\\VDRKCMS" and i = 2, the file is "...\\VDRKCMS2.BIN". An empty stem stays
    // empty and becomes a null file name.
    const std::u16string file = stem.empty() ? stem : stem + static_cast<char16_t>(u'0' + i) + u".BIN";
    // The result is ignored, so a failed transform skips only its own escape.
    SendTransform(hdc, cache, params, adjust1, adjust2, file, i);
  }

  DCSDENSITYDATA density = {};
  DWORD status = 0;
  // When wIgnoreDCS is set, the sensor is not asked and `status` stays 0. The tone curves are sent
  // even after a cancel, which is reported only through `documentOk`.
  if (!p.wIgnoreDCS && !ReadSensor(printer, info, dm, jobId, &density, &status)) *documentOk = false;
  // The density record goes to the curve call only when the status says the reading is good or
  // usable.
  const bool withDensity = (status & (DCS_STATUS_OK | DCS_STATUS_DATA_USABLE)) != 0;
  for (int pair = 0; pair < pairs; ++pair) {
    const COLORCACHEPARAMS params = PairParameters(base, dm, pair);
    std::vector<BYTE> curves(DCS_GAMMA_RESOURCE_SIZE);
    {
      std::lock_guard<std::mutex> hold(ColorStepLock());
      cache.curves(&params, withDensity ? &density : nullptr, curves.data());
    }
    // Pair 0 sends 11044 and pair 1 sends 11045, each with the full fixed-size buffer.
    Send(hdc, pair == 0 ? kEscToneCurves : kEscToneCurves2, curves.data(), curves.size());
  }
  FreeLibrary(cache.module);
}

// The message for a sensor status, or 0 when there is nothing to tell (no reading taken).
UINT SensorMessageText(DWORD status) {
  // The checks run in priority order: no printer, sensor fault, out of range, then reported. Each
  // failure has two texts chosen by the reported bit. For example, NO_PRINTER together with
  // REPORTED gives 11404.
  const bool unreported = !(status & DCS_STATUS_REPORTED);
  if (status & DCS_STATUS_NO_PRINTER) return unreported ? 11400 : 11404;
  if (status & DCS_STATUS_SENSOR_FAULT) return unreported ? 11401 : 11405;
  if (status & DCS_STATUS_OUT_OF_RANGE) return unreported ? 11402 : 11406;
  if (status & DCS_STATUS_REPORTED) return 11403;
  return 0;
}

// A message shown in the terminal session of `owner` (the user name compared without case),
// waiting for the answer; nullopt when the terminal services, their functions or such a
// session are missing, or the message cannot be sent.
std::optional<int> AskInOwnerSession(const std::u16string& owner, const std::u16string& caption,
                                     const std::u16string& message, UINT style) {
  using Enumerate = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOW*, DWORD*);
  using Query = BOOL(WINAPI*)(HANDLE, DWORD, WTS_INFO_CLASS, LPWSTR*, DWORD*);
  using Send = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, DWORD, LPWSTR, DWORD, DWORD, DWORD, DWORD*, BOOL);
  using Free = void(WINAPI*)(PVOID);
  // An empty owner skips the terminal services, so the caller falls back to a message box.
  if (owner.empty()) return std::nullopt;
  // The library is loaded at run time. If it is missing, this returns nullopt instead of failing.
  HMODULE module = LoadLibraryW(u"WTSAPI32.DLL");
  if (!module) return std::nullopt;
  Enumerate enumerate = nullptr;
  Query query = nullptr;
  Send send = nullptr;
  Free release = nullptr;
  std::optional<int> answer;
  PWTS_SESSION_INFOW sessions = nullptr;
  DWORD count = 0;
  if (BindExport(module, "WTSEnumerateSessionsW", enumerate) &&
      BindExport(module, "WTSQuerySessionInformationW", query) && BindExport(module, "WTSSendMessageW", send) &&
      BindExport(module, "WTSFreeMemory", release) && enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) {
    for (DWORD i = 0; i < count && !answer; ++i) {
      LPWSTR user = nullptr;
      DWORD bytes = 0;
      // A session whose user name cannot be read is skipped.
      if (!query(WTS_CURRENT_SERVER_HANDLE, sessions[i].SessionId, WTSUserName, &user, &bytes)) continue;
      const bool owners = user != nullptr && vdplatform::EqualNoCase(vdplatform::WideView(user), owner);
      release(user);
      if (!owners) continue;
      // The texts are copied because WTSSendMessageW takes non-const strings. Their lengths are
      // passed in bytes, without the terminator.
      std::u16string title = caption, text = message;
      DWORD response = 0;
      // A timeout of 0 with bWait TRUE waits until the user answers.
      if (send(WTS_CURRENT_SERVER_HANDLE, sessions[i].SessionId, title.data(),
               static_cast<DWORD>(title.size() * sizeof(char16_t)), text.data(),
               static_cast<DWORD>(text.size() * sizeof(char16_t)), style, 0, &response, TRUE)) {
        answer = static_cast<int>(response);
      }
      // Only the first matching session is tried. A failed send still ends the search, which
      // leaves `answer` empty so the message box is used.
      break;  // the owner's session answered, or could not be reached
    }
    release(sessions);
  }
  FreeLibrary(module);
  return answer;
}

// The sensor's failure shown to the job's owner, in the owner's terminal session or else in a
// message box; the answer.
int ShowSensorMessage(HANDLE printer, DWORD jobId, const vdcore::DRIVER_DEVMODE& dm, DWORD status, UINT text) {
  // Both texts are copied out before the string module is freed, and the box is shown after that.
  HMODULE strings = LoadModelStringModule(dm.dmPrivate.szModelName);
  const std::u16string caption = LanguageString(strings, 3801);
  const std::u16string message = LanguageString(strings, text);
  FreeLanguageDll(strings);
  // An out-of-range reading offers OK or Cancel, which gives no way to retry. Every other failure
  // offers Retry or Cancel.
  const UINT buttons = (status & DCS_STATUS_OUT_OF_RANGE) ? MB_OKCANCEL : MB_RETRYCANCEL;
  const std::u16string owner = JobRecordText(ReadJobInfo1(printer, jobId), &JOB_INFO_1W::pUserName);
  if (const auto answer = AskInOwnerSession(owner, caption, message, buttons | MB_ICONWARNING)) return *answer;
  // Only this fallback box gets the topmost flag, and it has no owner window.
  return MessageBoxW(nullptr, message.c_str(), caption.c_str(), buttons | MB_ICONWARNING | kMessageBoxTopmost);
}

bool ReadSensor(HANDLE printer, const PRINTER_INFO_2W& info, const vdcore::DRIVER_DEVMODE& dm, DWORD jobId,
                DCSDENSITYDATA* density, DWORD* status) {
  // A missing sensor module counts as going on, and `status` is left as it was.
  HMODULE module = LoadHelperModule(vdcore::kSettingDCSLoadFile, dm.dmPrivate.szModelName, u"VDRXLDCS.DLL");
  if (!module) return true;
  PFN_DCS_GetSensorDensityW read = nullptr;
  bool goOn = true;
  if (BindExport(module, "DCS_GetSensorDensityW", read)) {
    // A retry the user asks for is granted a few times; a dismissed box, or one answered with
    // anything but Retry or Cancel, goes on without the sensor.
    for (int attempt = 0;; ++attempt) {
      // The buffer is zeroed before each reading.
      BYTE buffer[DCS_SENSOR_BUFFER_SIZE] = {};
      *status = read(info.pPrinterName ? info.pPrinterName : u"", buffer, jobId);
      if (*status & DCS_STATUS_OK) {
        std::memcpy(density, buffer, sizeof *density);
        break;
      }
      // Usable data is kept even when a message follows. A later attempt overwrites it only with
      // another good or usable reading.
      if (*status & DCS_STATUS_DATA_USABLE) std::memcpy(density, buffer, sizeof *density);
      const UINT text = SensorMessageText(*status);
      if (text == 0) break;  // no reading and nothing to report: go on without
      const int answer = ShowSensorMessage(printer, jobId, dm, *status, text);
      // Cancel or Abort stops the job's document, so false is returned.
      if (answer == IDCANCEL || answer == IDABORT) {
        goOn = false;
        break;
      }
      // Tracing the retries: Retry on attempt 0 leads to attempt 1, and Retry again leads to
      // attempt 2. A third Retry stops the loop, because 2 + 1 >= 3. The sensor is therefore read
      // at most three times.
      if ((answer != IDRETRY && answer != kAnswerTryAgain) || attempt + 1 >= kMaxSensorRetries) break;
    }
  }
  FreeLibrary(module);
  return goOn;
}

// --- permanent overlay ---

// The packed DIB of a bitmap resource, its size checked against the resource's own size.
std::vector<BYTE> PackedDib(HMODULE module, UINT id) {
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP);
  if (!resource) return {};
  const DWORD available = SizeofResource(module, resource);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  // The size claimed by the header is checked against the resource's size. The bytes are copied,
  // so the vector does not depend on the resource staying locked.
  const size_t size = bytes ? PackedDibSize(bytes, available) : 0;
  if (size == 0) return {};
  return std::vector<BYTE>(bytes, bytes + size);
}

DWORD DecimalOf(const std::u16string& text) {
  DWORD value = 0;
  for (char16_t c : text) {
    // Only leading digits are read: "12ab" gives 12, and an empty string gives 0. Stopping once
    // the value passes 100000000 keeps the result at most 1000000009, inside a DWORD.
    if (c < u'0' || c > u'9' || value > 100000000) break;
    value = value * 10 + static_cast<DWORD>(c - u'0');
  }
  return value;
}

void SendPermanentOverlay(HANDLE printer, HDC hdc, const vdcore::DRIVER_DEVMODE& dm) {
  const WCHAR* model = dm.dmPrivate.szModelName;
  const auto overlay = ReadPrinterDword(printer, u"RastixPermanentOverlay");
  // The overlay is sent when the printer value is missing or nonzero. Only an explicit 0 turns it
  // off.
  if (!overlay || *overlay != 0) {
    const std::u16string pattern = ModelModulePattern(model, u"DialogResDLL", u"VDRXR%s.DLL");
    HMODULE dialogs = LoadLanguageDll(pattern.c_str());
    HMODULE strings = LoadModelStringModule(model);
    if (dialogs && strings) {
      // The bitmap id 420 is resolved to the resource name inside the dialog module before the
      // bitmap is read.
      const UINT name = FindLanguageResource(dialogs, 420, RT_BITMAP);
      const std::vector<BYTE> dib = name ? PackedDib(dialogs, name) : std::vector<BYTE>{};
      if (!dib.empty()) {
        Send(hdc, kEscOverlayImage, dib.data(), dib.size());
        // The two coordinates are parsed from strings 11500 and 11501. Text that is not numeric
        // becomes 0.
        const DWORD position[2] = {DecimalOf(LanguageString(strings, 11500)),
                                   DecimalOf(LanguageString(strings, 11501))};
        Send(hdc, kEscOverlayPosition, position, sizeof position);
      }
    }
    FreeLanguageDll(strings);
    FreeLanguageDll(dialogs);
  }
  const auto key = ReadPrinterDword(printer, u"RastixKeyCommand");
  if (!key || *key != 0) {
    HMODULE strings = LoadModelStringModule(model);
    // The key command is enabled only when string 11502 is exactly "KeyCommandEnable". Otherwise,
    // or with no string module, 0 is still sent.
    const DWORD enable = strings && LanguageString(strings, 11502) == u"KeyCommandEnable" ? 1 : 0;
    FreeLanguageDll(strings);
    Send(hdc, kEscKeyCommand, &enable, sizeof enable);
  }
}

}  // namespace

size_t PackedDibSize(const BYTE* bytes, size_t available) {
  if (!bytes || available < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes, sizeof header);
  // The header must claim at least its own size, a positive width, a nonzero height and exactly
  // one plane.
  if (header.biSize < sizeof header || header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1) return 0;
  uint64_t palette = 0;
  switch (header.biBitCount) {
    case 1:
      palette = 2;
      break;
    case 4:
      palette = 16;
      break;
    case 8:
      palette = 256;
      break;
    // Only 1, 4 and 8 bits per pixel are accepted. Every other depth gives 0.
    default:
      return 0;
  }
  // A negative height marks a bottom-up-free (top-down) bitmap, so its absolute value is taken in
  // 64 bits, which also covers the most negative int.
  const uint64_t height = header.biHeight < 0 ? 0ull - static_cast<int64_t>(header.biHeight) : header.biHeight;
  // For example, a 10-pixel-wide 1-bit row needs ((10 + 31) / 32) * 4 = 4 bytes. With 20 rows the
  // size is 40 + 8 + 80 = 128. 64-bit arithmetic keeps width times depth from overflowing.
  const uint64_t row = ((static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  const uint64_t size = sizeof header + palette * 4 + row * height;
  return size <= available ? static_cast<size_t>(size) : 0;
}

DWORD QueryRendererJobId(HDC hdc) {
  DWORD jobId = 0;
  // The escape returns the id through its output buffer. A result of zero or less gives id 0.
  if (ExtEscape(hdc, kEscJobIdQuery, 0, nullptr, sizeof jobId, reinterpret_cast<LPSTR>(&jobId)) <= 0) return 0;
  return jobId;
}

void SendJobDialogName(HDC hdc, const vdcore::DRIVER_DEVMODE& dm) {
  // The Japan flag comes from the model view, as it does in RunJobStartSequence, so the name is
  // encoded the same way in both places.
  SendTypedJobName(hdc, dm, (ViewModel(dm).flags & vdcore::kFlagJapan) != 0);
}

bool RunJobStartSequence(HANDLE printer, const PRINTER_INFO_2W& info, HDC hdc, DWORD jobId,
                         const vdcore::DRIVER_DEVMODE& dm) {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // The result is ignored, so on failure the structure is sent zeroed except for its size field.
  GetVersionExA(&version);
  Send(hdc, kEscOsVersion, &version, sizeof version);

  // The model view is computed once and shared by the job strings and the colour step.
  const ModelView model = ViewModel(dm);
  SendJobStrings(printer, info, hdc, jobId, dm, (model.flags & vdcore::kFlagJapan) != 0);
  SendJobAccounting(info, hdc, dm.dmPrivate.szModelName);
  bool documentOk = true;
  // Only a cancel at the colour-sensor step sets `documentOk` to false.
  SendColor(printer, info, hdc, jobId, dm, model, &documentOk);
  if (model.flags & vdcore::kFlagPermanentOverlay) SendPermanentOverlay(printer, hdc, dm);
  return documentOk;
}

}  // namespace vdui
