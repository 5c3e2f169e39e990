/*
 * Small stateless helpers that trade pages call for images, alerts, label styling and text. Text
 * from the engine's fixed fields comes in through WTFieldText as UTF-8. On the way out,
 * WTFitsField tests whether a value fits a field whole, while WTGB20 and WTUTF20 shorten it
 * instead.
 */
#include "trade_window/WTCommon.h"

#include <cstring>

#include "foundation/encoding.h"
#include "foundation/string_table.h"
#include "quote/DataPool.h"
#include "quote/AppDataPool.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "ui/UIImage.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "uikit/alert_view.h"
#include "uikit/label.h"
#include "uikit/table_view.h"

TradeDataEngine& WTEngine() { return TradeDataEngine::Instance(); }

std::string WTLocalized(std::string_view text) { return ns::localizedString(text); }

std::string WTTradeImagePath(std::string_view file) { return std::string(kWTTradeImageFolder) + "/" + std::string(file); }

cg::ImageRef WTTradeImage(std::string_view file) { return UIImageNamed(WTTradeImagePath(file)); }

cg::ImageRef WTResImage(std::string_view file) { return UIImageNamed(std::string(kWTImageFolder) + "/" + std::string(file)); }

ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& button,
                                   ns::Weak<ui::AlertViewDelegate> delegate) {
    auto alert = std::make_shared<ui::AlertView>(title, message, std::move(delegate), button);
    alert->show();
    return alert;
}

ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& other, ns::Weak<ui::AlertViewDelegate> delegate) {
    auto alert = std::make_shared<ui::AlertView>(title, message, std::move(delegate), cancel,
                                                 std::vector<std::string>{other});
    alert->show();
    return alert;
}

cg::Color WTMainBackColor() {
    // Without a pool, or with a pool that has no such setting, the fixed colour below is used.
    if (auto pool = AppDataPool())
        if (auto v = pool->GetUserConfigByKey("UImainBackColor")) return static_cast<cg::Color>(v.longLongValue());
    return 0xFF110011;
}

std::string WTFieldText(const void* field, size_t size) {
    const char* p = static_cast<const char*>(field);
    // strnlen stops at `size`, so a field filled to its last byte without a zero is still read
    // within bounds.
    std::string_view bytes(p, strnlen(p, size));
    // UTF-8 is tried first, so GB18030 bytes that happen to form valid UTF-8 are read as UTF-8.
    // Bytes that fit neither give an empty text.
    if (ns::isValidUTF8(bytes)) return std::string(bytes);
    if (auto text = ns::decode(bytes.data(), bytes.size(), ns::Encoding::GB18030)) return *text;
    return {};
}

std::string WTR11103Field(int k) {
    if (k < 0 || k >= 27) return {};
    // The fields lie end to end, 20 bytes each: field 3 starts at byte 60.
    return WTFieldText(R11103 + 20 * k, 20);
}

bool WTFitsField(std::string_view utf8, size_t size, bool gb18030) {
    if (size == 0) return false;
    // A trial write into a scratch buffer, so the size is counted in the target encoding: seven
    // common Chinese characters take 14 bytes in GB18030 but 21 in UTF-8, too many for a 20-byte
    // field.
    std::string field(size, '\0');
    return ns::writeCString(utf8, gb18030 ? ns::Encoding::GB18030 : ns::Encoding::UTF8, field.data(), size);
}

// The limit is 19 because the twentieth byte is left for the closing zero.
std::string WTGB20(std::string_view utf8) { return wtToGB18030(utf8, 19); }

std::string WTUTF20(std::string_view utf8) { return std::string(wtCutText(utf8, 19)); }

std::string WTIntText(long long v) { return std::to_string(v); }

void WTSetFittedText(ui::Label& label, const std::string& text, double size, bool bold) {
    auto fontOf = [bold](double s) { return bold ? cg::Font::boldSystemFont(s) : cg::Font::systemFont(s); };
    auto font = fontOf(size);
    // The label needs its final width before this runs. At size 8 the loop ends even if the text
    // is still too wide.
    while (size > 8 && cg::measureText(text, *font).width > label.bounds().width()) {
        size -= 1;
        font = fontOf(size);
    }
    label.setFont(font);
    label.setText(text);
}

std::string WTFormatInts(std::string_view format, std::initializer_list<long long> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // Once the values run out, a further "%d" is copied as it stands: "%d/%d" with only 3
        // gives "3/%d". Surplus values are ignored.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next != values.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void WTStyleCellLabel(ui::TableViewCell& cell) {
    // The cell's background is read here, so set it before calling.
    cell.textLabel()->setBackgroundColor(cell.backgroundColor());
    cell.textLabel()->setOpaque(false);
    cell.textLabel()->setTextColor(cg::kBlack);
    cell.setHighlightedTextColor(cg::kWhite);
    cell.textLabel()->setFont(cg::Font::boldSystemFont(18));
}

bool WTIsPriceText(std::string_view text) {
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    // "5." passes, while an empty text, "." and "1.2.3" fail; a sign, space or comma has already
    // been refused in the loop.
    return digits > 0 && points <= 1;
}
