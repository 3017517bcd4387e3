// Printer status texts: the short text, level and detail text of a status code, read from the
// status-string module loaded at attach.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vdloader {

int LoadStatusString(DWORD code, LPSTR buffer, int size);
int LoadDetailStatusString(DWORD code, LPSTR buffer, int size);

// A template with its one "%s" replaced by the filler ("%%" stands for "%"; any other '%' is
// kept as written, so a template never reads arguments that are not there).
std::string ComposeTemplate(std::string_view templateText, std::string_view filler);

}  // namespace vdloader
