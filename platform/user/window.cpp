// The process's window table.
#include "platform/user/window.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

enum : DWORD { ERROR_INVALID_WINDOW_HANDLE = 1400, ERROR_CONTROL_ID_NOT_FOUND = 1421 };

struct Window {
  WindowSpec spec;
  std::vector<HWND> children;
  LONG_PTR userData = 0;
  LONG_PTR dialogUser = 0;
  LONG_PTR messageResult = 0;
  bool ended = false;
  INT_PTR result = 0;
};

struct WindowTable {
  std::recursive_mutex lock;
  std::map<HWND, Window> windows;
  uintptr_t next = 0x10000;
};

WindowTable& Table() {
  static WindowTable table;
  return table;
}

// The record of a live window, or nullptr with ERROR_INVALID_WINDOW_HANDLE set. Callers hold
// the table lock.
Window* Find(HWND window) {
  auto& table = Table();
  auto found = table.windows.find(window);
  if (found == table.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &found->second;
}

int CopyText(const std::u16string& text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

int CopyText(const std::u16string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::string narrow = WideToMultiByte(text);
  const size_t copied = std::min(narrow.size(), static_cast<size_t>(size - 1));
  std::copy_n(narrow.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

}  // namespace

HWND CreateWindowRecord(const WindowSpec& spec) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  Window* parent = nullptr;
  if (spec.parent && !(parent = Find(spec.parent))) return nullptr;
  const HWND handle = reinterpret_cast<HWND>(table.next);
  table.next += 4;
  table.windows.emplace(handle, Window{spec});
  if (parent) parent->children.push_back(handle);
  return handle;
}

WindowSpec WindowRecordOf(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(window);
  return record ? record->spec : WindowSpec{};
}

std::vector<HWND> ChildWindows(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(window);
  return record ? record->children : std::vector<HWND>{};
}

size_t LiveWindowCount() {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.windows.size();
}

bool EndDialogRecord(HWND dialog, INT_PTR result) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  Window* record = Find(dialog);
  if (!record || !record->spec.dialogProcedure) return false;
  record->ended = true;
  record->result = result;
  return true;
}

bool DialogEnded(HWND dialog, INT_PTR* result) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(dialog);
  if (!record || !record->ended) return false;
  if (result) *result = record->result;
  return true;
}

}  // namespace vdplatform

using namespace vdplatform;

BOOL IsWindow(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.windows.count(window) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
  DLGPROC procedure = nullptr;
  std::vector<HWND> children;
  {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    Window* record = Find(window);
    if (!record) return FALSE;
    procedure = record->spec.dialogProcedure;
    children = record->children;
  }
  if (procedure) procedure(window, WM_DESTROY, 0, 0);
  for (HWND child : children) DestroyWindow(child);
  auto& table = Table();
  std::lock_guard guard(table.lock);
  Window* record = Find(window);
  if (!record) return FALSE;
  if (record->spec.parent) {
    if (Window* parent = Find(record->spec.parent)) std::erase(parent->children, window);
  }
  table.windows.erase(window);
  return TRUE;
}

HWND GetParent(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(window);
  return record ? record->spec.parent : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(dialog);
  if (!record) return nullptr;
  for (HWND child : record->children) {
    if (Find(child)->spec.id == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(window);
  return record ? record->spec.id : 0;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(window);
  return record ? CopyText(record->spec.text, buffer, size) : 0;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(window);
  return record ? CopyText(record->spec.text, buffer, size) : 0;
}

int GetWindowTextLengthW(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const Window* record = Find(window);
  return record ? static_cast<int>(record->spec.text.size()) : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  Window* record = Find(window);
  if (!record) return FALSE;
  record->spec.text = std::u16string(WideView(text));
  return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  const std::u16string wide = AnsiToWide(text);
  return SetWindowTextW(window, wide.c_str());
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextW(item, buffer, size)) : 0;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextA(item, buffer, size)) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

namespace {

LONG_PTR* WindowLongSlot(Window& record, int index, LONG_PTR& scratch) {
  switch (index) {
    case GWLP_USERDATA: return &record.userData;
    case GWLP_ID:
      scratch = record.spec.id;
      return &scratch;
    case GWL_STYLE:
      scratch = static_cast<LONG_PTR>(record.spec.style);
      return &scratch;
    case GWL_EXSTYLE:
      scratch = static_cast<LONG_PTR>(record.spec.exStyle);
      return &scratch;
    default: break;
  }
  if (!record.spec.dialogProcedure) return nullptr;
  if (index == DWLP_MSGRESULT) return &record.messageResult;
  if (index == DWLP_USER) return &record.dialogUser;
  return nullptr;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  Window* record = Find(window);
  LONG_PTR scratch = 0;
  LONG_PTR* slot = record ? WindowLongSlot(*record, index, scratch) : nullptr;
  if (record && !slot) SetLastError(ERROR_INVALID_PARAMETER);
  return slot ? *slot : 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  Window* record = Find(window);
  if (!record) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_ID:
      previous = record->spec.id;
      record->spec.id = static_cast<int>(value);
      return previous;
    case GWL_STYLE:
      previous = static_cast<LONG_PTR>(record->spec.style);
      record->spec.style = static_cast<DWORD>(value);
      return previous;
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(record->spec.exStyle);
      record->spec.exStyle = static_cast<DWORD>(value);
      return previous;
    default: break;
  }
  LONG_PTR scratch = 0;
  LONG_PTR* slot = WindowLongSlot(*record, index, scratch);
  if (!slot) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  previous = *slot;
  *slot = value;
  return previous;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC procedure = nullptr;
  {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    Window* record = Find(window);
    if (!record) return 0;
    procedure = record->spec.dialogProcedure;
  }
  if (procedure) {
    if (procedure(window, message, wParam, lParam)) return GetWindowLongPtrW(window, DWLP_MSGRESULT);
  }
  switch (message) {
    case WM_SETTEXT: return SetWindowTextW(window, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return GetWindowTextW(window, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return GetWindowTextLengthW(window);
    default: return 0;
  }
}
