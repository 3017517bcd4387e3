// The built-in test page a person prints to check a printer: colour and grey bars, text in
// several sizes and faces (one line turned), lines of every pen style and width, hatched and
// pattern brushes, a photo-like picture and a stretched one, transparent and opaque text over
// fills, and shapes cut by a clip. Its regions are named so that prints can be compared region
// by region.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/print/document.h"

namespace vdrx::print {

struct TestPageRegion {
  const char* name;
  RECT area;  // device pixels of the printable area
};

// Draws the test page into the printable area of `hdc` and lists its regions.
std::vector<TestPageRegion> DrawTestPage(HDC hdc, const PageArea& area);

// The test page as a one-page document.
std::unique_ptr<Document> MakeTestPageDocument();

}  // namespace vdrx::print
