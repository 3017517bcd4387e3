// The item list of list boxes and combo boxes.
#include "platform/user/string_list.h"

#include "platform/base/unicode.h"

namespace vdplatform {

int StringList::Add(std::u16string text) {
  // Unsorted lists append, since Insert turns -1 into the end.
  if (!sorted_) return Insert(-1, std::move(text));
  int at = 0;
  while (at < count() && CompareNoCase(items_[static_cast<size_t>(at)].text, text) <= 0) ++at;
  return Insert(at, std::move(text));
}

int StringList::Insert(int index, std::u16string text) {
  // Any out-of-range index, -1 included, becomes count(), which appends.
  if (index < 0 || index > count()) index = count();
  items_.insert(items_.begin() + index, Item{std::move(text), 0, false});
  // Keeps current on the same item: a selection at or after the new slot moves down one, and -1
  // stays -1.
  if (current >= index) ++current;
  return index;
}

bool StringList::Delete(WPARAM index) {
  if (!valid(index)) return false;
  const int at = static_cast<int>(index);
  items_.erase(items_.begin() + at);
  if (current == at) {
    current = -1;
  } else if (current > at) {
    --current;
  }
  return true;
}

void StringList::Clear() {
  items_.clear();
  current = -1;
  top = 0;
}

int StringList::Find(int start, std::u16string_view text, bool exact) const {
  const int n = count();
  if (n == 0) return -1;
  // The search starts after `start`; with start 2 and 3 items, first is 3, which the modulo below
  // wraps to 0.
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int step = 0; step < n; ++step) {
    const int at = (first + step) % n;
    const std::u16string& item = items_[static_cast<size_t>(at)].text;
    if (exact ? EqualNoCase(item, text)
              : (item.size() >= text.size() && EqualNoCase(std::u16string_view(item).substr(0, text.size()), text))) {
      return at;
    }
  }
  return -1;
}

}  // namespace vdplatform
