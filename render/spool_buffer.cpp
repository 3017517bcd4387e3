// The renderer's output buffer (see spool_buffer.h).
#include "render/spool_buffer.h"

#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/spooler/jobs.h"

namespace vdrender {

// Any earlier block is freed first, so a second call does not leak it. On failure pOutBuf and
// pOutPtr are null and cbOut is 0, so WriteOut and FlushOut return FALSE until a later allocation
// succeeds.
BOOL AllocateSpoolBuffer(SpoolBuffer& buffer) {
  FreeSpoolBuffer(buffer);
  buffer.pOutBuf = static_cast<BYTE*>(GlobalAlloc(GPTR, kSpoolBufferSize));
  buffer.pOutPtr = buffer.pOutBuf;
  buffer.cbOut = 0;
  return buffer.pOutBuf != nullptr;
}

void FreeSpoolBuffer(SpoolBuffer& buffer) {
  if (buffer.pOutBuf) GlobalFree(buffer.pOutBuf);
  buffer.pOutBuf = nullptr;
  buffer.pOutPtr = nullptr;
  buffer.cbOut = 0;
}

// A short write counts as a failure, so callers handle it exactly like a failed WritePrinter call.
BOOL WritePrinterAll(HANDLE hPrinter, const void* data, DWORD length) {
  DWORD written = 0;
  if (!WritePrinter(hPrinter, const_cast<void*>(data), length, &written)) return FALSE;
  return written == length;
}

namespace {

// Sends the held bytes; the block is empty afterwards whatever the result.
BOOL SendHeld(SpoolBuffer& buffer, DWORD& dwState) {
  const BOOL sent = WritePrinterAll(buffer.hPrinter, buffer.pOutBuf, buffer.cbOut);
  // The pointer and count are reset even when the send failed, so the same bytes are never sent
  // twice.
  buffer.pOutPtr = buffer.pOutBuf;
  buffer.cbOut = 0;
  if (!sent) dwState |= kStateOutputError;
  return sent;
}

}  // namespace

BOOL WriteOut(SpoolBuffer& buffer, DWORD& dwState, const void* data, DWORD length, DWORD* pcbWritten) {
  // A zero length succeeds before the pointer checks, so null data with length 0 is accepted.
  if (length == 0) {
    if (pcbWritten) *pcbWritten = 0;
    return TRUE;
  }
  if (!data || !pcbWritten || !buffer.pOutBuf) return FALSE;
  *pcbWritten = length;
  const auto* source = static_cast<const BYTE*>(data);
  DWORD remaining = length;
  while (remaining > 0) {
    const DWORD room = kSpoolBufferSize - buffer.cbOut;
    // The test is strictly greater, so input that exactly fills the block is sent at once and
    // cbOut stays below 4096 between calls. For example, 100 held plus 3,996 written gives room
    // 3,996, which is not greater, so the full 4,096-byte block is sent and 0 bytes stay held.
    if (room > remaining) {
      std::memcpy(buffer.pOutPtr, source, remaining);
      buffer.pOutPtr += remaining;
      buffer.cbOut += remaining;
      return TRUE;
    }
    std::memcpy(buffer.pOutPtr, source, room);
    buffer.cbOut = kSpoolBufferSize;
    if (!SendHeld(buffer, dwState)) return FALSE;
    source += room;
    remaining -= room;
  }
  return TRUE;
}

BOOL FlushOut(SpoolBuffer& buffer, DWORD& dwState) {
  if (!buffer.pOutBuf) return FALSE;
  // An empty block returns TRUE without calling WritePrinter.
  if (buffer.cbOut == 0) return TRUE;
  return SendHeld(buffer, dwState);
}

BOOL WriteOutStrings(SpoolBuffer& buffer, DWORD& dwState, const char* prefix, const char* suffix, const char* value) {
  BOOL ok = TRUE;
  DWORD written = 0;
  // Each part is written even after an earlier one fails; the result is FALSE if any write failed.
  for (const char* text : {prefix, value, suffix}) {
    if (text && !WriteOut(buffer, dwState, text, static_cast<DWORD>(std::strlen(text)), &written)) ok = FALSE;
  }
  return ok;
}

}  // namespace vdrender
