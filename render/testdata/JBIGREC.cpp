// A stand-in JBIG module for the renderer's tests: it records every call (create, encode and
// close, with the plane code and the parameter block's height) into a log the test reads, sends
// one all-white 3-byte stripe per encoder at close, and can be told to refuse encoders. Built a
// second time without JBIGlibEndEncode, as a module with a missing export.
#include <cstdio>
#include <cstring>
#include <string>

#include "outside/jbig/jbig_module.h"

namespace {
std::string journal;
bool refuseEncoders = false;
struct Encoder {
  BYTE planeCode;
  PFN_JBIG_OUTPUT output;
  PVOID context;
};
Encoder encoders[16];
int created = 0;

void Note(const char* what, int code, DWORD value) {
  char line[64];
  std::snprintf(line, sizeof line, "%s %02X %u;", what, code, value);
  journal += line;
}
}  // namespace

VD_EXPORT HANDLE JBIGlibInitEncode(const BYTE* parameters, BYTE planeCode, PFN_JBIG_OUTPUT output, PVOID context,
                                   DWORD) {
  const DWORD height =
      DWORD(parameters[8]) << 24 | DWORD(parameters[9]) << 16 | DWORD(parameters[10]) << 8 | parameters[11];
  Note("init", planeCode, height);
  if (refuseEncoders || created == 16) return nullptr;
  encoders[created] = Encoder{planeCode, output, context};
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(++created));
}

VD_EXPORT BOOL JBIGlibDoEncode(HANDLE encoder, const BYTE*, DWORD, DWORD lines, DWORD) {
  const auto index = reinterpret_cast<intptr_t>(encoder);
  if (index < 1 || index > created) return FALSE;
  Note("encode", encoders[index - 1].planeCode, lines);
  return TRUE;
}

#ifndef JBIGREC_WITHOUT_END
VD_EXPORT BOOL JBIGlibEndEncode(HANDLE encoder, DWORD) {
  const auto index = reinterpret_cast<intptr_t>(encoder);
  if (index < 1 || index > created) return FALSE;
  const Encoder& e = encoders[index - 1];
  Note("end", e.planeCode, 0);
  JBIGCHUNK chunk{};
  chunk.abData[1] = 0xFF;
  chunk.abData[2] = 0x02;
  chunk.cbData = 3;
  e.output(&chunk, 3, e.context);
  return TRUE;
}
#endif

// The calls since the last reset, each "name code value;".
VD_EXPORT const char* RecorderJournal() { return journal.c_str(); }

VD_EXPORT void RecorderReset(BOOL refuse) {
  journal.clear();
  refuseEncoders = refuse != 0;
  created = 0;
}
