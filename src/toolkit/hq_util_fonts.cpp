// HQUtil operations that ask the graphics layer for fonts.
#include "graphics/font.h"
#include "toolkit/hq_util.h"

float HQUtil::GetSysFontHeight() {
    auto font = cg::Font::withName("Helvetica", 16);
    return float(font->xHeight() + font->capHeight());
}

int HQUtil::GetSysFontWidth(int size) { return int(cg::Font::systemFont(size)->pointSize()); }
