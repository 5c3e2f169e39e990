#pragma once
// Fonts by name and point size (one pixel per point). The system fonts map to WenQuanYi Micro Hei,
// the Helvetica and Arial families to Liberation Sans (same metrics) with Chinese falling back to
// WenQuanYi Micro Hei. Unknown names use the system family, bold when the name says so.
#include <memory>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;

namespace cg {

class Font;
using FontRef = std::shared_ptr<const Font>;

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Fonts are shared: the same name and size give the same object. Sizes of 0 or less (or not
    // finite) are taken as 12.
    static FontRef withName(std::string_view name, double pointSize);
    static FontRef systemFont(double pointSize);
    static FontRef boldSystemFont(double pointSize);
    FontRef withSize(double pointSize) const;

    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    // The family list given to the text engine, e.g. "Liberation Sans,WenQuanYi Micro Hei".
    const std::string& family() const { return family_; }

    // Metrics from the font files, in points: ascender above the baseline (positive), descender
    // below it (negative), line height = ascender - descender + leading.
    double ascender() const { return ascender_; }
    double descender() const { return descender_; }
    double leading() const { return leading_; }
    double lineHeight() const { return ascender_ - descender_ + leading_; }
    // Height of a lower-case "x" above the baseline (HTML layout needs it).
    double xHeight() const { return xHeight_; }
    // Height of a capital "H" above the baseline.
    double capHeight() const { return capHeight_; }

    const PangoFontDescription* description() const { return desc_; }
    // Identifies name and size; used in cache keys.
    const std::string& key() const { return key_; }

private:
    Font(std::string name, double size);
    std::string name_, family_, key_;
    double size_ = 12;
    bool bold_ = false, italic_ = false;
    double ascender_ = 0, descender_ = 0, leading_ = 0, xHeight_ = 0, capHeight_ = 0;
    PangoFontDescription* desc_ = nullptr;
};

}  // namespace cg
