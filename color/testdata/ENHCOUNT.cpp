// A stand-in enhancement module for the colour module's tests: its ZTC_img_proc_ex counts its
// calls, copies the header and writes the complement of every source byte, so a test can see
// whether the colour module called it and whether it went on with its result. It answers
// with the value last set by EnhanceCountSetAnswer (1 at load) and keeps the first 56 bytes
// of the last header it was given (the header and up to four mask words).
#include <cstring>

#include "platform/base/bitmap.h"
#include "platform/base/types.h"

namespace {
int calls = 0;
INT answer = 1;
BYTE lastInfo[56];
}  // namespace

VD_EXPORT INT ZTC_img_proc_ex(const BITMAPINFOHEADER* header, const BYTE* bits, BITMAPINFOHEADER* outHeader,
                              BYTE* outBits) {
  ++calls;
  std::memcpy(lastInfo, header, sizeof lastInfo);
  if (outHeader != nullptr) std::memcpy(outHeader, header, sizeof *header);
  for (DWORD i = 0; i < header->biSizeImage; ++i) outBits[i] = static_cast<BYTE>(~bits[i]);
  return answer;
}

VD_EXPORT int EnhanceCountCalls() { return calls; }

VD_EXPORT void EnhanceCountSetAnswer(INT value) { answer = value; }

VD_EXPORT const BYTE* EnhanceCountLastInfo() { return lastInfo; }
