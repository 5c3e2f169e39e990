/*
 * Builds immutable font objects from a name and size and shares them through a process-wide cache.
 * Lookups by name, the two system shortcuts and resizing all go through the same cache function,
 * which cleans the size and constructs a font only on a miss. Construction derives style and
 * family from the name's text, then asks Pango for the metrics, so the getters later only read
 * stored values.
 */
#include "graphics/font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

#include "graphics/text_engine.h"

namespace cg {

namespace {

constexpr const char* kSystemFamily = "WenQuanYi Micro Hei";
constexpr const char* kSansFamily = "Liberation Sans,WenQuanYi Micro Hei";

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Also keeps NaN out of the cache's map key, where it would break the ordering.
double sanitizeSize(double size) { return std::isfinite(size) && size > 0 ? size : 12; }

}  // namespace

Font::Font(std::string name, double size) : name_(std::move(name)), size_(size) {
    std::string n = lower(name_);
    // Matched anywhere in the lower-cased name, so "bold system" gives bold; the family test below
    // looks only at the start.
    bold_ = has(n, "bold") || has(n, "heavy") || has(n, "black");
    italic_ = has(n, "italic") || has(n, "oblique");
    bool sans = n.rfind("helvetica", 0) == 0 || n.rfind("arial", 0) == 0;
    family_ = sans ? kSansFamily : kSystemFamily;
    char buf[64];
    std::snprintf(buf, sizeof buf, "|%.4g", size_);
    key_ = name_ + buf;

    desc_ = pango_font_description_new();
    pango_font_description_set_family(desc_, family_.c_str());
    pango_font_description_set_weight(desc_, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc_, italic_ ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // One pixel per point.
    pango_font_description_set_absolute_size(desc_, size_ * PANGO_SCALE);

    PangoContext* ctx = detail::textContext();
    if (PangoFont* font = pango_context_load_font(ctx, desc_)) {
        PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
        ascender_ = double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
        // Pango reports descent as a positive distance, hence the sign change. With ascent 11,
        // descent 3 and height 15, leading is 15 - (11 + 3) = 1.
        descender_ = -double(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
        double height = double(pango_font_metrics_get_height(m)) / PANGO_SCALE;
        leading_ = std::max(0.0, height - (ascender_ - descender_));
        pango_font_metrics_unref(m);
        g_object_unref(font);
    }
    // Heights above the baseline of a lower-case "x" and a capital "H", from their ink.
    auto inkHeight = [&](const char* letter) {
        PangoLayout* layout = pango_layout_new(ctx);
        pango_layout_set_font_description(layout, desc_);
        pango_layout_set_text(layout, letter, 1);
        PangoRectangle ink;
        pango_layout_get_extents(layout, &ink, nullptr);
        // Both values are measured down from the layout's top: baseline 11 and ink top 5 give a
        // height of 6.
        double h = double(pango_layout_get_baseline(layout) - ink.y) / PANGO_SCALE;
        g_object_unref(layout);
        return h;
    };
    xHeight_ = inkHeight("x");
    capHeight_ = inkHeight("H");
}

Font::~Font() { pango_font_description_free(desc_); }

FontRef Font::withName(std::string_view name, double pointSize) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, double>, FontRef> fonts;
    double size = sanitizeSize(pointSize);
    // Held while a new font is built, so two threads cannot create the same one twice; the
    // constructor must therefore never call withName. Entries are never removed.
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(std::string(name), size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    FontRef font(new Font(key.first, size));
    fonts.emplace(std::move(key), font);
    return font;
}

FontRef Font::systemFont(double pointSize) { return withName("system", pointSize); }
FontRef Font::boldSystemFont(double pointSize) { return withName("bold system", pointSize); }
FontRef Font::withSize(double pointSize) const { return withName(name_, pointSize); }

}  // namespace cg
