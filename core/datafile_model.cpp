// Reader of section PRINTERINFO into the model description block.
#include "core/datafile_model.h"

#include <cstring>

#include "core/datafile_global.h"
#include "core/datafile_profile.h"
#include "core/datafile_syntax.h"

namespace vdcore {

// Pins the offset of each listed field and the total of 1712 bytes. Any change to
// MODEL_DESCRIPTION that moves one of these offsets, or changes the size, fails to compile.
#define VD_DESCRIPTION_AT(field, offset) static_assert(offsetof(MODEL_DESCRIPTION, field) == (offset))
VD_DESCRIPTION_AT(wInfoType, 0);
VD_DESCRIPTION_AT(szModelName, 2);
VD_DESCRIPTION_AT(PrinterInfoFlags, 132);
VD_DESCRIPTION_AT(iLogoBmpID, 136);
VD_DESCRIPTION_AT(PaperList, 140);
VD_DESCRIPTION_AT(wPaperCount, 396);
VD_DESCRIPTION_AT(iPaperOrder, 400);
VD_DESCRIPTION_AT(wReserved404, 404);
VD_DESCRIPTION_AT(PaperListInch, 408);
VD_DESCRIPTION_AT(wPaperCountInch, 664);
VD_DESCRIPTION_AT(iPaperOrderInch, 668);
VD_DESCRIPTION_AT(PaperListMm, 676);
VD_DESCRIPTION_AT(wPaperCountMm, 932);
VD_DESCRIPTION_AT(iPaperOrderMm, 936);
VD_DESCRIPTION_AT(SourceList, 948);
VD_DESCRIPTION_AT(wSourceCount, 1076);
VD_DESCRIPTION_AT(iSourceOrder, 1080);
VD_DESCRIPTION_AT(PaperTypeList, 1088);
VD_DESCRIPTION_AT(wPaperTypeCount, 1216);
VD_DESCRIPTION_AT(iPaperTypeOrder, 1220);
VD_DESCRIPTION_AT(MediaTypeList, 1228);
VD_DESCRIPTION_AT(wMediaTypeCount, 1356);
VD_DESCRIPTION_AT(iMediaTypeOrder, 1360);
VD_DESCRIPTION_AT(reserved1368, 1368);
VD_DESCRIPTION_AT(dwDefAvlMemory, 1624);
VD_DESCRIPTION_AT(wPPM, 1628);
VD_DESCRIPTION_AT(wModelID, 1630);
VD_DESCRIPTION_AT(wFinisherType, 1632);
VD_DESCRIPTION_AT(QualityType, 1698);
#undef VD_DESCRIPTION_AT
static_assert(sizeof(MODEL_DESCRIPTION) == 1712);

namespace {

// Every key below is read from this section of both model files.
constexpr const WCHAR* kSection = u"PRINTERINFO";

// The capability keys and their bits.
struct FlagKey {
  const WCHAR* key;
  DWORD bit;
};
// Each key found in the files sets or clears its bit on top of kDefaultPrinterInfoFlags. A key
// absent from both files leaves the default bit alone.
constexpr FlagKey kFlagKeys[] = {
    {u"True1200", kFlagTrue1200},
    {u"ResidentFont", kFlagResidentFont},
    {u"Japan", kFlagJapan},
    {u"A3Printer", kFlagA3Printer},
    {u"NoWatermark", kFlagNoWatermark},
    {u"Duplex", kFlagDuplex},
    {u"DirectRaster", kFlagDirectRaster},
    {u"HeiseFont", kFlagHeiseFont},
    {u"EnvRotate", kFlagEnvRotate},
    {u"Collate", kFlagCollate},
    {u"FontSubstitution", kFlagFontSubstitution},
    {u"DuplexOption", kFlagDuplexOption},
    {u"Fast600", kFlagFast600},
    {u"OnlyFast600", kFlagOnlyFast600},
    {u"Monochrome", kFlagMonochrome},
    {u"ReversePortrait", kFlagReversePortrait},
    {u"MKK", kFlagMKK},
    {u"GL2", kFlagGL2},
    {u"MTP_ShortFeed", kFlagMTP_ShortFeed},
    {u"Finisher", kFlagFinisher},
    {u"WideUserDefinePaper", kFlagWideUserDefinePaper},
    {u"MPT_Duplex", kFlagMPT_Duplex},
    {u"OptionTray", kFlagOptionTray},
    {u"OperationPanel", kFlagOperationPanel},
    {u"FastMonoPrint", kFlagFastMonoPrint},
    {u"OfficeDocument", kFlagOfficeDocument},
    {u"PermanentOverlay", kFlagPermanentOverlay},
};

// Countries that get the inch paper list.
constexpr INT kInchCountries[] = {1, 2, 51, 52, 54, 56, 57, 58, 591, 593, 595, 598};

// Reads a list key (CustomFile first) of indexes below `tableSize` into `out`; entries that
// index past their table are left out, so that no reader of the list indexes past it.
SHORT ReadIndexList(const WCHAR* customFile, const WCHAR* defaultFile, const WCHAR* key, std::u16string_view builtIn,
                    size_t tableSize, INT* out, size_t capacity) {
  // The CustomFile value wins over DefaultFile. `builtIn` is used only when both give nothing.
  std::u16string text = CustomThenDefault(customFile, defaultFile, kSection, key);
  std::u16string_view value = text.empty() ? builtIn : std::u16string_view(text);
  // `parsed` has kPaperListCapacity slots, and the count is capped at the smaller of `capacity`
  // and that, so neither `parsed` nor `out` is written past its end.
  LONG parsed[kPaperListCapacity] = {};
  size_t count = ParseList(value, parsed, capacity < kPaperListCapacity ? capacity : kPaperListCapacity);
  SHORT kept = 0;
  // Out-of-range and negative values are dropped and the rest closed up. For example, Source
  // "0,9,7" with tableSize 8 keeps 0 and 7 and returns 2.
  for (size_t i = 0; i < count; ++i) {
    if (parsed[i] >= 0 && static_cast<size_t>(parsed[i]) < tableSize) out[kept++] = parsed[i];
  }
  return kept;
}

// Reads the default file first and passes its value as the fallback for the custom file. The
// custom value therefore wins, then the default value, then `builtIn`.
INT ReadTwoPassInt(const WCHAR* defaultFile, const WCHAR* customFile, const WCHAR* key, INT builtIn) {
  INT value = ProfileInt(defaultFile, kSection, key, builtIn);
  return ProfileInt(customFile, kSection, key, value);
}

}  // namespace

// Codes 501 to 507 and the listed codes get inch papers; any other code, 0 included, gets the
// millimetre list.
bool CountryUsesInchPapers(INT countryCode) {
  if (countryCode >= 501 && countryCode <= 507) return true;
  for (INT country : kInchCountries) {
    if (country == countryCode) return true;
  }
  return false;
}

// A Japan model keeps PaperList as read from "PaperSize". Otherwise the whole inch or millimetre
// array is copied, along with its count and order. In both cases bit 0 of wInfoType is cleared
// afterwards.
void SelectPaperList(MODEL_DESCRIPTION* model, INT countryCode) {
  if (model == nullptr) return;
  if (!(model->PrinterInfoFlags & kFlagJapan)) {
    const bool inch = CountryUsesInchPapers(countryCode);
    std::memcpy(model->PaperList, inch ? model->PaperListInch : model->PaperListMm, sizeof(model->PaperList));
    model->wPaperCount = inch ? model->wPaperCountInch : model->wPaperCountMm;
    model->iPaperOrder = inch ? model->iPaperOrderInch : model->iPaperOrderMm;
  }
  model->wInfoType = static_cast<SHORT>(model->wInfoType & ~1);
}

void ReadModelDescription(const WCHAR* modelName, const WCHAR* defaultFile, const WCHAR* customFile,
                          const ModelReadEnvironment& environment, MODEL_DESCRIPTION* out) {
  if (out == nullptr) return;
  // Zeroing first leaves every field not read below at zero, including the reserved areas and list
  // slots past each count.
  std::memset(out, 0, sizeof(*out));
  // A null model name gives an empty szModelName. A long name is cut so the terminator fits.
  CopyTerminated(modelName ? std::u16string_view(modelName) : std::u16string_view(), out->szModelName,
                 std::size(out->szModelName));

  // Each built-in value applies only when neither file has the key.
  out->wInfoType = static_cast<SHORT>(ReadTwoPassInt(defaultFile, customFile, u"InfoType", 0));
  out->iLogoBmpID = ReadTwoPassInt(defaultFile, customFile, u"iLogoBmpID", 1);
  out->iPaperOrder = ReadTwoPassInt(defaultFile, customFile, u"PaperOrder", 1);
  out->iPaperOrderInch = ReadTwoPassInt(defaultFile, customFile, u"PaperOrder_inch", 0);
  out->iPaperOrderMm = ReadTwoPassInt(defaultFile, customFile, u"PaperOrder_mm", 0);
  out->iSourceOrder = ReadTwoPassInt(defaultFile, customFile, u"SourceOrder", 0);
  out->iPaperTypeOrder = ReadTwoPassInt(defaultFile, customFile, u"PaperTypeOrder", 0);
  out->iMediaTypeOrder = ReadTwoPassInt(defaultFile, customFile, u"MediatypeOrder", 0);
  out->wPPM = static_cast<SHORT>(ReadTwoPassInt(defaultFile, customFile, u"wPPM", 18));
  out->wModelID = static_cast<SHORT>(ReadTwoPassInt(defaultFile, customFile, u"wModelID", 32));

  // One default list serves all three paper slots.
  constexpr std::u16string_view kDefaultPapers = u"0, 1, 2, 3, 5, 6, 7, 8, 9,10,11,12,13,14,15,16,20,17,18,33,34,19";
  // "PaperSize" goes into the slot of the list in use; SelectPaperList keeps it on a Japan
  // model and replaces it by the inch or millimetre list otherwise.
  out->wPaperCount = ReadIndexList(customFile, defaultFile, u"PaperSize", kDefaultPapers, kPaperTableCapacity,
                                   out->PaperList, kPaperListCapacity);
  out->wPaperCountInch = ReadIndexList(customFile, defaultFile, u"PaperSize_inch", kDefaultPapers, kPaperTableCapacity,
                                       out->PaperListInch, kPaperListCapacity);
  out->wPaperCountMm = ReadIndexList(customFile, defaultFile, u"PaperSize_mm", kDefaultPapers, kPaperTableCapacity,
                                     out->PaperListMm, kPaperListCapacity);

  // Sources and paper types are stored as codes, media types as media-table indexes.
  INT sources[kShortListCapacity] = {};
  // Source values index kSources (8 entries) and are turned into codes on the next line. The bound
  // in ReadIndexList is what keeps kSources[sources[i]] inside the table.
  out->wSourceCount =
      ReadIndexList(customFile, defaultFile, u"Source", u"0,7,1,2,6", kSourceCount, sources, kShortListCapacity);
  for (SHORT i = 0; i < out->wSourceCount; ++i) out->SourceList[i] = kSources[sources[i]].code;
  INT paperTypes[kShortListCapacity] = {};
  out->wPaperTypeCount = ReadIndexList(customFile, defaultFile, u"PaperType", u"0,5,1,4,6,7,3,2", kPaperTypeCount,
                                       paperTypes, kShortListCapacity);
  // Paper-type index i becomes code kFirstPaperTypeCode + i; for example, index 5 gives 517.
  for (SHORT i = 0; i < out->wPaperTypeCount; ++i) out->PaperTypeList[i] = kFirstPaperTypeCode + paperTypes[i];
  // MediaTypeList keeps kMedia indexes as read, bounded by kMediaCount.
  out->wMediaTypeCount = ReadIndexList(customFile, defaultFile, u"MediaType", u"0,1,2,3,4,5,9,10,7", kMediaCount,
                                       out->MediaTypeList, kShortListCapacity);

  std::u16string memory = CustomThenDefault(customFile, defaultFile, kSection, u"dwDefAvlMemory");
  // ParseNumber reads the text, or the built-in "3696" when both files lack the key.
  out->dwDefAvlMemory = ParseNumber(memory.empty() ? std::u16string_view(u"3696") : std::u16string_view(memory));

  std::u16string finisher = CustomThenDefault(customFile, defaultFile, kSection, u"wFinisherType");
  // kDefaultFinisherString is parsed when neither file gives wFinisherType.
  out->wFinisherType = ParseFinisherType(finisher.empty() ? kDefaultFinisherString : std::u16string_view(finisher));

  std::u16string quality = CustomThenDefault(customFile, defaultFile, kSection, u"QualityType");
  // The list is parsed signed, so negative entries in the file are kept. A short value such as
  // "3,2" gives {3, 2, -1, -1}.
  LONG entries[kQualityEntries] = {-1, -1, -1, -1};  // positions the value leaves out are not offered
  ParseList(quality.empty() ? std::u16string_view(u"3,2,1,0") : std::u16string_view(quality), entries, kQualityEntries,
            Sign::kSigned);
  for (size_t i = 0; i < kQualityEntries; ++i) out->QualityType[i] = static_cast<SHORT>(entries[i]);

  DWORD flags = kDefaultPrinterInfoFlags;
  for (const FlagKey& flag : kFlagKeys) {
    // On a system that is not Japanese, the HeiseFont key is not read, so its bit stays as in
    // kDefaultPrinterInfoFlags.
    if (flag.bit == kFlagHeiseFont && !environment.japaneseSystem) continue;
    std::optional<bool> value = ParseYesNo(CustomThenDefault(customFile, defaultFile, kSection, flag.key));
    // A yes sets the bit and a no clears it. Text that ParseYesNo rejects, or a missing key,
    // leaves the bit unchanged.
    if (value) flags = *value ? (flags | flag.bit) : (flags & ~flag.bit);
  }
  out->PrinterInfoFlags = flags;

  // Runs last because it tests kFlagJapan in PrinterInfoFlags, which is set just above.
  SelectPaperList(out, environment.countryCode);
}

}  // namespace vdcore
