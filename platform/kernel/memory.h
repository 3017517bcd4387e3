// The global and local heaps: GMEM_FIXED blocks whose handle is their address, moveable
// blocks reached through GlobalLock, flags, lock counts and GlobalReAlloc as Windows has them.
// Every allocation can be made to fail (machine profile faults) and live blocks are counted,
// so tests can assert that nothing leaks.
#pragma once

#include "platform/base/types.h"

enum : UINT {
  GMEM_FIXED = 0x0000,
  GMEM_MOVEABLE = 0x0002,
  GMEM_NOCOMPACT = 0x0010,
  GMEM_NODISCARD = 0x0020,
  GMEM_ZEROINIT = 0x0040,
  GMEM_MODIFY = 0x0080,
  GMEM_DISCARDABLE = 0x0100,
  GMEM_NOT_BANKED = 0x1000,
  GMEM_SHARE = 0x2000,
  GMEM_DDESHARE = 0x2000,
  GMEM_LOCKCOUNT = 0x00FF,
  GMEM_DISCARDED = 0x4000,
  GMEM_INVALID_HANDLE = 0x8000,
  GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
  GPTR = GMEM_FIXED | GMEM_ZEROINIT,
  LMEM_FIXED = 0x0000,
  LMEM_MOVEABLE = 0x0002,
  LMEM_ZEROINIT = 0x0040,
  LMEM_MODIFY = 0x0080,
  LHND = LMEM_MOVEABLE | LMEM_ZEROINIT,
  LPTR = LMEM_FIXED | LMEM_ZEROINIT,
};

enum : DWORD { ERROR_NOT_LOCKED = 158 };

VD_WINAPI HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
VD_WINAPI HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
VD_WINAPI LPVOID GlobalLock(HGLOBAL memory);
VD_WINAPI BOOL GlobalUnlock(HGLOBAL memory);
VD_WINAPI HGLOBAL GlobalFree(HGLOBAL memory);
VD_WINAPI SIZE_T GlobalSize(HGLOBAL memory);
VD_WINAPI UINT GlobalFlags(HGLOBAL memory);
VD_WINAPI HGLOBAL GlobalHandle(LPCVOID pointer);

VD_WINAPI HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
VD_WINAPI HLOCAL LocalReAlloc(HLOCAL memory, SIZE_T bytes, UINT flags);
VD_WINAPI LPVOID LocalLock(HLOCAL memory);
VD_WINAPI BOOL LocalUnlock(HLOCAL memory);
VD_WINAPI HLOCAL LocalFree(HLOCAL memory);
VD_WINAPI SIZE_T LocalSize(HLOCAL memory);

typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

VD_WINAPI void GlobalMemoryStatus(LPMEMORYSTATUS status);

namespace vdplatform {

struct MemoryCounts {
  size_t liveBlocks = 0;
  size_t liveBytes = 0;
  size_t allocations = 0;  // successful allocations since the process started
};
VD_PLATFORM_API MemoryCounts CurrentMemoryCounts();

}  // namespace vdplatform
