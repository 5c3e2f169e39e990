#pragma once
// Measuring and drawing text (UTF-8) with one engine, so measured sizes are the sizes drawn.
// Text is drawn in the context's fill colour with its alpha, blend mode, shadow and antialiasing;
// lines run toward growing y from the given top edge. Measured sizes are rounded up to whole points.
// Everything here runs on the calling thread's own text engine.
#include <cstddef>
#include <string_view>

#include "graphics/context.h"
#include "graphics/font.h"

namespace cg {

enum class LineBreakMode {
    WordWrap = 0,       // wrap at word boundaries; a word wider than the line breaks between characters
    CharacterWrap = 1,  // wrap at any character
    Clip = 2,           // one line per paragraph, cut at the rectangle's right edge
    HeadTruncation = 3, // one line per paragraph, "…" replaces what does not fit
    TailTruncation = 4,
    MiddleTruncation = 5,
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// The size of the text on one line (line breaks in the text are not honoured).
Size measureText(std::string_view text, const Font& font);
// The size the text takes when drawn in a rectangle of `constraint` (width and height limits; 0
// or less means unlimited) with `mode`: the widest line, at most the constraint's width, by the
// whole lines that fit in its height, at least one line. Empty text measures (0, 0).
Size measureText(std::string_view text, const Font& font, Size constraint, LineBreakMode mode);

// One line with its top-left at `point`. Returns the size drawn.
Size drawText(Context& ctx, std::string_view text, Point point, const Font& font);
// One line at `point`, at most `width` wide (0 or less: unlimited), fitted by `mode` (a truncation,
// else clipped).
Size drawText(Context& ctx, std::string_view text, Point point, double width, const Font& font,
              LineBreakMode mode);
// In `rect`: wrapped or fitted by `mode`, each line aligned in rect's width, as many whole lines as
// fit in rect's height (at least one). Returns the size drawn, as measureText(text, font,
// rect.size, mode) gives it.
Size drawText(Context& ctx, std::string_view text, const Rect& rect, const Font& font, LineBreakMode mode,
              TextAlignment alignment);

// Layouts are kept in a least-recently-used cache keyed by font, text, width and mode (per thread).
// Capacity 0 turns the cache off (for comparisons); the default is 512.
void setTextLayoutCacheCapacity(std::size_t entries);
std::size_t textLayoutCacheSize();

}  // namespace cg
