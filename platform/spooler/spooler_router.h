// The spooler's helper module for drivers running in the spooler process ("spoolss.dll", a
// system module without a file): RevertToPrinterSelf and ImpersonatePrinterClient, bound by
// name. Reverting makes the calling thread act for the spooler itself (the local system) and
// hands back a token of the client it acted for; impersonating with that token gives the client
// back and closes the token.
#pragma once

#include "platform/base/types.h"

namespace vdplatform {

// NULL when the token cannot be made.
HANDLE WINAPI RevertToPrinterSelf();
// FALSE with ERROR_INVALID_HANDLE for a handle that RevertToPrinterSelf did not return.
BOOL WINAPI ImpersonatePrinterClient(HANDLE token);

}  // namespace vdplatform
