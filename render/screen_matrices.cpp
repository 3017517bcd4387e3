// The renderer's own threshold matrices. Each ink is a clustered-dot screen: dot centres on a
// lattice that repeats exactly on the tile, a cosine spot function that grows every dot from its
// centre into a checkerboard at half tone and on into white holes at the cell corners, and a
// growth order that adds one pixel to every dot in turn, visiting the dots in a dispersed
// (farthest-first) order so that a level between two dot sizes leaves no visible pattern of
// larger dots. The ranks become thresholds so that each level inks its exact share of the tile.
//
// Angles and periods (square units of 1/600 inch; a 600 x 1200 tile has two rows per unit):
//   colour standard     cyan 11.3° / 5.1, magenta 78.7° / 5.1, yellow 0° / 4, black 45° / 5.7
//   colour 600 x 1200   cyan 14.0° / 4.1, magenta 76.0° / 4.1, yellow 0° / 4 x 5,
//                       black a centred 8 x 6 lattice (dot neighbours 36.9° / 5)
//   monochrome          black 45° / 5.7 for both resolutions
// These are the rational angles nearest to the classic 15°, 75°, 0°, 45° set that the tile
// sizes allow: cyan, magenta and black stay at least 22° apart, so their beat is a fine rosette,
// and yellow, the least visible ink, takes the remaining angle.
#include "render/screen_matrices.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace vdrender {
namespace {

// Coefficients (a, b) with a u + b v = (x, y); whether both are whole numbers.
bool InLattice(const ScreenDesign& d, double x, double y) {
  const double det = d.ux * d.vy - d.uy * d.vx;
  if (std::fabs(det) < 1e-9) return false;
  const double a = (x * d.vy - y * d.vx) / det;
  const double b = (d.ux * y - d.uy * x) / det;
  return std::fabs(a - std::round(a)) < 1e-9 && std::fabs(b - std::round(b)) < 1e-9;
}

// Squared distance between two points on the torus of the tile (square units).
double TorusDistance2(double ax, double ay, double bx, double by, double w, double h) {
  double dx = std::fabs(ax - bx), dy = std::fabs(ay - by);
  dx = std::min(dx, w - dx);
  dy = std::min(dy, h - dy);
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<uint8_t> BuildClusteredDotTile(const ScreenDesign& d) {
  if (d.width == 0 || d.height == 0 || d.rowsPerUnit == 0 || d.height % d.rowsPerUnit != 0) return {};
  const double tileW = d.width;
  const double tileH = static_cast<double>(d.height) / d.rowsPerUnit;
  if (!InLattice(d, tileW, 0) || !InLattice(d, 0, tileH)) return {};

  const double det = d.ux * d.vy - d.uy * d.vx;
  const size_t cells = static_cast<size_t>(d.width) * d.height;

  struct Cell {
    size_t index;
    int dot;
    double spot;    // higher inks earlier within the dot
    double fs, ft;  // offset from the dot centre in lattice units, for equal shapes in every dot
    size_t rankInDot = 0;
  };
  std::vector<Cell> cellList(cells);
  std::map<std::pair<long long, long long>, int> dotIds;
  std::vector<std::pair<double, double>> dotCentres;

  for (uint32_t row = 0; row < d.height; ++row) {
    for (uint32_t col = 0; col < d.width; ++col) {
      const double x = col + 0.5;
      const double y = (row + 0.5) / d.rowsPerUnit;
      const double s = (x * d.vy - y * d.vx) / det;
      const double t = (d.ux * y - d.uy * x) / det;
      const double si = std::floor(s + 0.5), ti = std::floor(t + 0.5);
      // Dot centre reduced onto the tile; the key is on a 1/64 grid so rounding cannot split a dot.
      double cx = std::fmod(si * d.ux + ti * d.vx, tileW);
      double cy = std::fmod(si * d.uy + ti * d.vy, tileH);
      if (cx < 0) cx += tileW;
      if (cy < 0) cy += tileH;
      long long kx = std::llround(cx * 64), ky = std::llround(cy * 64);
      if (kx == std::llround(tileW * 64)) kx = 0;
      if (ky == std::llround(tileH * 64)) ky = 0;
      auto [it, fresh] = dotIds.try_emplace({kx, ky}, static_cast<int>(dotCentres.size()));
      if (fresh) dotCentres.emplace_back(kx / 64.0, ky / 64.0);
      Cell& c = cellList[static_cast<size_t>(row) * d.width + col];
      c.index = static_cast<size_t>(row) * d.width + col;
      c.dot = it->second;
      c.fs = s - si;
      c.ft = t - ti;
      c.spot = std::cos(2 * std::numbers::pi * c.fs) + std::cos(2 * std::numbers::pi * c.ft);
    }
  }

  // Dispersed order of the dots: start with dot 0, then always the dot farthest from all taken.
  const size_t dots = dotCentres.size();
  std::vector<size_t> dotOrder(dots, 0);
  {
    std::vector<double> nearest(dots, 1e300);
    std::vector<bool> taken(dots, false);
    size_t next = 0;
    for (size_t k = 0; k < dots; ++k) {
      taken[next] = true;
      dotOrder[next] = k;
      size_t best = 0;
      double bestDistance = -1;
      for (size_t j = 0; j < dots; ++j) {
        if (taken[j]) continue;
        nearest[j] =
            std::min(nearest[j], TorusDistance2(dotCentres[j].first, dotCentres[j].second, dotCentres[next].first,
                                                dotCentres[next].second, tileW, tileH));
        if (nearest[j] > bestDistance + 1e-9) bestDistance = nearest[j], best = j;
      }
      next = best;
    }
  }

  // Growth order inside each dot: spot value, then the offset, so every dot takes the same shape.
  auto withinDot = [](const Cell& a, const Cell& b) {
    if (std::fabs(a.spot - b.spot) > 1e-9) return a.spot > b.spot;
    if (std::fabs(a.fs - b.fs) > 1e-9) return a.fs < b.fs;
    return a.ft < b.ft;
  };
  std::vector<std::vector<size_t>> members(dots);
  for (const Cell& c : cellList) members[static_cast<size_t>(c.dot)].push_back(c.index);
  for (auto& m : members) {
    std::sort(m.begin(), m.end(), [&](size_t a, size_t b) { return withinDot(cellList[a], cellList[b]); });
    for (size_t r = 0; r < m.size(); ++r) cellList[m[r]].rankInDot = r;
  }

  // Round robin: the r-th pixel of every dot (dispersed dot order) before any dot's r+1-th,
  // each rank weighed by its dot's size so dots of unequal size still grow evenly.
  std::vector<size_t> order(cells);
  for (size_t i = 0; i < cells; ++i) order[i] = i;
  auto growthKey = [&](const Cell& c) {
    const double size = static_cast<double>(members[static_cast<size_t>(c.dot)].size());
    return (static_cast<double>(c.rankInDot) + (dotOrder[static_cast<size_t>(c.dot)] + 0.5) / dots) / size;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return growthKey(cellList[a]) < growthKey(cellList[b]); });

  // Rank r inks from level ceil((2r + 1) x 255 / 2N): level v then covers round(v N / 255) cells.
  std::vector<uint8_t> tile(cells);
  for (size_t r = 0; r < cells; ++r) {
    const size_t level = ((2 * r + 1) * 255 + 2 * cells - 1) / (2 * cells);
    tile[order[r]] = static_cast<uint8_t>(level);
  }
  return tile;
}

namespace {

// Designs per source: width, height, rows per unit, lattice vectors u and v.
const std::array<ScreenDesign, 4> kColorStandard = {{
    {52, 52, 1, 5, 1, -1, 5},  // cyan
    {52, 52, 1, 1, 5, -5, 1},  // magenta
    {16, 16, 1, 4, 0, 0, 4},   // yellow
    {40, 40, 1, 4, 4, -4, 4},  // black
}};
const std::array<ScreenDesign, 4> kColor600x1200 = {{
    {34, 68, 2, 4, 1, -1, 4},  // cyan
    {34, 68, 2, 1, 4, -4, 1},  // magenta
    {16, 20, 2, 4, 0, 0, 5},   // yellow
    {16, 24, 2, 4, 3, -4, 3},  // black
}};
const std::array<ScreenDesign, 4> kMonoStandard = {{{}, {}, {}, {16, 16, 1, 4, 4, -4, 4}}};
const std::array<ScreenDesign, 4> kMono600x1200 = {{{}, {}, {}, {32, 32, 2, 4, 4, -4, 4}}};

// Repeat counts per source: cyan, magenta, yellow, black as stored, then as turned.
constexpr std::array<uint32_t, 8> kColorStandardRepeats = {2, 2, 1, 1, 2, 2, 1, 1};
constexpr std::array<uint32_t, 8> kColor600x1200Repeats = {4, 4, 1, 1, 2, 2, 2, 1};
constexpr std::array<uint32_t, 8> kMonoRepeats = {1, 1, 1, 1, 1, 1, 1, 1};

ScreenSourceTiles Build(ScreenSource source) {
  ScreenSourceTiles built;
  const auto& designs = ScreenSourceDesigns(source);
  for (size_t k = 0; k < 4; ++k) {
    if (designs[k].width == 0) continue;
    built.tiles[k].width = designs[k].width;
    built.tiles[k].height = designs[k].height;
    built.tiles[k].thresholds = BuildClusteredDotTile(designs[k]);
  }
  switch (source) {
    case ScreenSource::kColorStandard:
      built.repeatCounts = kColorStandardRepeats;
      break;
    case ScreenSource::kColor600x1200:
      built.repeatCounts = kColor600x1200Repeats;
      break;
    default:
      built.repeatCounts = kMonoRepeats;
      break;
  }
  return built;
}

}  // namespace

const std::array<ScreenDesign, 4>& ScreenSourceDesigns(ScreenSource source) {
  switch (source) {
    case ScreenSource::kColorStandard:
      return kColorStandard;
    case ScreenSource::kColor600x1200:
      return kColor600x1200;
    case ScreenSource::kMonoStandard:
      return kMonoStandard;
    default:
      return kMono600x1200;
  }
}

// Each source is built the first time it is asked for (a job at 600 dpi never needs the
// 600 x 1200 tiles).
const ScreenSourceTiles& BuiltInScreenSource(ScreenSource source) {
  switch (source) {
    case ScreenSource::kColorStandard: {
      static const ScreenSourceTiles tiles = Build(ScreenSource::kColorStandard);
      return tiles;
    }
    case ScreenSource::kColor600x1200: {
      static const ScreenSourceTiles tiles = Build(ScreenSource::kColor600x1200);
      return tiles;
    }
    case ScreenSource::kMonoStandard: {
      static const ScreenSourceTiles tiles = Build(ScreenSource::kMonoStandard);
      return tiles;
    }
    case ScreenSource::kMono600x1200:
      break;
  }
  static const ScreenSourceTiles tiles = Build(ScreenSource::kMono600x1200);
  return tiles;
}

}  // namespace vdrender
