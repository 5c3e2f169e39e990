#pragma once
// The look of the trade pages: the platform's named colours, the bundle's images, the main background
// colour of the user settings, and the styles of list cell labels.
#include <string>
#include <string_view>

#include "graphics/color.h"
#include "graphics/image.h"

namespace ui {
class Label;
class TableViewCell;
}  // namespace ui

// The platform's named colours (ARGB).
inline constexpr cg::Color kWTRed = 0xFFFF0000;
inline constexpr cg::Color kWTGreen = 0xFF00FF00;
inline constexpr cg::Color kWTYellow = 0xFFFFFF00;
inline constexpr cg::Color kWTOrange = 0xFFFF8000;
inline constexpr cg::Color kWTLightText = 0x99FFFFFF;  // white at alpha 0.6
inline constexpr cg::Color kWTDarkGray = 0xFF555555;
inline constexpr cg::Color kWTLightGray = 0xFFAAAAAA;

// Bundle images by file name: "./res_FuturesHalvora/EntrustTrade/<file>" and "./res_FuturesHalvora/<file>".
inline constexpr const char* kWTTradeImageFolder = "./res_FuturesHalvora/EntrustTrade";
inline constexpr const char* kWTImageFolder = "./res_FuturesHalvora";
std::string WTTradeImagePath(std::string_view file);
cg::ImageRef WTTradeImage(std::string_view file);
cg::ImageRef WTResImage(std::string_view file);

// The main background colour of the user settings ("UImainBackColor"); the settings' default without a
// data pool.
cg::Color WTMainBackColor();

// The text label of the trade lists' cells: the cell's background, not opaque, black in bold system 18,
// white while highlighted.
void WTStyleCellLabel(ui::TableViewCell& cell);
// Shows the text, shrinking the label's font from `size` (by points, down to 8) until it fits the
// label's width.
void WTSetFittedText(ui::Label& label, const std::string& text, double size, bool bold);
