// The region-selection picture control.
#include "ui/region_picture.h"

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/resource_images.h"

namespace vdui {
namespace {

// Per-window state, created on WM_CREATE, freed on WM_DESTROY and kept in GWLP_USERDATA; a
// selection of -1 means none.
struct PictureState {
  HBITMAP bitmap = nullptr;
  const tray::Picture* picture = nullptr;
  int selection = -1;
};

// Null before WM_CREATE and after WM_DESTROY, so each handler checks for it.
PictureState* StateOf(HWND window) { return reinterpret_cast<PictureState*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void DrawBitmap(HDC dc, HBITMAP bitmap) {
  const auto data = vdplatform::ResourceBitmapData(bitmap);
  if (data.size() < sizeof(BITMAPINFOHEADER)) return;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data());
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // Only bitmaps of 8 bits or fewer carry a colour table: biClrUsed entries, or 2^bits when it is
  // zero, each 4 bytes. An 8-bit bitmap with a 40-byte header and biClrUsed 0 has its pixels at 40
  // + 256*4 = 1064.
  const size_t colours = header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount)) : 0;
  const size_t offset = header.biSize + colours * 4;
  // The pixels must start inside the data; otherwise nothing is drawn.
  if (offset >= data.size()) return;
  // A negative height marks a top-down bitmap; the picture is drawn at its own size from the
  // top-left corner.
  const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  StretchDIBits(dc, 0, 0, header.biWidth, height, 0, 0, header.biWidth, height, data.data() + offset, info,
                DIB_RGB_COLORS, SRCCOPY);
}

// The selected region outlined twice over, so it reads on any colour of the picture.
void OutlineSelection(HDC dc, const PictureState& state) {
  // Nothing is drawn without a picture, without a selection, or when the index is past the region
  // count.
  if (!state.picture || state.selection < 0 || static_cast<size_t>(state.selection) >= state.picture->regionCount) {
    return;
  }
  const tray::Polygon& region = state.picture->regions[state.selection];
  if (region.count < 3) return;
  std::vector<POINT> points;
  // This runs count+1 times and wraps the last index to the first, so the line closes; a triangle
  // gives points 0, 1, 2, 0.
  for (size_t i = 0; i <= region.count; ++i) {
    const tray::Point p = region.points[i % region.count];
    points.push_back({p.x, p.y});
  }
  const HPEN pen = CreatePen(PS_SOLID, 2, RGB(0xD7, 0x00, 0x00));
  const HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, points.data(), static_cast<int>(points.size()));
  // The old object is selected back before the pen is deleted, so the device context never holds a
  // deleted pen.
  SelectObject(dc, old);
  DeleteObject(pen);
}

LRESULT CALLBACK RegionPictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PictureState* state = StateOf(window);
  switch (message) {
    case WM_CREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new PictureState));
      return 0;
    case WM_DESTROY:
      delete state;
      // Clearing the pointer means any later message sees no state instead of the freed one.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return 0;
    case RPM_SETPICTURE:
      if (!state) return 0;
      // The bitmap stays the caller's: WM_DESTROY frees only the state, never the bitmap.
      state->bitmap = reinterpret_cast<HBITMAP>(wParam);
      state->picture = reinterpret_cast<const tray::Picture*>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return 1;
    case RPM_SETSELECTION:
      if (!state) return 0;
      // The index is stored unchecked; OutlineSelection ignores indices outside the picture's
      // regions.
      state->selection = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      return 1;
    case RPM_GETSELECTION:
      return state ? state->selection : -1;
    case WM_LBUTTONDOWN: {
      if (!state || !state->picture || !IsWindowEnabled(window)) return 0;
      const int region = tray::RegionAt(*state->picture, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // Only a positive index from RegionAt selects and notifies; any other value leaves the
      // selection as it is.
      if (region <= 0) return 0;
      state->selection = region;
      InvalidateRect(window, nullptr, TRUE);
      // The parent gets the control's ID in the low word, kRegionSelected in the high word and the
      // control's window in lParam.
      SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), kRegionSelected),
                   reinterpret_cast<LPARAM>(window));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint = {};
      const HDC dc = BeginPaint(window, &paint);
      // BeginPaint and EndPaint stay paired even without state, so the update region is validated.
      if (dc && state) {
        if (state->bitmap) DrawBitmap(dc, state->bitmap);
        OutlineSelection(dc, *state);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterRegionPicture(HINSTANCE instance) {
  WNDCLASSW windowClass = {};
  windowClass.style = CS_GLOBALCLASS;
  windowClass.lpfnWndProc = RegionPictureProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kRegionPictureClass;
  // Registering again fails once the class exists; GetClassInfoW then confirms it is registered,
  // so repeated calls still succeed.
  if (RegisterClassW(&windowClass)) return true;
  WNDCLASSW existing = {};
  return GetClassInfoW(instance, kRegionPictureClass, &existing) != FALSE;
}

}  // namespace vdui
