// The job settings the filter derives from a raster page header and the job's choices.
#include "host/cups/raster_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/cups/ppd_writer.h"

namespace vdrx::cups {
namespace {

// A small colour model with an optional duplex unit, two optional trays and A4/Letter/A3.
PpdModel SmallModel() {
  // With no custom size, any page off the listed papers is refused. The first number of each paper
  // is the dmPaperSize the tests expect.
  PpdModel model;
  model.name = "Test Model";
  // An optional duplex unit makes DM_DUPLEX follow OptionDuplex, or else bit 0x08 of the default
  // options.
  model.duplex = model.duplexIsOption = true;
  model.optionalTrays = 2;
  model.papers = {{9, "A4", "A4", 595.28, 841.89, 11.76, 12, 583.5, 829.9},
                  {1, "Letter", "Letter", 612, 792, 12, 12, 600, 780},
                  {8, "A3", "A3", 841.89, 1190.55, 12, 12, 829.9, 1178}};
  model.defaultPaper = "A4";
  model.sources = {{7, "Auto", "Auto Select", 0}, {1, "Tray1", "Tray 1", 0}, {259, "Tray2", "Tray 2", 1}};
  model.defaultSource = "Auto";
  model.media = {{1, "Plain", "Plain Paper", 0}, {2, "Thick", "Thick Paper", 0}};
  model.defaultMedia = "Plain";
  model.resolutions = {300, 600};
  model.defaultResolution = 600;
  return model;
}

// Zeroing leaves Duplex, Tumble, cupsPageSize and ImagingBoundingBox at 0, so custom matching
// falls back to PageSize. The 300 dpi, 8-bit chunked settings pass every layout check. The copy
// leaves the last byte zero so the name stays terminated.
cups_page_header2_t Header(unsigned width, unsigned length, cups_cspace_t space = CUPS_CSPACE_RGB,
                           const char* name = "") {
  cups_page_header2_t header;
  std::memset(&header, 0, sizeof header);
  header.PageSize[0] = width, header.PageSize[1] = length;
  header.HWResolution[0] = header.HWResolution[1] = 300;
  header.cupsColorSpace = space;
  header.cupsBitsPerColor = 8;
  header.cupsColorOrder = CUPS_ORDER_CHUNKED;
  std::strncpy(header.cupsPageSizeName, name, sizeof header.cupsPageSizeName - 1);
  return header;
}

// An A3 model with a finisher (3-hole punch), paper types and custom sizes from 100 x 148 mm to
// 297 x 900 mm.
PpdModel FinisherModel() {
  PpdModel model = SmallModel();
  model.name = "Finisher Model";
  model.finisher = true;
  // Gives widths from 283.46 to 841.89 points and lengths from 419.53 to 2551.18, matching the
  // ParamCustomPageSize lines expected below.
  model.customSize = PpdCustomSize{283.46, 841.89, 419.53, 2551.18};
  model.sources.push_back({512, "TypePlain", "Any Tray with Plain Paper", 0});
  model.sources.push_back({519, "TypeRecycled", "Any Tray with Recycled Paper", 0});
  // The first number of each bin is the wOutputBin value the tests expect. For example,
  // FinisherTray1 gives 17.
  model.outputBins = {{0, "FaceDown", "Face Down", 0, false, false},
                      {1, "FaceUp", "Face Up", 0, false, true},
                      {17, "FinisherTray1", "Finisher Tray 1", 0, true, false},
                      {18, "FinisherTray2", "Finisher Tray 2", 0, true, false}};
  // The first number is the dwFinishing value. For example, StaplePunchLeft gives 0x100001.
  model.finishing = {{0, "None", "Off", 0, false, false, 0},
                     {1, "Staple", "Staple", 0, true, false, 0x2},
                     {0x100001, "StaplePunchLeft", "Staple and Punch 3 Holes, Left Edge", 0, true, false, 0x2},
                     {0x100000, "PunchLeft", "Punch 3 Holes, Left Edge", 0, true, false, 0x3},
                     {0x200000, "PunchTop", "Punch 3 Holes, Top Edge", 0, true, false, 0x1}};
  return model;
}

// PageSize gets the size rounded to whole points, while cupsPageSize keeps the exact float. For
// example, 425.197 gives PageSize 425, but custom matching uses 425.197.
cups_page_header2_t CustomHeader(float width, float length) {
  cups_page_header2_t header = Header(static_cast<unsigned>(width + 0.5f), static_cast<unsigned>(length + 0.5f));
  header.cupsPageSize[0] = width, header.cupsPageSize[1] = length;
  return header;
}

// The last field of that name wins. An absent field gives an empty string, so any expected value
// then fails to match.
std::string FieldValue(const JobSettings& settings, const std::string& name) {
  std::string value;
  for (const auto& [field, v] : settings.fields) {
    if (field == name) value = v;
  }
  return value;
}

// "A3 by name" has 842 x 1191, within tolerance of A3's 841.89 x 1190.55. "A4 turned" matches only
// in the swapped pass, so its orientation is 2. Grey and black rasters give dmColor 1.
TEST(RasterSettings, PageHeaderBecomesPaperOrientationColourAndResolution) {
  struct Case {
    const char* name;
    cups_page_header2_t header;
    const char* paper;
    const char* orientation;
    const char* color;
  };
  const Case cases[] = {
      {"A4 by size", Header(595, 842), "9", "1", "2"},
      {"Letter by size", Header(612, 792), "1", "1", "2"},
      {"A3 by name", Header(842, 1191, CUPS_CSPACE_RGB, "A3"), "8", "1", "2"},
      {"A4 turned is landscape", Header(842, 595), "9", "2", "2"},
      {"grey raster prints mono", Header(595, 842, CUPS_CSPACE_W), "9", "1", "1"},
      {"black raster prints mono", Header(612, 792, CUPS_CSPACE_K), "1", "1", "1"},
      {"sRGB prints colour", Header(612, 792, CUPS_CSPACE_SRGB), "1", "1", "2"},
  };
  const PpdModel model = SmallModel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::optional<JobSettings> settings = SettingsForPage(c.header, model, {}, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(FieldValue(*settings, "dmPaperSize"), c.paper);
    EXPECT_EQ(FieldValue(*settings, "dmOrientation"), c.orientation);
    EXPECT_EQ(FieldValue(*settings, "dmColor"), c.color);
    EXPECT_EQ(FieldValue(*settings, "wColorPrint"), std::string(c.color) == "2" ? "1" : "0");
    // The resolution comes from the header's 300 dpi, not the model's default of 600.
    EXPECT_EQ(settings->resolution, 300);
  }
}

// Trace: OptionDuplex True sets 0x08 on the kept 0x02, giving wOptions 10. DM_DUPLEX 0x1000 is
// added to 0x8F03, giving 0x9F03. Tray2 maps to source 259, Thick gives 34, and Tumble gives
// dmDuplex 3.
TEST(RasterSettings, DuplexAndJobChoices) {
  cups_page_header2_t header = Header(595, 842);
  header.Duplex = CUPS_TRUE;
  header.Tumble = CUPS_TRUE;
  JobChoices choices;
  choices.marked = {
      {"InputSlot", "Tray2"}, {"MediaType", "Thick"}, {"OptionDuplex", "True"}, {"OptionTrays", "Trays2"}};
  choices.copies = 3;
  choices.collate = true;
  choices.defaultOptions = 0x02;  // hard disk, kept
  choices.defaultFields = 0x8F03;
  std::string error;
  std::optional<JobSettings> settings = SettingsForPage(header, SmallModel(), choices, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(FieldValue(*settings, "dmDuplex"), "3");
  EXPECT_EQ(FieldValue(*settings, "dmDefaultSource"), "259");
  EXPECT_EQ(FieldValue(*settings, "wMediaType"), "34");
  EXPECT_EQ(FieldValue(*settings, "wOptions"), "10");
  EXPECT_EQ(FieldValue(*settings, "dmFields"), std::to_string(0x9F03));
  EXPECT_EQ(FieldValue(*settings, "wTrayOption"), "2");
  EXPECT_EQ(FieldValue(*settings, "dmCopies"), "3");
  EXPECT_EQ(FieldValue(*settings, "dmCollate"), "1");

  // With the unit off, 0x08 is cleared (wOptions 2) and so is DM_DUPLEX, giving dmFields 0x8F03.
  // The page still asks for duplex, so dmDuplex is 2 without tumble.
  header.Tumble = CUPS_FALSE;
  choices.marked["OptionDuplex"] = "False";
  settings = SettingsForPage(header, SmallModel(), choices, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(FieldValue(*settings, "dmDuplex"), "2");
  EXPECT_EQ(FieldValue(*settings, "wOptions"), "2");
  EXPECT_EQ(FieldValue(*settings, "dmFields"), std::to_string(0x8F03));
}

// Each case fails at a different check, and every failure must set an error message. For example,
// 500 x 500 matches no paper and SmallModel has no custom range.
TEST(RasterSettings, RefusesWhatThePrinterCannotTake) {
  struct Case {
    const char* name;
    cups_page_header2_t header;
    std::map<std::string, std::string> marked;
  };
  cups_page_header2_t sixteenBits = Header(595, 842);
  sixteenBits.cupsBitsPerColor = 16;
  cups_page_header2_t cmyk = Header(595, 842, CUPS_CSPACE_CMYK);
  cups_page_header2_t unevenResolution = Header(595, 842);
  unevenResolution.HWResolution[1] = 600;
  const Case cases[] = {
      {"paper of no listed size", Header(500, 500), {}},
      {"16-bit samples", sixteenBits, {}},
      {"CMYK raster", cmyk, {}},
      {"uneven resolution", unevenResolution, {}},
      {"unknown source", Header(595, 842), {{"InputSlot", "Tray9"}}},
      {"unknown media", Header(595, 842), {{"MediaType", "Cardboard"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobChoices choices;
    choices.marked = c.marked;
    std::string error;
    EXPECT_FALSE(SettingsForPage(c.header, SmallModel(), choices, error));
    EXPECT_FALSE(error.empty());
  }
}

// 425.197 x 566.929 pt gives 1500 x 2000, and dmFields becomes 0x8F03 | 0x0C. DM_DUPLEX stays
// clear because the default options lack the duplex unit. The smallest size gives 283.46 → 1000
// and 419.53 → 1480. 595 x 842 also fits the custom range, but the listed-paper search runs first.
TEST(RasterSettings, CustomSizesPaperTypesBinsAndFinishingReachTheDevmode) {
  struct Case {
    const char* name;
    cups_page_header2_t header;
    std::map<std::string, std::string> marked;
    std::map<std::string, std::string> fields;  // field -> value the settings must carry
  };
  const Case cases[] = {
      {"custom 150 x 200 mm",
       CustomHeader(425.197f, 566.929f),
       {},
       {{"dmPaperSize", "256"},
        {"dmPaperWidth", "1500"},
        {"dmPaperLength", "2000"},
        {"dmOrientation", "1"},
        {"dmFields", std::to_string(0x8F03 | 0x0C)}}},
      {"custom size wider than the widest is a turned page",
       CustomHeader(1000, 500),
       {},
       {{"dmPaperSize", "256"}, {"dmPaperWidth", "1764"}, {"dmPaperLength", "3528"}, {"dmOrientation", "2"}}},
      {"custom size wider than long but within the widths stays upright",
       CustomHeader(566.929f, 425.197f),
       {},
       {{"dmPaperWidth", "2000"}, {"dmPaperLength", "1500"}, {"dmOrientation", "1"}}},
      {"smallest custom size",
       CustomHeader(283.46f, 419.53f),
       {},
       {{"dmPaperWidth", "1000"}, {"dmPaperLength", "1480"}}},
      {"a listed size stays that paper", Header(595, 842), {}, {{"dmPaperSize", "9"}}},
      {"paper type plain", Header(595, 842), {{"InputSlot", "TypePlain"}}, {{"dmDefaultSource", "512"}}},
      {"paper type recycled", Header(595, 842), {{"InputSlot", "TypeRecycled"}}, {{"dmDefaultSource", "519"}}},
      {"finisher tray", Header(595, 842), {{"OutputBin", "FinisherTray1"}}, {{"wOutputBin", "17"}}},
      {"face up", Header(595, 842), {{"OutputBin", "FaceUp"}}, {{"wOutputBin", "1"}}},
      {"staple", Header(595, 842), {{"Finishing", "Staple"}}, {{"dwFinishing", "1"}}},
      {"staple and punch",
       Header(595, 842),
       {{"Finishing", "StaplePunchLeft"}},
       {{"dwFinishing", std::to_string(0x100001)}}},
      {"punch top", Header(595, 842), {{"Finishing", "PunchTop"}}, {{"dwFinishing", std::to_string(0x200000)}}},
      {"no finishing", Header(595, 842), {{"Finishing", "None"}}, {{"dwFinishing", "0"}}},
  };
  const PpdModel model = FinisherModel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobChoices choices;
    choices.marked = c.marked;
    choices.defaultFields = 0x8F03;
    std::string error;
    std::optional<JobSettings> settings = SettingsForPage(c.header, model, choices, error);
    ASSERT_TRUE(settings) << error;
    for (const auto& [field, value] : c.fields) EXPECT_EQ(FieldValue(*settings, field), value) << field;
  }
}

// 250 x 500 fits neither way, because 250 is below both minimums less tolerance. A length of 2700
// exceeds 2551.18 + 2.5 either way round. SmallModel leaves its finishing list empty, and its
// Staple choice must be refused.
TEST(RasterSettings, RefusesCustomSizesAndChoicesTheModelLacks) {
  struct Case {
    const char* name;
    PpdModel model;
    cups_page_header2_t header;
    std::map<std::string, std::string> marked;
  };
  const Case cases[] = {
      {"narrower than the smallest custom size", FinisherModel(), CustomHeader(250, 500), {}},
      {"longer than the longest custom size", FinisherModel(), CustomHeader(500, 2700), {}},
      {"custom size on a model without any", SmallModel(), CustomHeader(425.197f, 566.929f), {}},
      {"unknown paper type", FinisherModel(), Header(595, 842), {{"InputSlot", "TypeCardboard"}}},
      {"finishing on a model without a finisher", SmallModel(), Header(595, 842), {{"Finishing", "Staple"}}},
      {"unknown output bin", FinisherModel(), Header(595, 842), {{"OutputBin", "Roof"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobChoices choices;
    choices.marked = c.marked;
    std::string error;
    EXPECT_FALSE(SettingsForPage(c.header, c.model, choices, error));
    EXPECT_FALSE(error.empty());
  }
}

// Each expected line must be followed by a newline, so a longer line that merely starts the same
// does not count.
TEST(PpdWriter, CustomSizesPaperTypesBinsAndFinishing) {
  const std::string ppd = WritePpd(FinisherModel());
  for (const char* line : {
           "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice\"",
           "*ParamCustomPageSize Width: 1 points 283.46 841.89",
           "*ParamCustomPageSize Height: 2 points 419.53 2551.18",
           "*MaxMediaWidth: \"841.89\"",
           "*HWMargins: 11.76 12.00 11.78 11.99",
           "*InputSlot TypeRecycled/Any Tray with Recycled Paper: \"<</MediaPosition 4>>setpagedevice\"",
           "*Finishing PunchLeft/Punch 3 Holes, Left Edge: \"\"",
           "*UIConstraints: *OptionFinisher False *Finishing Staple",
           "*UIConstraints: *OptionFinisher False *OutputBin FinisherTray1",
           "*UIConstraints: *OptionFinisher True *OutputBin FaceUp",
           "*UIConstraints: *Finishing PunchLeft *Duplex DuplexTumble",
           "*UIConstraints: *Finishing PunchTop *Duplex DuplexNoTumble",
           "*UIConstraints: *Finishing Staple *OutputBin FinisherTray1",
           "*UIConstraints: *Finishing PunchTop *OutputBin FinisherTray2",
           "*UIConstraints: *Finishing PunchLeft *OutputBin FaceDown",
       }) {
    EXPECT_NE(ppd.find(std::string(line) + "\n"), std::string::npos) << line;
  }
  // These pairs must not be constrained, so that combination stays selectable in the PPD.
  for (const char* allowed : {"*OptionFinisher False *Finishing None", "*Finishing PunchLeft *OutputBin FinisherTray1",
                              "*Finishing PunchLeft *OutputBin FinisherTray2",
                              "*Finishing Staple *OutputBin FinisherTray2", "*Finishing None *OutputBin"}) {
    EXPECT_EQ(ppd.find(allowed), std::string::npos) << allowed;
  }
  // Without custom sizes, bins or a finisher, none of it is offered.
  const std::string plain = WritePpd(SmallModel());
  // With no custom range, no bins and no finishing, the writer offers none of these keywords.
  for (const char* keyword : {"*CustomPageSize", "*OutputBin", "*Finishing"}) {
    EXPECT_EQ(plain.find(keyword), std::string::npos) << keyword;
  }
}

// Each installable option must rule out the choices that need it. For example, OptionDuplex False
// excludes both duplex modes, and OptionTrays None excludes Tray2.
TEST(PpdWriter, InstallableOptionsRuleOutTheirChoices) {
  const std::string ppd = WritePpd(SmallModel());
  for (const char* line : {
           "*cupsFilter2: \"application/vnd.cups-raster application/vnd.vdrx-rastix 0 rastertovdrx\"",
           "*UIConstraints: *OptionDuplex False *Duplex DuplexNoTumble",
           "*UIConstraints: *Duplex DuplexTumble *OptionDuplex False",
           "*UIConstraints: *OptionTrays None *InputSlot Tray2",
           "*ImageableArea A4/A4: \"11.76 12.00 583.50 829.90\"",
           "*Resolution 300dpi/300 dpi: \"<</HWResolution[300 300]>>setpagedevice\"",
           "*DefaultResolution: 600dpi",
           "*Collate True/On: \"<</Collate true>>setpagedevice\"",
       }) {
    EXPECT_NE(ppd.find(std::string(line) + "\n"), std::string::npos) << line;
  }
  // A model without optional trays has no constraint on its sources.
  PpdModel fixed = SmallModel();
  fixed.optionalTrays = 0;
  // With no optional trays, the OptionTrays keyword is absent altogether.
  EXPECT_EQ(WritePpd(fixed).find("*OptionTrays"), std::string::npos);
  // The file name is the model name lowercased, with spaces turned to hyphens and a "vdrx-" prefix
  // added.
  EXPECT_EQ(PpdFileName("VD Rastix C2300"), "vdrx-vd-rastix-c2300.ppd");
}

}  // namespace
}  // namespace vdrx::cups
