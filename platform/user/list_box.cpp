// List boxes: strings with item data, single or multiple selection, searches. Selecting or
// double-clicking an item as a person does sends LBN_SELCHANGE and LBN_DBLCLK when the list
// has LBS_NOTIFY; the LB_* messages of the program notify nothing.
#include "platform/base/unicode.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/string_list.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }
bool Multiple(HWND window) { return (Style(window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

LRESULT CopyItem(const StringList::Item& item, LPARAM buffer) {
  if (buffer) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    std::copy(item.text.begin(), item.text.end(), out);
    out[item.text.size()] = 0;
  }
  return static_cast<LRESULT>(item.text.size());
}

void UserSelect(HWND window, StringList& list, WPARAM index, bool doubleClick) {
  if (!IsWindowEnabled(window) || !list.valid(index)) return;
  SetFocus(window);
  const bool notify = Style(window) & LBS_NOTIFY;
  bool changed = false;
  if (Multiple(window)) {
    list.at(index).selected = !list.at(index).selected;
    list.current = static_cast<int>(index);
    changed = true;
  } else {
    changed = list.current != static_cast<int>(index);
    list.current = static_cast<int>(index);
  }
  InvalidateRect(window, nullptr, TRUE);
  if (notify && changed) NotifyParent(window, LBN_SELCHANGE);
  if (notify && doubleClick) NotifyParent(window, LBN_DBLCLK);
}

}  // namespace

LRESULT CALLBACK ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<ListBoxState>(window);
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControlState(window, std::make_shared<ListBoxState>((Style(window) & LBS_SORT) != 0));
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      break;
  }
  StringList& list = state->list;
  const auto text = [lParam]() {
    return lParam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lParam))) : std::u16string{};
  };
  switch (message) {
    case LB_ADDSTRING:
      InvalidateRect(window, nullptr, TRUE);
      return list.Add(text());
    case LB_INSERTSTRING:
      InvalidateRect(window, nullptr, TRUE);
      return list.Insert(static_cast<int>(wParam), text());
    case LB_DELETESTRING:
      if (!list.Delete(wParam)) return LB_ERR;
      InvalidateRect(window, nullptr, TRUE);
      return list.count();
    case LB_RESETCONTENT:
      list.Clear();
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT:
      return list.count();
    case LB_GETTEXT:
      return list.valid(wParam) ? CopyItem(list.at(wParam), lParam) : LRESULT{LB_ERR};
    case LB_GETTEXTLEN:
      return list.valid(wParam) ? static_cast<LRESULT>(list.at(wParam).text.size()) : LRESULT{LB_ERR};
    case LB_GETITEMDATA:
      return list.valid(wParam) ? list.at(wParam).data : LRESULT{LB_ERR};
    case LB_SETITEMDATA:
      if (!list.valid(wParam)) return LB_ERR;
      list.at(wParam).data = lParam;
      return LB_OKAY;
    case LB_GETCURSEL:
      return list.current;
    case LB_SETCURSEL:
      if (Multiple(window)) return LB_ERR;
      InvalidateRect(window, nullptr, TRUE);
      if (!list.valid(wParam)) {
        list.current = -1;
        return static_cast<INT_PTR>(wParam) == -1 ? 0 : LRESULT{LB_ERR};
      }
      list.current = static_cast<int>(wParam);
      return list.current;
    case LB_GETSEL:
      if (!list.valid(wParam)) return LB_ERR;
      return Multiple(window) ? (list.at(wParam).selected ? 1 : 0) : (list.current == static_cast<int>(wParam) ? 1 : 0);
    case LB_SETSEL: {
      if (!Multiple(window)) return LB_ERR;
      const auto index = static_cast<INT_PTR>(lParam);
      if (index == -1) {
        for (int i = 0; i < list.count(); ++i) list.at(static_cast<WPARAM>(i)).selected = wParam != 0;
        return 0;
      }
      if (!list.valid(static_cast<WPARAM>(index))) return LB_ERR;
      list.at(static_cast<WPARAM>(index)).selected = wParam != 0;
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!Multiple(window)) return LB_ERR;
      int selected = 0;
      for (const auto& item : list.items()) selected += item.selected ? 1 : 0;
      return selected;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return list.Find(static_cast<int>(static_cast<INT_PTR>(wParam)), text(), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const int found = list.Find(static_cast<int>(static_cast<INT_PTR>(wParam)), text(), false);
      if (found < 0 || Multiple(window)) return LB_ERR;
      list.current = found;
      InvalidateRect(window, nullptr, TRUE);
      return found;
    }
    case LB_GETTOPINDEX:
      return list.top;
    case LB_SETTOPINDEX:
      if (!list.valid(wParam) && wParam != 0) return LB_ERR;
      list.top = static_cast<int>(wParam);
      return 0;
    case WM_SETFOCUS:
      if (Style(window) & LBS_NOTIFY) NotifyParent(window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (Style(window) & LBS_NOTIFY) NotifyParent(window, LBN_KILLFOCUS);
      return 0;
    case kActionSelect:
      UserSelect(window, list, wParam, false);
      return 0;
    case kActionDoubleClick:
      UserSelect(window, list, wParam, true);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform
