// The colour module's exported entry points. Each only forwards to the implementation.
#include "color/bitmap_bits.h"
#include "color/enhance_handoff.h"
#include "color/include/color_module.h"
#include "color/rows.h"
#include "color/scaling.h"
#include "color/stretch.h"
#include "color/transform_image.h"
#include "color/translate_colors.h"

// The module keeps no state of its own; loading and unloading need nothing.
VD_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// The image arrives by escape from any application and holds its own size in its first word.
// The caller vouches that the block it passes holds that many bytes (the renderer compares
// totalSize with the escape's byte count first); everything inside is checked here.
VD_EXPORT HANDLE WINAPI CopyColorTransformMToH(const void* image) {
  // A null image is answered with a null handle before the header is read, so totalSize is never
  // fetched through a null pointer.
  if (image == nullptr) return nullptr;
  const auto* header = static_cast<const ColorTransformImage*>(image);
  // The size is forwarded exactly as the header states it. Any check of the stages, offsets and
  // scratch areas against that size belongs to CopyTransformImage.
  return vdcolor::CopyTransformImage(image, header->totalSize);
}

// The handle returned is whatever FreeTransform gives back. The export test expects null after
// freeing a handle that CopyColorTransformMToH made.
VD_EXPORT HANDLE WINAPI FreeColorTransform(HANDLE transform) { return vdcolor::FreeTransform(transform); }

VD_EXPORT BOOL WINAPI TranslateColors(HANDLE transform, const COLOR* input, DWORD count, COLORTYPE inputType,
                                      COLOR* output, COLORTYPE outputType) {
  // count is the number of 8-byte COLOR values read from input and written to output. inputType
  // and outputType choose which union member each side uses.
  return vdcolor::TranslateColorArray(transform, input, count, inputType, output, outputType);
}

VD_EXPORT BOOL WINAPI TranslateRGBBitmapBits(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height,
                                             LONG rowBytes, BYTE* output) {
  // Unlike the binary exports, this one returns a BOOL rather than result bits.
  return vdcolor::TranslateBitmapBits(transform, source, format, width, height, rowBytes, output);
}

VD_EXPORT BOOL WINAPI TranslateRGBBitmapBitsSC(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height,
                                               LONG rowBytes, BYTE* output, HMODULE enhancer) {
  // The enhancer module handle is passed through untouched. The call is otherwise the same as
  // TranslateRGBBitmapBits.
  return vdcolor::TranslateBitmapBitsEnhanced(transform, source, format, width, height, rowBytes, output, enhancer);
}

VD_EXPORT DWORD WINAPI TranslateRGBBitmapToBinary(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height,
                                                  LONG rowBytes, BYTE* output, DWORD outputFormat,
                                                  const ScreenSet* screens, DWORD flags) {
  // format takes a SRC_* code, outputFormat an OUT_* code and flags TCF_* bits. The DWORD returned
  // carries the TCR_* result bits, and the export test expects it to be non-zero.
  return vdcolor::RowsToBinary(transform, source, format, width, height, rowBytes, output, outputFormat, screens,
                               flags);
}

VD_EXPORT DWORD WINAPI TranslateRGBBitmapToBinaryCache(HANDLE transform, BYTE* source, DWORD format, LONG width,
                                                       LONG height, LONG rowBytes, BYTE* output, DWORD outputFormat,
                                                       const ScreenSet* screens, DWORD flags) {
  // The Cache name forwards to the same RowsToBinary with identical arguments. For the same input
  // it gives the same result and bytes as TranslateRGBBitmapToBinary, which the export test
  // checks.
  return vdcolor::RowsToBinary(transform, source, format, width, height, rowBytes, output, outputFormat, screens,
                               flags);
}

VD_EXPORT DWORD WINAPI TranslateRGBBitmapToBinarySC(HANDLE transform, BYTE* source, DWORD format, LONG width,
                                                    LONG height, LONG rowBytes, BYTE* output, DWORD outputFormat,
                                                    const ScreenSet* screens, DWORD flags, HMODULE enhancer) {
  // The enhanced row path, which also takes the enhancer module handle.
  return vdcolor::RowsToBinaryEnhanced(transform, source, format, width, height, rowBytes, output, outputFormat,
                                       screens, flags, enhancer);
}

VD_EXPORT DWORD WINAPI TranslateRGBBitmapToBinaryCacheSC(HANDLE transform, BYTE* source, DWORD format, LONG width,
                                                         LONG height, LONG rowBytes, BYTE* output, DWORD outputFormat,
                                                         const ScreenSet* screens, DWORD flags, HMODULE enhancer) {
  // Like the plain Cache alias, this forwards to the same call as its non-Cache twin,
  // TranslateRGBBitmapToBinarySC.
  return vdcolor::RowsToBinaryEnhanced(transform, source, format, width, height, rowBytes, output, outputFormat,
                                       screens, flags, enhancer);
}

VD_EXPORT DWORD WINAPI TranslateRGBBitmapToBinaryWithScaling(HANDLE transform, BYTE* source, DWORD format, LONG width,
                                                             LONG height, LONG rowBytes, BYTE* output, DWORD,
                                                             const ScreenSet* screens, DWORD flags, LONG outputWidth,
                                                             LONG outputHeight) {
  // ScaleToBinary receives the output width and height after flags, and takes no output format
  // argument.
  return vdcolor::ScaleToBinary(transform, source, format, width, height, rowBytes, output, screens, flags, outputWidth,
                                outputHeight);
}

VD_EXPORT DWORD WINAPI TranslateStretchRGBBitmapToBinary(HANDLE transform, const BYTE* source, const BITMAPINFO* info,
                                                         const RECTL* sourceRect, const RECTL* destinationRect,
                                                         const PlaneSet* planes, const RECTL* clip,
                                                         const ScreenSet* screens, DWORD flags) {
  // The final false selects colour planes. The gray export below differs only in passing true.
  return vdcolor::StretchToPlanes(transform, source, info, sourceRect, destinationRect, planes, clip, screens, flags,
                                  false);
}

VD_EXPORT DWORD WINAPI TranslateStretchRGBBitmapToBinarySC(HANDLE transform, const BYTE* source, const BITMAPINFO* info,
                                                           const RECTL* sourceRect, const RECTL* destinationRect,
                                                           const PlaneSet* planes, const RECTL* clip,
                                                           const ScreenSet* screens, DWORD flags, HMODULE enhancer) {
  // The enhanced stretch takes the enhancer in place of the colour/gray flag.
  return vdcolor::StretchToPlanesEnhanced(transform, source, info, sourceRect, destinationRect, planes, clip, screens,
                                          flags, enhancer);
}

VD_EXPORT DWORD WINAPI TranslateStretchRGBBitmapToGrayBinary(HANDLE transform, const BYTE* source,
                                                             const BITMAPINFO* info, const RECTL* sourceRect,
                                                             const RECTL* destinationRect, const PlaneSet* planes,
                                                             const RECTL* clip, const ScreenSet* screens, DWORD flags) {
  // true selects the gray variant of the same stretch to planes.
  return vdcolor::StretchToPlanes(transform, source, info, sourceRect, destinationRect, planes, clip, screens, flags,
                                  true);
}
