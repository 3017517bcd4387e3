// Critical sections are recursive and owned, interlocked operations return what Windows
// returns and are atomic across threads, events release waiters by their reset mode, and
// threads report their exit code.
#include "platform/kernel/sync.h"

#include <gtest/gtest.h>

#include "platform/base/last_error.h"

namespace {

// Closes a handle at the end of a test even when an assertion returns early.
struct SyncHandle {
  HANDLE handle;
  explicit SyncHandle(HANDLE h) : handle(h) {}
  // Closing through CloseSyncHandle works for both events and threads. A null handle from a failed
  // create is skipped, so a test whose create failed still unwinds quietly.
  ~SyncHandle() {
    if (handle != nullptr) vdplatform::CloseSyncHandle(handle);
  }
  operator HANDLE() const { return handle; }
};

// Carries the section to a helper thread and brings back whether that thread could enter it.
// `entered` starts FALSE, so a thread that never ran reports "not entered".
struct TryEnterProbe {
  LPCRITICAL_SECTION section;
  BOOL entered = FALSE;
};

// Tries without blocking, so a held section yields FALSE instead of hanging the test. If the
// thread did enter, it leaves at once so the probe never keeps the section held.
DWORD WINAPI TryEnterFromOtherThread(LPVOID parameter) {
  auto* probe = static_cast<TryEnterProbe*>(parameter);
  probe->entered = TryEnterCriticalSection(probe->section);
  if (probe->entered) LeaveCriticalSection(probe->section);
  return 0;
}

// Tells whether some thread other than the caller can take the section right now. The wait on the
// thread must finish before probe.entered is read, and the probe lives in this frame, which stays
// alive until that wait returns.
BOOL EnteredFromOtherThread(LPCRITICAL_SECTION section) {
  TryEnterProbe probe{section};
  SyncHandle thread(CreateThread(nullptr, 0, TryEnterFromOtherThread, &probe, 0, nullptr));
  EXPECT_NE(thread.handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  return probe.entered;
}

// Depth trace: Enter makes it 1 and TryEnter by the owner makes it 2. One Leave drops it to 1, so
// the other thread still fails; the second Leave frees it. The spin count 4000 is only accepted.
TEST(CriticalSection, IsRecursiveAndHeldUntilLeftAsOftenAsEntered) {
  CRITICAL_SECTION section;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));  // the owner enters again
  EXPECT_FALSE(EnteredFromOtherThread(&section));
  LeaveCriticalSection(&section);
  EXPECT_FALSE(EnteredFromOtherThread(&section));  // still held once
  LeaveCriticalSection(&section);
  EXPECT_TRUE(EnteredFromOtherThread(&section));
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, LeaveByAThreadThatDoesNotHoldItIsIgnored) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // The owner check refuses this leave. The Enter below therefore starts from a section nobody
  // holds, not from a disturbed count.
  LeaveCriticalSection(&section);  // not entered at all
  EnterCriticalSection(&section);
  struct Context {
    LPCRITICAL_SECTION section;
  } context{&section};
  // A lambda without captures converts to a plain function pointer for the start routine. The
  // section reaches it through the context pointer.
  SyncHandle thread(CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        LeaveCriticalSection(static_cast<Context*>(p)->section);
        return 0;
      },
      &context, 0, nullptr));
  // Waiting for the thread guarantees its Leave has already run before the section is probed.
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(EnteredFromOtherThread(&section));  // the stranger's leave released nothing
  LeaveCriticalSection(&section);
  EXPECT_TRUE(EnteredFromOtherThread(&section));
  DeleteCriticalSection(&section);
}

// Trace from 5: Increment gives 6 and Decrement 5 (new values). Adding -7 returns the old 5 and
// leaves -2. Exchange returns the old -2. Compare with 39 fails and returns 40; compare with 40
// stores 1. Incrementing 0x7FFFFFFF wraps to the lowest LONG.
TEST(Interlocked, ReturnsNewValueForStepsAndPreviousValueOtherwise) {
  LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, -7), 5);
  EXPECT_EQ(value, -2);
  EXPECT_EQ(InterlockedExchange(&value, 40), -2);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 39), 40);  // comparand differs: unchanged
  EXPECT_EQ(value, 40);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 40), 40);
  EXPECT_EQ(value, 1);
  LONG wraps = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&wraps), static_cast<LONG>(0x80000000));
}

// Shared by both counting threads: counter is only bumped atomically and guardedCounter only under
// the section. Each must end at exactly 2 * kIterations if no step is lost.
struct CountContext {
  LONG volatile counter = 0;
  CRITICAL_SECTION section;
  LONG guardedCounter = 0;
};

constexpr int kIterations = 100000;

DWORD WINAPI CountUp(LPVOID parameter) {
  auto* context = static_cast<CountContext*>(parameter);
  for (int i = 0; i < kIterations; ++i) {
    InterlockedIncrement(&context->counter);
    EnterCriticalSection(&context->section);
    ++context->guardedCounter;
    LeaveCriticalSection(&context->section);
  }
  return 0;
}

// The section is initialised before either thread starts and deleted only after both waits, since
// both threads enter it throughout their loops.
TEST(Interlocked, TwoThreadsCountingLoseNoStep) {
  CountContext context;
  InitializeCriticalSection(&context.section);
  SyncHandle first(CreateThread(nullptr, 0, CountUp, &context, 0, nullptr));
  SyncHandle second(CreateThread(nullptr, 0, CountUp, &context, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(first, INFINITE), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(second, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(context.counter, 2 * kIterations);
  EXPECT_EQ(context.guardedCounter, 2 * kIterations);
  DeleteCriticalSection(&context.section);
}

// A timeout of 0 polls the state without blocking. On a manual-reset event repeated waits all
// succeed because none of them resets it. After ResetEvent even a 1 ms wait times out.
TEST(Event, ManualResetStaysSignaledUntilReset) {
  SyncHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_NE(event.handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 1), WAIT_TIMEOUT);
}

// Created already signaled with auto reset. The first poll consumes that signal, so the second one
// times out.
TEST(Event, AutoResetReleasesOneWaitPerSet) {
  SyncHandle event(CreateEventW(nullptr, FALSE, TRUE, nullptr));
  ASSERT_NE(event.handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  SetEvent(event);
  SetEvent(event);  // setting twice does not count twice
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST(Event, NamedEventIsOpenedAgainByItsName) {
  SyncHandle first(CreateEventW(nullptr, TRUE, FALSE, u"VdTestEvent"));
  ASSERT_NE(first.handle, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  SyncHandle second(CreateEventW(nullptr, FALSE, FALSE, u"VdTestEvent"));
  ASSERT_NE(second.handle, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Two distinct handles refer to one event, so a set through the first is seen through the
  // second.
  EXPECT_NE(first.handle, second.handle);
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // the first creation's reset mode holds
}

// `go` is the event the thread blocks on. seenThreadId is the id the thread reads for itself,
// compared later with the id CreateThread reported.
struct Handoff {
  HANDLE go;
  DWORD seenThreadId = 0;
};

DWORD WINAPI WaitThenReturn(LPVOID parameter) {
  auto* handoff = static_cast<Handoff*>(parameter);
  handoff->seenThreadId = GetCurrentThreadId();
  // 1234 is returned only when the wait on `go` succeeds, so the exit code shows the thread was
  // released by the event and not by a failed wait.
  return WaitForSingleObject(handoff->go, INFINITE) == WAIT_OBJECT_0 ? 1234 : 1;
}

// The thread stays blocked on `go` until SetEvent. STILL_ACTIVE and the zero-timeout WAIT_TIMEOUT
// are therefore checked while it is certainly running.
TEST(Thread, ReportsStillActiveThenItsExitCode) {
  SyncHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handoff handoff{go};
  DWORD id = 0;
  SyncHandle thread(CreateThread(nullptr, 0, WaitThenReturn, &handoff, 0, &id));
  ASSERT_NE(thread.handle, nullptr);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  SetEvent(go);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 1234u);
  // The id written through CreateThread's last argument matches what the thread saw, and it
  // differs from the test thread's id.
  EXPECT_EQ(handoff.seenThreadId, id);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

TEST(SyncHandles, UnknownAndClosedHandlesFail) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(vdplatform::CloseSyncHandle(event));
  // Once closed, the handle is no longer a known event or thread, so a second close reports false.
  EXPECT_FALSE(vdplatform::CloseSyncHandle(event));
  int notAHandle = 0;
  // A closed event, a pointer to a plain int, and null are each rejected by the wait (with
  // ERROR_INVALID_HANDLE), by SetEvent and by GetExitCodeThread.
  for (HANDLE bad : {event, static_cast<HANDLE>(&notAHandle), static_cast<HANDLE>(nullptr)}) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(bad));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(bad, &code));
  }
  SyncHandle realEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(realEvent, &code));  // an event is not a thread
  // A null start routine is refused with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
