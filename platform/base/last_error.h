// The calling thread's last-error value.
#pragma once

#include "platform/base/types.h"

VD_WINAPI DWORD GetLastError();
VD_WINAPI void SetLastError(DWORD error);
