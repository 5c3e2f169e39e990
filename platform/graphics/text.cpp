#include "graphics/text.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/text_engine.h"

namespace cg {

namespace detail {

PangoContext* textContext(bool aliased) {
    struct Holder {
        PangoFontMap* map;
        PangoContext* ctx[2];
        Holder() {
            map = pango_cairo_font_map_new();
            pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
            for (int i = 0; i < 2; ++i) {
                ctx[i] = pango_font_map_create_context(map);
                cairo_font_options_t* o = cairo_font_options_create();
                cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
                cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
                cairo_font_options_set_antialias(o, i ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
                pango_cairo_context_set_font_options(ctx[i], o);
                cairo_font_options_destroy(o);
                pango_context_set_round_glyph_positions(ctx[i], FALSE);
            }
        }
        ~Holder() {
            g_object_unref(ctx[0]);
            g_object_unref(ctx[1]);
            g_object_unref(map);
        }
    };
    thread_local Holder holder;
    return holder.ctx[aliased ? 1 : 0];
}

}  // namespace detail

namespace {

// How a layout breaks its text into lines.
enum class Kind : char {
    SingleLine = 'S',  // everything on one line, line breaks shown as spaces
    WordWrap = 'W',
    CharWrap = 'C',
    Paragraphs = 'P',  // one line per paragraph, not wrapped
    EllipsizeStart = 'H',
    EllipsizeMiddle = 'M',
    EllipsizeEnd = 'T',
};

Kind kindFor(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::WordWrap: return Kind::WordWrap;
    case LineBreakMode::CharacterWrap: return Kind::CharWrap;
    case LineBreakMode::Clip: return Kind::Paragraphs;
    case LineBreakMode::HeadTruncation: return Kind::EllipsizeStart;
    case LineBreakMode::TailTruncation: return Kind::EllipsizeEnd;
    case LineBreakMode::MiddleTruncation: return Kind::EllipsizeMiddle;
    }
    return Kind::WordWrap;
}

PangoLayout* newLayout(std::string_view text, const Font& font, int width, Kind kind, bool aliased) {
    PangoLayout* l = pango_layout_new(detail::textContext(aliased));
    pango_layout_set_font_description(l, font.description());
    pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
    if (kind == Kind::SingleLine && text.find_first_of("\r\n") != std::string_view::npos) {
        // Line breaks read as spaces on a single line (Pango would show a glyph for them).
        std::string flat(text);
        for (char& c : flat)
            if (c == '\r' || c == '\n') c = ' ';
        pango_layout_set_text(l, flat.data(), int(flat.size()));
    } else {
        pango_layout_set_text(l, text.data(), int(text.size()));
    }
    switch (kind) {
    case Kind::SingleLine: pango_layout_set_single_paragraph_mode(l, TRUE); break;
    case Kind::WordWrap:
    case Kind::CharWrap:
        pango_layout_set_wrap(l, kind == Kind::WordWrap ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_CHAR);
        pango_layout_set_width(l, width);
        break;
    case Kind::Paragraphs: break;
    case Kind::EllipsizeStart:
    case Kind::EllipsizeMiddle:
    case Kind::EllipsizeEnd:
        if (width >= 0) {
            pango_layout_set_width(l, width);
            // Height -1: each paragraph keeps one line, ellipsized.
            pango_layout_set_ellipsize(l, kind == Kind::EllipsizeStart    ? PANGO_ELLIPSIZE_START
                                          : kind == Kind::EllipsizeMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                          : PANGO_ELLIPSIZE_END);
        }
        break;
    }
    return l;
}

// Least-recently-used layouts by font, text, width and kind.
class LayoutCache {
public:
    ~LayoutCache() { clear(); }
    size_t capacity = 512;

    PangoLayout* get(std::string_view text, const Font& font, int width, Kind kind, bool aliased) {
        key_.assign(font.key());
        key_ += '\x1f';
        key_ += char(kind);
        key_ += aliased ? 'a' : 's';
        key_ += std::to_string(width);
        key_ += '\x1f';
        key_.append(text.data(), text.size());
        auto it = index_.find(key_);
        if (it != index_.end()) {
            entries_.splice(entries_.begin(), entries_, it->second);
            return it->second->second;
        }
        PangoLayout* l = newLayout(text, font, width, kind, aliased);
        entries_.emplace_front(key_, l);
        index_.emplace(key_, entries_.begin());
        trim();
        return l;
    }

    void trim() {
        while (entries_.size() > std::max<size_t>(capacity, 1)) {
            index_.erase(entries_.back().first);
            g_object_unref(entries_.back().second);
            entries_.pop_back();
        }
    }

    void clear() {
        for (auto& e : entries_) g_object_unref(e.second);
        entries_.clear();
        index_.clear();
    }

    size_t size() const { return entries_.size(); }

private:
    std::list<std::pair<std::string, PangoLayout*>> entries_;
    std::unordered_map<std::string, std::list<std::pair<std::string, PangoLayout*>>::iterator> index_;
    std::string key_;
};

LayoutCache& cache() {
    thread_local LayoutCache c;
    return c;
}

// A layout borrowed from the cache, or owned when the cache is off.
class LayoutRef {
public:
    LayoutRef(std::string_view text, const Font& font, int width, Kind kind, bool aliased = false) {
        LayoutCache& c = cache();
        if (c.capacity == 0) {
            layout_ = newLayout(text, font, width, kind, aliased);
            owned_ = true;
        } else {
            layout_ = c.get(text, font, width, kind, aliased);
        }
    }
    ~LayoutRef() {
        if (owned_) g_object_unref(layout_);
    }
    LayoutRef(const LayoutRef&) = delete;
    LayoutRef& operator=(const LayoutRef&) = delete;
    PangoLayout* get() const { return layout_; }

private:
    PangoLayout* layout_ = nullptr;
    bool owned_ = false;
};

struct LineBox {
    PangoLayoutLine* line;
    double width, top, bottom, baseline;  // from the layout's top
};

struct Laid {
    std::vector<LineBox> lines;  // the lines that fit
    Size size;                   // rounded up
};

double up(double v) { return std::ceil(v - 1e-6); }

double toUnits(double v) { return v / PANGO_SCALE; }

// Lines of `layout` that fit in `height` (<= 0: all), at least one, at most `maxLines` (0: all).
Laid lay(PangoLayout* layout, double widthLimit, double height, size_t maxLines) {
    Laid out;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        LineBox b{pango_layout_iter_get_line_readonly(it), toUnits(logical.width), toUnits(logical.y),
                  toUnits(logical.y + logical.height), toUnits(pango_layout_iter_get_baseline(it))};
        if (!out.lines.empty()) {
            if (maxLines && out.lines.size() >= maxLines) break;
            if (height > 0 && b.bottom > height + 1e-6) break;
        }
        out.lines.push_back(b);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    double w = 0;
    for (const LineBox& b : out.lines) w = std::max(w, b.width);
    if (widthLimit > 0) w = std::min(w, widthLimit);
    double h = out.lines.empty() ? 0 : out.lines.back().bottom - out.lines.front().top;
    out.size = Size(up(w), up(h));
    return out;
}

int pangoWidth(double width) {
    if (!(width > 0) || !std::isfinite(width)) return -1;
    return int(std::min(width * PANGO_SCALE, 1e9));
}

// Text follows the context's antialiasing like other drawing.
bool aliased(Context& ctx) { return cairo_get_antialias(ctx.cairo()) == CAIRO_ANTIALIAS_NONE; }

// Puts the baseline on a whole device pixel when the transform keeps lines horizontal, so a line
// lands on the same rows whichever way up the target is (cairo rounds glyph origins on its own,
// which would shift text drawn into a flipped bitmap by a row).
void snapBaseline(cairo_t* cr, double& x, double& y) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return;
    double dx = x, dy = y;
    cairo_user_to_device(cr, &dx, &dy);
    // Halves round toward the bottom as shown, also when the target is upside down.
    dy = m.yy >= 0 ? std::floor(dy + 0.5) : std::ceil(dy - 0.5);
    cairo_device_to_user(cr, &dx, &dy);
    y = dy;
}

void paintLines(Context& ctx, PangoLayout*, const Laid& laid, const Rect& rect, TextAlignment align, bool clip) {
    cairo_t* cr = ctx.cairo();
    RGBA color = ctx.fillColor();
    double factor = align == TextAlignment::Center ? 0.5 : align == TextAlignment::Right ? 1.0 : 0.0;
    auto paint = [&](double alpha) {
        if (clip) {
            // Cut at the side edges only; ascenders and descenders of the kept lines stay whole.
            double top = rect.origin.y + laid.lines.front().top - rect.size.height - 1000;
            cairo_rectangle(cr, rect.origin.x, top, rect.size.width, 2 * (rect.size.height + 1000) + laid.size.height);
            cairo_clip(cr);
            cairo_new_path(cr);
        }
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
        for (const LineBox& b : laid.lines) {
            double slack = rect.size.width - b.width;
            // A line wider than the rectangle starts at its left edge, so its beginning shows.
            double dx = (rect.size.width > 0 && slack > 0) ? slack * factor : 0;
            double x = rect.origin.x + dx, y = rect.origin.y + b.baseline;
            snapBaseline(cr, x, y);
            cairo_move_to(cr, x, y);
            pango_cairo_show_layout_line(cr, b.line);
        }
        cairo_new_path(cr);
    };
    ctx.drawWithEffects(paint);
}

}  // namespace

Size measureText(std::string_view text, const Font& font) {
    if (text.empty()) return Size();
    LayoutRef l(text, font, -1, Kind::SingleLine);
    return lay(l.get(), 0, 0, 1).size;
}

Size measureText(std::string_view text, const Font& font, Size constraint, LineBreakMode mode) {
    if (text.empty()) return Size();
    int width = pangoWidth(constraint.width);
    LayoutRef l(text, font, width, kindFor(mode));
    return lay(l.get(), width < 0 ? 0 : constraint.width, constraint.height, 0).size;
}

Size drawText(Context& ctx, std::string_view text, Point point, const Font& font) {
    if (text.empty()) return Size();
    LayoutRef l(text, font, -1, Kind::SingleLine, aliased(ctx));
    Laid laid = lay(l.get(), 0, 0, 1);
    paintLines(ctx, l.get(), laid, Rect(point, Size()), TextAlignment::Left, false);
    return laid.size;
}

Size drawText(Context& ctx, std::string_view text, Point point, double width, const Font& font, LineBreakMode mode) {
    if (text.empty()) return Size();
    if (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap) mode = LineBreakMode::Clip;
    int w = pangoWidth(width);
    Kind kind = mode == LineBreakMode::Clip ? Kind::SingleLine : kindFor(mode);
    LayoutRef l(text, font, w, kind, aliased(ctx));
    Laid laid = lay(l.get(), w < 0 ? 0 : width, 0, 1);
    paintLines(ctx, l.get(), laid, Rect(point, Size(w < 0 ? 0 : width, 0)), TextAlignment::Left,
               mode == LineBreakMode::Clip && w >= 0);
    return laid.size;
}

Size drawText(Context& ctx, std::string_view text, const Rect& rect, const Font& font, LineBreakMode mode,
              TextAlignment alignment) {
    if (text.empty()) return Size();
    int width = pangoWidth(rect.size.width);
    LayoutRef l(text, font, width, kindFor(mode), aliased(ctx));
    Laid laid = lay(l.get(), width < 0 ? 0 : rect.size.width, rect.size.height, 0);
    paintLines(ctx, l.get(), laid, rect, alignment, mode == LineBreakMode::Clip && width >= 0);
    return laid.size;
}

void setTextLayoutCacheCapacity(std::size_t entries) {
    LayoutCache& c = cache();
    c.capacity = entries;
    if (entries == 0)
        c.clear();
    else
        c.trim();
}

std::size_t textLayoutCacheSize() { return cache().size(); }

}  // namespace cg

// Fontconfig keeps its caches for the life of the process; leak checkers in sanitized builds of
// every program that draws text would otherwise report them. Weak, so a program that needs a
// longer list can define its own (and should keep this line in it).
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
