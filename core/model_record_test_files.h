// Test helper: a small driver's data files in the system folder (where the index file is looked
// for when no library module is set): an index naming two models, a paper table of three
// papers, the user file, and each model's DefaultFile and CustomFile with their "Ver" stamps.
#pragma once

#include <string>

#include "core/datafile_test_files.h"

namespace vdcore::testfiles {

inline constexpr const char16_t* kModel = u"VD Rastix T100";
inline constexpr const char16_t* kSecondModel = u"VD Rastix T200";
inline constexpr const char16_t* kGlobalCacheFile = u"C:\\WINDOWS\\system32\\G.cah";
inline constexpr const char16_t* kModelCacheFile = u"C:\\WINDOWS\\system32\\D.cah";
inline constexpr const char16_t* kSecondModelCacheFile = u"C:\\WINDOWS\\system32\\D2.cah";

// The CustomFile of the first model: its "Ver" and whatever else a test puts there.
inline void WriteCustomFile(int version, const std::string& text = "") {
  Write(u"C:\\WINDOWS\\system32\\C.INI", "[VERSION]\nVer=" + std::to_string(version) + "\n" + text);
}

// Stamp of the first model: 3, 2, 4 and the CustomFile's version (1 unless rewritten).
inline void WriteModelFiles(const std::string& customText = "") {
  Write(u"C:\\WINDOWS\\system32\\VDRX.DAT",
        "[Common]\nInitDataFile1=G.DAT\nInitDataFile2=P.INI\nInitDataFile3=U.INI\n"
        "[VD Rastix T100]\nDefaultFile=D.INI\nCustomFile=C.INI\n"
        "[VD Rastix T200]\nDefaultFile=D2.INI\nCustomFile=C2.INI\n");
  Write(u"C:\\WINDOWS\\system32\\P.INI",
        "[VERSION]\nVer=3\n[AllPaper]\n"
        "AllPaper1=1, \"Letter\", 0, 0, 2550, 3300\n"
        "AllPaper2=9, \"A4\", 0, 0, 2480, 3507\n"
        "AllPaper3=11, \"A5\", 0, 0, 1748, 2480\n");
  Write(u"C:\\WINDOWS\\system32\\U.INI", "[VERSION]\nVer=2\n");
  Write(u"C:\\WINDOWS\\system32\\D.INI",
        "[VERSION]\nVer=4\n"
        "[PRINTERINFO]\nJapan=No\nPaperSize_mm=0,1,2\nPaperOrder_mm=1\nPaperSize_inch=0,1,2\nPaperOrder_inch=1\n"
        "Source=0,7,1\nPaperType=0,5\nMediaType=0,1,2\n"
        "[PaperSourceType]\n2=TRAY.1_________ + STK.U_ + FIN.__ + EJS__L____\n"
        "[AllMediatype]\n3=TRAY.1_________ + STK.U_ + FIN.__ + EJS__L____\n"
        "[USERFREESIZE]\nUDFreeSize_Portrait=2000, 3000, 2362, 3543, 900, 1400, 1063, 1654\n");
  WriteCustomFile(1, customText);
  Write(u"C:\\WINDOWS\\system32\\D2.INI", "[VERSION]\nVer=9\n[COPIES]\nUDCopies=2\n");
  Write(u"C:\\WINDOWS\\system32\\C2.INI", "[VERSION]\nVer=5\n");
}

}  // namespace vdcore::testfiles
