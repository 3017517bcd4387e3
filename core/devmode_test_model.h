// A small model made in code for the DEVMODE tests, fuzz target and benchmark: a handful of
// papers whose capability words differ in exactly the bits the rules test, a source list
// without DMBIN_MANUAL (4) but with the front feeder (257), custom-size limits, and default
// settings at the data-file reader's built-in values unless a test changes them.
#pragma once

#include <cstring>
#include <iterator>

#include "core/devmode_model.h"

namespace vdcore::testmodel {

// Paper table positions of the test model.
enum PaperIndex : INT { kA4, kA5, kLetter, kCustom, kUserDefined, kA3, kFreeSize, kPaperCount };

// Capability bits used below.
inline constexpr DWORD kTraysAll = 0x01 | 0x02 | 0x04 | 0x80;  // tray 1, tray 2, feeder, automatic
inline constexpr DWORD kBins = 0x10000 | 0x20000;              // bins 1 and 0
inline constexpr DWORD kFinisherBins = 0x40000 | 0x80000;      // bins 17 and 18
inline constexpr DWORD kFinishing = 0x5F000000;

struct TestModel {
  GLOBAL_PAPER_TABLE papers{};
  MODEL_DESCRIPTION description{};
  MODEL_DEFAULTS defaults{};
  LIMIT_RECORD limits[kLimitRecordCount]{};
  DWORD paperCapabilities[kPaperTableCapacity]{};
  MEDIA_RECORD media[kMediaRecordCapacity]{};
  size_t mediaCount = 0;
  SHORT stamp[4] = {3, 2, 4, 1};

  DevmodeModel View() {
    DevmodeModel view;
    view.description = &description;
    view.defaults = &defaults;
    view.limits = limits;
    view.paperCapabilities = paperCapabilities;
    view.media = media;
    view.mediaCount = mediaCount;
    view.papers = &papers;
    view.dataVersion = stamp;
    return view;
  }
};

inline void SetPaper(TestModel& m, INT index, SHORT code, SHORT widthDots, SHORT lengthDots, SHORT widthMm,
                     SHORT lengthMm, DWORD capabilities) {
  PAPER_RECORD& paper = m.papers.Papers[index];
  paper.wPaperCode = code;
  paper.wWidthDots = widthDots;
  paper.wLengthDots = lengthDots;
  paper.wWidthMm = widthMm;
  paper.wLengthMm = lengthMm;
  m.paperCapabilities[index] = capabilities;
}

inline void SetLimits(LIMIT_RECORD& limits, SHORT maxWidth, SHORT maxLength, SHORT minWidth, SHORT minLength) {
  limits.wMaxWidth = maxWidth;
  limits.wMaxLength = maxLength;
  limits.wMinWidth = minWidth;
  limits.wMinLength = minLength;
}

// The test model "VD Test Model": a duplex colour model with resident fonts and font
// substitution, 1200 dpi for DMRES_HIGH and 600 dpi for DMRES_MEDIUM.
inline void MakeTestModel(TestModel& m) {
  std::memset(static_cast<void*>(&m.papers), 0, sizeof(m.papers));
  m.papers.count = kPaperCount;
  // A4 prints on both sides and goes to every bin; A5 is one-sided without finisher bins;
  // A3 needs fit-to-page.
  SetPaper(m, kA4, 9, 2480, 3507, 2100, 2970, kTraysAll | 0x100 | kBins | kFinisherBins | kFinishing);
  SetPaper(m, kA5, 11, 1748, 2480, 1480, 2100, kTraysAll | kBins);
  SetPaper(m, kLetter, 1, 2550, 3300, 2159, 2794, kTraysAll | 0x100 | kBins | kFinisherBins | kFinishing);
  SetPaper(m, kCustom, 256, 2550, 3508, 0, 0, kTraysAll | 0x100 | kBins | kFinisherBins);
  SetPaper(m, kUserDefined, 264, 2550, 3508, 0, 0, kTraysAll | kBins);
  SetPaper(m, kA3, 8, 3508, 4961, 2970, 4200, kTraysAll | 0x200 | kBins);
  SetPaper(m, kFreeSize, 263, 2550, 3508, 0, 0, kTraysAll | 0x100 | kBins);

  MODEL_DESCRIPTION& d = m.description;
  std::memset(static_cast<void*>(&d), 0, sizeof(d));
  const char16_t name[] = u"VD Test Model";
  std::memcpy(d.szModelName, name, sizeof(name));
  d.PrinterInfoFlags = kFlagDuplex | kFlagResidentFont | kFlagFontSubstitution;
  for (INT i = 0; i < kPaperCount; ++i) d.PaperList[i] = i;
  d.wPaperCount = kPaperCount;
  d.iPaperOrder = kA4;
  const INT sources[] = {7, 1, 259, 257};
  for (size_t i = 0; i < std::size(sources); ++i) d.SourceList[i] = sources[i];
  d.wSourceCount = static_cast<SHORT>(std::size(sources));
  d.iSourceOrder = 0;
  d.PaperTypeList[0] = 512;
  d.PaperTypeList[1] = 513;
  d.wPaperTypeCount = 2;
  d.iPaperTypeOrder = 0;
  for (INT i = 0; i < 3; ++i) d.MediaTypeList[i] = i;  // media codes 0, 1, 2
  d.wMediaTypeCount = 3;
  d.iMediaTypeOrder = 0;
  const SHORT quality[kQualityEntries] = {5, 1, 1, 0};  // 1200, 600, 600, 300 dpi
  std::memcpy(d.QualityType, quality, sizeof(quality));

  // Media 0 and 2 allow everything; media 1 (a thick medium) only the front feeder, bin 1.
  m.mediaCount = kMediaCount;
  for (size_t i = 0; i < kMediaCount; ++i) {
    m.media[i].wMediaCode = kMedia[i].code;
    m.media[i].wNameId = kMedia[i].nameId;
    m.media[i].dwCapabilities = kTraysAll | 0x100 | kBins | kFinisherBins | kFinishing;
  }
  m.media[1].dwCapabilities = 0x04 | 0x10000;

  SetLimits(m.limits[kLimitsFreeSizePortrait], 2159, 3556, 900, 1480);
  SetLimits(m.limits[kLimitsFreeSizeLandscape], 3556, 2159, 1480, 900);
  SetLimits(m.limits[kLimitsFinisherPortrait], 2970, 12000, 1000, 1480);
  SetLimits(m.limits[kLimitsFinisherLandscape], 12000, 2970, 1480, 1000);
  SetLimits(m.limits[kLimitsDpiChangePortrait], 2159, 2970, 900, 1480);
  SetLimits(m.limits[kLimitsDpiChangeLandscape], 2970, 2159, 1480, 900);

  // The reader's built-in defaults, with the default paper filled as the reader fills it.
  MODEL_DEFAULTS& u = m.defaults;
  std::memset(static_cast<void*>(&u), 0, sizeof(u));
  std::memcpy(u.szModelName, name, sizeof(name));
  u.dwFitPaperSize = 9;
  u.wFitPaperWidth = 2100;
  u.wFitPaperLength = 2970;
  u.wDriverSetting_Pinfof = 1;
  u.wOrientation = 1;
  u.wLongEdge = 1;
  u.wCopies = 1;
  u.dwJobTypeOption = 1;
  u.wAutoTray = 1;
  u.wSizeCheck = 1;
  u.dwPageBorder = 1;
  u.dwSignature = -1;
  u.dwRegistMarks = 1;
  u.dwRegistColor = 0xC0C0C0;
  u.dwOverlap = 1;
  u.dwOverlapWidth = 100;
  u.dwCstmX = 2;
  u.dwCstmY = 2;
  u.dwDirectionPort = 1;
  u.dwDirectionAuto = 1;
  u.wScale = 100;
  u.wDuplex = 1;
  u.wBlackFinish = 1;
  u.wPrintQuality = 1;
  u.wImageThinOut = -3;
  u.wDizaling = 1;
  u.wBanding = 1;
  u.wHbrMode = 1;
  u.wPrDensity = -3;
  u.wScaleField = 1;
  u.wDriverExpand = 100;
  u.wColorFlags = 1;
  u.wOUTorBIT = 1;
  u.wMonoTone1 = 128;
  u.wMonoTone2 = 128;
  u.wDuplexUnit = 1;  // the duplex unit is installed
}

}  // namespace vdcore::testmodel
