// The job settings the filter derives from a raster page header and the job's choices.
#include "host/cups/raster_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/cups/ppd_writer.h"

namespace vdrx::cups {
namespace {

// A small colour model with an optional duplex unit, two optional trays and A4/Letter/A3.
PpdModel SmallModel() {
  PpdModel model;
  model.name = "Test Model";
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

std::string FieldValue(const JobSettings& settings, const std::string& name) {
  std::string value;
  for (const auto& [field, v] : settings.fields) {
    if (field == name) value = v;
  }
  return value;
}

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
    EXPECT_EQ(settings->resolution, 300);
  }
}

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

  header.Tumble = CUPS_FALSE;
  choices.marked["OptionDuplex"] = "False";
  settings = SettingsForPage(header, SmallModel(), choices, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(FieldValue(*settings, "dmDuplex"), "2");
  EXPECT_EQ(FieldValue(*settings, "wOptions"), "2");
  EXPECT_EQ(FieldValue(*settings, "dmFields"), std::to_string(0x8F03));
}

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
       }) {
    EXPECT_NE(ppd.find(std::string(line) + "\n"), std::string::npos) << line;
  }
  // A model without optional trays has no constraint on its sources.
  PpdModel fixed = SmallModel();
  fixed.optionalTrays = 0;
  EXPECT_EQ(WritePpd(fixed).find("*OptionTrays"), std::string::npos);
  EXPECT_EQ(PpdFileName("VD Rastix C2300"), "vdrx-vd-rastix-c2300.ppd");
}

}  // namespace
}  // namespace vdrx::cups
