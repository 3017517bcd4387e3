// The model description: what a model is (capability flags, paper, source, paper-type and media
// lists, resolution map, memory, speed, finisher kinds), read from section PRINTERINFO of the
// model's DefaultFile and CustomFile. The block has the layout the model record stores.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace vdcore {

inline constexpr size_t kPaperListCapacity = 64;
inline constexpr size_t kShortListCapacity = 32;  // sources, paper types, media types
inline constexpr size_t kQualityEntries = 4;      // DMRES_HIGH, _MEDIUM, _LOW, _DRAFT

// `PrinterInfoFlags` bits.
enum : DWORD {
  kFlagTrue1200 = 0x1,
  kFlagResidentFont = 0x2,
  kFlagJapan = 0x4,
  kFlagA3Printer = 0x8,
  kFlagNoWatermark = 0x10,
  kFlagDuplex = 0x20,
  kFlagDirectRaster = 0x40,
  kFlagHeiseFont = 0x80,
  kFlagEnvRotate = 0x200,
  kFlagCollate = 0x400,
  kFlagFontSubstitution = 0x800,
  kFlagDuplexOption = 0x1000,
  kFlagFast600 = 0x2000,
  kFlagOnlyFast600 = 0x4000,
  kFlagMonochrome = 0x8000,
  kFlagReversePortrait = 0x10000,
  kFlagMKK = 0x20000,
  kFlagGL2 = 0x40000,
  kFlagMTP_ShortFeed = 0x100000,
  kFlagFinisher = 0x200000,
  kFlagWideUserDefinePaper = 0x800000,
  kFlagMPT_Duplex = 0x1000000,
  kFlagOptionTray = 0x4000000,
  kFlagOperationPanel = 0x8000000,
  kFlagFastMonoPrint = 0x10000000,
  kFlagOfficeDocument = 0x20000000,
  kFlagPermanentOverlay = 0x40000000,
};
inline constexpr DWORD kDefaultPrinterInfoFlags = 0x00000806;

// The model description block (1712 bytes, stored at offset 16 of the model record).
struct MODEL_DESCRIPTION {
  SHORT wInfoType;  // bit 0 is cleared once the paper list in use has been chosen
  WCHAR szModelName[65];
  DWORD PrinterInfoFlags;
  INT iLogoBmpID;
  INT PaperList[kPaperListCapacity];  // in use: indexes into the global paper table
  SHORT wPaperCount;
  BYTE pad398[2];
  INT iPaperOrder;
  SHORT wReserved404;
  BYTE pad406[2];
  INT PaperListInch[kPaperListCapacity];
  SHORT wPaperCountInch;
  BYTE pad666[2];
  INT iPaperOrderInch;
  BYTE pad672[4];
  INT PaperListMm[kPaperListCapacity];
  SHORT wPaperCountMm;
  BYTE pad934[2];
  INT iPaperOrderMm;
  BYTE pad940[8];
  INT SourceList[kShortListCapacity];  // source codes
  SHORT wSourceCount;
  BYTE pad1078[2];
  INT iSourceOrder;  // -1: the default is the paper type at iPaperTypeOrder
  BYTE pad1084[4];
  INT PaperTypeList[kShortListCapacity];  // paper-type codes (512 and up)
  SHORT wPaperTypeCount;
  BYTE pad1218[2];
  INT iPaperTypeOrder;
  BYTE pad1224[4];
  INT MediaTypeList[kShortListCapacity];  // indexes into the media table
  SHORT wMediaTypeCount;
  BYTE pad1358[2];
  INT iMediaTypeOrder;
  BYTE pad1364[4];
  BYTE reserved1368[256];
  INT dwDefAvlMemory;
  SHORT wPPM;
  SHORT wModelID;
  WORD wFinisherType;
  BYTE reserved1634[64];
  SHORT QualityType[kQualityEntries];  // resolution-table entry per DMRES code, -1 not offered
  BYTE pad1706[6];
};

// What the reader takes from the machine: the user's country code (LOCALE_ICOUNTRY) picks the
// inch or millimetre paper list; HeiseFont is read only on a Japanese system (the system's
// USER.EXE version information in language 1041, code page 932).
struct ModelReadEnvironment {
  INT countryCode = 1;
  bool japaneseSystem = false;
};
// The environment of this machine.
ModelReadEnvironment CurrentModelReadEnvironment();

// True when the country uses the inch paper list.
bool CountryUsesInchPapers(INT countryCode);

// Fills `out` from PRINTERINFO of the two files (Windows paths; either may be missing).
// Integer keys: DefaultFile over the built-in default, CustomFile over that. Lists,
// "dwDefAvlMemory", "wFinisherType", "QualityType" and the flags: CustomFile's value when it
// has one, else DefaultFile's, else the built-in. Finally the paper list in use is chosen.
void ReadModelDescription(const WCHAR* modelName, const WCHAR* defaultFile, const WCHAR* customFile,
                          const ModelReadEnvironment& environment, MODEL_DESCRIPTION* out);

// Puts the paper list in use: "PaperSize" on a model with the Japan flag (read into the in-use
// slot by ReadModelDescription), else the inch or the millimetre list by the country code.
// Clears bit 0 of wInfoType.
void SelectPaperList(MODEL_DESCRIPTION* model, INT countryCode);

}  // namespace vdcore
