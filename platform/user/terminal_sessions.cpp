// The terminal-services stand-in: sessions from the machine profile, messages through the
// scripted message boxes.
#include "platform/user/terminal_sessions.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/modules.h"
#include "platform/user/message_box.h"

namespace vdplatform {
namespace {

// The single station name reported for every session.
constexpr char16_t kConsoleStation[] = u"Console";

// The list set by SetTerminalSessions; every read and write of it takes the mutex.
struct SignedIn {
  std::mutex lock;
  TerminalSessionList sessions;
};

SignedIn& SignedInSessions() {
  // A function-local static, created on first use.
  static SignedIn signedIn;
  return signedIn;
}

TerminalSessionList Sessions() {
  auto& signedIn = SignedInSessions();
  std::lock_guard guard(signedIn.lock);
  // Returns a copy taken under the lock, so callers use it without holding the lock.
  if (!signedIn.sessions.empty()) return signedIn.sessions;
  // With nothing set, the machine profile's user alone in session 1.
  return {{1, Machine().userName}};
}

// Returns a pointer into `sessions`, valid only while that list lives.
const std::u16string* UserOf(const TerminalSessionList& sessions, DWORD id) {
  for (const auto& session : sessions) {
    if (session.first == id) return &session.second;
  }
  return nullptr;
}

// A block of `text` with its terminator, freed with WtsFreeMemory.
LPWSTR CopyOut(const std::u16string& text) {
  // malloc pairs with the free in WtsFreeMemory; the size counts the terminator, so "ab" takes 6
  // bytes.
  auto* out = static_cast<LPWSTR>(std::malloc((text.size() + 1) * sizeof(char16_t)));
  if (out == nullptr) return nullptr;
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return out;
}

// Text of a length in bytes, stopping at a terminator inside it.
std::u16string TextOf(const WCHAR* text, DWORD bytes) {
  if (text == nullptr) return u"";
  // An odd byte count drops its last byte: 11 bytes give 5 characters.
  std::u16string out(text, bytes / sizeof(char16_t));
  const size_t end = out.find(u'\0');
  if (end != std::u16string::npos) out.resize(end);
  return out;
}

}  // namespace

void SetTerminalSessions(TerminalSessionList sessions) {
  auto& signedIn = SignedInSessions();
  std::lock_guard guard(signedIn.lock);
  signedIn.sessions = std::move(sessions);
}

BOOL WINAPI WtsEnumerateSessionsW(HANDLE, DWORD, DWORD version, PWTS_SESSION_INFOW* sessions, DWORD* count) {
  // Only version 1 is accepted.
  if (version != 1 || sessions == nullptr || count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto list = Sessions();
  // The entries, then one station name they all point at.
  const size_t entries = list.size() * sizeof(WTS_SESSION_INFOW);
  // One allocation holds the entries and then the station text, so a single WtsFreeMemory releases
  // both; for 2 sessions that is 2 * sizeof(WTS_SESSION_INFOW) plus the 16 bytes of the station
  // name with its terminator.
  auto* block = static_cast<BYTE*>(std::malloc(entries + sizeof kConsoleStation));
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  auto* station = reinterpret_cast<LPWSTR>(block + entries);
  std::memcpy(station, kConsoleStation, sizeof kConsoleStation);
  auto* out = reinterpret_cast<PWTS_SESSION_INFOW>(block);
  // Every session is reported as active at the one station.
  for (size_t i = 0; i < list.size(); ++i) out[i] = WTS_SESSION_INFOW{list[i].first, station, WTSActive};
  *sessions = out;
  *count = static_cast<DWORD>(list.size());
  return TRUE;
}

BOOL WINAPI WtsQuerySessionInformationW(HANDLE, DWORD sessionId, WTS_INFO_CLASS infoClass, LPWSTR* buffer,
                                        DWORD* bytes) {
  // Only the user-name and station-name classes are answered.
  if (buffer == nullptr || bytes == nullptr || (infoClass != WTSUserName && infoClass != WTSWinStationName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto list = Sessions();
  const std::u16string* user = UserOf(list, sessionId);
  if (user == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::u16string text = infoClass == WTSUserName ? *user : std::u16string(kConsoleStation);
  *buffer = CopyOut(text);
  if (*buffer == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
  return TRUE;
}

BOOL WINAPI WtsSendMessageW(HANDLE, DWORD sessionId, LPWSTR title, DWORD titleLength, LPWSTR message,
                            DWORD messageLength, DWORD style, DWORD, DWORD* response, BOOL) {
  if (response == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The session must exist in the current list; the temporary copy is only checked for a match.
  if (UserOf(Sessions(), sessionId) == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  *response = static_cast<DWORD>(
      AnswerMessageBox(TextOf(message, messageLength), TextOf(title, titleLength), style, sessionId));
  // By here *response holds the message-box answer for this session; the timeout and wait
  // arguments play no part.
  return TRUE;
}

// Releases the blocks from WtsEnumerateSessionsW and WtsQuerySessionInformationW, which both come
// from malloc.
void WINAPI WtsFreeMemory(PVOID memory) { std::free(memory); }

namespace {

// Export names paired with the functions above, registered under the module name below.
const SystemModuleExport kExports[] = {
    {"WTSEnumerateSessionsW", reinterpret_cast<void*>(&WtsEnumerateSessionsW)},
    {"WTSQuerySessionInformationW", reinterpret_cast<void*>(&WtsQuerySessionInformationW)},
    {"WTSSendMessageW", reinterpret_cast<void*>(&WtsSendMessageW)},
    {"WTSFreeMemory", reinterpret_cast<void*>(&WtsFreeMemory)},
};

// Calls RegisterSystemModule once during this file's static initialisation; the flag itself is not
// read.
[[maybe_unused]] const bool registered = [] {
  RegisterSystemModule(u"WTSAPI32.DLL", kExports);
  return true;
}();

}  // namespace
}  // namespace vdplatform
