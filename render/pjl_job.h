// The PJL wrapper of a job as bytes: the job header (identity, proof or secure print, job
// accounting and job information), the page setup that opens every run of pages with the same
// settings and switches the printer into Rastix, and the trailer. Text that arrived from outside
// (job names, accounting and job-information strings) is placed between double quotes with its
// control characters and double quotes turned into spaces, so no string can end a line or a
// quoted value early and break the job's framing.
#pragma once

#include <cstdint>
#include <string>

#include "render/pjl_media.h"

namespace vdrender {

// Job types.
enum : uint16_t { PJL_JOB_NORMAL = 0, PJL_JOB_PROOF = 1, PJL_JOB_SECURE = 2 };

// Job information strings, in the order their lines are sent.
enum JobInfoField {
  JOBINFO_DOCUMENT_NAME,
  JOBINFO_USER_NAME,
  JOBINFO_COMPUTER_NAME,
  JOBINFO_RECEPTION_TIME,
  JOBINFO_PORT_NAME,
  JOBINFO_COUNT
};

// What the job header is made of. Strings are zero-terminated ANSI as received; NULL when the
// string never arrived.
struct PjlJobData {
  uint16_t jobType = PJL_JOB_NORMAL;
  int32_t password = 0;
  bool permanent = false;           // the proof or secure job stays in the printer
  bool spoolOnPrinterDisk = false;  // hard disk installed and spooling on it asked for
  const char* secureJobName = nullptr;
  const char* accountId = nullptr;
  const char* accountUserId = nullptr;
  const char* accountJobName = nullptr;
  const char* accountUserName = nullptr;
  const char* jobInfo[JOBINFO_COUNT] = {};
};

// What one page setup is made of.
struct PjlPageSetupData {
  bool paperSizeCheck = false;
  bool autoTraySwitch = false;
  uint16_t jobType = PJL_JOB_NORMAL;
  uint32_t copies = 1;
  bool collatedByPrinter = false;
  bool duplexField = false;  // the DEVMODE's fields name the duplex setting
  int16_t duplex = 1;        // 1 simplex, 2 long edge, 3 short edge
  bool drumCleaning = false;
  MediaSelection media;
  bool multiPurposeFeederIsManual = false;
  uint16_t trayOption = 0;  // low nibble: optional trays; 0x100: the large-capacity tray
  int32_t paperSize = 9;
  int32_t paperWidth = 0;   // 0.1 mm, portrait
  int32_t paperLength = 0;  // 0.1 mm, portrait
  bool landscape = false;
  bool fastMono = false;  // a monochrome job on a model with a fast monochrome mode
  uint32_t blockLines = 256;
  uint32_t rasterLineBytes = 0;
  bool optionCommand = false;  // end the setup with the Rastix option command
};

// The text between double quotes (or after an '=') of a string from outside.
std::string PjlSafeText(const char* text);

std::string PjlJobHeader(const PjlJobData& job);
// `firstOfJob`: the job header was sent for this very page (no reset before the setup).
std::string PjlPageSetup(const PjlPageSetupData& setup, bool firstOfJob);
std::string PjlJobTrailer();

}  // namespace vdrender
