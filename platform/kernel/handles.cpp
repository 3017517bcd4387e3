// The list of handle kinds that CloseHandle asks.
#include "platform/kernel/handles.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/files.h"
#include "platform/kernel/sync.h"

namespace vdplatform {
namespace {

struct Closers {
  std::mutex mutex;
  // The list starts with the file and sync closers, and RegisterHandleCloser appends to it.
  std::vector<HandleCloser> list{CloseFileHandle, CloseSyncHandle};
};

// This is a function-local static, so it is built on first use by either RegisterHandleCloser or
// CloseHandle.
Closers& AllClosers() {
  static Closers closers;
  return closers;
}

}  // namespace

// Null closers are ignored, and so is a pointer already in the list, so registering the same
// closer twice is harmless.
void RegisterHandleCloser(HandleCloser closer) {
  if (!closer) return;
  Closers& closers = AllClosers();
  std::lock_guard lock(closers.mutex);
  if (std::find(closers.list.begin(), closers.list.end(), closer) == closers.list.end()) closers.list.push_back(closer);
}

}  // namespace vdplatform

BOOL CloseHandle(HANDLE object) {
  if (object && object != INVALID_HANDLE_VALUE) {
    // The list is copied under the lock and the closers run without it, so a closer may register
    // other closers without deadlocking.
    std::vector<vdplatform::HandleCloser> closers;
    {
      auto& all = vdplatform::AllClosers();
      std::lock_guard lock(all.mutex);
      closers = all.list;
    }
    for (auto closer : closers) {
      // The first closer that claims the handle ends the search.
      if (closer(object)) return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
