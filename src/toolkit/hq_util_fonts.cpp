// HQUtil operations that ask the graphics layer for fonts.
#include "graphics/font.h"
#include "toolkit/hq_util.h"

int HQUtil::GetSysFontWidth(int size) { return int(cg::Font::systemFont(size)->pointSize()); }
