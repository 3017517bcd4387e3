// The PJL wrapper against golden text written out here: job headers of every job type, the
// accounting cases, page setups, the source and media mapping, and hostile strings.
#include "render/pjl_job.h"

#include <gtest/gtest.h>

#include <string>

#include "render/pjl_media.h"

namespace vdrender {
namespace {

// Holds the same bytes as the sequence in pjl_job.cpp, so the expected strings are built exactly
// like the output.
const std::string kUel = "\x1B%-12345X";

// None of these cases sets accounting or job information, so each header ends after RDYMSG.
TEST(PjlJobHeader, JobTypes) {
  struct Case {
    const char* name;
    PjlJobData job;
    std::string expected;
  };
  PjlJobData normal;
  PjlJobData proof;
  // A proof job with a name: "Report" replaces the default "WindowsNT".
  proof.jobType = PJL_JOB_PROOF;
  proof.password = 1234;
  proof.secureJobName = "Report";
  PjlJobData secure;
  // A secure job without secureJobName sends an empty JOB NAME rather than the default one.
  secure.jobType = PJL_JOB_SECURE;
  secure.password = 7;
  secure.permanent = true;
  PjlJobData spool;
  spool.spoolOnPrinterDisk = true;
  // Starts from the secure job and also asks for spooling. The expected text has no ZAVSPOOL line,
  // since the secure branch comes first.
  PjlJobData secureSpool = secure;
  secureSpool.spoolOnPrinterDisk = true;
  secureSpool.permanent = false;
  secureSpool.secureJobName = "Pay";
  const Case cases[] = {
      {"normal job", normal, kUel + "@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n"},
      {"proof job", proof,
       kUel + "@PJL\r\n@PJL ZAVPROOF PASSWORD=1234 PERMANENT=ONCE\n@PJL JOB NAME = \"Report\"\n"
              "@PJL RDYMSG DISPLAY = \"\"\n"},
      {"secure job, short password, kept", secure,
       kUel + "@PJL\r\n@PJL ZAVSECURE PASSWORD=0007 PERMANENT=ON\n@PJL JOB NAME = \"\"\n"
              "@PJL RDYMSG DISPLAY = \"\"\n"},
      {"spool mode", spool,
       kUel + "@PJL\r\n@PJL ZAVSPOOL MODE=ALL\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n"},
      {"secure job wins over spool mode", secureSpool,
       kUel + "@PJL\r\n@PJL ZAVSECURE PASSWORD=0007 PERMANENT=ONCE\n@PJL JOB NAME = \"Pay\"\n"
              "@PJL RDYMSG DISPLAY = \"\"\n"},
  };
  // Each mismatch is reported with its case name.
  for (const Case& c : cases) EXPECT_EQ(PjlJobHeader(c.job), c.expected) << c.name;
}

// Covers the combinations of account id, user id, user name and job name that select the
// accounting line. Only the account id appears unquoted.
TEST(PjlJobHeader, AccountingLines) {
  struct Case {
    const char* name;
    const char* account;
    const char* userId;
    const char* userName;
    const char* jobName;
    std::string line;
  };
  const Case cases[] = {
      {"everything", "A1", "U1", "N1", "J1", "@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=A1 USERID=\"U1\" JOBNAME=\"J1\"\n"},
      {"user name stands in for a missing user id", "A1", nullptr, "N1", "J1",
       "@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=A1 USERID=\"N1\" JOBNAME=\"J1\"\n"},
      {"no account", nullptr, "U1", nullptr, "J1", "@PJL ZAVJOBACCOUNTJOB USERID=\"U1\" JOBNAME=\"J1\"\n"},
      {"account and job name", "A1", nullptr, nullptr, "J1", "@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=A1 JOBNAME=\"J1\"\n"},
      {"job name alone", nullptr, nullptr, nullptr, "J1", ""},
      {"user id without job name", "A1", "U1", "N1", nullptr, "@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=A1 USERID=\"U1\"\n"},
      {"user id alone", nullptr, "U1", nullptr, nullptr, "@PJL ZAVJOBACCOUNTJOB USERID=\"U1\"\n"},
      {"user name alone", nullptr, nullptr, "N1", nullptr, "@PJL ZAVJOBACCOUNTJOB USERID=\"N1\" JOBNAME=\"\"\n"},
      {"account alone", "A1", nullptr, nullptr, nullptr, "@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=A1\n"},
      {"nothing", nullptr, nullptr, nullptr, nullptr, ""},
  };
  // Every case is a normal job without job information, so the header up to RDYMSG is fixed and
  // only the accounting line varies.
  const std::string start = kUel + "@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n";
  for (const Case& c : cases) {
    PjlJobData job;
    job.accountId = c.account;
    job.accountUserId = c.userId;
    job.accountUserName = c.userName;
    job.accountJobName = c.jobName;
    EXPECT_EQ(PjlJobHeader(job), start + c.line) << c.name;
  }
}

// The fields are set out of order and the user and computer names stay null, so the expectation
// shows both the enum order and the skipping of absent fields.
TEST(PjlJobHeader, JobInformationLinesInTheirOrder) {
  PjlJobData job;
  job.jobInfo[JOBINFO_PORT_NAME] = "FILE:";
  job.jobInfo[JOBINFO_DOCUMENT_NAME] = "Letter.doc";
  job.jobInfo[JOBINFO_RECEPTION_TIME] = "2026/01/04 09:00";
  const std::string expected = kUel +
                               "@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n"
                               "@PJL ZAVAUXJOBINFO DATA=\"DocumentName=Letter.doc\"\n"
                               "@PJL ZAVAUXJOBINFO DATA=\"ReceptionTime=2026/01/04 09:00\"\n"
                               "@PJL ZAVAUXJOBINFO DATA=\"PortName=FILE:\"\n";
  EXPECT_EQ(PjlJobHeader(job), expected);
}

// Strings from outside cannot end a line or a quoted value, nor start an escape sequence.
TEST(PjlJobHeader, HostileStringsAreDefused) {
  PjlJobData job;
  job.jobType = PJL_JOB_SECURE;
  job.password = 1;
  // The quote, carriage return, line feed and 0x7F become spaces. The escape byte becomes a space
  // too, so the embedded opening sequence cannot take effect.
  job.secureJobName = "a\"b\rc\nd\x1B%-12345X@PJL\x7F";
  // The account id is unquoted, so an unreplaced newline would start a new command. After
  // replacement, "@PJL RESET" stays text on the accounting line.
  job.accountId = "A\n@PJL RESET";
  // The tab is below 0x20 and the quote is replaced too, which gives two spaces between x and y.
  job.jobInfo[JOBINFO_USER_NAME] = "x\"\ty";
  const std::string expected = kUel +
                               "@PJL\r\n@PJL ZAVSECURE PASSWORD=0001 PERMANENT=ONCE\n"
                               "@PJL JOB NAME = \"a b c d %-12345X@PJL \"\n@PJL RDYMSG DISPLAY = \"\"\n"
                               "@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=A @PJL RESET\n"
                               "@PJL ZAVAUXJOBINFO DATA=\"UserName=x  y\"\n";
  EXPECT_EQ(PjlJobHeader(job), expected);
}

// The trailer bytes are fixed, with the opening sequence at both ends.
TEST(PjlJobTrailer, Bytes) { EXPECT_EQ(PjlJobTrailer(), kUel + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + kUel); }

// A4 from the front tray with plain paper on an A4 page 4,960 pixels wide.
PjlPageSetupData PlainSetup() {
  PjlPageSetupData setup;
  // Source 1 with media byte 0 maps to no type and no weight (see the mapping table), so no media
  // lines appear.
  setup.media = MapSourceAndMedia(1, 0, false, false);
  setup.paperSize = 9;
  // 4,960 pixels at one bit each is 620 bytes per line. With the default 256 block lines, the
  // block size line reads 158740.
  setup.rasterLineBytes = 620;
  return setup;
}

TEST(PjlPageSetup, Golden) {
  struct Case {
    const char* name;
    PjlPageSetupData setup;
    bool firstOfJob;
    std::string expected;
  };
  PjlPageSetupData normal = PlainSetup();
  PjlPageSetupData proof = PlainSetup();
  // Three proof copies become QTY=2 and COPIES=1.
  proof.jobType = PJL_JOB_PROOF;
  proof.copies = 3;
  // Turns on every switch, and its case passes firstOfJob false. That adds the reset prefix, and
  // the option command appends 16 raw bytes after the language switch.
  PjlPageSetupData later = PlainSetup();
  later.paperSizeCheck = true;
  later.autoTraySwitch = true;
  later.copies = 5;
  later.collatedByPrinter = true;
  later.duplexField = true;
  later.duplex = 2;
  later.drumCleaning = true;
  later.fastMono = true;
  later.optionCommand = true;
  PjlPageSetupData custom = PlainSetup();
  // Source 7 has no tray name, so no tray lines are sent. For 263 the dimension lines precede
  // PAPER=CUSTOM.
  custom.media = MapSourceAndMedia(7, 0, false, false);
  custom.paperSize = 263;
  // 2109 and 2975 tenths truncate to 210 and 297 mm, and landscape swaps them.
  custom.paperWidth = 2109;
  custom.paperLength = 2975;
  custom.landscape = true;
  custom.copies = 5;
  custom.duplexField = true;
  // duplexField with duplex 1 sends DUPLEX=OFF. COPIES=5 because the job is normal and not
  // collated by the printer.
  custom.duplex = 1;

  // tail and tray1 are shared by the cases, and end holds the block size 256 * 620 + 20.
  const std::string tail = "@PJL SET RESOLUTION=600\n@PJL SET LPARM:PCL ZAVPRINTMARGIN=INCH1D6\n";
  const std::string tray1 = "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY1\n";
  const std::string end = "@PJL SET RASTIXEFFECTIVEBLOCKSIZE=158740\n@PJL ENTER LANGUAGE=RASTIX\n";
  const Case cases[] = {
      {"first page of a normal job", normal, true,
       "@PJL SET ZAVPAPERSIZECHECK=DISABLE\n@PJL SET ZAVAUTOTRAYSWITCH=OFF\n@PJL SET QTY=1\n@PJL SET COPIES=1\n"
       "@PJL SET ZAVDRUMCLEANINGMODE=OFF\n" +
           tail + tray1 + "@PJL SET PAPER=A4\n" + end},
      {"proof print of 3 copies", proof, true,
       "@PJL SET ZAVPAPERSIZECHECK=DISABLE\n@PJL SET ZAVAUTOTRAYSWITCH=OFF\n@PJL SET QTY=2\n@PJL SET COPIES=1\n"
       "@PJL SET ZAVDRUMCLEANINGMODE=OFF\n" +
           tail + tray1 + "@PJL SET PAPER=A4\n" + end},
      {"later setup: reset, collated, duplex, fast mono, option command", later, false,
       kUel +
           "@PJL\r\n@PJL RESET\n@PJL SET ZAVPAPERSIZECHECK=ENABLE\n@PJL SET ZAVAUTOTRAYSWITCH=ON\n"
           "@PJL SET QTY=5\n@PJL SET COPIES=1\n@PJL SET DUPLEX=ON\n@PJL SET ZAVDRUMCLEANINGMODE=ON\n" +
           tail + tray1 + "@PJL SET PAPER=A4\n@PJL SET ZAVMONOPRINTSPEED=FASTMONO\n" + end +
           std::string("\0\0\0\x10\0\0\0\x03\0\0\0\x04\0\0\0\0", 16)},
      {"landscape custom paper in whole millimetres, automatic source", custom, true,
       "@PJL SET ZAVPAPERSIZECHECK=DISABLE\n@PJL SET ZAVAUTOTRAYSWITCH=OFF\n@PJL SET QTY=1\n@PJL SET COPIES=5\n"
       "@PJL SET DUPLEX=OFF\n@PJL SET ZAVDRUMCLEANINGMODE=OFF\n" +
           tail +
           "@PJL SET ZAVXDIMENSIONMILLIMETER=297\n@PJL SET ZAVYDIMENSIONMILLIMETER=210\n@PJL SET PAPER=CUSTOM\n" + end},
  };
  for (const Case& c : cases) EXPECT_EQ(PjlPageSetup(c.setup, c.firstOfJob), c.expected) << c.name;
}

// Checks only the QTY and COPIES pair of each setup.
TEST(PjlPageSetup, CopiesTable) {
  struct Case {
    uint16_t jobType;
    bool collated;
    uint32_t copies;
    const char* lines;
  };
  // A secure job counts as normal here, so printer collation moves all 99 copies into QTY.
  const Case cases[] = {
      {PJL_JOB_PROOF, false, 3, "@PJL SET QTY=2\n@PJL SET COPIES=1\n"},
      {PJL_JOB_PROOF, false, 1, "@PJL SET QTY=1\n@PJL SET COPIES=1\n"},
      {PJL_JOB_NORMAL, true, 5, "@PJL SET QTY=5\n@PJL SET COPIES=1\n"},
      {PJL_JOB_NORMAL, false, 5, "@PJL SET QTY=1\n@PJL SET COPIES=5\n"},
      {PJL_JOB_SECURE, true, 99, "@PJL SET QTY=99\n@PJL SET COPIES=1\n"},
  };
  for (const Case& c : cases) {
    PjlPageSetupData setup = PlainSetup();
    setup.jobType = c.jobType;
    setup.collatedByPrinter = c.collated;
    setup.copies = c.copies;
    // On failure it reports the copy count and the expected lines.
    EXPECT_NE(PjlPageSetup(setup, true).find(c.lines), std::string::npos) << c.copies << " " << c.lines;
  }
}

// The tray and media lines of the setup, between the margin line and the paper line.
std::string MediaLines(uint32_t source, uint8_t media, bool flag25, uint16_t trayOption, bool manual = false) {
  PjlPageSetupData setup = PlainSetup();
  setup.media = MapSourceAndMedia(source, media, false, flag25);
  setup.trayOption = trayOption;
  setup.multiPurposeFeederIsManual = manual;
  const std::string text = PjlPageSetup(setup, true);
  const std::string from = "INCH1D6\n";
  // The margin line comes just before the tray lines, and the paper line follows the media lines.
  // The slice holds exactly the manual-feed, tray and media lines.
  const size_t start = text.find(from) + from.size();
  return text.substr(start, text.find("@PJL SET PAPER=") - start);
}

// The tray names come from the source code, while PjlMediaTray sets the media tray number: source
// 1 gives tray 2, 259 gives tray 3 and 262 gives tray 7.
TEST(PjlPageSetup, SourceAndMediaLines) {
  struct Case {
    const char* name;
    uint32_t source;
    uint8_t media;
    bool flag25;
    uint16_t trayOption;
    bool manual;
    const char* lines;
  };
  const Case cases[] = {
      {"tray 1, plain", 1, 0, false, 0, false, "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY1\n"},
      {"tray 1, heavy", 1, 5, false, 0, false,
       "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY1\n@PJL SET ZAVMEDIAINTRAY2=HEAVY\n"
       "@PJL SET ZAVMEDIATYPEINTRAY2=PLAIN\n"},
      {"front tray manual, labels", 4, 11, false, 0, true,
       "@PJL SET MANUALFEED=ON\n@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=FRONTTRAY\n"
       "@PJL SET ZAVMEDIAINTRAY1=HEAVY\n@PJL SET ZAVMEDIATYPEINTRAY1=LABELS\n"},
      {"front tray 257 not manual, transparency", 257, 7, false, 0, false,
       "@PJL SET MANUALFEED=OFF\n@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=FRONTTRAY\n"
       "@PJL SET ZAVMEDIATYPEINTRAY1=TRANSPARENCY\n"},
      {"tray 5 glossy", 262, 13, false, 0, false,
       "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY5\n@PJL SET ZAVMEDIATYPEINTRAY7=GLOSSY\n"},
      {"258 has no tray lines but its own media tray", 258, 3, false, 0, false,
       "@PJL SET ZAVMEDIAINTRAY4=MEDIUM\n@PJL SET ZAVMEDIATYPEINTRAY4=PLAIN\n"},
      {"automatic source, weight to trays 1 and 2", 7, 1, false, 0, false,
       "@PJL SET ZAVMEDIAINTRAY1=LIGHT\n@PJL SET ZAVMEDIAINTRAY2=LIGHT\n"},
      {"automatic source, weight to every installed tray", 7, 9, false, 0x103, false,
       "@PJL SET ZAVMEDIAINTRAY1=ULTRAHEAVY\n@PJL SET ZAVMEDIAINTRAY2=ULTRAHEAVY\n"
       "@PJL SET ZAVMEDIAINTRAY3=ULTRAHEAVY\n@PJL SET ZAVMEDIAINTRAY4=ULTRAHEAVY\n"
       "@PJL SET ZAVMEDIAINTRAY5=ULTRAHEAVY\n@PJL SET ZAVMEDIAINTRAY6=ULTRAHEAVY\n"},
      {"named source goes to automatic selection", 516, 2, false, 0, false,
       "@PJL SET ZAVMEDIAINTRAY1=MEDIUMLIGHT\n@PJL SET ZAVMEDIAINTRAY2=MEDIUMLIGHT\n"},
      {"media 15 on a model with flag 25", 259, 15, true, 0, false,
       "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY2\n"
       "@PJL SET ZAVMEDIATYPEINTRAY3=USERTYPE2\n"},
      {"media 14 on a model with flag 25 clears the type", 260, 14, true, 0, false,
       "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY3\n"},
      {"media 14 elsewhere keeps plain", 261, 14, false, 0, false,
       "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY4\n@PJL SET ZAVMEDIATYPEINTRAY6=PLAIN\n"},
      {"extended source on a model with flag 25", 521, 0, true, 0, false, ""},
      {"unknown source", 300, 0, false, 0, false, ""},
  };
  // Each mismatch is reported with its case name.
  for (const Case& c : cases)
    EXPECT_EQ(MediaLines(c.source, c.media, c.flag25, c.trayOption, c.manual), c.lines) << c.name;
}

// For each source and media byte, checks the mapped source, type, weight and display name, where
// null means absent.
TEST(PjlMedia, MappingTable) {
  struct Case {
    uint32_t source;
    uint8_t mediaByte;
    bool highNibble;
    bool flag25;
    uint32_t mapped;
    const char* type;
    const char* weight;
    const char* name;
  };
  const Case cases[] = {
      {1, 0x00, false, false, 1, nullptr, nullptr, nullptr},
      {1, 0x01, false, false, 1, "PLAIN", "LIGHT", "Plain"},
      {1, 0x10, false, false, 1, nullptr, nullptr, nullptr},
      {1, 0x10, true, false, 1, "PLAIN", "LIGHT", "Plain"},
      {7, 0x03, false, false, 7, nullptr, "MEDIUM", "Plain"},
      {512, 0x00, false, false, 7, nullptr, nullptr, "Plain"},
      {518, 0x00, false, false, 7, nullptr, nullptr, "Card Stock"},
      {520, 0x0D, false, false, 7, "GLOSSY", nullptr, "Glossy"},
      {522, 0x00, false, true, 7, nullptr, nullptr, nullptr},
      {522, 0x00, false, false, 522, nullptr, nullptr, nullptr},
      {259, 0x0C, false, false, 259, "LABELS", "ULTRAHEAVY", "Labels"},
      {259, 0x06, false, false, 259, nullptr, nullptr, "Plain"},
      {999, 0x07, false, false, 999, "TRANSPARENCY", nullptr, "Transparency"},
  };
  // Two nulls count as equal, and a null never equals a non-null.
  auto same = [](const char* a, const char* b) {
    return (a == nullptr && b == nullptr) || (a && b && std::string(a) == b);
  };
  for (const Case& c : cases) {
    const MediaSelection m = MapSourceAndMedia(c.source, c.mediaByte, c.highNibble, c.flag25);
    EXPECT_EQ(m.source, c.mapped) << c.source << "/" << int(c.mediaByte);
    EXPECT_TRUE(same(m.type, c.type)) << c.source << "/" << int(c.mediaByte);
    EXPECT_TRUE(same(m.weight, c.weight)) << c.source << "/" << int(c.mediaByte);
    EXPECT_TRUE(same(m.displayName, c.name)) << c.source << "/" << int(c.mediaByte);
  }
}

// Unknown and negative codes fall back to A4, and both 263 and 274 give CUSTOM.
TEST(PjlMedia, PaperNames) {
  struct Case {
    int32_t code;
    const char* name;
  };
  const Case cases[] = {{9, "A4"},
                        {1, "LETTER"},
                        {8, "A3"},
                        {12, "B4"},
                        {263, "CUSTOM"},
                        {264, "ENVELOPECUSTOM"},
                        {269, "TABLOIDEXTRA"},
                        {274, "CUSTOM"},
                        {2, "A4"},
                        {-5, "A4"}};
  // A failed check names its paper code.
  for (const Case& c : cases) EXPECT_STREQ(PjlPaperName(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace vdrender
