// Synchronisation and threads: recursive critical sections, interlocked operations on LONG,
// events (manual and auto reset), threads on std::thread, waits with timeouts, thread and
// process ids and Sleep. Thin over the standard library.
#pragma once

#include "platform/base/types.h"

// A critical section of our own layout: room for a recursive mutex, built in place by
// InitializeCriticalSection and destroyed by DeleteCriticalSection, plus its owner and depth
// so that a LeaveCriticalSection by a thread that does not hold it is refused instead of
// corrupting the lock.
typedef struct _CRITICAL_SECTION {
  alignas(8) unsigned char lockStorage[48];
  DWORD initialized;    // kCriticalSectionInitialized while usable
  DWORD ownerThreadId;  // 0 when free
  LONG recursionCount;  // how often the owner has entered
  DWORD spinCount;      // kept for InitializeCriticalSectionAndSpinCount, not used
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

VD_WINAPI void InitializeCriticalSection(LPCRITICAL_SECTION section);
VD_WINAPI BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
VD_WINAPI void EnterCriticalSection(LPCRITICAL_SECTION section);
VD_WINAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
VD_WINAPI void LeaveCriticalSection(LPCRITICAL_SECTION section);
VD_WINAPI void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Interlocked operations: each returns what Windows returns (the new value for Increment and
// Decrement, the previous value for the others).
VD_WINAPI LONG InterlockedIncrement(LONG volatile* addend);
VD_WINAPI LONG InterlockedDecrement(LONG volatile* addend);
VD_WINAPI LONG InterlockedExchange(LONG volatile* target, LONG value);
VD_WINAPI LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand);
VD_WINAPI LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value);

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

enum : DWORD {
  INFINITE = 0xFFFFFFFF,
  WAIT_OBJECT_0 = 0,
  WAIT_ABANDONED = 0x80,
  WAIT_TIMEOUT = 258,
  WAIT_FAILED = 0xFFFFFFFF,
  STILL_ACTIVE = 259,
  CREATE_SUSPENDED = 0x4,
  STACK_SIZE_PARAM_IS_A_RESERVATION = 0x10000,
};

// Events. A name makes the event process-wide under that name: creating it again opens the
// same event and sets ERROR_ALREADY_EXISTS.
VD_WINAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
VD_WINAPI BOOL SetEvent(HANDLE event);
VD_WINAPI BOOL ResetEvent(HANDLE event);

// Waits for an event or a thread. An auto-reset event is reset by the wait that it releases.
VD_WINAPI DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Runs `start(parameter)` on a new thread. CREATE_SUSPENDED is not supported (NULL,
// ERROR_NOT_SUPPORTED); the stack size is left to the system.
VD_WINAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                              LPVOID parameter, DWORD flags, LPDWORD threadId);
// STILL_ACTIVE while the thread runs, then the routine's return value.
VD_WINAPI BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
VD_WINAPI DWORD GetCurrentThreadId();
VD_WINAPI DWORD GetCurrentProcessId();
VD_WINAPI void Sleep(DWORD milliseconds);

namespace vdplatform {

// Closes an event or thread handle. Returns false when `handle` is not one of them (so the
// generic close can try other kinds). A thread keeps running after its handle is closed.
VD_PLATFORM_API bool CloseSyncHandle(HANDLE handle);

}  // namespace vdplatform
