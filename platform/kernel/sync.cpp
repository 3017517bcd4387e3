// Critical sections, interlocked operations, events, threads and waits over the standard
// library. Event and thread handles are pointers to records kept alive by a process-wide
// table, so a handle closed on one thread while another waits on it stays valid for the wait.
#include "platform/kernel/sync.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/base/last_error.h"

namespace {

// A section counts as usable only while this marker is in initialized, so calls on a zeroed or
// deleted section do nothing.
constexpr DWORD kCriticalSectionInitialized = 0x43534543;  // "CESC"

// The mutex is built in place in the section's own storage, which must be large enough and, by the
// second check, need no alignment above 8.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::lockStorage));
static_assert(alignof(std::recursive_mutex) <= 8);

std::recursive_mutex* LockOf(LPCRITICAL_SECTION section) {
  // std::launder is needed to reach the object that placement new created inside the byte storage.
  return std::launder(reinterpret_cast<std::recursive_mutex*>(section->lockStorage));
}

bool Usable(LPCRITICAL_SECTION section) {
  return section != nullptr && section->initialized == kCriticalSectionInitialized;
}

// Thread ids: small numbers handed out in creation order; a thread made by CreateThread gets
// its id before it starts so that CreateThread can report it.
std::atomic<DWORD> nextThreadId{1};
// Zero means "no id yet"; ids start at 1, so a thread not made by CreateThread gets its id at its
// first GetCurrentThreadId call. These are not the system's thread ids.
thread_local DWORD currentThreadId = 0;

DWORD NewThreadId() { return nextThreadId.fetch_add(1); }

// Event and thread records. A thread is a one-shot manual-reset event that is set when the
// routine returns.
struct SyncObject {
  enum class Kind { kEvent, kThread } kind;
  std::mutex mutex;
  std::condition_variable changed;
  bool signaled = false;
  // For an auto-reset event, the waiter that is released clears signaled; threads keep the default
  // true, so once finished they stay signaled for every wait.
  bool manualReset = true;
  // Stays STILL_ACTIVE until the thread's routine returns.
  DWORD exitCode = STILL_ACTIVE;
  // Empty for unnamed events and for threads.
  std::u16string name;

  explicit SyncObject(Kind k) : kind(k) {}
};

struct SyncTable {
  std::mutex mutex;
  // Each handle owns a reference to its object; named holds only weak references, so a name alone
  // keeps no event alive.
  std::unordered_map<HANDLE, std::shared_ptr<SyncObject>> live;
  std::map<std::u16string, std::weak_ptr<SyncObject>> named;
};

SyncTable& Table() {
  static SyncTable* table = new SyncTable;  // never destroyed: threads may outlive static teardown
  return *table;
}

std::shared_ptr<SyncObject> Find(HANDLE handle) {
  SyncTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.live.find(handle);
  return it == table.live.end() ? nullptr : it->second;
}

HANDLE Register(const std::shared_ptr<SyncObject>& object) {
  // Each open handle is a distinct small record pointing at the shared object.
  SyncTable& table = Table();
  // A fresh one-byte allocation gives each handle a distinct value while it is open; two handles
  // to one named event are different keys sharing one object. The allocation happens before the
  // lock is taken.
  auto* token = new (std::nothrow) unsigned char;
  if (token == nullptr) return nullptr;
  std::lock_guard lock(table.mutex);
  table.live.emplace(static_cast<HANDLE>(token), object);
  return static_cast<HANDLE>(token);
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr) return;
  new (section->lockStorage) std::recursive_mutex;
  section->initialized = kCriticalSectionInitialized;
  section->ownerThreadId = 0;
  section->recursionCount = 0;
  section->spinCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  if (section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InitializeCriticalSection(section);
  // The spin count is only stored; entering never spins.
  section->spinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (!Usable(section)) return;
  // The owner and the count are written only after the lock is held, by the thread that holds it.
  LockOf(section)->lock();
  section->ownerThreadId = GetCurrentThreadId();
  ++section->recursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (!Usable(section)) return FALSE;
  if (!LockOf(section)->try_lock()) return FALSE;
  section->ownerThreadId = GetCurrentThreadId();
  ++section->recursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (!Usable(section)) return;
  // Only the owner may leave; anything else would unlock a mutex this thread does not hold.
  // The owner field is only ever set to this thread's id by this thread, so reading it
  // unlocked is enough to tell "mine" from "not mine".
  if (__atomic_load_n(&section->ownerThreadId, __ATOMIC_RELAXED) != GetCurrentThreadId() ||
      section->recursionCount <= 0)
    return;
  // The owner is cleared before unlocking, so the next thread's id is not overwritten afterwards.
  if (--section->recursionCount == 0) __atomic_store_n(&section->ownerThreadId, 0, __ATOMIC_RELAXED);
  LockOf(section)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (!Usable(section)) return;
  LockOf(section)->~recursive_mutex();
  // Marking the section uninitialized makes later calls on it no-ops until it is initialized
  // again.
  section->initialized = 0;
  section->ownerThreadId = 0;
  section->recursionCount = 0;
}

// Returns the new value: 4 becomes 5 and 5 is returned.
LONG InterlockedIncrement(LONG volatile* addend) { return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* addend) { return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// Returns the value found: on success expected still holds the comparand, on failure the builtin
// stores the current value in it. With *destination 5: comparand 5 and exchange 9 store 9 and
// return 5; comparand 3 leaves 5 and returns 5.
LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  LONG expected = comparand;
  __atomic_compare_exchange_n(destination, &expected, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return expected;
}

// Unlike InterlockedIncrement this returns the old value: 4 plus 3 stores 7 and returns 4.
LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  std::u16string eventName;
  if (name != nullptr) {
    // An empty name is treated like no name, and the event is private.
    for (const WCHAR* p = name; *p; ++p) eventName.push_back(*p);
  }
  std::shared_ptr<SyncObject> event;
  bool existed = false;
  {
    SyncTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (!eventName.empty()) {
      auto it = table.named.find(eventName);
      if (it != table.named.end()) {
        // An entry whose event is gone (an expired weak pointer) is replaced below by a new event.
        event = it->second.lock();
        if (event != nullptr && event->kind != SyncObject::Kind::kEvent) {
          SetLastError(ERROR_INVALID_HANDLE);
          return nullptr;
        }
        // An existing event keeps its own reset mode and state; the arguments apply only to a new
        // one.
        existed = event != nullptr;
      }
    }
    if (event == nullptr) {
      event = std::make_shared<SyncObject>(SyncObject::Kind::kEvent);
      event->manualReset = manualReset != FALSE;
      event->signaled = initialState != FALSE;
      event->name = eventName;
      if (!eventName.empty()) table.named[eventName] = event;
    }
  }
  HANDLE handle = Register(event);
  if (handle == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The last error is set on success too, so a caller can tell ERROR_ALREADY_EXISTS from a fresh
  // event.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

namespace {

BOOL SetEventState(HANDLE handle, bool signaled) {
  std::shared_ptr<SyncObject> object = Find(handle);
  if (object == nullptr || object->kind != SyncObject::Kind::kEvent) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard lock(object->mutex);
    object->signaled = signaled;
  }
  // Only setting wakes waiters, and notifying after the lock is released lets them take it at
  // once; resetting wakes no one.
  if (signaled) object->changed.notify_all();
  return TRUE;
}

}  // namespace

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }

BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  // The local shared pointer keeps the record alive for the whole wait, even if the handle is
  // closed meanwhile.
  std::shared_ptr<SyncObject> object = Find(handle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  std::unique_lock lock(object->mutex);
  auto ready = [&] { return object->signaled; };
  // With a timeout of 0, wait_for only checks the predicate and returns WAIT_TIMEOUT when not
  // signaled.
  if (milliseconds == INFINITE) {
    object->changed.wait(lock, ready);
  } else if (!object->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
    return WAIT_TIMEOUT;
  }
  // This runs under the lock: of several waiters woken by notify_all, only the first to reacquire
  // it sees signaled and clears it, and the rest go back to waiting.
  if (!object->manualReset) object->signaled = false;
  return WAIT_OBJECT_0;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto thread = std::make_shared<SyncObject>(SyncObject::Kind::kThread);
  // The handle exists before the thread starts, so a routine that returns at once still has a
  // record to signal.
  HANDLE handle = Register(thread);
  if (handle == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const DWORD id = NewThreadId();
  if (threadId != nullptr) *threadId = id;
  // The lambda holds its own reference to the record, so closing the handle while the thread runs
  // leaves the record alive until it has been signaled; the thread is detached and never joined.
  std::thread([thread, start, parameter, id] {
    // The id chosen above is installed before the routine runs, so GetCurrentThreadId inside it
    // matches *threadId.
    currentThreadId = id;
    const DWORD code = start(parameter);
    {
      std::lock_guard lock(thread->mutex);
      thread->exitCode = code;
      thread->signaled = true;
    }
    thread->changed.notify_all();
  }).detach();
  return handle;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  std::shared_ptr<SyncObject> object = Find(handle);
  if (object == nullptr || object->kind != SyncObject::Kind::kThread || exitCode == nullptr) {
    // A bad handle or an event handle gives ERROR_INVALID_HANDLE; a null output pointer with a
    // valid thread handle gives ERROR_INVALID_PARAMETER.
    SetLastError(object == nullptr || object->kind != SyncObject::Kind::kThread ? ERROR_INVALID_HANDLE
                                                                                : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(object->mutex);
  *exitCode = object->exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  if (currentThreadId == 0) currentThreadId = NewThreadId();
  return currentThreadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    // A sleep of INFINITE never returns.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  if (milliseconds == 0) {
    // A zero sleep only gives up the rest of the time slice.
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace vdplatform {

bool CloseSyncHandle(HANDLE handle) {
  std::shared_ptr<SyncObject> object;
  {
    SyncTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.live.find(handle);
    if (it == table.live.end()) return false;
    // Moving the reference out means use_count then counts only other handles and any wait or
    // thread still holding the object.
    object = std::move(it->second);
    table.live.erase(it);
    // A use_count of 1 means no other handle and no wait in progress holds the event; if a waiter
    // still holds it, the name stays until its weak pointer expires, which CreateEventW treats as
    // no entry.
    if (!object->name.empty() && object.use_count() == 1) {
      // Last handle of a named event: forget the name.
      auto named = table.named.find(object->name);
      // The comparison keeps a name that now belongs to a newer event of the same name.
      if (named != table.named.end() && named->second.lock() == object) table.named.erase(named);
    }
  }
  // Freed outside the lock after the entry is gone; the address may later be handed out again for
  // a new handle.
  delete static_cast<unsigned char*>(handle);
  return true;
}

}  // namespace vdplatform
