// Dialog templates in the Windows DLGTEMPLATE layout: the dialog's style, rectangle, caption,
// font and its controls (identifier, class, text, rectangle, styles), read with every field
// checked against the template's end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"

typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

enum : DWORD { DS_SETFONT = 0x40 };

namespace vdplatform {

struct DialogControl {
  int id = 0;
  std::u16string className;  // class ordinals become "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"
  std::u16string text;       // a text ordinal (an icon or bitmap) becomes "#n"
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect = {};
};

struct DialogLayout {
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect = {};
  std::u16string className;
  std::u16string caption;
  WORD fontSize = 0;
  std::u16string fontFace;
  std::vector<DialogControl> controls;
};

// nullopt when the template runs past `bytes` or is not a DLGTEMPLATE (the extended form is
// not read).
VD_PLATFORM_API std::optional<DialogLayout> ParseDialogTemplate(std::span<const BYTE> bytes);

}  // namespace vdplatform
