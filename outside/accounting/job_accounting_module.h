// The job-accounting module VDLOGEXT as its callers see it: the record ReadJobAccountID fills
// for a printer (the account number and the user identifier the printer charges the job to)
// and the export's function-pointer type for binding it by name.
#pragma once

#include "platform/base/types.h"

enum : DWORD { JOB_ACCOUNT_USER_CHARS = 84 };

typedef struct _JOBACCOUNTRECORD {
  DWORD dwAccountNumber;                  // 0: none
  CHAR szUserId[JOB_ACCOUNT_USER_CHARS];  // ANSI, zero-terminated; empty: none
} JOBACCOUNTRECORD, *PJOBACCOUNTRECORD;
static_assert(sizeof(JOBACCOUNTRECORD) == 88);

// Fills `record` for the printer named `printerName` (ANSI); `reserved` is 0. Nonzero when the
// printer has an account.
typedef BOOL(WINAPI* PFN_ReadJobAccountID)(LPCSTR printerName, DWORD reserved, PJOBACCOUNTRECORD record);
