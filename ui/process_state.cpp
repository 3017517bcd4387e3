// Process attach and detach of the settings library.
#include "ui/process_state.h"

#include <array>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "platform/kernel/files.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/resources/resources.h"
#include "ui/document_contexts.h"
#include "ui/language_resources.h"
#include "ui/page_conventions.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

// Looked up by index into ProcessState::theme. Themed drawing is on only when every one of these
// is found.
constexpr const char* kThemeFunctionNames[] = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "GetThemeBackgroundContentRect",
    "DrawThemeText", "DrawThemeEdge",
};

// Filled by AttachProcess and reset to its defaults by DetachProcess; every accessor below reads
// it.
struct ProcessState {
  HINSTANCE self = nullptr;
  OSVERSIONINFOW version = {};
  std::u16string settingsFolder;
  std::u16string settingsFile;
  HMODULE user32 = nullptr;
  HMODULE uxTheme = nullptr;
  FARPROC trackMouseEvent = nullptr;
  std::array<FARPROC, std::size(kThemeFunctionNames)> theme{};
  bool themed = false;
};

// A function-local static created on first use, so all callers share one instance.
ProcessState& State() {
  static ProcessState state;
  return state;
}

// Above major version 5 the folder is the common application data folder plus "\VDRX"; otherwise
// it is the Windows folder. It is empty when the system call fails, and the settings path then
// becomes a bare backslash and file name.
std::u16string MakeSettingsFolder(const OSVERSIONINFOW& version) {
  WCHAR folder[MAX_PATH] = {};
  if (version.dwMajorVersion > 5) {
    if (SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return {};
    return std::u16string(folder) + u"\\VDRX";
  }
  if (GetWindowsDirectoryW(folder, MAX_PATH) == 0) return {};
  return folder;
}

void BindOptionalFunctions(ProcessState& state) {
  state.user32 = LoadLibraryW(u"user32.dll");
  if (state.user32) state.trackMouseEvent = GetProcAddress(state.user32, "TrackMouseEvent");
  state.uxTheme = LoadLibraryW(u"UxTheme.dll");
  // The lookup loop stops at the first missing function, leaving the later slots null.
  bool all = state.uxTheme != nullptr;
  for (size_t i = 0; all && i < state.theme.size(); ++i) {
    state.theme[i] = GetProcAddress(state.uxTheme, kThemeFunctionNames[i]);
    all = state.theme[i] != nullptr;
  }
  state.themed = all;
  if (!all) {
    // Themed drawing needs all six; without them both libraries go and the controls draw plainly.
    if (state.uxTheme) FreeLibrary(state.uxTheme);
    if (state.user32) FreeLibrary(state.user32);
    // user32 is freed too, so TrackMouseEvent is dropped whenever themed drawing is off, even if
    // it was found.
    state.uxTheme = state.user32 = nullptr;
    state.trackMouseEvent = nullptr;
    state.theme.fill(nullptr);
  }
}

}  // namespace

void AttachProcess(HINSTANCE self) {
  ProcessState& state = State();
  state.self = self;
  vdcore::SetDataFileModule(self);
  vdcore::ConfigureDataCache(vdcore::kSettingsLibraryCacheRules);
  // The version is read once here, so a changed system version takes effect only after a detach
  // and a new attach.
  state.version.dwOSVersionInfoSize = sizeof state.version;
  GetVersionExW(&state.version);
  state.settingsFolder = MakeSettingsFolder(state.version);
  const std::u16string fileName = OwnText(kStringSettingsFileName);
  // An empty string-table entry falls back to VDRK.INI.
  state.settingsFile = state.settingsFolder + u"\\" + (fileName.empty() ? u"VDRK.INI" : fileName);
  // Called with section, key and string all null, which asks the profile layer to flush its cache
  // for this file.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, state.settingsFile.c_str());
  RefreshUserPaperTable();
  BindOptionalFunctions(state);
  DecideHelpAvailability();
}

void DetachProcess() {
  ProcessState& state = State();
  vdcore::FreeDataCache();
  FreeAllDocumentContexts();
  FreeUserPaperTable();
  ClearLanguageRegistrations();
  if (state.uxTheme) FreeLibrary(state.uxTheme);
  if (state.user32) FreeLibrary(state.user32);
  // Resetting the whole state lets a later attach start from nothing.
  state = ProcessState{};
}

HINSTANCE SelfModule() { return State().self; }
const OSVERSIONINFOW& WindowsVersion() { return State().version; }

// LoadStringW's returned count bounds the copy. A missing entry returns 0 and so gives an empty
// string; a text longer than 255 characters is cut.
std::u16string OwnText(UINT id) {
  WCHAR buffer[256] = {};
  const int copied = LoadStringW(State().self, id, buffer, 256);
  return std::u16string(buffer, copied > 0 ? copied : 0);
}

std::u16string SettingsFolder() { return State().settingsFolder; }
std::u16string SettingsFilePath() { return State().settingsFile; }

void CreateSettingsFolder() {
  // Skipped when no folder could be found. The result of CreateDirectoryW is ignored, so a folder
  // that already exists is not an error.
  if (!State().settingsFolder.empty()) CreateDirectoryW(State().settingsFolder.c_str(), nullptr);
}

std::u16string LibraryFolder() { return vdcore::DataFileFolder(State().self); }

bool ThemedDrawing() { return State().themed; }
FARPROC TrackMouseEventFunction() { return State().trackMouseEvent; }

}  // namespace vdui
