// The printer status table: every status code the printers report, with the string identifier
// of its short text and its level (0 information, 1 warning, 2 error needing the user, 3 service
// call), and the rules that choose a code's detail text and the filler it is completed with.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace vdloader {

struct StatusRow {
  DWORD code;
  DWORD reserved;  // always 0
  DWORD stringId;
  LONG level;
};

// The table in search order (1330 rows), without the default row.
const std::vector<StatusRow>& StatusTable();
// The default row answering every code the table lacks: code 0x80200100, 11200, level -1.
const StatusRow& DefaultStatusRow();
// First row with `code`, else the default row.
const StatusRow& FindStatusRow(DWORD code);

// How the detail text of a code is made.
struct DetailText {
  enum Form { kPlain, kUnit, kColour, kPaper } form = kPlain;
  UINT stringId = 0;  // the plain string, or the template holding one "%s"
  UINT fillerId = 0;  // the string put in place of "%s" (template forms only)
};
DetailText DetailTextFor(DWORD code);

}  // namespace vdloader
