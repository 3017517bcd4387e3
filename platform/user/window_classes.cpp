// Registration of the built-in classes.
#include "platform/user/window_classes.h"

namespace vdplatform {

// Registers each row of the table below through RegisterSystemClass, so the dialog class and the
// standard and common controls can be created by name.
void RegisterBuiltInClasses() {
  // Column: class name, procedure.
  const struct {
    const char16_t* name;
    WNDPROC procedure;
  } kClasses[] = {
      {u"#32770", DialogWindowProcedure},
      {u"Button", ButtonProcedure},
      {u"Static", StaticProcedure},
      {u"Edit", EditProcedure},
      {u"ListBox", ListBoxProcedure},
      {u"ComboBox", ComboBoxProcedure},
      {u"ScrollBar", ScrollBarProcedure},
      {u"SysListView32", ListViewProcedure},
      {u"msctls_trackbar32", TrackbarProcedure},
      {u"msctls_updown32", UpDownProcedure},
      {u"SysTabControl32", TabProcedure},
  };
  for (const auto& entry : kClasses) {
    // Zero-initialised, so every field besides the procedure and the name is empty: no extra
    // window bytes, no class style, no instance.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = entry.procedure;
    windowClass.lpszClassName = entry.name;
    RegisterSystemClass(windowClass);
  }
}

}  // namespace vdplatform
