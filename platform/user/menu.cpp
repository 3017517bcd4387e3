// The process's menu table and menu templates.
#include "platform/user/menu.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/resources/resources.h"

namespace vdplatform {
namespace {

// Last-error codes that this file sets.
enum : DWORD { ERROR_INVALID_MENU_HANDLE = 1401, ERROR_MENU_ITEM_NOT_FOUND = 1456 };
// How many bytes LoadMenuIndirectW lets the reader see, since its template comes without a size.
constexpr size_t kTemplateReadLimit = 64 * 1024;
// ReadLevel refuses levels deeper than this. The top level is depth 0.
constexpr int kMaxDepth = 16;

// A non-null `popup` is a handle in the table owned by this item. Popup items keep id 0.
struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  std::u16string text;
  HMENU popup = nullptr;
};

// One table for the process. The public functions take `lock` before touching it. Handles start at
// `next` and grow by 4, so a destroyed handle is never handed out again.
struct MenuTable {
  std::recursive_mutex lock;
  std::map<HMENU, std::vector<MenuItem>> menus;
  uintptr_t next = 0x20000;
};

MenuTable& Table() {
  static MenuTable table;
  return table;
}

// The caller holds the lock. A miss sets ERROR_INVALID_MENU_HANDLE and returns null.
std::vector<MenuItem>* Find(HMENU menu) {
  auto& table = Table();
  auto found = table.menus.find(menu);
  if (found == table.menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return &found->second;
}

HMENU NewMenu() {
  auto& table = Table();
  const HMENU handle = reinterpret_cast<HMENU>(table.next);
  table.next += 4;
  table.menus.emplace(handle, std::vector<MenuItem>{});
  return handle;
}

// The items are copied first because erasing the entry frees its vector. Submenus are destroyed
// after that, depth first. An unknown handle does nothing beyond the last error set by Find.
void Destroy(HMENU menu) {
  auto* items = Find(menu);
  if (!items) return;
  const auto copy = *items;
  Table().menus.erase(menu);
  for (const MenuItem& item : copy) {
    if (item.popup) Destroy(item.popup);
  }
}

// A bounded cursor over the template bytes. A U16 or Skip that would pass the end fails and does
// not move the cursor.
class TemplateReader {
 public:
  explicit TemplateReader(std::span<const BYTE> bytes) : bytes_(bytes) {}
  bool U16(WORD& value) {
    if (bytes_.size() - at_ < 2) return false;
    // Little-endian: the bytes 0x34 0x12 read as 0x1234.
    value = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  // Appends words until a zero word. It fails if the bytes run out first, leaving the text partly
  // filled.
  bool Text(std::u16string& text) {
    for (WORD c = 0;;) {
      if (!U16(c)) return false;
      if (c == 0) return true;
      text.push_back(static_cast<char16_t>(c));
    }
  }
  bool Skip(size_t bytes) {
    if (bytes_.size() - at_ < bytes) return false;
    at_ += bytes;
    return true;
  }

 private:
  std::span<const BYTE> bytes_;
  size_t at_ = 0;
};

// Reads one level into `menu` up to its MF_END item. Lock held by the caller.
bool ReadLevel(TemplateReader& reader, HMENU menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    MenuItem item;
    WORD flags = 0, id = 0;
    if (!reader.U16(flags)) return false;
    // Popup entries carry no id word in the template, so their id stays 0.
    if (!(flags & MF_POPUP) && !reader.U16(id)) return false;
    if (!reader.Text(item.text)) return false;
    // MF_END only ends a level. It is never stored, so GetMenuState never reports it.
    item.flags = flags & ~MF_END;
    item.id = id;
    // A plain item with id 0 and no text is a separator.
    if (!(flags & MF_POPUP) && id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
    if (flags & MF_POPUP) {
      item.popup = NewMenu();
      if (!ReadLevel(reader, item.popup, depth + 1)) {
        // The item has not been added to `menu` yet, so the caller's Destroy(menu) would not reach
        // this popup. It is destroyed here instead.
        Destroy(item.popup);
        return false;
      }
    }
    // Added after its submenu is complete, so items keep template order.
    Find(menu)->push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

// The item addressed by position or command (searched through popups); lock held.
const MenuItem* Locate(HMENU menu, UINT item, UINT flags) {
  auto* items = Find(menu);
  if (!items) return nullptr;
  // An out-of-range position yields null.
  if (flags & MF_BYPOSITION) return item < items->size() ? &(*items)[item] : nullptr;
  for (const MenuItem& candidate : *items) {
    if (candidate.popup) {
      // A depth-first search: a match inside an earlier popup wins over a later sibling. Popup
      // items themselves never match a command, and neither do separators.
      if (const MenuItem* inner = Locate(candidate.popup, item, flags)) return inner;
    } else if (candidate.id == item && !(candidate.flags & MF_SEPARATOR)) {
      return &candidate;
    }
  }
  return nullptr;
}

HMENU LoadFromResource(HINSTANCE module, HRSRC resource) {
  if (!resource) return nullptr;
  // The resource size bounds the reader, so the template cannot be read past its end.
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  const DWORD size = SizeofResource(module, resource);
  return data ? MenuFromTemplate(std::span<const BYTE>(data, size)) : nullptr;
}

}  // namespace

HMENU MenuFromTemplate(std::span<const BYTE> menuTemplate) {
  TemplateReader reader(menuTemplate);
  WORD version = 0, headerSize = 0;
  // The header is a version word, which must be 0, and a word counting the bytes to skip before
  // the items. For example, a header of 0 then 0 puts the first item at byte 4.
  if (!reader.U16(version) || !reader.U16(headerSize) || version != 0 || !reader.Skip(headerSize)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto& table = Table();
  // Held from creation through reading, because NewMenu, Find and Destroy expect their caller to
  // hold it.
  std::lock_guard guard(table.lock);
  const HMENU menu = NewMenu();
  if (!ReadLevel(reader, menu, 0)) {
    // Removes the whole partly built tree, including the popups already read.
    Destroy(menu);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}

// Each popup has its own entry, so submenus count too.
size_t LiveMenuCount() {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  return table.menus.size();
}

}  // namespace vdplatform

using namespace vdplatform;

HMENU LoadMenuIndirectW(const void* menuTemplate) {
  if (!menuTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The reader sees kTemplateReadLimit bytes from the pointer, and parsing stops at the top
  // level's MF_END.
  return MenuFromTemplate(std::span<const BYTE>(static_cast<const BYTE*>(menuTemplate), kTemplateReadLimit));
}

// The template layout is the same for both forms.
HMENU LoadMenuIndirectA(const void* menuTemplate) { return LoadMenuIndirectW(menuTemplate); }

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  return LoadFromResource(module, FindResourceW(module, name, RT_MENU));
}

HMENU LoadMenuA(HINSTANCE module, LPCSTR name) {
  return LoadFromResource(module, FindResourceA(module, name, RT_MENUA));
}

BOOL DestroyMenu(HMENU menu) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // An unknown handle returns FALSE with ERROR_INVALID_MENU_HANDLE set by Find.
  if (!Find(menu)) return FALSE;
  Destroy(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // Uses the map directly, so a miss leaves the last error alone.
  return table.menus.count(menu) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const auto* items = Find(menu);
  return items ? static_cast<int>(items->size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // Only positions in this menu itself are looked up, never commands inside popups.
  const MenuItem* item = position < 0 ? nullptr : Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return item && !item->popup ? item->id : static_cast<UINT>(-1);
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const MenuItem* item = position < 0 ? nullptr : Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return item ? item->popup : nullptr;
}

int GetMenuStringW(HMENU menu, UINT itemRef, LPWSTR buffer, int size, UINT flags) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const MenuItem* item = Locate(menu, itemRef, flags);
  if (!item) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return 0;
  }
  // With no buffer, the full length is returned. Otherwise the text is cut to size - 1 characters.
  // For example, "&File" with size 3 gives "&F" and returns 2.
  if (!buffer || size <= 0) return static_cast<int>(item->text.size());
  const size_t copied = std::min(item->text.size(), static_cast<size_t>(size - 1));
  std::copy_n(item->text.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

int GetMenuStringA(HMENU menu, UINT itemRef, LPSTR buffer, int size, UINT flags) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const MenuItem* item = Locate(menu, itemRef, flags);
  if (!item) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return 0;
  }
  // Converted first, so the lengths below are those of the narrow text.
  const std::string narrow = WideToMultiByte(item->text);
  if (!buffer || size <= 0) return static_cast<int>(narrow.size());
  const size_t copied = std::min(narrow.size(), static_cast<size_t>(size - 1));
  std::copy_n(narrow.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

UINT GetMenuState(HMENU menu, UINT itemRef, UINT flags) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  const MenuItem* item = Locate(menu, itemRef, flags);
  if (!item) return static_cast<UINT>(-1);
  if (item->popup) {
    const auto* items = Find(item->popup);
    // For a popup: its item count goes from bit 8 up, with the low byte of its own flags below.
    // For example, 3 items with MF_POPUP give 0x310.
    return (static_cast<UINT>(items ? items->size() : 0) << 8) | (item->flags & 0xFF);
  }
  return item->flags;
}
