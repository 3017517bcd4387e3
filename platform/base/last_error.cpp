// The calling thread's last-error value, kept per thread as Windows does.
#include "platform/base/last_error.h"

namespace {
thread_local DWORD threadLastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return threadLastError; }
void SetLastError(DWORD error) { threadLastError = error; }
