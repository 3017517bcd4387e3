// INTERIM — the job-start escapes of the settings library's document events, built with the
// colour-module cache.
#include "testing/job_start_escapes.h"

#include <cstring>

#include "outside/colorcache/color_cache_module.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/modules.h"

namespace vdtesting {
namespace {

// kEscColorData is the first of two codes: transform A is sent as kEscColorData and transform B as
// kEscColorData + 1.
enum : int {
  kEscJobId = 11023,
  kEscColorData = 11040,
  kEscToneCurves = 11044,
  kEscTransformSelector = 11046,
};

// Looks up an export of module and casts it to out's function-pointer type. Returns false when the
// export is missing.
template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return out != nullptr;
}

}  // namespace

std::vector<JobStartEscape> BuildJobStartEscapes(const vdcore::DRIVER_DEVMODE& dm) {
  // The cache is loaded on each call and freed again on every return after this point.
  HMODULE cache = LoadLibraryW(u"VDRKCMSC.DLL");
  if (!cache) return {};
  PFN_CreateColorTransformCCMCache create = nullptr;
  PFN_CopyColorTransformHToM copy = nullptr;
  PFN_DeleteColorTransform remove = nullptr;
  PFN_DCS_GetGammaResource2 curves = nullptr;
  if (!Bind(cache, "CreateColorTransformCCMCache", create) || !Bind(cache, "CopyColorTransformHToM", copy) ||
      !Bind(cache, "DeleteColorTransform", remove) || !Bind(cache, "DCS_GetGammaResource2", curves)) {
    FreeLibrary(cache);
    return {};
  }
  const vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  const bool color = p.wColorPrint == 1;
  const bool manual = p.wColorManual == 1;

  COLORCACHEPARAMS params = {};
  params.cbSize = sizeof params;
  // A quality of 300 gives 300 x 300 with output 600 and ignores wResVariant. Otherwise bit 0 of
  // wResVariant selects 600 x 1200 with output 1200, else 600 x 600. For example, quality 600 with
  // wResVariant 0 takes the last case.
  if (dm.dmPublic.dmPrintQuality == 300) {
    params.dwResolutionX = params.dwResolutionY = 300;
    params.dwOutputResolution = 600;
  } else if (p.wResVariant & 0x1) {
    params.dwResolutionX = 600, params.dwResolutionY = 1200, params.dwOutputResolution = 1200;
  } else {
    params.dwResolutionX = params.dwResolutionY = params.dwOutputResolution = 600;
  }
  if (p.wMediaType == 7) params.dwFlags |= CCP_SPECIAL_MEDIA | CCP_SPECIAL_MEDIA_TONE;
  if (p.wBlackFinish & 0x20) params.dwFlags |= CCP_MATTE;
  // Colour adjustment is on unless wColorAdjust is 2 and colours are matched manually.
  if (!(p.wColorAdjust == 2 && manual)) params.dwFlags |= CCP_COLOR_ADJUST;
  if (!color) params.dwFlags |= CCP_MONOCHROME;
  params.dwMode = (p.wBlackFinish & 0x100) ? CCP_MODE_RASTER_MULTICOLOR : CCP_MODE_DIRECT;
  LONG adjust1 = 0, adjust2 = 0;
  // A monochrome job sends its mono tones centred on 128 (128 gives 0, 200 gives 72). A manual
  // colour job sends its colour tones as they are. An automatic colour job sends 0 for both.
  if (!color)
    adjust1 = p.wMonoTone1 - 128, adjust2 = p.wMonoTone2 - 128;
  else if (manual)
    adjust1 = p.wColorTone1, adjust2 = p.wColorTone2;

  std::vector<JobStartEscape> escapes;
  // The selector is sent first, ahead of the two transform images.
  escapes.push_back({kEscTransformSelector, std::vector<uint8_t>(4, 0)});  // one pair
  bool ok = true;
  // Transform A (i = 0) is built before B (i = 1). The loop stops at the first failure, and each
  // transform is deleted once its image has been copied or has failed.
  for (int i = 0; ok && i < 2; ++i) {
    COLORCACHEPARAMS one = params;
    // Transform A black-only by the finish switch, transform B unless colours are matched
    // manually with the colour finish; both for a monochrome job.
    const bool blackOnly =
        !color || (i == 0 ? (manual && (p.wBlackFinish & 0x4)) : (!manual || !(p.wBlackFinish & 0x2)));
    if (blackOnly) one.dwFlags |= CCP_BLACK_ONLY;
    HANDLE transform = create(&one, adjust1, adjust2, CCP_INPUT_CHANNELS, one.dwMode, nullptr);
    DWORD size = 0;
    // copy is called twice: first with a null buffer to learn the image size, then into a buffer
    // of that size.
    if (!transform || !copy(transform, nullptr, &size) || size == 0) {
      ok = false;
    } else {
      std::vector<uint8_t> image(size);
      ok = copy(transform, image.data(), &size) != FALSE;
      if (ok) escapes.push_back({kEscColorData + i, std::move(image)});
    }
    if (transform) remove(transform);
  }
  // The curves are built from the shared params, which never carry the per-transform black-only
  // flag.
  std::vector<uint8_t> toneCurves(DCS_GAMMA_RESOURCE_SIZE);
  if (ok && curves(&params, nullptr, toneCurves.data()))
    escapes.push_back({kEscToneCurves, std::move(toneCurves)});
  else
    ok = false;
  FreeLibrary(cache);
  // Any failure discards the escapes already built, so callers get either all four or none.
  if (!ok) return {};
  return escapes;
}

bool SendJobStartEscapes(HDC hdc, DWORD jobId, const vdcore::DRIVER_DEVMODE& dm) {
  DWORD reported = 0;
  // The job-id escape sends no input and reads a DWORD back. A result of 0 or less, or an id other
  // than jobId, returns before any colour escape is sent.
  if (ExtEscape(hdc, kEscJobId, 0, nullptr, sizeof reported, reinterpret_cast<LPSTR>(&reported)) <= 0 ||
      reported != jobId)
    return false;
  // An empty list from BuildJobStartEscapes sends nothing, and the function still returns true.
  for (const JobStartEscape& e : BuildJobStartEscapes(dm)) {
    if (ExtEscape(hdc, e.code, static_cast<int>(e.data.size()), reinterpret_cast<LPCSTR>(e.data.data()), 0, nullptr) <=
        0)
      return false;
  }
  return true;
}

}  // namespace vdtesting
