// The resource compiler: turns a resource script (our readable text form) into container bytes,
// and container bytes into a C++ source that places them in a module's resource section.
//
// Script form (numbers decimal or 0x hex; names are numbers or "quoted" strings; # comments):
//   language 0x0407                       applies to the resources that follow (default 0x0409)
//   strings { 5 "Ready" 1005 "..." }      string table entries by identifier
//   dialog 101 {                          dialog template
//     caption "Title"  rect 0 0 200 100  style 0x80C80080  exstyle 0  font 8 "Shell Dlg"
//     control 1 BUTTON "OK" 10 70 50 14 [style [exstyle]]   (class: BUTTON EDIT STATIC LISTBOX
//   }                                                          SCROLLBAR COMBOBOX or "name")
//   a style is a number or flag names joined by '|': WS_TABSTOP|CBS_DROPDOWNLIST|0x200
//   menu 200 { popup "&File" { item 100 "&Open" [grayed|disabled|checked] separator } }
//   bitmap 300 "logo.bmp"    icon 400 "printer.ico"    manifest 1 "app.manifest"
//   version 1 { fileversion 1 0 0 0 productversion 1 0 0 0 value "CompanyName" "..." }
//   data TYPE NAME "file"                 raw data; TYPE a number or a "name"
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/resources/container.h"

namespace vdplatform {

struct ResourceScriptResult {
  std::optional<std::vector<BYTE>> container;  // set on success
  std::string error;                           // "line N: ..." on failure
  std::vector<std::filesystem::path> inputs;   // files read (bitmaps, icons, data)
};

// Compiles a script; file names are taken relative to `baseFolder`, and a file not found there
// is looked for in each of `fileFolders` in turn (files the build generates).
VD_PLATFORM_API ResourceScriptResult CompileResourceScript(std::string_view script,
                                                           const std::filesystem::path& baseFolder,
                                                           const std::vector<std::filesystem::path>& fileFolders = {});

// A C++ translation unit that defines the container in the resource section of the module it
// is linked into.
VD_PLATFORM_API std::string ContainerAsCppSource(std::span<const BYTE> container, std::string_view origin);

}  // namespace vdplatform
