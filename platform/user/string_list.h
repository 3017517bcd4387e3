// The item list shared by list boxes and combo boxes: strings with item data, sorted insertion,
// prefix and exact search, single or multiple selection.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/window.h"

namespace vdplatform {

class StringList {
 public:
  struct Item {
    std::u16string text;
    LRESULT data = 0;
    bool selected = false;
  };

  explicit StringList(bool sorted) : sorted_(sorted) {}

  int count() const { return static_cast<int>(items_.size()); }
  bool valid(WPARAM index) const { return static_cast<size_t>(index) < items_.size(); }
  Item& at(WPARAM index) { return items_[static_cast<size_t>(index)]; }
  const std::vector<Item>& items() const { return items_; }

  // Where the text went; -1 appends for Insert.
  int Add(std::u16string text);
  int Insert(int index, std::u16string text);
  bool Delete(WPARAM index);
  void Clear();
  // First item after `start` (-1: from the top), wrapping, whose text begins with `text`
  // (whole text when `exact`), ignoring case; -1 when none.
  int Find(int start, std::u16string_view text, bool exact) const;

  // Single selection (-1 none).
  int current = -1;
  int top = 0;

 private:
  bool sorted_;
  std::vector<Item> items_;
};

// Heights of owner-drawn items as the parent measured them (0: not owner-drawn).
struct ListBoxState : ControlState {
  explicit ListBoxState(bool sorted) : list(sorted) {}
  StringList list;
  UINT itemHeight = 0;
};

struct ComboBoxState : ControlState {
  explicit ComboBoxState(bool sorted) : list(sorted) {}
  StringList list;
  bool dropped = false;
  int limit = 0;         // 0: no limit on the edit part
  UINT itemHeight = 0;   // list items
  UINT fieldHeight = 0;  // the selection field
};

}  // namespace vdplatform
