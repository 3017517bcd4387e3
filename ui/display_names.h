// The display names the lists show: papers (by position in the global paper table), sources,
// paper types and media, and the unit label. Loaded from a model's string module into tables
// shared by the process; a load that finds no module keeps the names of the last one.
#pragma once

#include <string>

#include "core/datafile_global.h"
#include "platform/base/types.h"

namespace vdui {

// String identifiers of texts the library reads from the string modules.
enum ModuleString : UINT {
  kStringUnitLabel = 700,     // "mm"
  kStringDefaultFont = 3300,  // the font of the printer's substitutions
};

// Loads every name from `stringModule` (a module of LoadLanguageDll) into the shared tables.
void LoadDisplayNames(HMODULE stringModule, const vdcore::GLOBAL_PAPER_TABLE& papers);
// Forgets the loaded names (the library's detach).
void ClearDisplayNames();

// The paper at `position` of the global table: the loaded name, else the data file's own.
std::u16string PaperDisplayName(size_t position, const vdcore::GLOBAL_PAPER_TABLE& papers);
// A source code's name (at most 24 characters), a paper type's (codes 512 and up), a media
// code's; empty when not loaded.
std::u16string SourceDisplayName(SHORT code);
std::u16string PaperTypeDisplayName(SHORT code);
std::u16string MediaDisplayName(SHORT code);
// The unit label, "mm" until a module gives one.
std::u16string UnitLabel();

}  // namespace vdui
