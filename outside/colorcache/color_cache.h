// The colour-module cache's work behind its exports: building a transform image for a request
// (or taking it from the request's cache file), the table of live transform handles, and the
// screens' tone curves.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "outside/colorcache/color_cache_module.h"
#include "outside/colorcache/transform_request.h"

namespace vdcolorcache {

// The bytes of the request's output profile (the built-in one when none is named), or nothing
// when it cannot be read or is too large.
std::optional<std::vector<uint8_t>> LoadOutputProfile(const TransformRequest& request);

// Builds the transform image for a request and its profile's bytes.
std::optional<std::vector<uint8_t>> BuildTransformImage(const TransformRequest& request,
                                                        const std::vector<uint8_t>& profileBytes);

HANDLE CreateTransform(const COLORCACHEPARAMS* params, LONG adjust1, LONG adjust2, DWORD inputChannels, DWORD mode,
                       LPCWSTR cacheFile);
bool CopyTransformImage(HANDLE transform, PVOID buffer, PDWORD size);
bool DeleteTransform(HANDLE transform);
bool GetGammaResource(const COLORCACHEPARAMS* params, const DCSDENSITYDATA* density, PBYTE curves);

}  // namespace vdcolorcache
