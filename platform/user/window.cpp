// The process's window manager: the class table, the window table, message sending and
// posting, focus, timers and the default window procedure.
#include "platform/user/window.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/user/dialog_picture.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// Last-error values this file sets with SetLastError.
enum : DWORD {
  ERROR_INVALID_WINDOW_HANDLE = 1400,
  ERROR_CANNOT_FIND_WND_CLASS = 1407,
  ERROR_CLASS_ALREADY_EXISTS = 1410,
  ERROR_CLASS_DOES_NOT_EXIST = 1411,
  ERROR_CONTROL_ID_NOT_FOUND = 1421,
  ERROR_INVALID_INDEX = 1413,
};

// A registered class; AddClass assigns the atom, and each window copies procedure and windowExtra
// from it at creation.
struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  ATOM atom = 0;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  TIMERPROC procedure;
};

// One window's record; the table holds it through a shared_ptr, so a caller holding a copy keeps
// it alive while the window is being destroyed.
struct Window {
  std::u16string className;
  std::u16string text;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect = {};  // pixels, relative to the parent's client area
  HWND parent = nullptr;
  HWND owner = nullptr;
  // Child handles in creation order; GetWindow's sibling relations and GetDlgItem's search follow
  // this order.
  std::vector<HWND> children;
  HINSTANCE instance = nullptr;
  WNDPROC procedure = nullptr;
  // Per-window extra bytes, sized from the class's windowExtra and zeroed at creation.
  std::vector<BYTE> extra;
  LONG_PTR userData = 0;
  HFONT font = nullptr;
  bool isDialog = false;
  DialogFields dialog;
  // Control-specific state set by SetControlState, as the control procedures do at WM_NCCREATE.
  std::shared_ptr<ControlState> control;
  // Set by invalidation and by text, font, show and enable changes; cleared by BeginPaint;
  // UpdateWindow paints only while it is set.
  bool needsPaint = false;
  // Marks a window whose DestroyWindow is under way, so re-entrant calls return at once.
  bool destroying = false;
};

// All windowing state of the process, behind one lock.
struct WindowTable {
  // Recursive because functions that hold the lock call Find, which locks again (ChildWindows,
  // CreateWindowExW, and PeekMessageW through IsChild).
  std::recursive_mutex lock;
  std::map<std::u16string, WindowClass> classes;  // upper-case name -> class
  // Class atoms count up from 0xC000 and are not reused.
  ATOM nextAtom = 0xC000;
  std::map<HWND, std::shared_ptr<Window>> windows;
  // Handles are counter values starting at 0x10000 and stepping by 4; they are not reused.
  uintptr_t next = 0x10000;
  HWND focus = nullptr;
  // Posted messages in arrival order, read by PeekMessageW and DeliverPostedMessages.
  std::deque<MSG> posted;
  // Timers have no interval here; they fire when TickTimers runs.
  std::vector<Timer> timers;
  // Counted by MessageBeep and read by BeepCount.
  size_t beeps = 0;
  bool builtInsRegistered = false;
};

WindowTable& Table() {
  static WindowTable table;
  return table;
}

// A miss records ERROR_INVALID_WINDOW_HANDLE, which many callers below rely on instead of setting
// their own error.
std::shared_ptr<Window> Find(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  auto found = table.windows.find(window);
  if (found == table.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return found->second;
}

// Class names match case-insensitively through this upper-cased key: "Button" and "BUTTON" name
// the same class.
std::u16string ClassKey(std::u16string_view name) {
  std::u16string key(name);
  for (auto& c : key) c = WideToUpper(c);
  return key;
}

// A pointer value up to 0xFFFF is taken as an atom in the low word, as MAKEINTATOM produces.
bool IsAtom(LPCWSTR name) { return reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF; }

// The class a name or atom refers to. Callers hold the table lock.
WindowClass* FindClass(LPCWSTR name) {
  auto& table = Table();
  if (!name) return nullptr;
  // Atom lookup scans every class, since the map is keyed by name.
  if (IsAtom(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto& [key, windowClass] : table.classes) {
      if (windowClass.atom == atom) return &windowClass;
    }
    return nullptr;
  }
  auto found = table.classes.find(ClassKey(WideView(name)));
  return found == table.classes.end() ? nullptr : &found->second;
}

void EnsureBuiltInClasses() {
  auto& table = Table();
  {
    std::lock_guard guard(table.lock);
    // The flag is set before RegisterBuiltInClasses runs, and that call is made outside the lock,
    // so a nested call here returns at once instead of registering twice.
    if (table.builtInsRegistered) return;
    table.builtInsRegistered = true;
  }
  RegisterBuiltInClasses();
}

ATOM AddClass(const WindowClass& windowClass) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // A class needs a procedure and a non-empty name.
  if (!windowClass.procedure || windowClass.name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Both extra byte counts must lie in 0..40.
  if (windowClass.windowExtra < 0 || windowClass.windowExtra > 40 || windowClass.classExtra < 0 ||
      windowClass.classExtra > 40) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string key = ClassKey(windowClass.name);
  // Registering a name again fails, whatever its case.
  if (table.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  WindowClass added = windowClass;
  added.atom = table.nextAtom++;
  table.classes.emplace(key, added);
  return added.atom;
}

// Returns the number of characters copied, without the terminator; with size 4 and "Hello" the
// buffer gets "Hel" and 3 comes back. A null buffer or a size of 0 writes nothing.
int CopyText(std::u16string_view text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto record = Find(window);
  // Calls the procedure without the table lock held; the local shared_ptr keeps the record alive
  // if the window is destroyed during the call.
  if (!record || !record->procedure) return 0;
  return record->procedure(window, message, wParam, lParam);
}

}  // namespace

ATOM RegisterSystemClass(const WNDCLASSW& windowClass) {
  WindowClass added;
  added.name = std::u16string(WideView(windowClass.lpszClassName));
  // System classes are global and have no instance, which UnregisterClassW treats as a reason to
  // refuse removing them.
  added.style = windowClass.style | CS_GLOBALCLASS;
  added.procedure = windowClass.lpfnWndProc;
  added.windowExtra = windowClass.cbWndExtra;
  return AddClass(added);
}

void SetControlState(HWND window, std::shared_ptr<ControlState> state) {
  // Does nothing for an unknown window, apart from the error Find records.
  if (auto record = Find(window)) record->control = std::move(state);
}

std::shared_ptr<ControlState> GetControlState(HWND window) {
  const auto record = Find(window);
  return record ? record->control : nullptr;
}

// Marks the window as a dialog, which enables the DWLP_ slots in WindowSlot and the other
// dialog-field calls.
bool MakeDialog(HWND window, const DialogFields& fields) {
  const auto record = Find(window);
  if (!record) return false;
  record->isDialog = true;
  record->dialog = fields;
  return true;
}

bool GetDialogFields(HWND window, DialogFields* fields) {
  const auto record = Find(window);
  if (!record || !record->isDialog) return false;
  if (fields) *fields = record->dialog;
  return true;
}

bool UpdateDialogFields(HWND window, const DialogFields& fields) {
  const auto record = Find(window);
  if (!record || !record->isDialog) return false;
  record->dialog = fields;
  return true;
}

// Returns a copy, so callers may destroy children while they iterate.
std::vector<HWND> ChildWindows(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const auto record = Find(window);
  return record ? record->children : std::vector<HWND>{};
}

std::u16string WindowClassName(HWND window) {
  const auto record = Find(window);
  return record ? record->className : std::u16string{};
}

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One extra slot for the terminator; the result is cut to what WM_GETTEXT actually copied.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

size_t LiveWindowCount() {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.windows.size();
}

bool WindowNeedsPaint(HWND window) {
  const auto record = Find(window);
  return record && record->needsPaint;
}

void DeliverPostedMessages() {
  MSG message;
  // Drains the queue: WM_QUIT is dropped and other messages go through DispatchMessageW; messages
  // posted during dispatch are handled in the same pass.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    DispatchMessageW(&message);
  }
}

// A null window ticks every timer.
size_t TickTimers(HWND window) {
  std::vector<Timer> due;
  {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    for (const Timer& timer : table.timers) {
      if (!window || timer.window == window) due.push_back(timer);
    }
  }
  // The due timers are collected under the lock and fired after it is released, so procedures may
  // set or kill timers.
  for (const Timer& timer : due) {
    // Timers of windows destroyed by an earlier timer in this pass are skipped; thread timers
    // (null window) always fire.
    if (timer.window && !IsWindow(timer.window)) continue;
    if (timer.procedure) {
      timer.procedure(timer.window, WM_TIMER, timer.id, 0);
    } else {
      SendMessageW(timer.window, WM_TIMER, timer.id, 0);
    }
  }
  // The count includes timers skipped above.
  return due.size();
}

size_t BeepCount() {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.beeps;
}

}  // namespace vdplatform

using namespace vdplatform;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  // An atom passed as the name is refused; only strings can register.
  if (!windowClass || !windowClass->lpszClassName || IsAtom(windowClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Because the built-ins are registered first, a caller's class that reuses one of their names
  // fails as a duplicate.
  EnsureBuiltInClasses();
  WindowClass added;
  added.name = std::u16string(WideView(windowClass->lpszClassName));
  added.style = windowClass->style;
  added.procedure = windowClass->lpfnWndProc;
  added.classExtra = windowClass->cbClsExtra;
  added.windowExtra = windowClass->cbWndExtra;
  added.instance = windowClass->hInstance;
  added.icon = windowClass->hIcon;
  added.cursor = windowClass->hCursor;
  added.background = windowClass->hbrBackground;
  return AddClass(added);
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The small icon is not carried over.
  const WNDCLASSW plain = {windowClass->style,        windowClass->lpfnWndProc,   windowClass->cbClsExtra,
                           windowClass->cbWndExtra,   windowClass->hInstance,     windowClass->hIcon,
                           windowClass->hCursor,      windowClass->hbrBackground, windowClass->lpszMenuName,
                           windowClass->lpszClassName};
  return RegisterClassW(&plain);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  EnsureBuiltInClasses();
  auto& table = Table();
  std::lock_guard guard(table.lock);
  WindowClass* found = FindClass(className);
  // The instance must match the registering one; global classes without an instance, as
  // RegisterSystemClass makes them, are refused.
  if (!found || found->instance != instance || (found->style & CS_GLOBALCLASS && !found->instance)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class still in use by any window cannot be removed.
  for (const auto& [handle, window] : table.windows) {
    if (EqualNoCase(window->className, found->name)) {
      SetLastError(ERROR_INVALID_PARAMETER);  // a window of the class still exists
      return FALSE;
    }
  }
  table.classes.erase(ClassKey(found->name));
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, LPWNDCLASSEXW windowClass) {
  EnsureBuiltInClasses();
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // The instance argument plays no part in the lookup.
  const WindowClass* found = FindClass(className);
  // On success lpszClassName is the caller's own pointer, atom or string, and the menu name and
  // small icon are null.
  if (!found || !windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = WNDCLASSEXW{sizeof(WNDCLASSEXW), found->style,    found->procedure, found->classExtra,
                             found->windowExtra,  found->instance, found->icon,      found->cursor,
                             found->background,   nullptr,         className,        nullptr};
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW windowClass) {
  WNDCLASSEXW ex;
  // A null output pointer fails without setting an error.
  if (!windowClass || !GetClassInfoExW(instance, className, &ex)) return FALSE;
  *windowClass = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                           ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
  const auto record = Find(window);
  return record ? CopyText(record->className, buffer, size) : 0;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID parameter) {
  EnsureBuiltInClasses();
  auto& table = Table();
  HWND handle = nullptr;
  WNDPROC procedure = nullptr;
  std::u16string classNameText;
  {
    std::lock_guard guard(table.lock);
    const WindowClass* windowClass = FindClass(className);
    if (!windowClass) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    std::shared_ptr<Window> parentRecord;
    // A failed parent lookup leaves ERROR_INVALID_WINDOW_HANDLE from Find.
    if (parent && !(parentRecord = Find(parent))) return nullptr;
    auto record = std::make_shared<Window>();
    record->className = windowClass->name;
    record->text = windowName ? std::u16string(WideView(windowName)) : std::u16string{};
    record->style = style;
    record->exStyle = exStyle;
    // Negative sizes become 0.
    record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // For a child, menuOrId is its control ID ((HMENU)101 gives id 101) and parent is its parent;
    // otherwise the parent argument becomes the owner and the menu is not kept.
    if (style & WS_CHILD) {
      record->parent = parent;
      record->id = static_cast<int>(reinterpret_cast<INT_PTR>(menuOrId));
    } else {
      record->owner = parent;
    }
    record->instance = instance;
    record->procedure = windowClass->procedure;
    record->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
    handle = reinterpret_cast<HWND>(table.next);
    table.next += 4;
    table.windows.emplace(handle, record);
    // Appended, so the new child is last among its siblings.
    if (record->parent) parentRecord->children.push_back(handle);
    procedure = record->procedure;
    classNameText = record->className;
  }
  // Built after the lock is released, so procedures handling creation can call back into the
  // table.
  CREATESTRUCTW create = {parameter,
                          instance,
                          menuOrId,
                          parent,
                          height,
                          width,
                          y,
                          x,
                          static_cast<LONG>(style),
                          windowName,
                          classNameText.c_str(),
                          exStyle};
  // A zero from WM_NCCREATE or -1 from WM_CREATE destroys the half-made window, which still gets
  // WM_DESTROY and WM_NCDESTROY, and the call returns null.
  if (!procedure(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      procedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

BOOL IsWindow(HWND window) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.windows.count(window) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
  const auto record = Find(window);
  if (!record) return FALSE;
  // Nested calls during destruction, from a procedure or a child's handler, succeed without
  // repeating it.
  if (record->destroying) return TRUE;
  record->destroying = true;
  auto& table = Table();
  {
    std::lock_guard guard(table.lock);
    // Focus is dropped without WM_KILLFOCUS.
    if (table.focus == window) table.focus = nullptr;
  }
  // The window hears WM_DESTROY before its children are destroyed, and WM_NCDESTROY after them.
  Deliver(window, WM_DESTROY, 0, 0);
  for (HWND child : ChildWindows(window)) DestroyWindow(child);
  Deliver(window, WM_NCDESTROY, 0, 0);
  std::lock_guard guard(table.lock);
  if (record->parent) {
    if (const auto parent = Find(record->parent)) std::erase(parent->children, window);
  }
  // The window's timers and queued messages go with it.
  std::erase_if(table.timers, [window](const Timer& timer) { return timer.window == window; });
  std::erase_if(table.posted, [window](const MSG& message) { return message.hwnd == window; });
  table.windows.erase(window);
  return TRUE;
}

HWND GetParent(HWND window) {
  const auto record = Find(window);
  if (!record) return nullptr;
  // An owned top-level window reports its owner as its parent.
  return record->parent ? record->parent : record->owner;
}

BOOL IsChild(HWND parent, HWND window) {
  // Walks up through the parents, so any descendant counts, not only direct children.
  for (auto record = Find(window); record && record->parent; record = Find(record->parent)) {
    if (record->parent == parent) return TRUE;
  }
  return FALSE;
}

HWND GetWindow(HWND window, UINT relation) {
  const auto record = Find(window);
  if (!record) return nullptr;
  if (relation == GW_CHILD) return record->children.empty() ? nullptr : record->children.front();
  if (relation == GW_OWNER) return record->owner;
  // Top-level windows have no siblings here.
  if (!record->parent) return nullptr;
  const auto siblings = ChildWindows(record->parent);
  const auto at = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return at + 1 == siblings.end() ? nullptr : *(at + 1);
    // GW_HWNDPREV gives the child created just before in the same parent, which the up-down
    // control's automatic buddy relies on.
    case GW_HWNDPREV:
      return at == siblings.begin() ? nullptr : *(at - 1);
    default:
      return nullptr;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  if (!Find(dialog)) return nullptr;
  // Only direct children are searched; the first match in creation order wins.
  for (HWND child : ChildWindows(dialog)) {
    if (const auto record = Find(child); record && record->id == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  const auto record = Find(window);
  return record ? record->id : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam) {
  if (!procedure) return FALSE;
  // Every descendant, depth first, as Windows enumerates them.
  for (HWND child : ChildWindows(parent)) {
    // Skips children that the callback destroyed during the walk.
    if (!IsWindow(child)) continue;
    if (!procedure(child, lParam)) return FALSE;
    // A FALSE from the callback anywhere below ends the whole walk.
    if (!EnumChildWindows(child, procedure, lParam) && !ChildWindows(child).empty()) return FALSE;
  }
  return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  // The buffer is emptied first, so an unknown window leaves an empty string.
  if (buffer && size > 0) buffer[0] = 0;
  if (!Find(window)) return 0;
  // Goes through WM_GETTEXT so that a control's own procedure can supply the text.
  return static_cast<int>(
      SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(std::max(size, 0)), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const std::string narrow = WideToMultiByte(WindowText(window));
  // Truncation counts bytes of the converted text and leaves room for the terminator.
  const size_t copied = std::min(narrow.size(), static_cast<size_t>(size - 1));
  std::copy_n(narrow.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

int GetWindowTextLengthW(HWND window) {
  if (!Find(window)) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!Find(window)) return FALSE;
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  // A null text sets an empty one.
  const std::u16string wide = AnsiToWide(text ? text : "");
  return SetWindowTextW(window, wide.c_str());
}

namespace {

// Reads or writes a window slot; false for an index the window does not have.
// The 32-bit value at byte `index` of the window's extra bytes: read into *value, or (write)
// exchanged with it, so *value comes back as the previous one. False when it does not fit.
bool ExtraLong(Window& record, int index, LONG* value, bool write) {
  // With 8 extra bytes, index 4 fits (4 + 4 = 8) and index 5 does not.
  if (static_cast<size_t>(index) + sizeof(LONG) > record.extra.size()) return false;
  BYTE* at = record.extra.data() + index;
  LONG previous = 0;
  std::copy_n(at, sizeof previous, reinterpret_cast<BYTE*>(&previous));
  if (write) std::copy_n(reinterpret_cast<const BYTE*>(value), sizeof(LONG), at);
  *value = previous;
  return true;
}

bool WindowSlot(Window& record, int index, LONG_PTR* value, bool write) {
  LONG_PTR previous = 0;
  // Negative indexes name fixed fields; other indexes go to the dialog slots or to the extra
  // bytes.
  switch (index) {
    case GWLP_USERDATA:
      previous = record.userData;
      if (write) record.userData = *value;
      break;
    case GWLP_ID:
      previous = record.id;
      if (write) record.id = static_cast<int>(*value);
      break;
    case GWL_STYLE:
      previous = static_cast<LONG_PTR>(record.style);
      if (write) record.style = static_cast<DWORD>(*value);
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(record.exStyle);
      if (write) record.exStyle = static_cast<DWORD>(*value);
      break;
    case GWLP_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(record.procedure);
      // A null procedure is not stored, though the old one is still returned.
      if (write && *value) record.procedure = reinterpret_cast<WNDPROC>(*value);
      break;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(record.instance);
      if (write) record.instance = reinterpret_cast<HINSTANCE>(*value);
      break;
    case GWLP_HWNDPARENT:
      previous = reinterpret_cast<LONG_PTR>(record.parent ? record.parent : record.owner);
      // Only a top-level window's owner can change; for a child the write is ignored.
      if (write && !record.parent) record.owner = reinterpret_cast<HWND>(*value);
      break;
    default:
      // The DWLP_ slots apply only to dialogs; for other windows the same indexes reach the extra
      // bytes.
      if (record.isDialog && index == DWLP_MSGRESULT) {
        previous = record.dialog.messageResult;
        if (write) record.dialog.messageResult = *value;
      } else if (record.isDialog && index == DWLP_DLGPROC) {
        previous = reinterpret_cast<LONG_PTR>(record.dialog.procedure);
        if (write) record.dialog.procedure = reinterpret_cast<DLGPROC>(*value);
      } else if (record.isDialog && index == DWLP_USER) {
        previous = record.dialog.user;
        if (write) record.dialog.user = *value;
      } else if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= record.extra.size()) {
        std::copy_n(record.extra.data() + index, sizeof previous, reinterpret_cast<BYTE*>(&previous));
        if (write) std::copy_n(reinterpret_cast<const BYTE*>(value), sizeof previous, record.extra.data() + index);
      } else {
        return false;
      }
  }
  *value = previous;
  return true;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  const auto record = Find(window);
  if (!record) return 0;
  LONG_PTR value = 0;
  // An unknown index gives 0 with ERROR_INVALID_INDEX.
  if (!WindowSlot(*record, index, &value, false)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return value;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  const auto record = Find(window);
  if (!record) return 0;
  if (!WindowSlot(*record, index, &value, true)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Returns the previous value, which WindowSlot exchanged into `value`.
  return value;
}

LONG GetWindowLongW(HWND window, int index) {
  const auto record = Find(window);
  if (!record) return 0;
  // Non-negative indexes read 32 bits from the extra bytes; negative ones go through the
  // pointer-sized path and are truncated.
  if (index >= 0) {
    LONG value = 0;
    // On a bad index the error is set, but 0 still comes back because value stayed 0.
    if (!ExtraLong(*record, index, &value, false)) SetLastError(ERROR_INVALID_INDEX);
    return value;
  }
  return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
  const auto record = Find(window);
  if (!record) return 0;
  if (index >= 0) {
    if (!ExtraLong(*record, index, &value, true)) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    return value;
  }
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A broadcast goes to every window without a parent, owned ones included, and always returns 0.
  if (window == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      auto& table = Table();
      std::lock_guard guard(table.lock);
      for (const auto& [handle, record] : table.windows) {
        if (!record->parent) tops.push_back(handle);
      }
    }
    // Handles are gathered under the lock and delivered after it is released, so receivers may
    // create or destroy windows.
    for (HWND top : tops) Deliver(top, message, wParam, lParam);
    return 0;
  }
  if (!Find(window)) return 0;
  // Sending is a direct, synchronous call of the window's procedure.
  return Deliver(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window posts a thread message; a broadcast is expanded only when it is dispatched.
  if (window && window != HWND_BROADCAST && !Find(window)) return FALSE;
  auto& table = Table();
  std::lock_guard guard(table.lock);
  table.posted.push_back(MSG{window, message, wParam, lParam, 0, {}});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  table.posted.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {}});
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  for (auto at = table.posted.begin(); at != table.posted.end(); ++at) {
    // A window filter also matches messages for its descendants.
    if (window && at->hwnd != window && !IsChild(window, at->hwnd)) continue;
    // first and last both 0 mean no range filter.
    if ((first || last) && (at->message < first || at->message > last)) continue;
    if (message) *message = *at;
    if (remove & PM_REMOVE) table.posted.erase(at);
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last) {
  if (!message) return -1;
  // With nothing queued it returns -1 instead of waiting.
  if (!PeekMessageW(message, window, first, last, PM_REMOVE)) return -1;
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  if (!message || message->message != WM_KEYDOWN) return FALSE;
  const WPARAM key = message->wParam;
  // The posted character is the virtual-key value itself, so letters stay upper case and no shift
  // state applies.
  const bool printable = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == ' ' || key == VK_BACK ||
                         key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB;
  if (!printable) return FALSE;
  return PostMessageW(message->hwnd, WM_CHAR, key, message->lParam);
}

LRESULT DispatchMessageW(const MSG* message) {
  if (!message) return 0;
  if (message->hwnd == HWND_BROADCAST)
    return SendMessageW(HWND_BROADCAST, message->message, message->wParam, message->lParam);
  // A WM_TIMER carrying a procedure in lParam calls that procedure directly, bypassing the window
  // procedure.
  if (message->message == WM_TIMER && message->lParam) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, 0);
    return 0;
  }
  return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto record = Find(window);
  if (!record) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT:
      // A null lParam clears the text; either way the window is marked for painting.
      record->text = lParam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lParam))) : std::u16string{};
      record->needsPaint = true;
      return TRUE;
    case WM_GETTEXT:
      // wParam is the buffer size in characters; the result is the count copied.
      return CopyText(record->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(record->text.size());
    case WM_SETFONT:
      record->font = reinterpret_cast<HFONT>(wParam);
      // The repaint flag in lParam only marks the window for painting.
      if (lParam) record->needsPaint = true;
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(record->font);
    case WM_CLOSE:
      // By default, closing destroys the window.
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Validates the window, since BeginPaint clears needsPaint.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    // Help and context requests travel up to the parent, as Windows passes them on.
    case WM_HELP:
    case WM_CONTEXTMENU:
      if (record->parent) return SendMessageW(record->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

BOOL EnableWindow(HWND window, BOOL enable) {
  const auto record = Find(window);
  if (!record) return FALSE;
  // The result is whether the window was disabled before the call.
  const BOOL wasDisabled = (record->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable) {
    record->style &= ~WS_DISABLED;
  } else {
    record->style |= WS_DISABLED;
    // Disabling the focused window drops focus without WM_KILLFOCUS.
    if (GetFocus() == window) {
      auto& table = Table();
      std::lock_guard guard(table.lock);
      table.focus = nullptr;
    }
  }
  // True only when the state changes, as when a disabled window is enabled or an enabled one
  // disabled; only then do repainting and WM_ENABLE follow.
  if (wasDisabled == (enable ? TRUE : FALSE)) {
    record->needsPaint = true;
    Deliver(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  const auto record = Find(window);
  return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  const auto record = Find(window);
  if (!record) return FALSE;
  const BOOL wasVisible = (record->style & WS_VISIBLE) ? TRUE : FALSE;
  // Any command but SW_HIDE shows the window.
  const bool show = command != SW_HIDE;
  if (show != static_cast<bool>(wasVisible)) {
    if (show) {
      record->style |= WS_VISIBLE;
    } else {
      record->style &= ~WS_VISIBLE;
    }
    record->needsPaint = true;
    Deliver(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
  // Visible only when the window and every ancestor have WS_VISIBLE.
  for (auto record = Find(window); record; record = record->parent ? Find(record->parent) : nullptr) {
    if (!(record->style & WS_VISIBLE)) return FALSE;
  }
  // An unknown window is not visible.
  return IsWindow(window);
}

HWND SetFocus(HWND window) {
  auto& table = Table();
  HWND previous;
  {
    std::lock_guard guard(table.lock);
    previous = table.focus;
  }
  // An unknown window leaves focus unchanged and returns null.
  if (window && !Find(window)) return nullptr;
  if (window == previous) return previous;
  // The old window hears WM_KILLFOCUS before focus changes and the new one WM_SETFOCUS after;
  // SetFocus(nullptr) clears focus.
  if (previous && IsWindow(previous)) Deliver(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  {
    std::lock_guard guard(table.lock);
    table.focus = window;
  }
  if (window) Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.focus;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  const auto record = Find(window);
  if (!record || !rect) return FALSE;
  *rect = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
  return TRUE;
}

namespace {
// The window's top-left corner in screen pixels (a top-level window's rectangle is on the screen).
POINT ScreenOrigin(HWND window) {
  POINT origin = {0, 0};
  // Example: a child at (10,20) inside a top-level window at (100,50) has the origin (110,70).
  for (auto record = Find(window); record; record = record->parent ? Find(record->parent) : nullptr) {
    origin.x += record->rect.left;
    origin.y += record->rect.top;
  }
  return origin;
}
}  // namespace

BOOL GetWindowRect(HWND window, LPRECT rect) {
  const auto record = Find(window);
  if (!record || !rect) return FALSE;
  const POINT origin = ScreenOrigin(window);
  *rect = RECT{origin.x, origin.y, origin.x + record->rect.right - record->rect.left,
               origin.y + record->rect.bottom - record->rect.top};
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  const auto record = Find(window);
  if (!record) return FALSE;
  // Negative sizes become 0; WM_SIZE is sent even when nothing changed.
  record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (repaint) record->needsPaint = true;
  Deliver(window, WM_SIZE, 0, MAKELPARAM(std::max(width, 0), std::max(height, 0)));
  return TRUE;
}

// The insert-after handle is ignored, so z order is not kept.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  const auto record = Find(window);
  if (!record) return FALSE;
  RECT rect = record->rect;
  // A move keeps the old size.
  if (!(flags & SWP_NOMOVE)) rect = RECT{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  if (!(flags & SWP_NOSIZE)) rect.right = rect.left + std::max(width, 0), rect.bottom = rect.top + std::max(height, 0);
  // With neither flag the window is always moved, and so gets WM_SIZE; with either flag, only a
  // real change moves it.
  if (!(flags & (SWP_NOMOVE | SWP_NOSIZE)) || rect.left != record->rect.left || rect.top != record->rect.top ||
      rect.right != record->rect.right || rect.bottom != record->rect.bottom) {
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null window stands for the screen.
  const POINT a = from ? ScreenOrigin(from) : POINT{0, 0};
  const POINT b = to ? ScreenOrigin(to) : POINT{0, 0};
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  // Returns dx in the low word and dy in the high word; mapping the child above to the screen adds
  // (110,70).
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  if (!Find(window) || !point) return FALSE;
  MapWindowPoints(nullptr, window, point, 1);
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!Find(window) || !point) return FALSE;
  MapWindowPoints(window, nullptr, point, 1);
  return TRUE;
}

// The rectangle and erase flag are ignored; the whole window is marked.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  const auto record = Find(window);
  if (!record) return FALSE;
  record->needsPaint = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  const auto record = Find(window);
  if (!record) return FALSE;
  // Paints only if something has marked the window since the last BeginPaint.
  if (record->needsPaint) Deliver(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  const auto record = Find(window);
  if (!record || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  GetClientRect(window, &paint->rcPaint);
  // needsPaint is cleared even when no device context comes back.
  record->needsPaint = false;
  // Only a picture being drawn gives a window somewhere to paint.
  paint->hdc = PictureDeviceContext(window, nullptr);
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return IsWindow(window); }

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT, TIMERPROC procedure) {
  if (window && !Find(window)) return 0;
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // Thread timers ignore the caller's id and get a fresh one, counting up from 0x7000, so each
  // such call adds a timer.
  if (!window) {
    static UINT_PTR nextThreadTimer = 0x7000;
    id = nextThreadTimer++;
  }
  for (Timer& timer : table.timers) {
    // A window timer whose id already exists only has its procedure replaced.
    if (timer.window == window && timer.id == id) {
      timer.procedure = procedure;
      // Window timers return 1; thread timers return their new id.
      return window ? 1 : id;
    }
  }
  table.timers.push_back(Timer{window, id, procedure});
  return window ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const size_t removed =
      std::erase_if(table.timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
  return removed ? TRUE : FALSE;
}

SHORT GetKeyState(int virtualKey) {
  const auto& keys = Machine().keysDown;
  // The high bit is set while the key is listed in the machine profile's keysDown; the toggle bit
  // is never set.
  return std::find(keys.begin(), keys.end(), virtualKey) != keys.end() ? static_cast<SHORT>(0x8000) : 0;
}

BOOL MessageBeep(UINT) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // Counts beeps instead of sounding them.
  ++table.beeps;
  return TRUE;
}
