// The model record: everything the data files say about one printer model, in one fixed
// 17,480-byte layout that is at the same time the in-memory table entry of both driver
// libraries, the body of the model cache file and (two of its blocks) the saved driver-setting
// file. Composed from the description block, the default-settings record and the model tables
// of the data-file readers. Also: filling a record from the data files, and the save step that
// turns a DEVMODE into the record's active pair.
#pragma once

#include <cstddef>

#include "core/datafile_defaults.h"
#include "core/datafile_global.h"
#include "core/datafile_index.h"
#include "core/datafile_model.h"
#include "core/datafile_model_tables.h"
#include "core/devmode.h"
#include "platform/base/types.h"

namespace vdcore {

inline constexpr size_t kModelRecordSize = 17480;
// The model name the record can hold: the driver name, at most 64 characters.
inline constexpr size_t kModelRecordNameChars = 64;

struct MODEL_RECORD {
  DWORD dwLoaded;            // 1 when the record holds data
  SHORT wDataVersion[4];     // "Ver" of InitDataFile2, InitDataFile3, DefaultFile, CustomFile
  SHORT wDataVersionPad[2];  // 0, 0
  MODEL_DESCRIPTION Description;
  MODEL_DEFAULTS Defaults;
  SUBST_ENTRY SubstTable[kSubstitutionCapacity];  // unused entries stay zero
  SHORT wSubstCapacity;                           // always kSubstitutionCapacity
  LIMIT_RECORD Limits[kLimitRecordCount];         // in LimitSet order
  BYTE pad12474[2];
  DWORD PaperCapabilities[kPaperTableCapacity];  // one per entry of the global paper table
  MEDIA_RECORD MediaRecords[kMediaRecordCapacity];
  SHORT wMediaCount;
  BYTE pad13374[2];
  // The pair in force while a saved driver setting is chosen. Filled from the data-file pair
  // when the record is read, overwritten by a loaded setting and by the save step below.
  MODEL_DESCRIPTION ActiveDescription;
  MODEL_DEFAULTS ActiveDefaults;
};

static_assert(sizeof(MODEL_RECORD) == kModelRecordSize);
static_assert(offsetof(MODEL_RECORD, dwLoaded) == 0);
static_assert(offsetof(MODEL_RECORD, wDataVersion) == 4);
static_assert(offsetof(MODEL_RECORD, wDataVersionPad) == 12);
static_assert(offsetof(MODEL_RECORD, Description) == 16);
static_assert(offsetof(MODEL_RECORD, Defaults) == 1728);
static_assert(offsetof(MODEL_RECORD, SubstTable) == 4120);
static_assert(offsetof(MODEL_RECORD, wSubstCapacity) == 12376);
static_assert(offsetof(MODEL_RECORD, Limits) == 12378);
static_assert(offsetof(MODEL_RECORD, pad12474) == 12474);
static_assert(offsetof(MODEL_RECORD, PaperCapabilities) == 12476);
static_assert(offsetof(MODEL_RECORD, MediaRecords) == 12732);
static_assert(offsetof(MODEL_RECORD, wMediaCount) == 13372);
static_assert(offsetof(MODEL_RECORD, pad13374) == 13374);
static_assert(offsetof(MODEL_RECORD, ActiveDescription) == 13376);
static_assert(offsetof(MODEL_RECORD, ActiveDefaults) == 15088);
static_assert(sizeof(MODEL_DESCRIPTION) == 1712 && sizeof(MODEL_DEFAULTS) == 2392);
static_assert(sizeof(SUBST_ENTRY) * kSubstitutionCapacity == 8256);
static_assert(sizeof(LIMIT_RECORD) * kLimitRecordCount == 96);
static_assert(sizeof(MEDIA_RECORD) * kMediaRecordCapacity == 640);

// Fills `out` for `modelName` from the two model files (Windows paths; either may be missing),
// in the reader's order: description, defaults from DefaultFile then CustomFile, substitution
// table, custom-size limits, paper capability words (one per paper of `papers`), media
// records. The stamp is stored as given, the active pair is a copy of the data-file pair and
// the loaded flag is set.
void ReadModelRecord(const WCHAR* modelName, const WCHAR* defaultFile, const WCHAR* customFile,
                     const DataVersionStamp& stamp, const GLOBAL_PAPER_TABLE& papers,
                     const ModelReadEnvironment& environment, MODEL_RECORD* out);

// The same for a model of the index file: its DefaultFile and CustomFile, the current data
// version stamp and this machine's reading environment. A name longer than
// kModelRecordNameChars is no driver name: false and `out` untouched.
bool BuildModelRecord(const WCHAR* modelName, const GLOBAL_PAPER_TABLE& papers, MODEL_RECORD* out);

// The save step: copies the data-file pair into the active pair, then sets the active
// description's default positions (paper, source or paper type, media) and its font
// substitution flag from `devmode`, and every default-settings field that a DEVMODE field
// stands for from that field. Fields the DEVMODE does not carry keep the model's own defaults.
// A paper not in the list in use stores its code as the default position; a source, paper
// type or media code not in its list leaves that default position as the model has it.
void SaveDevmodeToActivePair(MODEL_RECORD* record, const GLOBAL_PAPER_TABLE& papers, const DRIVER_DEVMODE& devmode);

}  // namespace vdcore
