// vdrx ui snapshot OUT.png: a picture of a dialog as the platform's USER layer shows it,
// written as PNG. Without --module, a sample dialog of every kind of control the property
// pages use, filled with sample state; with --module NAME --dialog ID, that dialog template
// of a module found in the root (a language resource module, say), as its template leaves it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/dialog_png.h"
#include "host/commands/root.h"
#include "platform/base/unicode.h"
#include "platform/engine/font.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/resources/container.h"
#include "platform/resources/resources.h"
#include "platform/resources/script_compiler.h"
#include "platform/user/common_controls.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_picture.h"

namespace vdrx {
namespace {

namespace fs = std::filesystem;

// The control IDs here are the ones SampleProcedure fills: 11 combo box, 14 up-down, 21 and 22
// radio buttons, 23 check box, 30 list box, 31 list view, 32 trackbar.
const char kSampleDialog[] = R"(dialog 1 {
  caption "Sample settings"
  rect 0 0 230 150
  style 0x80C80080
  font 8 "Shell Dlg"
  control 10 STATIC "Paper size:" 7 9 50 8
  control 11 COMBOBOX "" 60 7 100 80 0x10203
  control 12 STATIC "Copies:" 7 27 50 8
  control 13 EDIT "" 60 25 30 12 0x12080 0x200
  control 14 "msctls_updown32" "" 90 25 10 12 0x36
  control 20 BUTTON "Orientation" 7 42 100 40 7
  control 21 BUTTON "Portrait" 14 54 80 10 0x30009
  control 22 BUTTON "Landscape" 14 66 80 10 0x9
  control 23 BUTTON "Print on both sides" 115 45 100 10 0x10003
  control 30 LISTBOX "" 115 58 100 30 0x10001 0x200
  control 31 "SysListView32" "" 7 88 150 36 0x10005 0x200
  control 32 "msctls_trackbar32" "" 162 92 60 15 0x10000
  control 1 BUTTON "OK" 118 130 50 14 0x10001
  control 2 BUTTON "Cancel" 173 130 50 14 0x10000
})";

// Sample state is set only in WM_INITDIALOG, which returns TRUE. Every other message returns FALSE
// and gets default handling.
INT_PTR CALLBACK SampleProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  // Adds three paper names; CB_SETCURSEL with index 0 then selects "A4".
  for (const char16_t* paper : {u"A4", u"Letter", u"Legal"}) {
    SendDlgItemMessageW(dialog, 11, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
  }
  SendDlgItemMessageW(dialog, 11, CB_SETCURSEL, 0, 0);
  // The up-down control gets the range 1..999 and position 2.
  SendDlgItemMessageW(dialog, 14, UDM_SETRANGE32, 1, 999);
  SendDlgItemMessageW(dialog, 14, UDM_SETPOS32, 0, 2);
  // Checks "Portrait" (21) and leaves the other button of the group 21..22 unchecked.
  CheckRadioButton(dialog, 21, 22, 21);
  CheckDlgButton(dialog, 23, BST_CHECKED);
  for (const char16_t* entry : {u"(none)", u"Confidential", u"Draft"}) {
    SendDlgItemMessageW(dialog, 30, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  // Index 1 selects "Confidential".
  SendDlgItemMessageW(dialog, 30, LB_SETCURSEL, 1, 0);
  HWND list = GetDlgItem(dialog, 31);
  const struct {
    const char16_t* name;
    int width;
  } columns[] = {{u"Overlay", 130}, {u"Pages", 90}};
  for (const auto& column : columns) {
    LVCOLUMNW record = {LVCF_TEXT | LVCF_WIDTH, 0, column.width, const_cast<LPWSTR>(column.name), 0, 0, 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 9, reinterpret_cast<LPARAM>(&record));
  }
  for (const char16_t* row : {u"Letterhead", u"Invoice"}) {
    LVITEMW item = {LVIF_TEXT, 99, 0, 0, 0, const_cast<LPWSTR>(row), 0, 0, 0, 0};
    // LVM_INSERTITEMW returns the row's real index, which is then used to set the text of its
    // second column (iSubItem 1) to "All".
    const auto index = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW pages = {LVIF_TEXT, 0, 1, 0, 0, const_cast<LPWSTR>(u"All"), 0, 0, 0, 0};
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&pages));
  }
  // Both the state and its mask are LVIS_SELECTED, so this message selects the row at index 0.
  LVITEMW select = {0, 0, 0, LVIS_SELECTED, LVIS_SELECTED, nullptr, 0, 0, 0, 0};
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
  // The trackbar gets the range 0..10 and position 7; the TRUE arguments ask for a redraw.
  SendDlgItemMessageW(dialog, 32, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendDlgItemMessageW(dialog, 32, TBM_SETPOS, TRUE, 7);
  return TRUE;
}

// Returns TRUE only for WM_INITDIALOG and touches nothing, so the module's dialog appears as its
// template leaves it.
INT_PTR CALLBACK PlainProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

int RunSnapshot(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--module", "--dialog"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (parsed->positional.size() != 1) return Fail(kExitUsage, "'ui snapshot' needs one output file");
  const auto moduleName = parsed->Value("--module");
  const auto dialogText = parsed->Value("--dialog");
  // --module and --dialog must be given together, or not at all.
  if (moduleName.has_value() != dialogText.has_value()) return Fail(kExitUsage, "--module and --dialog go together");
  WORD dialogId = 0;
  if (dialogText) {
    char* end = nullptr;
    // Base 0 accepts "0x65" as 101. Zero and anything above 0xFFFF are rejected, since the number
    // has to fit a WORD.
    const unsigned long value = std::strtoul(dialogText->c_str(), &end, 0);
    if (dialogText->empty() || *end || value == 0 || value > 0xFFFF)
      return Fail(kExitUsage, "'" + *dialogText + "' is no dialog number");
    dialogId = static_cast<WORD>(value);
  }
  // A root without an installed driver is enough, because only modules in the root and the
  // built-in sample are drawn.
  if (int status = UseRoot(false); status != kExitOk) return status;
  EnsureFont();

  HWND dialog = nullptr;
  HMODULE module = nullptr;
  // Declared outside the branch, so the compiled bytes stay alive while the container and entry
  // taken from them are used.
  std::optional<std::vector<BYTE>> compiled;
  if (moduleName) {
    const std::u16string name = vdplatform::Utf8ToUtf16(*moduleName);
    module = LoadLibraryW(name.c_str());
    if (!module) return Fail(kExitFailed, "cannot load module " + *moduleName);
    // MAKEINTRESOURCEW(dialogId) names the template by number, not by string.
    dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(dialogId), nullptr, PlainProcedure, 0);
    if (!dialog) {
      FreeLibrary(module);
      return Fail(kExitFailed, *moduleName + " has no usable dialog " + *dialogText);
    }
  } else {
    // The sample script is compiled with "." as its folder.
    const auto result = vdplatform::CompileResourceScript(kSampleDialog, ".");
    compiled = result.container;
    const auto container = compiled ? vdplatform::ResourceContainer::Parse(*compiled) : std::nullopt;
    const auto* entry =
        container ? container->Find(vdplatform::ResourceKey::Number(5), vdplatform::ResourceKey::Number(1), 0x0409)
                  : nullptr;
    // result.error explains a compile failure. If the script compiled but the entry is missing,
    // the message ends empty.
    if (!entry) return Fail(kExitFailed, "the sample dialog does not compile: " + result.error);
    const auto layout = vdplatform::ParseDialogTemplate(entry->data);
    // If the template does not parse, `dialog` stays null and the check below reports it.
    if (layout) dialog = vdplatform::CreateDialogFromLayout(*layout, nullptr, nullptr, SampleProcedure, 0);
    if (!dialog) return Fail(kExitFailed, "the sample dialog cannot be opened");
  }
  // The picture is taken while the window exists. The window is destroyed and the module freed
  // before the outcome is checked, so every failure below leaves nothing open.
  const auto picture = vdplatform::RenderDialogPicture(dialog);
  DestroyWindow(dialog);
  if (module) FreeLibrary(module);
  if (!picture) return Fail(kExitFailed, "the dialog is too large to draw");
  if (!WritePng(*picture, parsed->positional[0], error)) return Fail(kExitFailed, error);
  // Prints the picture's size, in pixels.
  std::printf("%s: %d x %d pixels\n", parsed->positional[0].c_str(), picture->width, picture->height);
  return kExitOk;
}

const CommandRegistration kRegistration(
    {{"ui", "snapshot"},
     "OUT.png [--module NAME --dialog ID]",
     "draw a dialog as the platform shows it, into a PNG file",
     "Without --module a sample dialog with every kind of control is drawn.\n"
     "--module NAME  a module in the root (its Windows name), e.g. a language module\n"
     "--dialog ID    the number of the dialog template in that module",
     RunSnapshot});

}  // namespace
}  // namespace vdrx
