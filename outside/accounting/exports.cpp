// VDLOGEXT, the job-accounting module: the account a printer charges jobs to, read from its
// settings file (section named after the printer, keys "AccountID", a decimal number, and
// "UserID"). A printer without an account number answers FALSE.
#include <cstring>
#include <string>
#include <type_traits>

#include "outside/accounting/job_accounting_module.h"
#include "outside/helper_settings.h"
#include "platform/base/codepage.h"
#include "platform/kernel/profile.h"

VD_EXPORT BOOL WINAPI ReadJobAccountID(LPCSTR printerName, DWORD, PJOBACCOUNTRECORD record) {
  if (!printerName || !record) return FALSE;
  std::memset(record, 0, sizeof *record);
  const std::u16string file = vdoutside::HelperSettingsFile(vdoutside::kAccountingSettingsFile);
  const std::u16string section = vdplatform::MultiByteToWide(printerName);
  if (file.empty() || section.empty()) return FALSE;
  WCHAR account[16] = {};
  GetPrivateProfileStringW(section.c_str(), u"AccountID", u"", account, 16, file.c_str());
  DWORD number = 0;
  for (const WCHAR* c = account; *c; ++c) {
    if (*c < u'0' || *c > u'9' || number > 99999999) return FALSE;
    number = number * 10 + static_cast<DWORD>(*c - u'0');
  }
  if (number == 0) return FALSE;
  WCHAR user[JOB_ACCOUNT_USER_CHARS] = {};
  GetPrivateProfileStringW(section.c_str(), u"UserID", u"", user, JOB_ACCOUNT_USER_CHARS, file.c_str());
  const std::string ansi = vdplatform::WideToMultiByte(user);
  record->dwAccountNumber = number;
  std::strncpy(record->szUserId, ansi.c_str(), JOB_ACCOUNT_USER_CHARS - 1);
  return TRUE;
}

static_assert(std::is_same_v<decltype(&ReadJobAccountID), PFN_ReadJobAccountID>);
