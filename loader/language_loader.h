// Language resource modules for companion programs, in ANSI: the search for a per-language
// module by file-name pattern, registration, and strings, menus and dialogs looked up through
// the registration. The mechanism itself (candidates, file names, offsets, the table) is the
// shared one of language_core.h with the status loader's rules.
#pragma once

#include <string>
#include <vector>

#include "loader/language_core.h"
#include "platform/base/types.h"
#include "platform/user/window.h"

namespace vdloader {

// The registry key of the loader's language settings.
inline constexpr char kLanguageKey[] = "Software\\Zavtech\\VDRCL010";

// The user's candidate languages in order (at most 8).
std::vector<LCID> CandidateLanguages();

// The file names tried for a pattern, in order: the pattern itself, then "%s" replaced by the
// three-letter abbreviation of each candidate, then by the two-letter form of each three-letter
// abbreviation, then by "LOC". Only the first "%s" is replaced; the pattern is never used as a
// format string.
std::vector<std::string> LanguageFileNames(const std::string& pattern, bool includePattern);

// The built-in identifier offset of a language identifier, or -1 when it has none.
LONG BuiltInOffset(LANGID language);

// The registration of `module`, or nullptr.
std::optional<Registration> FindRegistration(HMODULE module);
void ClearRegistrations();

// The loader's own module and the status-string module loaded at attach.
HMODULE StatusStringModule();
void AttachProcess(HINSTANCE self);
void DetachProcess();

HMODULE LoadLanguageDll(LPCSTR pattern);
BOOL FreeLanguageDll(HMODULE module);
HMODULE SetMultiinfTable(HMODULE module, LPCSTR tableName);
int LoadLanguageString(HMODULE module, UINT id, LPSTR buffer, int size);
HMENU LoadLanguageMenu(HMODULE module, LPCSTR name);
HWND LanguageCreateDialog(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner, DLGPROC procedure,
                          LPARAM parameter);
INT_PTR LanguageDialogBox(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner, DLGPROC procedure,
                          LPARAM parameter);
UINT GetLanguageResourceId(HMODULE module, UINT id, LPCSTR type);
UINT FindFirstResource(HMODULE module, LPCSTR name, LPCSTR type);
int GetHelpFileName(LPCSTR pattern, LPSTR out);

}  // namespace vdloader
