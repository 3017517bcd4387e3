// The tray picture of the Setup page: which bitmap shows a printer's paper trays and the
// clickable region of each source entry in that bitmap's pixels. One table serves the page's
// hit test and the program that draws the bitmaps at build time, so what a person clicks is
// what is drawn. Header only: the picture generator includes it without the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vdui::tray {

struct Point {
  int x;
  int y;
};
struct Polygon {
  const Point* points;
  size_t count;
};

// Region polygons (pixels, filled with the winding rule); region 0 is the single point of the
// automatic source, which a click never hits.
inline constexpr Point kAutoPoint[] = {{31, 34}};

inline constexpr Point kOtherTray1[] = {{34, 34}, {47, 35},  {47, 40},  {85, 45}, {87, 44},
                                        {89, 40}, {106, 42}, {106, 70}, {34, 61}};
inline constexpr Point kOtherTray1Manual[] = {{37, 38},  {47, 38},  {47, 40},  {85, 45}, {89, 44}, {89, 42}, {102, 42},
                                              {106, 43}, {106, 67}, {103, 71}, {25, 61}, {24, 56}, {27, 53}, {37, 54}};
inline constexpr Point kOtherTray2[] = {{40, 74}, {103, 83}, {103, 96}, {40, 87}};
inline constexpr Point kOtherTray3[] = {{40, 98}, {102, 107}, {102, 126}, {99, 126}, {99, 125}, {40, 116}};

inline constexpr Point kClass17Tray1[] = {{79, 71},  {92, 70},  {94, 74},  {115, 69}, {115, 65},
                                          {120, 64}, {120, 74}, {119, 82}, {81, 92},  {79, 90}};
inline constexpr Point kClass17Tray1Manual[] = {{79, 71},  {92, 70},  {94, 74},  {115, 69}, {115, 65}, {120, 64},
                                                {120, 76}, {127, 75}, {130, 78}, {130, 80}, {126, 83}, {128, 85},
                                                {119, 86}, {113, 86}, {92, 92},  {79, 91}};
inline constexpr Point kClass17Tray2[] = {{80, 99}, {115, 89}, {115, 97}, {80, 108}};
inline constexpr Point kClass17Tray3[] = {{80, 113}, {114, 102}, {114, 113}, {80, 126}};

template <size_t N>
constexpr Polygon Of(const Point (&points)[N]) {
  return {points, N};
}

// One picture: its bitmap and up to four regions.
struct Picture {
  int bitmap;
  size_t regionCount;
  Polygon regions[4];
};

// The configurations with pictures of their own: 0, 1 (one optional tray), 8 (manual feed
// shown), 9 (both); any other value uses configuration 0.
inline constexpr int kConfigurations[4] = {0, 1, 8, 9};

// Picture by [tray class 17?][operation panel?][configuration index].
inline constexpr Picture kPictures[2][2][4] = {
    {
        // other tray classes, without the operation panel
        {{391, 3, {Of(kAutoPoint), Of(kOtherTray1), Of(kOtherTray2)}},
         {392, 4, {Of(kAutoPoint), Of(kOtherTray1), Of(kOtherTray2), Of(kOtherTray3)}},
         {393, 3, {Of(kAutoPoint), Of(kOtherTray1Manual), Of(kOtherTray2)}},
         {394, 4, {Of(kAutoPoint), Of(kOtherTray1Manual), Of(kOtherTray2), Of(kOtherTray3)}}},
        // other tray classes, with the operation panel
        {{321, 3, {Of(kAutoPoint), Of(kOtherTray1), Of(kOtherTray2)}},
         {322, 4, {Of(kAutoPoint), Of(kOtherTray1), Of(kOtherTray2), Of(kOtherTray3)}},
         {324, 3, {Of(kAutoPoint), Of(kOtherTray1Manual), Of(kOtherTray2)}},
         {325, 4, {Of(kAutoPoint), Of(kOtherTray1Manual), Of(kOtherTray2), Of(kOtherTray3)}}},
    },
    {
        // tray class 17, without the operation panel
        {{411, 3, {Of(kAutoPoint), Of(kClass17Tray1), Of(kClass17Tray2)}},
         {412, 4, {Of(kAutoPoint), Of(kClass17Tray1), Of(kClass17Tray2), Of(kClass17Tray3)}},
         {413, 3, {Of(kAutoPoint), Of(kClass17Tray1Manual), Of(kClass17Tray2)}},
         {414, 4, {Of(kAutoPoint), Of(kClass17Tray1Manual), Of(kClass17Tray2), Of(kClass17Tray3)}}},
        // tray class 17, with the operation panel
        {{401, 3, {Of(kAutoPoint), Of(kClass17Tray1), Of(kClass17Tray2)}},
         {402, 4, {Of(kAutoPoint), Of(kClass17Tray1), Of(kClass17Tray2), Of(kClass17Tray3)}},
         {403, 3, {Of(kAutoPoint), Of(kClass17Tray1Manual), Of(kClass17Tray2)}},
         {404, 4, {Of(kAutoPoint), Of(kClass17Tray1Manual), Of(kClass17Tray2), Of(kClass17Tray3)}}},
    },
};

// Size of every tray picture, pixels.
inline constexpr int kPictureWidth = 140;
inline constexpr int kPictureHeight = 136;

// The picture of a tray class, operation-panel flag and configuration value.
constexpr const Picture& PictureFor(int trayClass, bool operationPanel, int configuration) {
  size_t index = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (kConfigurations[i] == configuration) index = i;
  }
  return kPictures[trayClass == 17 ? 1 : 0][operationPanel ? 1 : 0][index];
}

// True when the point lies inside the polygon by the winding rule (a one-point polygon holds
// nothing).
constexpr bool Inside(const Polygon& polygon, int x, int y) {
  if (polygon.count < 3) return false;
  int winding = 0;
  for (size_t i = 0; i < polygon.count; ++i) {
    const Point a = polygon.points[i];
    const Point b = polygon.points[(i + 1) % polygon.count];
    const long cross = static_cast<long>(b.x - a.x) * (y - a.y) - static_cast<long>(x - a.x) * (b.y - a.y);
    if (a.y <= y) {
      if (b.y > y && cross > 0) ++winding;
    } else if (b.y <= y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// The region under a point, or -1.
constexpr int RegionAt(const Picture& picture, int x, int y) {
  for (size_t i = 0; i < picture.regionCount; ++i) {
    if (Inside(picture.regions[i], x, y)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace vdui::tray
