#pragma once
// What the trade window and its page kit share: the names of the page-jump notification and its keys,
// the trade screens' bundle images, string-table look-ups, the one-button alerts every trade page shows,
// the colours of the platform's named colours, and reading the engine's fixed text fields.
#include <cstddef>
#include <string>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "foundation/object.h"
#include "graphics/color.h"
#include "graphics/image.h"

namespace ui {
class AlertView;
class AlertViewDelegate;
}  // namespace ui
class TradeDataEngine;

// A trade page asks the trade window for another page; user info under the keys below.
inline constexpr const char* WTLoadSpecifiedPageNotification = "WTLoadSpecifiedPageNotification";
inline constexpr const char* kWTPageName = "WTPageName";
inline constexpr const char* kWTStockCode = "WTStockCode";
inline constexpr const char* kWTFundCompanyName = "WTFundCompanyName";

// The platform's named colours (ARGB).
inline constexpr cg::Color kWTRed = 0xFFFF0000;
inline constexpr cg::Color kWTGreen = 0xFF00FF00;
inline constexpr cg::Color kWTYellow = 0xFFFFFF00;
inline constexpr cg::Color kWTOrange = 0xFFFF8000;
inline constexpr cg::Color kWTLightText = 0x99FFFFFF;  // white at alpha 0.6
inline constexpr cg::Color kWTDarkGray = 0xFF555555;
inline constexpr cg::Color kWTLightGray = 0xFFAAAAAA;

// The process-wide trade engine.
TradeDataEngine& WTEngine();

// The text of the main bundle's string table under the text itself.
std::string WTLocalized(std::string_view text);

// Bundle images by file name: "./res_FuturesHalvora/EntrustTrade/<file>" and "./res_FuturesHalvora/<file>".
inline constexpr const char* kWTTradeImageFolder = "./res_FuturesHalvora/EntrustTrade";
inline constexpr const char* kWTImageFolder = "./res_FuturesHalvora";
std::string WTTradeImagePath(std::string_view file);
cg::ImageRef WTTradeImage(std::string_view file);
cg::ImageRef WTResImage(std::string_view file);

// Shows an alert with one button (an empty title or message is left out) and answers it.
ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& button,
                                   ns::Weak<ui::AlertViewDelegate> delegate = {});
// Shows an alert with a cancel button and one more.
ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& other, ns::Weak<ui::AlertViewDelegate> delegate);

// The main background colour of the user settings ("UImainBackColor"); the settings' default without a
// data pool.
cg::Color WTMainBackColor();

// A fixed text field of the engine read back as UTF-8: the bytes up to the first zero, taken as UTF-8
// when they are, else as GB18030 (what a broker's server sends).
std::string WTFieldText(const void* field, size_t size);
// Field k (0-26) of the last security look-up R11103.
std::string WTR11103Field(int k);

// A value for a zero-filled request field of `size` bytes: its GB18030 (or UTF-8) bytes, or nothing
// when they do not fit in size - 1 bytes (a value is never cut).
bool WTFitsField(std::string_view utf8, size_t size, bool gb18030 = true);
// The value's GB18030 bytes for a 20-byte request field, cut on a character boundary when too long.
std::string WTGB20(std::string_view utf8);
// The value's UTF-8 bytes for a 20-byte request field, cut on a character boundary when too long.
std::string WTUTF20(std::string_view utf8);

// "%d" of an int.
std::string WTIntText(long long v);

namespace ui {
class Label;
class TableViewCell;
}
// The text label of the trade lists' cells: the cell's background, not opaque, black in bold system 18,
// white while highlighted.
void WTStyleCellLabel(ui::TableViewCell& cell);
// Shows the text, shrinking the label's font from `size` (by points, down to 8) until it fits the
// label's width.
void WTSetFittedText(ui::Label& label, const std::string& text, double size, bool bold);

// The format with each "%d" in turn replaced by the next value (a format read from the string table is
// never handed to printf).
std::string WTFormatInts(std::string_view format, std::initializer_list<long long> values);

// Whether a typed price is a plain decimal number ("10", "10.5", ".5"): the decimal pad lets a second
// point through, and such a price must not reach a confirmation or the broker.
bool WTIsPriceText(std::string_view text);
