// Control state models: for each kind of control, what a message or a person's action does to
// the state and which notifications reach the parent, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

// What the parent window heard: "C<code>" for WM_COMMAND, "N<code>" for WM_NOTIFY (signed),
// "H<code>"/"V<code>" for scroll messages.
std::vector<std::string>* gHeard = nullptr;
// Returned by the parent for every WM_NOTIFY. Setting it to TRUE lets a test refuse a change that
// a control asks about first. SetUp resets it to 0.
LRESULT gNotifyAnswer = 0;  // what the parent answers to WM_NOTIFY

std::string Cmd(int code) { return "C" + std::to_string(code); }
// Cast to int so negative notification codes print with a minus sign rather than as large unsigned
// numbers.
std::string Note(UINT code) { return "N" + std::to_string(static_cast<int>(code)); }
std::string Hs(int code) { return "H" + std::to_string(code); }
std::string Vs(int code) { return "V" + std::to_string(code); }

// Only codes are kept: the high word of wParam for WM_COMMAND, NMHDR.code for WM_NOTIFY and the
// low word for scroll messages. WM_NOTIFY returns gNotifyAnswer at once instead of the default
// answer.
LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gHeard) {
    if (message == WM_COMMAND) gHeard->push_back(Cmd(HIWORD(wParam)));
    if (message == WM_NOTIFY) {
      gHeard->push_back(Note(reinterpret_cast<NMHDR*>(lParam)->code));
      return gNotifyAnswer;
    }
    if (message == WM_HSCROLL) gHeard->push_back(Hs(LOWORD(wParam)));
    if (message == WM_VSCROLL) gHeard->push_back(Vs(LOWORD(wParam)));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Controls : public vdtesting::PlatformTest {
 protected:
  // The parent is a popup of its own class, so its procedure sees every notification. gHeard
  // points at this test's list only between SetUp and TearDown.
  void SetUp() override {
    PlatformTest::SetUp();
    WNDCLASSW parentClass = {};
    parentClass.lpfnWndProc = ParentProcedure;
    parentClass.lpszClassName = u"ControlsTestParent";
    RegisterClassW(&parentClass);
    parent_ =
        CreateWindowExW(0, u"ControlsTestParent", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    gHeard = &heard_;
    gNotifyAnswer = 0;
  }
  void TearDown() override {
    // Cleared first, so notifications sent while the parent and its children are destroyed are not
    // recorded.
    gHeard = nullptr;
    DestroyWindow(parent_);
    UnregisterClassW(u"ControlsTestParent", nullptr);
    PlatformTest::TearDown();
  }
  // Every control is an 80 by 20 visible child of the parent, with `id` passed in the menu
  // argument as child windows take their ID. The default ID is 10.
  HWND Make(const char16_t* className, DWORD style, int id = 10, const char16_t* text = u"") {
    HWND made = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, parent_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(made, nullptr) << static_cast<int>(style);
    return made;
  }

  HWND parent_ = nullptr;
  std::vector<std::string> heard_;
};

LRESULT Add(HWND control, UINT message, const char16_t* text) {
  return SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(text));
}

// One table row: the control to make, what to do to it, how to read its state back as text and
// what the parent must have heard, in order.
struct Case {
  const char* name;
  const char16_t* className;
  DWORD style;
  std::function<void(HWND control)> act;
  std::function<std::string(HWND control)> state;  // the state afterwards, as text
  std::string expectedState;
  std::vector<std::string> expectedHeard;
};

// Narrows each UTF-16 unit to char, which is enough for the ASCII texts these tests use.
std::string Text(HWND control) {
  const std::u16string text = WindowText(control);
  return std::string(text.begin(), text.end());
}

std::string Number(LRESULT value) { return std::to_string(value); }

// Typing goes to the focused control.
void Type(HWND control, const char* keys) {
  // Focus is set first, so the control's set-focus notification comes before any typing
  // notification.
  SetFocus(control);
  for (const char* key = keys; *key; ++key) SendMessageW(control, WM_CHAR, static_cast<WPARAM>(*key), 0);
}

// Adds Letter, A4 and Legal in that order. A sorted control holds them as A4, Legal, Letter.
void FillThree(HWND control, UINT addMessage) {
  Add(control, addMessage, u"Letter");
  Add(control, addMessage, u"A4");
  Add(control, addMessage, u"Legal");
}

TEST_F(Controls, MessagesChangeStateAndNotifyTheParent) {
  const auto check = [](HWND control) { return Number(SendMessageW(control, BM_GETCHECK, 0, 0)); };
  const auto comboState = [](HWND control) {
    return Number(SendMessageW(control, CB_GETCURSEL, 0, 0)) + ":" + Text(control);
  };
  const auto listState = [](HWND control) { return Number(SendMessageW(control, LB_GETCURSEL, 0, 0)); };
  const Case cases[] = {
      {"push button click",
       u"Button",
       BS_PUSHBUTTON,
       [](HWND c) { SendMessageW(c, BM_CLICK, 0, 0); },
       check,
       "0",
       {Cmd(BN_CLICKED)}},
      {"auto check box toggles and notifies",
       u"Button",
       BS_AUTOCHECKBOX,
       [](HWND c) { SendMessageW(c, BM_CLICK, 0, 0); },
       check,
       "1",
       {Cmd(BN_CLICKED)}},
      {"auto three-state box goes to indeterminate after checked",
       u"Button",
       BS_AUTO3STATE,
       [](HWND c) {
         // Checked first, so the click moves the box from checked to indeterminate (2) rather than
         // to checked.
         SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
         SendMessageW(c, BM_CLICK, 0, 0);
       },
       check,
       "2",
       {Cmd(BN_CLICKED)}},
      {"plain check box leaves its state to the program",
       u"Button",
       BS_CHECKBOX,
       [](HWND c) { SendMessageW(c, BM_CLICK, 0, 0); },
       check,
       "0",
       {Cmd(BN_CLICKED)}},
      {"BM_SETCHECK notifies nothing",
       u"Button",
       BS_AUTOCHECKBOX,
       [](HWND c) { SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0); },
       check,
       "1",
       {}},
      {"disabled button ignores the click",
       u"Button",
       BS_AUTOCHECKBOX | WS_DISABLED,
       [](HWND c) { SendMessageW(c, BM_CLICK, 0, 0); },
       check,
       "0",
       {}},
      {"typing into an edit",
       u"Edit",
       0,
       [](HWND c) { Type(c, "12"); },
       Text,
       "12",
       {Cmd(EN_SETFOCUS), Cmd(EN_UPDATE), Cmd(EN_CHANGE), Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"number-only edit refuses letters",
       u"Edit",
       ES_NUMBER,
       [](HWND c) { Type(c, "1a"); },
       Text,
       "1",
       {Cmd(EN_SETFOCUS), Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"limit stops typing with EN_MAXTEXT",
       u"Edit",
       0,
       [](HWND c) {
         // With a limit of 2 the third key is refused. The parent hears two update and change
         // pairs, then EN_MAXTEXT, and the text stays 12.
         SendMessageW(c, EM_LIMITTEXT, 2, 0);
         Type(c, "123");
       },
       Text,
       "12",
       {Cmd(EN_SETFOCUS), Cmd(EN_UPDATE), Cmd(EN_CHANGE), Cmd(EN_UPDATE), Cmd(EN_CHANGE), Cmd(EN_MAXTEXT)}},
      {"read-only edit keeps its text",
       u"Edit",
       ES_READONLY,
       [](HWND c) { Type(c, "9"); },
       Text,
       "",
       {Cmd(EN_SETFOCUS)}},
      {"backspace removes the last character",
       u"Edit",
       0,
       [](HWND c) {
         // SetWindowTextW notifies EN_UPDATE and EN_CHANGE before Type gives focus, which is why
         // those come first in the expected list. The caret is then placed after the third
         // character.
         SetWindowTextW(c, u"250");
         SendMessageW(c, EM_SETSEL, 3, 3);
         Type(c, "\b");
       },
       Text,
       "25",
       {Cmd(EN_UPDATE), Cmd(EN_CHANGE), Cmd(EN_SETFOCUS), Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"selected text is replaced",
       u"Edit",
       0,
       [](HWND c) {
         SetWindowTextW(c, u"100");
         // A selection from 0 to -1 covers all the text, so the typed 7 replaces 100.
         SendMessageW(c, EM_SETSEL, 0, -1);
         Type(c, "7");
       },
       Text,
       "7",
       {Cmd(EN_UPDATE), Cmd(EN_CHANGE), Cmd(EN_SETFOCUS), Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"combo pick sends the drop-down sequence",
       u"ComboBox",
       CBS_DROPDOWNLIST,
       [](HWND c) {
         FillThree(c, CB_ADDSTRING);
         // Picking index 1 goes through the whole drop-down sequence, and CBN_SELCHANGE comes last
         // because the selection changed.
         SendMessageW(c, kActionSelect, 1, 0);
       },
       comboState,
       "1:A4",
       {Cmd(CBN_SETFOCUS), Cmd(CBN_DROPDOWN), Cmd(CBN_SELENDOK), Cmd(CBN_CLOSEUP), Cmd(CBN_SELCHANGE)}},
      {"combo pick of the current item changes nothing",
       u"ComboBox",
       CBS_DROPDOWNLIST,
       [](HWND c) {
         FillThree(c, CB_ADDSTRING);
         SendMessageW(c, CB_SETCURSEL, 2, 0);
         // The pick repeats the current item, so the sequence has no CBN_SELCHANGE.
         SendMessageW(c, kActionSelect, 2, 0);
       },
       comboState,
       "2:Legal",
       {Cmd(CBN_SETFOCUS), Cmd(CBN_DROPDOWN), Cmd(CBN_SELENDOK), Cmd(CBN_CLOSEUP)}},
      {"CB_SETCURSEL out of range clears the selection silently",
       u"ComboBox",
       CBS_DROPDOWNLIST,
       [](HWND c) {
         FillThree(c, CB_ADDSTRING);
         SendMessageW(c, CB_SETCURSEL, 0, 0);
         // An index past the three items fails with CB_ERR, yet it still clears the earlier
         // selection, and no notification is sent.
         EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 7, 0), CB_ERR);
       },
       comboState,
       "-1:",
       {}},
      {"sorted combo inserts in order",
       u"ComboBox",
       CBS_DROPDOWNLIST | CBS_SORT,
       [](HWND c) {
         FillThree(c, CB_ADDSTRING);
         // wParam -1 searches from the start. In sorted order A4, Legal, Letter, the prefix le
         // first matches Legal at index 1, ignoring case.
         SendMessageW(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"le"));
       },
       comboState,
       "1:Legal",
       {}},
      {"typing into a drop-down combo",
       u"ComboBox",
       CBS_DROPDOWN,
       [](HWND c) { Type(c, "A4"); },
       Text,
       "A4",
       {Cmd(CBN_SETFOCUS), Cmd(CBN_EDITUPDATE), Cmd(CBN_EDITCHANGE), Cmd(CBN_EDITUPDATE), Cmd(CBN_EDITCHANGE)}},
      {"list box pick with LBS_NOTIFY",
       u"ListBox",
       LBS_NOTIFY,
       [](HWND c) {
         // LBN_SETFOCUS comes from the action focusing the list before it selects. LBN_SELCHANGE
         // is sent only because the style has LBS_NOTIFY.
         FillThree(c, LB_ADDSTRING);
         SendMessageW(c, kActionSelect, 2, 0);
       },
       listState,
       "2",
       {Cmd(LBN_SETFOCUS), Cmd(LBN_SELCHANGE)}},
      {"list box double click",
       u"ListBox",
       LBS_NOTIFY,
       [](HWND c) {
         FillThree(c, LB_ADDSTRING);
         // The item is selected first, so LBN_SELCHANGE comes before LBN_DBLCLK.
         SendMessageW(c, kActionDoubleClick, 0, 0);
       },
       listState,
       "0",
       {Cmd(LBN_SETFOCUS), Cmd(LBN_SELCHANGE), Cmd(LBN_DBLCLK)}},
      {"list box without LBS_NOTIFY stays quiet",
       u"ListBox",
       0,
       [](HWND c) {
         FillThree(c, LB_ADDSTRING);
         // Without LBS_NOTIFY the selection still moves to 1, but the parent hears nothing.
         SendMessageW(c, kActionSelect, 1, 0);
       },
       listState,
       "1",
       {}},
      {"deleting before the selection moves it",
       u"ListBox",
       0,
       [](HWND c) {
         FillThree(c, LB_ADDSTRING);
         SendMessageW(c, LB_SETCURSEL, 2, 0);
         // Removing item 0 shifts the selected Legal from index 2 to index 1.
         SendMessageW(c, LB_DELETESTRING, 0, 0);
       },
       listState,
       "1",
       {}},
      {"multiple-selection list box selects items each on its own",
       u"ListBox",
       LBS_MULTIPLESEL,
       [](HWND c) {
         FillThree(c, LB_ADDSTRING);
         // lParam -1 selects all three items, and clearing item 1 then leaves two selected, read
         // back as 2:101.
         SendMessageW(c, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
         SendMessageW(c, LB_SETSEL, FALSE, 1);
         EXPECT_EQ(SendMessageW(c, LB_SETSEL, TRUE, 3), LB_ERR);
         // LB_SETCURSEL and LB_SELECTSTRING work only on single-selection lists, so both fail
         // here.
         EXPECT_EQ(SendMessageW(c, LB_SETCURSEL, 0, 0), LB_ERR);
         EXPECT_EQ(SendMessageW(c, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"A")), LB_ERR);
       },
       [](HWND c) {
         return Number(SendMessageW(c, LB_GETSELCOUNT, 0, 0)) + ":" + Number(SendMessageW(c, LB_GETSEL, 0, 0)) +
                Number(SendMessageW(c, LB_GETSEL, 1, 0)) + Number(SendMessageW(c, LB_GETSEL, 2, 0));
       },
       "2:101",
       {}},
      {"single-selection list box refuses the selected flags",
       u"ListBox",
       0,
       [](HWND c) {
         FillThree(c, LB_ADDSTRING);
         // A single-selection list refuses LB_SETSEL and LB_GETSELCOUNT.
         EXPECT_EQ(SendMessageW(c, LB_SETSEL, TRUE, 1), LB_ERR);
         EXPECT_EQ(SendMessageW(c, LB_GETSELCOUNT, 0, 0), LB_ERR);
         // The search starts after index 0, so Letter is skipped and Legal at index 2 matches the
         // prefix le. Legal also becomes the selection read back below.
         EXPECT_EQ(SendMessageW(c, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(u"le")), 2);
         // A top index past the last item fails, while 1 is accepted and returns 0.
         EXPECT_EQ(SendMessageW(c, LB_SETTOPINDEX, 5, 0), LB_ERR);
         EXPECT_EQ(SendMessageW(c, LB_SETTOPINDEX, 1, 0), 0);
       },
       [](HWND c) {
         return Number(SendMessageW(c, LB_GETCURSEL, 0, 0)) + ":" + Number(SendMessageW(c, LB_GETSEL, 2, 0)) + ":" +
                Number(SendMessageW(c, LB_GETTOPINDEX, 0, 0));
       },
       "2:1:1",
       {}},
      {"combo drop-down shown by the program notifies each change once",
       u"ComboBox",
       CBS_DROPDOWNLIST,
       [](HWND c) {
         SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
         // Showing a list that is already shown adds no notification, so only one CBN_DROPDOWN and
         // one CBN_CLOSEUP are expected.
         SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
         EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
         SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
       },
       [](HWND c) { return Number(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0)); },
       "0",
       {Cmd(CBN_DROPDOWN), Cmd(CBN_CLOSEUP)}},
      {"combo edit part stops at its text limit",
       u"ComboBox",
       CBS_DROPDOWN,
       [](HWND c) {
         SendMessageW(c, CB_LIMITTEXT, 2, 0);
         // The 5 is refused by the limit of 2, and the parent hears no extra notification for it.
         Type(c, "A45");
       },
       Text,
       "A4",
       {Cmd(CBN_SETFOCUS), Cmd(CBN_EDITUPDATE), Cmd(CBN_EDITCHANGE), Cmd(CBN_EDITUPDATE), Cmd(CBN_EDITCHANGE)}},
      {"deleting the selected combo item clears the shown text",
       u"ComboBox",
       CBS_DROPDOWNLIST,
       [](HWND c) {
         FillThree(c, CB_ADDSTRING);
         SendMessageW(c, CB_SETCURSEL, 1, 0);
         // Deleting returns the count left, 2, and a missing index gives CB_ERR. Deleting the
         // selected item leaves no selection and empty text.
         EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 1, 0), 2);
         EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 5, 0), CB_ERR);
       },
       comboState,
       "-1:",
       {}},
      {"drop-down list takes only an item's text",
       u"ComboBox",
       CBS_DROPDOWNLIST,
       [](HWND c) {
         FillThree(c, CB_ADDSTRING);
         // A drop-down list takes no free text, so a string matching no item fails. The string
         // legal selects Legal, ignoring case, and the control shows the item's own text.
         EXPECT_EQ(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"B5")), CB_ERR);
         EXPECT_TRUE(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"legal")));
       },
       comboState,
       "2:Legal",
       {}},
      {"trackbar page step moves and reports",
       TRACKBAR_CLASSW,
       0,
       [](HWND c) {
         SendMessageW(c, TBM_SETRANGE, TRUE, MAKELPARAM(-100, 100));
         SendMessageW(c, TBM_SETPAGESIZE, 0, 10);
         // From 0, a page down with page size 10 moves to 10. A horizontal trackbar reports with
         // WM_HSCROLL and then TB_ENDTRACK.
         SendMessageW(c, kActionScroll, TB_PAGEDOWN, 0);
       },
       [](HWND c) { return Number(SendMessageW(c, TBM_GETPOS, 0, 0)); },
       "10",
       {Hs(TB_PAGEDOWN), Hs(TB_ENDTRACK)}},
      {"trackbar stops at its end",
       TRACKBAR_CLASSW,
       TBS_VERT,
       [](HWND c) {
         SendMessageW(c, TBM_SETRANGE, TRUE, MAKELPARAM(0, 5));
         // TBS_VERT makes the reports WM_VSCROLL, and the requested position 9 is clamped to the
         // range maximum 5.
         SendMessageW(c, kActionScroll, TB_THUMBPOSITION, 9);
       },
       [](HWND c) { return Number(SendMessageW(c, TBM_GETPOS, 0, 0)); },
       "5",
       {Vs(TB_THUMBPOSITION), Vs(TB_ENDTRACK)}},
      {"scroll bar reports and leaves the position to the program",
       u"ScrollBar",
       SBS_VERT,
       [](HWND c) {
         SetScrollRange(c, SB_CTL, 0, 1, FALSE);
         // The scroll bar only reports SB_LINEUP and then SB_ENDSCROLL. The position stays 0
         // because moving it is left to the program.
         SendMessageW(c, kActionScroll, SB_LINEUP, 0);
       },
       [](HWND c) { return Number(GetScrollPos(c, SB_CTL)); },
       "0",
       {Vs(SB_LINEUP), Vs(SB_ENDSCROLL)}},
      {"up-down up arrow moves towards the maximum",
       UPDOWN_CLASSW,
       0,
       [](HWND c) {
         SendMessageW(c, UDM_SETRANGE32, 1, 999);
         SendMessageW(c, UDM_SETPOS32, 0, 999);
         // Up moves towards the maximum 999, where the position already is. Without UDS_WRAP it
         // stays at 999, yet UDN_DELTAPOS and the scroll messages are still sent.
         SendMessageW(c, kActionScroll, SB_LINEUP, 0);
       },
       [](HWND c) { return Number(SendMessageW(c, UDM_GETPOS32, 0, 0)); },
       "999",
       {Note(UDN_DELTAPOS), Vs(SB_THUMBPOSITION), Vs(SB_ENDSCROLL)}},
      {"up-down wraps with UDS_WRAP",
       UPDOWN_CLASSW,
       UDS_WRAP,
       [](HWND c) {
         SendMessageW(c, UDM_SETRANGE32, 1, 999);
         SendMessageW(c, UDM_SETPOS32, 0, 999);
         // With UDS_WRAP, the step past 999 wraps to the minimum 1.
         SendMessageW(c, kActionScroll, SB_LINEUP, 0);
       },
       [](HWND c) { return Number(SendMessageW(c, UDM_GETPOS32, 0, 0)); },
       "1",
       {Note(UDN_DELTAPOS), Vs(SB_THUMBPOSITION), Vs(SB_ENDSCROLL)}},
      {"up-down with a reversed range: up goes down",
       UPDOWN_CLASSW,
       UDS_HORZ,
       [](HWND c) {
         // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so
         // this range runs from 0 to -1 and up steps to -1. UDS_HORZ makes the reports WM_HSCROLL.
         SendMessageW(c, UDM_SETRANGE, 0, MAKELPARAM(-1, 0));
         SendMessageW(c, kActionScroll, SB_LINEUP, 0);
       },
       [](HWND c) { return Number(SendMessageW(c, UDM_GETPOS32, 0, 0)); },
       "-1",
       {Note(UDN_DELTAPOS), Hs(SB_THUMBPOSITION), Hs(SB_ENDSCROLL)}},
      {"tab pick",
       WC_TABCONTROLW,
       0,
       [](HWND c) {
         for (const char16_t* label : {u"Setup", u"Job"}) {
           TCITEMW item = {TCIF_TEXT, 0, 0, const_cast<LPWSTR>(label), 0, 0, 0};
           // Index 9 is past the end, so each tab is appended, giving Setup at 0 and Job at 1.
           SendMessageW(c, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
         }
         // TCN_SELCHANGING is sent before the change and TCN_SELCHANGE after it.
         SendMessageW(c, kActionSelect, 1, 0);
       },
       [](HWND c) { return Number(SendMessageW(c, TCM_GETCURSEL, 0, 0)); },
       "1",
       {Note(TCN_SELCHANGING), Note(TCN_SELCHANGE)}},
      {"static with SS_NOTIFY reports clicks",
       u"Static",
       SS_NOTIFY,
       [](HWND c) { SendMessageW(c, kActionClick, 0, 0); },
       Text,
       "",
       {Cmd(STN_CLICKED)}},
  };
  for (const Case& c : cases) {
    // Clearing focus lets each case's focusing action produce its own set-focus notification.
    SetFocus(nullptr);
    HWND control = Make(c.className, c.style);
    // Cleared after Make, so messages sent while the control is created are not part of the
    // expected list.
    heard_.clear();
    c.act(control);
    EXPECT_EQ(c.state(control), c.expectedState) << c.name;
    EXPECT_EQ(heard_, c.expectedHeard) << c.name;
    DestroyWindow(control);
  }
}

TEST_F(Controls, AutoRadioButtonsUncheckTheRestOfTheirGroupOnly) {
  // WS_GROUP on first and on nextGroup starts two groups: first with second, and nextGroup alone.
  HWND first = Make(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, 1);
  HWND second = Make(u"Button", BS_AUTORADIOBUTTON, 2);
  HWND nextGroup = Make(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, 3);
  SendMessageW(first, BM_CLICK, 0, 0);
  SendMessageW(nextGroup, BM_CLICK, 0, 0);
  // Clicking second unchecks first in its own group but leaves nextGroup checked. Each of the
  // three clicks notifies BN_CLICKED.
  SendMessageW(second, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(nextGroup, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(heard_, (std::vector<std::string>{Cmd(BN_CLICKED), Cmd(BN_CLICKED), Cmd(BN_CLICKED)}));
}

TEST_F(Controls, ListBoxAndComboKeepItemDataAndAnswerErrors) {
  struct Kind {
    const char16_t* className;
    UINT add, setData, getData, getText, count;
    LRESULT errorCode;
  };
  const Kind kinds[] = {
      {u"ListBox", LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETTEXT, LB_GETCOUNT, LB_ERR},
      {u"ComboBox", CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA, CB_GETLBTEXT, CB_GETCOUNT, CB_ERR},
  };
  // The same checks run on the list box and the combo box, whose messages differ only in name and
  // error code.
  for (const auto& [className, add, setData, getData, getText, count, errorCode] : kinds) {
    HWND control = Make(className, 0);
    FillThree(control, add);
    // Item data round-trips for item 1. Index 3 is past the three items and -1 is refused, and
    // both answer the class's error code.
    EXPECT_EQ(SendMessageW(control, setData, 1, 258), 0);
    EXPECT_EQ(SendMessageW(control, getData, 1, 0), 258);
    EXPECT_EQ(SendMessageW(control, getData, 3, 0), errorCode);
    EXPECT_EQ(SendMessageW(control, setData, static_cast<WPARAM>(-1), 5), errorCode);
    WCHAR text[16] = {};
    // The text message returns the length, 5 for Legal, not counting the terminator.
    EXPECT_EQ(SendMessageW(control, getText, 2, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_EQ(std::u16string(text), u"Legal");
    EXPECT_EQ(SendMessageW(control, getText, 9, reinterpret_cast<LPARAM>(text)), errorCode);
    EXPECT_EQ(SendMessageW(control, count, 0, 0), 3);
    DestroyWindow(control);
  }
}

TEST_F(Controls, ListViewReportRowsAndSelectionNotifications) {
  // A report view with single selection, 80 wide as Make builds it, which the column-width check
  // below relies on.
  HWND list = Make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL);
  for (const char16_t* header : {u"Name", u"Forms"}) {
    LVCOLUMNW column = {LVCF_TEXT | LVCF_WIDTH, 0, 60, const_cast<LPWSTR>(header), 0, 0, 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 9, reinterpret_cast<LPARAM>(&column));
  }
  for (int row = 0; row < 3; ++row) {
    const std::u16string name = u"Overlay " + std::u16string(1, static_cast<char16_t>(u'A' + row));
    // Rows carry lParam 100 + row, so the LVFI_PARAM search for 101 later finds row 1.
    LVITEMW item = {LVIF_TEXT | LVIF_PARAM, row, 0, 0, 0, const_cast<LPWSTR>(name.c_str()), 0, 0, 100 + row, 0};
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), row);
    LVITEMW sub = {LVIF_TEXT, row, 1, 0, 0, const_cast<LPWSTR>(u"1-2"), 0, 0, 0, 0};
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub)));
  }
  heard_.clear();
  SendMessageW(list, kActionSelect, 1, 0);
  // Selecting by action focuses the list, asks about and reports the change, then reports a click.
  EXPECT_EQ(heard_, (std::vector<std::string>{Note(NM_SETFOCUS), Note(LVN_ITEMCHANGING), Note(LVN_ITEMCHANGED),
                                              Note(NM_CLICK)}));
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);

  // Single selection: selecting another row clears the first, each change notified.
  heard_.clear();
  LVITEMW select = {0, 0, 0, LVIS_SELECTED, LVIS_SELECTED, nullptr, 0, 0, 0, 0};
  // Row 1 is deselected before row 2 is selected, and each change gets its own changing and
  // changed pair.
  SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select));
  EXPECT_EQ(heard_, (std::vector<std::string>{Note(LVN_ITEMCHANGING), Note(LVN_ITEMCHANGED), Note(LVN_ITEMCHANGING),
                                              Note(LVN_ITEMCHANGED)}));
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  // The parent may refuse a change.
  gNotifyAnswer = TRUE;
  // With the parent answering TRUE to LVN_ITEMCHANGING, row 0 stays unselected.
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
  gNotifyAnswer = 0;
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);

  const ListViewContents contents = ListViewRows(list);
  EXPECT_EQ(contents.headers, (std::vector<std::u16string>{u"Name", u"Forms"}));
  ASSERT_EQ(contents.rows.size(), 3u);
  EXPECT_EQ(contents.rows[2], (std::vector<std::u16string>{u"Overlay C", u"1-2"}));
  LVFINDINFOW find = {LVFI_PARAM, nullptr, 101, {}, 0};
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);

  heard_.clear();
  // Deleting row 0 notifies LVN_DELETEITEM once, and the out-of-range delete fails without
  // notifying. Overlay C moves from row 2 to row 1.
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 5, 0));
  EXPECT_EQ(heard_, std::vector<std::string>{Note(LVN_DELETEITEM)});
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);

  // A row found by the start of its first cell, ignoring case.
  LVFINDINFOW partial = {LVFI_STRING | LVFI_PARTIAL, u"overlay c", 0, {}, 0};
  // Found at row 1 because of the deletion above.
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&partial)), 1);
  LVFINDINFOW longer = {LVFI_STRING | LVFI_PARTIAL, u"Overlay C and more", 0, {}, 0};
  // A search string longer than the cell cannot match it as a prefix.
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&longer)), -1);

  // A negative width fills what the other columns leave; deleting a column moves the cells
  // after it.
  EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(static_cast<WORD>(-2), 0)));
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 20) << "80 wide, 60 for the first column";
  EXPECT_TRUE(SendMessageW(list, LVM_DELETECOLUMN, 0, 0));
  // After column 0 is removed only one column is left, so index 1 no longer exists.
  EXPECT_FALSE(SendMessageW(list, LVM_DELETECOLUMN, 1, 0));
  EXPECT_EQ(ListViewRows(list).rows[0], std::vector<std::u16string>{u"1-2"});

  // Deleting all rows: one LVN_DELETEITEM each unless the parent answers LVN_DELETEALLITEMS.
  struct DeleteAll {
    LRESULT answer;
    std::vector<std::string> heard;
  };
  const DeleteAll deletions[] = {
      {0, {Note(LVN_DELETEALLITEMS), Note(LVN_DELETEITEM), Note(LVN_DELETEITEM)}},
      {TRUE, {Note(LVN_DELETEALLITEMS)}},
  };
  for (const DeleteAll& d : deletions) {
    // Refills to two rows before each case, since the previous case emptied the list.
    while (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < 2) {
      LVITEMW item = {LVIF_TEXT, 0, 0, 0, 0, const_cast<LPWSTR>(u"x"), 0, 0, 0, 0};
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    heard_.clear();
    gNotifyAnswer = d.answer;
    // Answering 0 brings one LVN_DELETEITEM per row, two here, while answering TRUE suppresses
    // them. The list is emptied either way.
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
    gNotifyAnswer = 0;
    EXPECT_EQ(heard_, d.heard) << d.answer;
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  }
}

TEST_F(Controls, UpDownShowsItsPositionInTheBuddyAndHonoursARefusal) {
  HWND edit = Make(u"Edit", 0, 227);
  // UDS_AUTOBUDDY takes the edit made just before it as its buddy, and UDS_SETBUDDYINT writes each
  // position into that edit.
  HWND spin = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY, 228);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
  SendMessageW(spin, UDM_SETRANGE32, 0, 5000);
  SendMessageW(spin, UDM_SETPOS32, 0, 1999);
  // 1999 plus one step is 2000, shown with a thousands separator.
  SendMessageW(spin, kActionScroll, SB_LINEUP, 0);
  EXPECT_EQ(WindowText(edit), u"2,000");
  gNotifyAnswer = TRUE;  // UDN_DELTAPOS refused
  heard_.clear();
  // The refused step keeps 2000 and stops after UDN_DELTAPOS, with no scroll messages.
  SendMessageW(spin, kActionScroll, SB_LINEUP, 0);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 2000);
  EXPECT_EQ(heard_, std::vector<std::string>{Note(UDN_DELTAPOS)});
}

TEST_F(Controls, FocusMovesBetweenControlsWithKillAndSetNotifications) {
  HWND copies = Make(u"Edit", 0, 1);
  HWND scale = Make(u"Edit", 0, 2);
  SetFocus(copies);
  heard_.clear();
  // The control losing focus notifies before the one gaining it.
  SetFocus(scale);
  EXPECT_EQ(heard_, (std::vector<std::string>{Cmd(EN_KILLFOCUS), Cmd(EN_SETFOCUS)}));
  EXPECT_EQ(GetFocus(), scale);
  // Disabling the focused control takes the focus away entirely.
  EnableWindow(scale, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
}  // namespace vdplatform
