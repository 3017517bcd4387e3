// vdrx properties: opens a printer's document sheet (or with --device its printer sheet) as an
// application's Properties button does, plays the person's scripted actions on it and on every
// dialog it opens (each --do in order, through the robot), writes a PNG of each page and
// dialog shown, and prints the DEVMODE fields the sheet changed (--out writes the DEVMODE).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/devmode.h"
#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/devmode_fields.h"
#include "host/commands/dialog_png.h"
#include "host/commands/root.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/spooler/printers.h"
#include "platform/user/dialog_picture.h"
#include "platform/user/printer_properties.h"
#include "platform/user/property_sheet.h"
#include "platform/user/robot.h"

namespace vdrx {
namespace {

namespace fs = std::filesystem;

// One scripted action: a verb, the control it acts on and its argument.
struct Action {
  // Opens a printer's document sheet, or with --device its printer sheet, and drives it from a
  // script of actions given with --do. RunProperties parses the script into a shared Session and
  // registers a player for each window that can open. PlayWindow snapshots each shown window, then
  // takes actions from the session's cursor until one closes it, so a dialog carries on the script
  // where its opener stopped. For the document sheet the DEVMODE is read before and after, and the
  // changed fields are printed. A failed action or snapshot, or actions left unreached, fail the
  // run.
  std::string verb;  // select pick click clickat type check page ok cancel apply
  // The control number, from 0 to 0xFFFF; for page it is the page index, counted from 0.
  int control = 0;
  // The text after '=', kept unparsed; Perform reads numbers out of it for pick, check and
  // clickat.
  std::string argument;
  std::string text;  // as given, for messages
};

// Base 0 lets strtol read 0x10 as 16 and 010 as octal 8; the text must be non-empty, consumed to
// its end, and within low..high.
bool ParseNumber(const std::string& text, long low, long high, long& out) {
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 0);
  return !text.empty() && *end == 0 && out >= low && out <= high;
}

// "VERB", "VERB:ID" or "VERB:ID=ARGUMENT".
std::optional<Action> ParseAction(const std::string& text, std::string& error) {
  Action action;
  action.text = text;
  const size_t colon = text.find(':');
  action.verb = text.substr(0, colon);
  // These verbs take no control, and snapshot is accepted only here; success relies on error being
  // empty when the call starts.
  const bool bare =
      action.verb == "ok" || action.verb == "cancel" || action.verb == "apply" || action.verb == "snapshot";
  if (bare) {
    if (colon != std::string::npos) error = "'" + text + "' takes no control";
    return error.empty() ? std::optional<Action>(action) : std::nullopt;
  }
  const bool known = action.verb == "select" || action.verb == "pick" || action.verb == "click" ||
                     action.verb == "clickat" || action.verb == "type" || action.verb == "check" ||
                     action.verb == "page";
  if (!known || colon == std::string::npos) {
    error = "'" + text + "' is no action (select:ID=TEXT pick:ID=N click:ID clickat:ID=X,Y type:ID=TEXT " +
            "check:ID=0|1 page:N ok cancel apply snapshot)";
    return std::nullopt;
  }
  const std::string rest = text.substr(colon + 1);
  const size_t equals = rest.find('=');
  long id = 0;
  // For 'select:1001=A4' the number is 1001 and the argument is A4; 'click:5' has no '=' and so no
  // argument.
  if (!ParseNumber(rest.substr(0, equals), 0, 0xFFFF, id)) {
    error = "'" + text + "' names no control number";
    return std::nullopt;
  }
  action.control = static_cast<int>(id);
  if (equals != std::string::npos) action.argument = rest.substr(equals + 1);
  // Only click and page may leave out =VALUE, so 'type:10' is rejected while 'page:2' is accepted.
  const bool needsArgument = action.verb != "click" && action.verb != "page";
  if (needsArgument && equals == std::string::npos) {
    error = "'" + text + "' needs =VALUE";
    return std::nullopt;
  }
  return action;
}

// The person's script, shared by every window it plays: each window takes actions until one
// closes it.
struct Session {
  // Filled in order: the --page action first, then each --do.
  std::vector<Action> actions;
  // The cursor into actions is shared by every window, so a window resumes after the actions taken
  // by a dialog it opened.
  size_t next = 0;
  fs::path snapshots;  // empty: none
  // Counts the pictures; the count prefixes each file name, so the names sort in the order the
  // windows were shown.
  int pictures = 0;
  // Once this is set, no further snapshot or action is taken.
  std::string failure;
  std::vector<std::string> written;
};

void Snapshot(Session& session, HWND window, const std::string& name) {
  if (session.snapshots.empty() || !session.failure.empty()) return;
  const auto picture = vdplatform::RenderDialogPicture(window);
  if (!picture) {
    session.failure = "the window " + name + " is too large to draw";
    return;
  }
  // The counter rises before the write; with two pictures already written, a sheet's first page is
  // saved as 3-page1.png in the snapshot folder.
  const fs::path path = session.snapshots / (std::to_string(++session.pictures) + "-" + name + ".png");
  std::string error;
  if (!WritePng(*picture, path, error)) {
    session.failure = error;
    return;
  }
  session.written.push_back(path.string());
}

// Every page of a sheet, then back to the page it showed.
void SnapshotSheet(Session& session, vdplatform::Robot& robot) {
  const HWND sheet = robot.window();
  const int shown = vdplatform::SheetCurrentPage(sheet);
  const size_t pages = vdplatform::SheetPageCount(sheet);
  for (size_t i = 0; i < pages; ++i) {
    // A page that cannot be shown is skipped and takes no picture number.
    if (!robot.SwitchPage(i)) continue;
    Snapshot(session, sheet, "page" + std::to_string(i + 1));
  }
  // A negative current page means none was known, and the sheet stays on the last page it switched
  // to.
  if (shown >= 0) robot.SwitchPage(static_cast<size_t>(shown));
}

bool Perform(vdplatform::Robot& robot, const Action& action) {
  long number = 0;
  if (action.verb == "ok") return robot.Ok();
  if (action.verb == "cancel") return robot.Cancel();
  // Apply works only on a sheet: on a dialog it fails, and the sheet must answer PSM_APPLY with a
  // nonzero result.
  if (action.verb == "apply") return robot.IsSheet() && SendMessageW(robot.window(), PSM_APPLY, 0, 0) != 0;
  if (action.verb == "click") return robot.Click(action.control);
  if (action.verb == "page") return robot.SwitchPage(static_cast<size_t>(action.control));
  if (action.verb == "select") return robot.SelectText(action.control, vdplatform::Utf8ToUtf16(action.argument));
  if (action.verb == "type") return robot.Type(action.control, vdplatform::Utf8ToUtf16(action.argument));
  if (action.verb == "pick") {
    // pick takes an item index from 0 to 10000, clickat a point such as 12,40 with both
    // coordinates from 0 to 4096, and check takes 0 or 1.
    return ParseNumber(action.argument, 0, 10000, number) && robot.Select(action.control, static_cast<int>(number));
  }
  if (action.verb == "check") {
    return ParseNumber(action.argument, 0, 1, number) && robot.Check(action.control, number != 0);
  }
  if (action.verb == "clickat") {
    const size_t comma = action.argument.find(',');
    long x = 0, y = 0;
    return comma != std::string::npos && ParseNumber(action.argument.substr(0, comma), 0, 4096, x) &&
           ParseNumber(action.argument.substr(comma + 1), 0, 4096, y) &&
           robot.ClickAt(action.control, static_cast<int>(x), static_cast<int>(y));
  }
  // Any other verb counts as failed, including snapshot, which PlayWindow handles itself.
  return false;
}

// What each modal window (the sheet, then every dialog it opens) does.
void PlayWindow(Session& session, HWND window) {
  vdplatform::Robot robot(window);
  if (robot.IsSheet()) {
    SnapshotSheet(session, robot);
  } else {
    WCHAR caption[128] = {};
    // The caption is cut to 127 units. Each byte that is not an ASCII letter or digit, including
    // each byte of a non-ASCII character, becomes '-', so 'Paper Size' gives Paper-Size.
    GetWindowTextW(window, caption, 128);
    std::string name = vdplatform::Utf16ToUtf8(caption);
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    }
    Snapshot(session, window, name.empty() ? "dialog" : name);
  }
  while (session.failure.empty() && session.next < session.actions.size()) {
    // The cursor advances before Perform, so a dialog opened by this action starts on the action
    // after it.
    const Action& action = session.actions[session.next++];
    if (action.verb == "snapshot") {
      Snapshot(session, window, "now");
      continue;
    }
    if (!Perform(robot, action)) {
      session.failure = "'" + action.text + "' could not be done (no such control, hidden or disabled)";
      break;
    }
    // ok and cancel close this window, so it stops taking actions, and any that remain go back to
    // the window that opened it, if there is one.
    if (action.verb == "ok" || action.verb == "cancel") return;
  }
  // Out of actions (or stopped): the window is cancelled, as a person walking away would.
  if (IsWindow(window)) robot.Cancel();
}

int RunProperties(const std::vector<std::string>& args) {
  std::string error;
  // --do may be repeated, and every value is kept in order.
  auto parsed =
      ParseArguments(args, {"--printer", "--page", "--do", "--snapshot", "--out"}, {"--device"}, error, {"--do"});
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty()) return Fail(kExitUsage, "'properties' takes no arguments");
  const auto printerName = parsed->Value("--printer");
  if (!printerName) return Fail(kExitUsage, "'properties' needs --printer NAME");
  // Shared ownership lets each player lambda keep the session alive for as long as the lambda is
  // registered.
  auto session = std::make_shared<Session>();
  if (auto page = parsed->Value("--page")) {
    long number = 0;
    if (!ParseNumber(*page, 1, 16, number)) return Fail(kExitUsage, "'" + *page + "' is no page number");
    // --page counts from 1 but page actions count from 0, so --page 2 becomes page index 1 and
    // runs before any --do.
    session->actions.push_back({"page", static_cast<int>(number - 1), "", "page:" + *page});
  }
  for (const std::string& text : parsed->Values("--do")) {
    auto action = ParseAction(text, error);
    if (!action) return Fail(kExitUsage, error);
    session->actions.push_back(*action);
  }
  if (auto folder = parsed->Value("--snapshot")) {
    std::error_code made;
    fs::create_directories(*folder, made);
    if (made) return Fail(kExitFailed, "cannot make folder '" + *folder + "'");
    session->snapshots = *folder;
  }
  const bool device = parsed->Flag("--device");
  // Only the document sheet yields a DEVMODE, so --out with --device is a usage error, rejected
  // before the root is opened.
  if (device && parsed->Value("--out")) return Fail(kExitUsage, "--out goes with the document sheet only");
  if (int status = UseRoot(true); status != kExitOk) return status;
  EnsureFont();

  std::u16string name = vdplatform::Utf8ToUtf16(*printerName);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return Fail(kExitFailed, "no printer '" + *printerName + "'");
  // One player per window that can open: the sheet and each dialog, as many as actions.
  for (size_t i = 0; i <= session->actions.size(); ++i) {
    vdplatform::Machine().dialogActions.push_back([session](HWND window) { PlayWindow(*session, window); });
  }

  vdcore::DRIVER_DEVMODE before = {}, after = {};
  int status = kExitOk;
  if (device) {
    const BOOL confirmed = PrinterPropertiesW(nullptr, printer);
    std::printf("the printer sheet closed with %s\n", confirmed ? "OK" : "Cancel");
  } else {
    // The first call copies the current settings into before without showing a sheet. Only if it
    // returns IDOK is the sheet shown, and that call fills after.
    const LONG initial = DocumentPropertiesW(nullptr, printer, name.data(), &before.dmPublic, nullptr, DM_COPY);
    const LONG answer = initial == IDOK ? DocumentPropertiesW(nullptr, printer, name.data(), &after.dmPublic, nullptr,
                                                              DM_PROMPT | DM_COPY)
                                        : -1;
    // A negative answer, including the -1 from a failed first call, means no sheet was shown, and
    // nothing is compared.
    if (answer < 0) {
      status = Fail(kExitFailed, "the settings library cannot show the sheet of '" + *printerName + "'");
    } else {
      std::printf("the sheet closed with %s\n", answer == IDOK ? "OK" : "Cancel");
      const BYTE* old = reinterpret_cast<const BYTE*>(&before);
      const BYTE* now = reinterpret_cast<const BYTE*>(&after);
      // Fields are compared by their shown text, so only differences that Show makes visible are
      // printed.
      for (const Field& field : DevmodeFields()) {
        const std::string was = Show(old, field), is = Show(now, field);
        if (was != is) std::printf("%-22s %s -> %s\n", field.name, was.c_str(), is.c_str());
      }
      if (auto out = parsed->Value("--out")) {
        std::ofstream file(*out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(&after), sizeof after);
        if (!file) status = Fail(kExitFailed, "cannot write '" + *out + "'");
      }
    }
  }
  // Players that were not used are removed, so none stays registered after the run.
  vdplatform::Machine().dialogActions.clear();
  ClosePrinter(printer);
  for (const std::string& path : session->written) std::printf("wrote %s\n", path.c_str());
  // A status already set by the sheet takes precedence; after it comes a script failure, then the
  // first action that was not reached.
  if (!session->failure.empty() && status == kExitOk) status = Fail(kExitFailed, session->failure);
  if (session->next < session->actions.size() && status == kExitOk) {
    status = Fail(kExitFailed, "'" + session->actions[session->next].text + "' was not reached: the windows closed");
  }
  return status;
}

const CommandRegistration kRegistration({
    {"properties"},
    "--printer NAME [--device] [--page N] [--do ACTION ...] [--snapshot DIR] [--out FILE]",
    "open a printer's property sheet, act on it as a person would, and show what changed",
    "Opens the document sheet (the printer sheet with --device) and performs each --do in order\n"
    "on the window shown; a dialog the sheet opens takes the actions that follow until one\n"
    "closes it. Actions: select:ID=TEXT (the item with this text), pick:ID=N (item N),\n"
    "click:ID, clickat:ID=X,Y (a point of a control), type:ID=TEXT, check:ID=0|1, page:N\n"
    "(from 0), ok, cancel, apply, snapshot (a PNG of the window as it is now, with --snapshot).\n"
    "A window left without actions is cancelled.\n"
    "--page N       the page to start on (from 1)\n"
    "--snapshot DIR a PNG of every page and every dialog shown\n"
    "--out FILE     the resulting DEVMODE (1724 bytes), readable by `vdrx devmode --merge`",
    RunProperties,
});

}  // namespace
}  // namespace vdrx
