// The PJL job header, page setup and trailer (see pjl_job.h).
#include "render/pjl_job.h"

#include "render/number_format.h"
#include "render/rastix_commands.h"

namespace vdrender {

namespace {

// These bytes open the job header and every later page setup, and they stand at both ends of the
// trailer.
constexpr char kUel[] = "\x1B%-12345X";
// Prefixes of the ZAVAUXJOBINFO lines, indexed by JobInfoField. Each fits 16 bytes with its
// terminator.
constexpr char kJobInfoPrefixes[JOBINFO_COUNT][16] = {
    "DocumentName=", "UserName=", "ComputerName=", "ReceptionTime=", "PortName="};

// Formats one integer through FormatText into a 32-byte buffer and keeps as many bytes as
// FormatText reports. Callers pass "%u" for counts.
std::string Decimal(int64_t value, const char* format = "%d") {
  char text[32];
  return std::string(text, FormatText(text, format, {value}));
}

// Any double quote inside the text has become a space, so the quoted value cannot end early.
std::string Quoted(const char* text) { return "\"" + PjlSafeText(text) + "\""; }

// The job-accounting line; empty when nothing of it was received or only a job name.
std::string AccountingLine(const PjlJobData& job) {
  const char* account = job.accountId;
  const char* jobName = job.accountJobName;
  // The user id is preferred, and the user name stands in only when no user id arrived.
  const char* user = job.accountUserId ? job.accountUserId : job.accountUserName;
  // The account id follows '=' without quotes but still goes through PjlSafeText. With no account,
  // the USERID part starts the line instead.
  std::string line = account ? "@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=" + PjlSafeText(account) : "";
  auto userPart = [&](const char* name) {
    return (account ? " USERID=" : "@PJL ZAVJOBACCOUNTJOB USERID=") + Quoted(name);
  };
  // With a job name, a line is written only if a user or an account exists, so a job name alone
  // yields nothing.
  if (jobName) {
    if (user) return line + userPart(user) + " JOBNAME=" + Quoted(jobName) + "\n";
    if (account) return line + " JOBNAME=" + Quoted(jobName) + "\n";
    return "";
  }
  if (job.accountUserId) return line + userPart(job.accountUserId) + "\n";
  // A user name without a user id or job name still gets an empty JOBNAME value.
  if (job.accountUserName) return line + userPart(job.accountUserName) + " JOBNAME=\"\"\n";
  if (account) return line + "\n";
  return "";
}

}  // namespace

// Copies the text, or uses an empty string for null, and replaces each byte below 0x20, 0x7F and
// the double quote with a space. The escape byte is below 0x20. The length never changes.
std::string PjlSafeText(const char* text) {
  std::string safe = text ? text : "";
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"') c = ' ';
  }
  return safe;
}

std::string PjlJobHeader(const PjlJobData& job) {
  std::string out = std::string(kUel) + "@PJL\r\n";
  const char* jobName = "WindowsNT";
  // Proof and secure jobs send the password line and replace the default job name with
  // secureJobName, or an empty name when none arrived. They never get the spool line.
  if (job.jobType == PJL_JOB_PROOF || job.jobType == PJL_JOB_SECURE) {
    char value[64];
    const size_t length = FormatText(value, "%4d PERMANENT=%s", {job.password, job.permanent ? "ON" : "ONCE"});
    out += job.jobType == PJL_JOB_PROOF ? "@PJL ZAVPROOF PASSWORD=" : "@PJL ZAVSECURE PASSWORD=";
    out += std::string(value, length) + "\n";
    jobName = job.secureJobName ? job.secureJobName : "";
  } else if (job.spoolOnPrinterDisk) {
    out += "@PJL ZAVSPOOL MODE=ALL\n";
  }
  out += "@PJL JOB NAME = " + Quoted(jobName) + "\n";
  out += "@PJL RDYMSG DISPLAY = \"\"\n";
  out += AccountingLine(job);
  // Lines follow JobInfoField order, whatever order the fields were filled in, and absent fields
  // are skipped.
  for (int field = 0; field < JOBINFO_COUNT; ++field) {
    if (!job.jobInfo[field]) continue;
    out +=
        "@PJL ZAVAUXJOBINFO DATA=\"" + std::string(kJobInfoPrefixes[field]) + PjlSafeText(job.jobInfo[field]) + "\"\n";
  }
  return out;
}

std::string PjlPageSetup(const PjlPageSetupData& setup, bool firstOfJob) {
  std::string out;
  // Every setup ends by entering Rastix, so a later setup re-sends the opening sequence and a
  // RESET before its PJL lines.
  if (!firstOfJob) out += std::string(kUel) + "@PJL\r\n@PJL RESET\n";
  out += setup.paperSizeCheck ? "@PJL SET ZAVPAPERSIZECHECK=ENABLE\n" : "@PJL SET ZAVPAPERSIZECHECK=DISABLE\n";
  out += setup.autoTraySwitch ? "@PJL SET ZAVAUTOTRAYSWITCH=ON\n" : "@PJL SET ZAVAUTOTRAYSWITCH=OFF\n";

  // A proof job sends QTY as copies minus one, at least 1, so 3 copies give QTY=2. Printer
  // collation puts all copies in QTY. Otherwise QTY=1 and COPIES carries the count.
  uint32_t quantity = 1, copies = setup.copies;
  if (setup.jobType == PJL_JOB_PROOF) {
    quantity = setup.copies > 1 ? setup.copies - 1 : 1;
    copies = 1;
  } else if (setup.collatedByPrinter) {
    quantity = setup.copies;
    copies = 1;
  }
  out += "@PJL SET QTY=" + Decimal(quantity, "%u") + "\n";
  out += "@PJL SET COPIES=" + Decimal(copies, "%u") + "\n";
  // Only duplex value 1 sends OFF. Values 2 and 3 both send ON.
  if (setup.duplexField) out += setup.duplex == 1 ? "@PJL SET DUPLEX=OFF\n" : "@PJL SET DUPLEX=ON\n";
  out += setup.drumCleaning ? "@PJL SET ZAVDRUMCLEANINGMODE=ON\n" : "@PJL SET ZAVDRUMCLEANINGMODE=OFF\n";
  out += "@PJL SET RESOLUTION=600\n";
  out += "@PJL SET LPARM:PCL ZAVPRINTMARGIN=INCH1D6\n";

  const uint32_t source = setup.media.source;
  const char* tray = nullptr;
  switch (source) {
    case 1:
      tray = "TRAY1";
      break;
    case 4:
    case 257:
      tray = "FRONTTRAY";
      break;
    case 259:
      tray = "TRAY2";
      break;
    case 260:
      tray = "TRAY3";
      break;
    case 261:
      tray = "TRAY4";
      break;
    case 262:
      tray = "TRAY5";
      break;
    default:
      break;
  }
  // Sources with no tray name, such as 7 or 258, send no tray lines.
  if (tray) {
    if (source == 4 || source == 257) {
      out += setup.multiPurposeFeederIsManual ? "@PJL SET MANUALFEED=ON\n" : "@PJL SET MANUALFEED=OFF\n";
    }
    out += "@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n";
    out += "@PJL SET ZAVPAPERFEED=" + std::string(tray) + "\n";
  }

  const int mediaTray = PjlMediaTray(source);
  if (setup.media.weight) {
    auto weightLine = [&](int n) { out += "@PJL SET ZAVMEDIAINTRAY" + Decimal(n) + "=" + setup.media.weight + "\n"; };
    if (mediaTray != 0) {
      weightLine(mediaTray);
    } else {
      // Trays 1 and 2 always get the weight, tray 3 if any optional tray exists, tray 4 on bit
      // 0x100, and tray n from 5 to 7 when more than n-4 optional trays exist. With 0x103 that
      // means trays 1 to 6.
      const int optionalTrays = setup.trayOption & 0x0F;
      weightLine(1);
      weightLine(2);
      if (optionalTrays > 0) weightLine(3);
      if (setup.trayOption & 0x100) weightLine(4);
      for (int n = 5; n <= 7; ++n) {
        if (optionalTrays > n - 4) weightLine(n);
      }
    }
  }
  // A media type line is sent only when the source maps to one media tray.
  if (setup.media.type && mediaTray != 0) {
    out += "@PJL SET ZAVMEDIATYPEINTRAY" + Decimal(mediaTray) + "=" + setup.media.type + "\n";
  }

  if (IsUserPaperSize(setup.paperSize)) {
    // Tenths of a millimetre truncate to whole millimetres, then swap for landscape: 2109 by 2975
    // becomes X=297, Y=210.
    int32_t x = setup.paperWidth / 10, y = setup.paperLength / 10;
    if (setup.landscape) std::swap(x, y);
    out += "@PJL SET ZAVXDIMENSIONMILLIMETER=" + Decimal(x) + "\n";
    out += "@PJL SET ZAVYDIMENSIONMILLIMETER=" + Decimal(y) + "\n";
  }
  out += "@PJL SET PAPER=" + std::string(PjlPaperName(setup.paperSize)) + "\n";
  if (setup.fastMono) out += "@PJL SET ZAVMONOPRINTSPEED=FASTMONO\n";
  // blockLines raster lines plus 20 bytes: 256 * 620 + 20 = 158740, with the product taken in 64
  // bits.
  out += "@PJL SET RASTIXEFFECTIVEBLOCKSIZE=" +
         Decimal(static_cast<int64_t>(setup.blockLines) * setup.rasterLineBytes + 20, "%u") + "\n";
  out += "@PJL ENTER LANGUAGE=RASTIX\n";
  if (setup.optionCommand) {
    const auto option = RastixOption();
    // The option command's bytes go in raw, after the language switch.
    out.append(option.begin(), option.end());
  }
  return out;
}

// Ends the job with EOJ placed between two copies of the opening sequence.
std::string PjlJobTrailer() { return std::string(kUel) + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + kUel; }

}  // namespace vdrender
