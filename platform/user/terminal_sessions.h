// The terminal-services module ("WTSAPI32.DLL", a system module without a file): the sessions
// signed in to the machine, each session's user, and a message shown in one session, answered
// like a message box (the machine profile's script) and recorded among the message boxes with
// the session it went to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

typedef enum _WTS_CONNECTSTATE_CLASS { WTSActive = 0, WTSConnected = 1, WTSDisconnected = 4 } WTS_CONNECTSTATE_CLASS;

typedef struct _WTS_SESSION_INFOW {
  DWORD SessionId;
  LPWSTR pWinStationName;
  WTS_CONNECTSTATE_CLASS State;
} WTS_SESSION_INFOW, *PWTS_SESSION_INFOW;

typedef enum _WTS_INFO_CLASS { WTSWinStationName = 6, WTSUserName = 5 } WTS_INFO_CLASS;

inline constexpr HANDLE WTS_CURRENT_SERVER_HANDLE = nullptr;

namespace vdplatform {

// The sessions signed in, by session ID and user; empty (the start): the console session (1) of
// the machine profile's user alone.
using TerminalSessionList = std::vector<std::pair<DWORD, std::u16string>>;
VD_PLATFORM_API void SetTerminalSessions(TerminalSessionList sessions);

// One block the caller frees with WtsFreeMemory; FALSE with ERROR_INVALID_PARAMETER for a
// version other than 1 or missing out-pointers.
BOOL WINAPI WtsEnumerateSessionsW(HANDLE server, DWORD reserved, DWORD version, PWTS_SESSION_INFOW* sessions,
                                  DWORD* count);
// The session's user name or station name; FALSE with ERROR_FILE_NOT_FOUND for an unknown
// session, ERROR_INVALID_PARAMETER for another class.
BOOL WINAPI WtsQuerySessionInformationW(HANDLE server, DWORD sessionId, WTS_INFO_CLASS infoClass, LPWSTR* buffer,
                                        DWORD* bytes);
// Lengths are in bytes. The answer is the button pressed (as MessageBoxW returns it); FALSE
// with ERROR_FILE_NOT_FOUND for an unknown session.
BOOL WINAPI WtsSendMessageW(HANDLE server, DWORD sessionId, LPWSTR title, DWORD titleLength, LPWSTR message,
                            DWORD messageLength, DWORD style, DWORD timeout, DWORD* response, BOOL wait);
void WINAPI WtsFreeMemory(PVOID memory);

}  // namespace vdplatform
