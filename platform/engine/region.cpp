// Banded region construction.
#include "platform/engine/region.h"

#include <algorithm>
#include <utility>

#include "platform/engine/rect.h"

namespace vdplatform {

// Every distinct top and bottom edge cuts the plane into bands, and no rectangle starts or ends
// inside a band. Each rectangle therefore covers a band wholly or not at all. For example,
// {0,0,4,2} and {0,2,4,5} give edges 0, 2, 5, the same span [0,4) in both bands, and one result
// {0,0,4,5}.
std::vector<RECTL> NormalizeRegion(const std::vector<RECTL>& rectangles) {
  std::vector<RECTL> input;
  std::vector<LONG> edges;
  for (const RECTL& r : rectangles) {
    if (engine::IsEmpty(r)) continue;
    input.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<RECTL> result;
  std::vector<std::pair<LONG, LONG>> previous;
  size_t previousStart = 0;  // index in result of the previous band's first rectangle
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i], bottom = edges[i + 1];
    std::vector<std::pair<LONG, LONG>> spans;
    for (const RECTL& r : input) {
      // A rectangle counts for the band only if it spans the band from top to bottom.
      if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<LONG, LONG>> merged;
    for (const auto& span : spans) {
      // <= also joins spans that only touch: [0,5) and [5,9) become [0,9).
      if (!merged.empty() && span.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, span.second);
      } else {
        merged.push_back(span);
      }
    }
    // The band extends the previous one only if it has the same non-empty spans and the previous
    // band ends exactly at this top.
    const bool continues =
        !merged.empty() && merged == previous && previousStart < result.size() && result.back().bottom == top;
    if (continues) {
      // Each rectangle of the previous band grows down to this band's bottom.
      for (size_t k = previousStart; k < result.size(); ++k) result[k].bottom = bottom;
    } else {
      // Marks where this band's rectangles begin, so that a later identical band can extend them.
      previousStart = result.size();
      for (const auto& span : merged) result.push_back(RECTL{span.first, top, span.second, bottom});
    }
    previous = std::move(merged);
  }
  return result;
}

}  // namespace vdplatform
