// Recorded help and shell requests.
#include "platform/user/help_and_shell.h"

#include <mutex>

#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// A help table is read up to this many pairs even without its terminator.
constexpr size_t kLongestHelpTable = 1024;

// One record shared by all threads, with both lists guarded by `lock`.
struct Requests {
  std::mutex lock;
  std::vector<HelpRequest> help;
  std::vector<ShellRequest> shell;
};

Requests& State() {
  // Built on first use, so calls made before any setup still find it.
  static Requests requests;
  return requests;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(WideView(text)) : std::u16string{}; }

}  // namespace

std::vector<HelpRequest> HelpRequests() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  // Returns a copy taken under the lock, so later calls do not change what the caller holds.
  return state.help;
}

std::vector<ShellRequest> ShellRequests() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return state.shell;
}

void ClearHelpAndShellRequests() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  state.help.clear();
  state.shell.clear();
}

}  // namespace vdplatform

using namespace vdplatform;

BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  // Commands other than the three below record no data.
  HelpRequest request{Text(helpFile), command, {}, window};
  if (command == HELP_CONTEXT) {
    request.data.push_back(static_cast<DWORD>(data));
  } else if ((command == HELP_WM_HELP || command == HELP_CONTEXTMENU) && data) {
    const auto* table = reinterpret_cast<const DWORD*>(data);
    // Pairs are read until a control word of 0 or until 1024 pairs; the terminator is not
    // recorded.
    for (size_t i = 0; i < kLongestHelpTable && table[2 * i] != 0; ++i) {
      request.data.push_back(table[2 * i]);
      request.data.push_back(table[2 * i + 1]);
    }
  }
  auto& state = State();
  std::lock_guard guard(state.lock);
  state.help.push_back(std::move(request));
  return TRUE;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT) {
  auto& state = State();
  std::lock_guard guard(state.lock);
  state.shell.push_back(ShellRequest{Text(operation), Text(file), Text(parameters)});
  // 42 is above 32, which callers read as success.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}
