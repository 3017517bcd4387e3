// Paths: BeginPath starts recording the figures of the line and shape calls, EndPath ends it,
// and the recorded path is stroked, filled (by the DC's fill mode), both, turned into a region
// or made the clip region; each of those uses the path up.
#pragma once

#include "platform/gdi/gdi_types.h"

VD_WINAPI BOOL BeginPath(HDC hdc);
VD_WINAPI BOOL EndPath(HDC hdc);
VD_WINAPI BOOL AbortPath(HDC hdc);
VD_WINAPI BOOL CloseFigure(HDC hdc);
VD_WINAPI BOOL StrokePath(HDC hdc);
// Open figures are closed first.
VD_WINAPI BOOL FillPath(HDC hdc);
VD_WINAPI BOOL StrokeAndFillPath(HDC hdc);
// The pixels inside the path, in device coordinates.
VD_WINAPI HRGN PathToRegion(HDC hdc);
VD_WINAPI BOOL SelectClipPath(HDC hdc, int mode);
