// A stand-in colour module for the binding tests: the seven plain exports by name and none of
// the enhanced ones. Its functions do nothing.
#include "platform/base/types.h"

VD_EXPORT HANDLE WINAPI CopyColorTransformMToH(const void*) { return nullptr; }
VD_EXPORT HANDLE WINAPI FreeColorTransform(HANDLE) { return nullptr; }
VD_EXPORT BOOL WINAPI TranslateColors() { return FALSE; }
VD_EXPORT BOOL WINAPI TranslateRGBBitmapBits() { return FALSE; }
VD_EXPORT DWORD WINAPI TranslateRGBBitmapToBinary() { return 0; }
VD_EXPORT DWORD WINAPI TranslateStretchRGBBitmapToBinary() { return 0; }
VD_EXPORT DWORD WINAPI TranslateStretchRGBBitmapToGrayBinary() { return 0; }
