// Windows and messages: classes, creation messages, window slots and subclassing, child
// enumeration, posted messages and the loop, timers ticked by the test, the keyboard state of
// the machine profile, and help requests travelling up to the parent.
#include "platform/user/window.h"

#include <gtest/gtest.h>

#include "platform/base/last_error.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

// Recording appends each message it receives here; it is null outside a test, so windows then
// record nothing.
std::vector<UINT>* gMessages = nullptr;
// What Recording answers to WM_CREATE; -1 makes creation fail, and SetUp sets it back to 0 for
// each test.
LRESULT gCreateAnswer = 0;

// Procedure of the test class: it records each message, answers WM_USER with 41 so a subclass can
// be seen adding to it, and leaves the rest to the default procedure.
LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gMessages) gMessages->push_back(message);
  if (message == WM_CREATE) return gCreateAnswer;
  if (message == WM_USER) return 41;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Calls whatever procedure is stored in GWLP_USERDATA, so the replaced procedure must be stored
// there before any message reaches this one; for WM_USER it adds 1, turning 41 into 42.
LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER)
    return 1 + CallWindowProcW(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA)), window, message,
                               wParam, lParam);
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA)), window, message, wParam,
                         lParam);
}

class Windows : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Counted before any window is made, so TearDown can check that every test destroyed each
    // window it created.
    windowsAtStart_ = LiveWindowCount();
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Recording;
    // Eight extra bytes: slot 0 holds one LONG_PTR, while an 8-byte read at index 4 runs past them
    // and fails with error 1413.
    windowClass.cbWndExtra = 8;
    windowClass.lpszClassName = u"VdTestRecorder";
    // An arbitrary instance value; TearDown passes the same one to UnregisterClassW.
    windowClass.hInstance = reinterpret_cast<HINSTANCE>(0x1000);
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    // Recording starts only once the class is registered.
    gMessages = &messages_;
    gCreateAnswer = 0;
  }
  void TearDown() override {
    gMessages = nullptr;
    // Unregistering lets the next test register the class again, since a second registration fails
    // with error 1410.
    EXPECT_TRUE(UnregisterClassW(u"VdTestRecorder", reinterpret_cast<HINSTANCE>(0x1000)));
    EXPECT_EQ(LiveWindowCount(), windowsAtStart_);
    PlatformTest::TearDown();
  }
  // Children get WS_CHILD and pass their id through the menu argument, while top windows are
  // popups; every window sits at (1, 2), 30 by 40, from its parent, and the lower-case class name
  // shows that lookup ignores case.
  HWND Make(HWND parent = nullptr, int id = 0) {
    return CreateWindowExW(0, u"vdtestrecorder", u"title", parent ? WS_CHILD : WS_POPUP, 1, 2, 30, 40, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  std::vector<UINT> messages_;
  size_t windowsAtStart_ = 0;
};

TEST_F(Windows, ClassesAreRegisteredOnceAndFoundWithoutCase) {
  WNDCLASSW again = {};
  again.lpfnWndProc = Recording;
  again.lpszClassName = u"VDTESTRECORDER";
  // The upper-case name counts as the same class, so registering it fails with error 1410.
  EXPECT_EQ(RegisterClassW(&again), 0);
  EXPECT_EQ(GetLastError(), 1410u);
  WNDCLASSW found;
  ASSERT_TRUE(GetClassInfoW(nullptr, u"VdTestRecorder", &found));
  EXPECT_EQ(found.cbWndExtra, 8);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // System classes, registered without an instance, cannot be unregistered.
  EXPECT_FALSE(UnregisterClassW(u"Button", nullptr));  // a system class stays
}

TEST_F(Windows, CreationAndDestructionMessagesInOrder) {
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  HWND child = Make(window, 7);
  // Each window gets WM_NCCREATE and then WM_CREATE, parent before child.
  EXPECT_EQ(messages_, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_NCCREATE, WM_CREATE}));
  messages_.clear();
  EXPECT_TRUE(DestroyWindow(window));
  // Both windows get WM_DESTROY before either gets WM_NCDESTROY, and the child goes with its
  // parent.
  EXPECT_EQ(messages_, (std::vector<UINT>{WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(child));

  gCreateAnswer = -1;  // WM_CREATE refuses: no window
  EXPECT_EQ(Make(), nullptr);
}

TEST_F(Windows, SlotsExtraBytesAndSubclassing) {
  HWND window = Make();
  // Returns the slot's previous value, which is 0 because the extra bytes start zeroed.
  EXPECT_EQ(SetWindowLongPtrW(window, 0, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, 0), 0x1234);
  EXPECT_EQ(GetWindowLongPtrW(window, 4), 0);  // past the 8 extra bytes
  EXPECT_EQ(GetLastError(), 1413u);
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 41);
  // The old procedure is stored in GWLP_USERDATA on the next line, before any message reaches
  // Subclass.
  const LONG_PTR original = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
  SetWindowLongPtrW(window, GWLP_USERDATA, original);
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 42);  // the subclass adds one, then calls on
  SetWindowTextW(window, u"Paper");
  EXPECT_EQ(WindowText(window), u"Paper");
  HFONT font = reinterpret_cast<HFONT>(0x77);
  // Recording passes WM_SETFONT and WM_GETFONT to the default procedure, which keeps the handle
  // and returns it unchanged.
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), font);
  DestroyWindow(window);
}

BOOL CALLBACK CollectIds(HWND window, LPARAM lParam) {
  reinterpret_cast<std::vector<int>*>(lParam)->push_back(GetDlgCtrlID(window));
  return TRUE;
}

TEST_F(Windows, ChildrenAreFoundByIdAndEnumeratedDepthFirst) {
  HWND top = Make();
  HWND a = Make(top, 1);
  Make(a, 11);
  Make(top, 2);
  // Children are siblings in creation order, so the window after a (id 1) is the child with id 2.
  EXPECT_EQ(GetDlgItem(top, 2), GetWindow(a, GW_HWNDNEXT));
  EXPECT_EQ(GetDlgItem(top, 11), nullptr);  // grandchildren are not dialog items
  std::vector<int> ids;
  EXPECT_TRUE(EnumChildWindows(top, CollectIds, reinterpret_cast<LPARAM>(&ids)));
  // Depth first: a's child 11 comes before a's sibling 2.
  EXPECT_EQ(ids, (std::vector<int>{1, 11, 2}));
  RECT rect;
  ASSERT_TRUE(GetWindowRect(GetDlgItem(a, 11), &rect));
  EXPECT_EQ(rect.left, 3);  // 1 + 1 + 1 along the parents
  EXPECT_EQ(rect.bottom, 2 + 2 + 2 + 40);
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a));
  DestroyWindow(top);
}

TEST_F(Windows, PostedMessagesWaitForTheLoopAndTimersForTheirTick) {
  HWND window = Make();
  messages_.clear();
  // Posting only queues the message: nothing reaches the procedure until it is dispatched.
  EXPECT_TRUE(PostMessageW(window, WM_USER + 5, 0, 0));
  EXPECT_TRUE(messages_.empty());
  PostQuitMessage(3);
  MSG message;
  // The posted message comes out before the later quit request, and dispatching hands it to
  // Recording.
  ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
  DispatchMessageW(&message);
  EXPECT_EQ(messages_, std::vector<UINT>{WM_USER + 5});
  // Once the quit request is reached, GetMessageW gives FALSE and carries PostQuitMessage's code
  // in wParam.
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), -1);  // nothing left

  messages_.clear();
  // The test ticks timers itself, so the 500 ms interval plays no part here: each TickTimers call
  // sends one WM_TIMER.
  EXPECT_EQ(SetTimer(window, 9, 500, nullptr), 1u);
  EXPECT_EQ(TickTimers(window), 1u);
  EXPECT_EQ(TickTimers(window), 1u);
  EXPECT_TRUE(KillTimer(window, 9));
  EXPECT_EQ(TickTimers(window), 0u);
  EXPECT_EQ(messages_, (std::vector<UINT>{WM_TIMER, WM_TIMER}));

  PostMessageW(window, WM_USER + 6, 0, 0);
  SetTimer(window, 1, 10, nullptr);
  DestroyWindow(window);  // its queued messages and timers go with it
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  // No timer is left to tick: the destroyed window's timer is gone.
  EXPECT_EQ(TickTimers(nullptr), 0u);
}

TEST_F(Windows, KeyStateComesFromTheMachineProfile) {
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // Keys held down come from the machine profile; a key that is down sets GetKeyState's high bit,
  // so the result is negative.
  Machine().keysDown = {VK_SHIFT};
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST_F(Windows, HelpAndContextMenuRequestsTravelToTheParent) {
  HWND top = Make();
  // A Static child, so its own procedure, not Recording, gets the requests first.
  HWND child =
      CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 5, 5, top, reinterpret_cast<HMENU>(60), nullptr, nullptr);
  messages_.clear();
  HELPINFO help = {sizeof help, HELPINFO_WINDOW, 60, child, 0, {}};
  SendMessageW(child, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  SendMessageW(child, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(child), MAKELPARAM(5, 5));
  // Recording sees these messages only because the Static control passes WM_HELP and
  // WM_CONTEXTMENU on to its parent.
  EXPECT_EQ(messages_, (std::vector<UINT>{WM_HELP, WM_CONTEXTMENU}));
  DestroyWindow(top);
}

}  // namespace
}  // namespace vdplatform
