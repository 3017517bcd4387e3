// The settings library's language resources: the per-language string and dialog modules found
// by a file-name pattern (the shared language-module mechanism with the settings library's
// rules), and strings, resources and dialogs read from them. Callers load a module for one
// operation and free it when done.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/user/window.h"

namespace vdui {

// Loads the module of `pattern`: a registry value named by the pattern may replace it; a pattern
// with "%s" is tried with each candidate language and "LOC" (not registered); one without is
// loaded as it stands and registered. NULL when nothing loads.
HMODULE LoadLanguageDll(const WCHAR* pattern);
// Unregisters and frees a module of LoadLanguageDll.
void FreeLanguageDll(HMODULE module);
// A string of a language module (any module: unregistered ones are read plainly). Characters
// copied; 0 when no selector has the string.
int LoadLanguageString(HMODULE module, UINT id, WCHAR* buffer, int chars);
std::u16string LanguageString(HMODULE module, UINT id);
// The numeric resource name under which the module holds `name`, or 0.
UINT FindLanguageResource(HMODULE module, UINT name, const WCHAR* type);
// Runs a dialog of a language module; -1 when it cannot be created.
INT_PTR LanguageDialogBox(HINSTANCE instance, HMODULE module, UINT dialog, HWND owner, DLGPROC procedure,
                          LPARAM parameter);
// Writes the first existing file of a help-file pattern back into `pattern` (MAX_PATH
// characters); 1 when one exists.
int FindLanguageFile(WCHAR* pattern);

// The module pattern of a model: the data-file value `key` ("StringResDLL", "DialogResDLL") of
// the model's section, then "General", else `fallback`, after the settings library's folder.
std::u16string ModelModulePattern(const WCHAR* modelName, const WCHAR* key, const WCHAR* fallback);
// The string module of a model, loaded (NULL when none loads).
HMODULE LoadModelStringModule(const WCHAR* modelName);

// Forgets every registration (the library's detach).
void ClearLanguageRegistrations();

}  // namespace vdui
