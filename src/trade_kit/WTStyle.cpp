/*
 * Gives the trade pages their shared look: images found by file name under two folders, a
 * configurable background colour, and label and cell text styling.
 */
#include "trade_kit/WTStyle.h"

#include "graphics/font.h"
#include "graphics/text.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "ui/UIImage.h"
#include "uikit/label.h"
#include "uikit/table_view.h"

std::string WTTradeImagePath(std::string_view file) { return std::string(kWTTradeImageFolder) + "/" + std::string(file); }

cg::ImageRef WTTradeImage(std::string_view file) { return UIImageNamed(WTTradeImagePath(file)); }

cg::ImageRef WTResImage(std::string_view file) { return UIImageNamed(std::string(kWTImageFolder) + "/" + std::string(file)); }

cg::Color WTMainBackColor() {
    // Without a pool or a configured value the fixed colour below is used. The value is read as 64
    // bits because a colour such as 0xFF110011 (4279304209) exceeds a signed 32-bit integer.
    if (auto pool = AppDataPool())
        if (auto v = pool->GetUserConfigByKey("UImainBackColor")) return static_cast<cg::Color>(v.longLongValue());
    return 0xFF110011;
}

void WTSetFittedText(ui::Label& label, const std::string& text, double size, bool bold) {
    auto fontOf = [bold](double s) { return bold ? cg::Font::boldSystemFont(s) : cg::Font::systemFont(s); };
    auto font = fontOf(size);
    // Measures against the label's current width, so lay the label out first. From 10 it tries 10,
    // 9, then settles for 8 even if the text is still too wide.
    while (size > 8 && cg::measureText(text, *font).width > label.bounds().width()) {
        size -= 1;
        font = fontOf(size);
    }
    label.setFont(font);
    label.setText(text);
}

void WTStyleCellLabel(ui::TableViewCell& cell) {
    cell.textLabel()->setBackgroundColor(cell.backgroundColor());
    cell.textLabel()->setOpaque(false);
    cell.textLabel()->setTextColor(cg::kBlack);
    cell.setHighlightedTextColor(cg::kWhite);
    cell.textLabel()->setFont(cg::Font::boldSystemFont(18));
}
