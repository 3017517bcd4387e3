// The output buffer between the renderer and the spooler: every byte for the printer passes
// through one 4,096-byte block per device and reaches WritePrinter in whole blocks, except at
// the flush points (page and document ends, before compressed data that bypass it). A failed
// or short WritePrinter sets the sticky output-error bit of the device state and empties the
// block, so no stale block is ever sent again.
#pragma once

#include "platform/base/types.h"

namespace vdrender {

constexpr DWORD kSpoolBufferSize = 4096;
// Device state bit set by any failed write to the printer; never cleared within a device.
constexpr DWORD kStateOutputError = 0x02;

struct SpoolBuffer {
  HANDLE hPrinter = nullptr;
  BYTE* pOutBuf = nullptr;  // 4,096 bytes (GlobalAlloc), or NULL outside a document
  BYTE* pOutPtr = nullptr;  // next free byte
  DWORD cbOut = 0;          // bytes held, 0..4095 between calls
};

// Allocates an empty block, freeing an earlier one first. FALSE when memory is short.
BOOL AllocateSpoolBuffer(SpoolBuffer& buffer);
// Frees the block (held bytes are dropped).
void FreeSpoolBuffer(SpoolBuffer& buffer);

// WritePrinter of all `length` bytes: FALSE when the call fails or writes fewer bytes.
BOOL WritePrinterAll(HANDLE hPrinter, const void* data, DWORD length);

// Appends bytes, sending every filled block. `*pcbWritten` = length. FALSE for NULL data or
// count pointer, no block, or a failed send (the error bit is set in `dwState`).
BOOL WriteOut(SpoolBuffer& buffer, DWORD& dwState, const void* data, DWORD length, DWORD* pcbWritten);
// Sends the held bytes. TRUE when nothing is held.
BOOL FlushOut(SpoolBuffer& buffer, DWORD& dwState);
// Appends prefix, value and suffix, each when given (zero-terminated). FALSE when a write fails.
BOOL WriteOutStrings(SpoolBuffer& buffer, DWORD& dwState, const char* prefix, const char* suffix, const char* value);

}  // namespace vdrender
