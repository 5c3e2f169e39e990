#pragma once
// Private to the graphics library: the per-thread Pango context that measures and draws all text.
#include <pango/pangocairo.h>

namespace cg::detail {

// A context with fixed font options (no hinting, unrounded metrics), so sizes do not depend on the
// surface or transform the text is later drawn with. The aliased one differs only in rendering,
// for drawing while antialiasing is off.
PangoContext* textContext(bool aliased = false);

}  // namespace cg::detail
