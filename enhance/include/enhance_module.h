// The image enhancement module's public face: the rectangle record of the rectangle export and
// the types of the four exported entry points as a caller binds them by name.
#pragma once

#include "platform/base/bitmap.h"
#include "platform/base/types.h"

// The part of an image the rectangle export processes: columns left..right - 1 and stored
// rows top..bottom - 1, each a 32-bit value.
struct EnhanceRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// A new block of a 40-byte header and the enhanced bits, or NULL; freed with
// ZTC_release_mem_proc.
typedef void*(WINAPI* PFN_ZTC_img_proc)(const BITMAPINFOHEADER* header, const BYTE* bits);
// 1 = done, 0 = refused or failed. outHeader may be NULL.
typedef INT(WINAPI* PFN_ZTC_img_proc_ex)(const BITMAPINFOHEADER* header, const BYTE* bits, BITMAPINFOHEADER* outHeader,
                                         BYTE* outBits);
typedef INT(WINAPI* PFN_ZTC_img_proc_ex_2)(const BITMAPINFOHEADER* header, const BYTE* bits, const EnhanceRect* rect,
                                           BITMAPINFOHEADER* outHeader, BYTE* outBits);
typedef INT(WINAPI* PFN_ZTC_release_mem_proc)(void* block);
