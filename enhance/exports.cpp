// The image enhancement module's exported entry points. Each only forwards to the
// implementation; the module keeps no state.
#include "enhance/enhance.h"

VD_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

VD_EXPORT void* WINAPI ZTC_img_proc(const BITMAPINFOHEADER* header, const BYTE* bits) {
  return vdenhance::ImgProc(header, bits);
}

VD_EXPORT INT WINAPI ZTC_img_proc_ex(const BITMAPINFOHEADER* header, const BYTE* bits, BITMAPINFOHEADER* outHeader,
                                     BYTE* outBits) {
  return vdenhance::ImgProcEx(header, bits, outHeader, outBits);
}

VD_EXPORT INT WINAPI ZTC_img_proc_ex_2(const BITMAPINFOHEADER* header, const BYTE* bits, const EnhanceRect* rect,
                                       BITMAPINFOHEADER* outHeader, BYTE* outBits) {
  return vdenhance::ImgProcEx2(header, bits, rect, outHeader, outBits);
}

VD_EXPORT INT WINAPI ZTC_release_mem_proc(void* block) { return vdenhance::ReleaseMem(block); }
