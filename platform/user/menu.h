// Menus: menu records built from menu templates (the MENUITEMTEMPLATE layout of menu
// resources), with the queries that show their items. Process-wide handles.
#pragma once

#include <span>

#include "platform/base/types.h"

enum : UINT {
  MF_BYCOMMAND = 0x0000,
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_END = 0x0080,
  MF_BYPOSITION = 0x0400,
  MF_SEPARATOR = 0x0800,
};

VD_WINAPI HMENU LoadMenuIndirectW(const void* menuTemplate);
VD_WINAPI HMENU LoadMenuIndirectA(const void* menuTemplate);
VD_WINAPI HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
VD_WINAPI HMENU LoadMenuA(HINSTANCE module, LPCSTR name);
VD_WINAPI BOOL DestroyMenu(HMENU menu);
VD_WINAPI BOOL IsMenu(HMENU menu);
VD_WINAPI int GetMenuItemCount(HMENU menu);
// The identifier of the item at `position`; -1 for a popup or a bad position.
VD_WINAPI UINT GetMenuItemID(HMENU menu, int position);
VD_WINAPI HMENU GetSubMenu(HMENU menu, int position);
VD_WINAPI int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
VD_WINAPI int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// MF_* state flags of an item (for a popup: item count in the high byte), -1 when absent.
VD_WINAPI UINT GetMenuState(HMENU menu, UINT item, UINT flags);

namespace vdplatform {

// Builds a menu from a template of known size; NULL when the template is malformed.
VD_PLATFORM_API HMENU MenuFromTemplate(std::span<const BYTE> menuTemplate);
VD_PLATFORM_API size_t LiveMenuCount();

}  // namespace vdplatform
