// CloseHandle for every kernel handle kind. Each kind that hands out handles (files, events,
// threads, and whatever later modules add) supplies a closer that recognises its own handles;
// CloseHandle asks them in turn.
#pragma once

#include "platform/base/types.h"

// FALSE with ERROR_INVALID_HANDLE when no kind owns the handle.
VD_WINAPI BOOL CloseHandle(HANDLE object);

namespace vdplatform {

// Closes `object` and returns true when it is a handle of the closer's kind; false otherwise.
using HandleCloser = bool (*)(HANDLE object);

// Adds a handle kind (idempotent). Files, events and threads are known from the start.
VD_PLATFORM_API void RegisterHandleCloser(HandleCloser closer);

}  // namespace vdplatform
