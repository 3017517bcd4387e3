// The value rules that both the default builder and the merge apply to the private part: the
// range repairs with their fixed replacement values, the black-finish derivation, the poster
// direction rule and the N-up arrangement code.
#pragma once

#include "core/devmode.h"
#include "core/devmode_model.h"

namespace vdcore {

// Which range repairs to run: all of them (the merge), or the few the builder repeats at its
// end.
enum class RepairSet { kMerge, kCreation };

// Replaces every out-of-range private field named by the repair table with its fixed value.
// `dpi` is the resolution the merge was asked for (for `wResOption`). Runs the poster
// direction rule and the black-finish derivation afterwards, both on repaired fields. With
// kCreation only the fields the builder repeats are repaired and neither rule runs.
void RepairPrivateFields(DRIVER_DEVMODE& dm, const ModelFacts& model, INT dpi, RepairSet set);

// `wResVariant`, `wBlackMode` and `wBlackFinish2` from `wBlackFinish`, `wColorMode` and
// `wHalftone`.
void DeriveBlackFinish(DEVMODE_PRIVATE& p);

// True when poster tiles are best printed portrait: the fixed choice of `dwPosterFlags` bit
// 0x2 unless bit 0x1 asks for the automatic choice by the larger scale.
bool PosterDirectionIsPortrait(const DRIVER_DEVMODE& dm, const ModelFacts& model);

// The N-up arrangement code of `dwMultiPage` and the page order of the current orientation.
SHORT NupLayout(INT multiPage, DWORD pageOrder, SHORT orientation);

// Poster tiles of a `dwEnlarge` value (as the merge derives them: 3 is the custom grid, -1).
INT PosterTilesFor(INT enlarge);

}  // namespace vdcore
