/*
 * Looks up texts, puts whole numbers into formats and builds the trade pages' alerts. Both alert
 * functions end in one helper, which hands the alert to a keeper and then shows it. The keeper is
 * chosen at that moment, so WTTellingOutcome must be in force when the alert is made.
 */
#include "trade_kit/WTTexts.h"

#include "foundation/string_table.h"
#include "trade_kit/WTSessionAlerts.h"
#include "uikit/alert_view.h"

std::string WTLocalized(std::string_view text) { return ns::localizedString(text); }

namespace {

// The session's, unless it tells a confirmed request's outcome: that one is the customer's to read.
ns::Ref<ui::AlertView> shown(ns::Ref<ui::AlertView> alert) {
    if (WTTellingOutcome::now()) WTKeepOutcome(alert);
    else WTKeepWithSession(alert);
    alert->show();
    return alert;
}

}  // namespace

ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& button,
                                   ns::Weak<ui::AlertViewDelegate> delegate) {
    return shown(std::make_shared<ui::AlertView>(title, message, std::move(delegate), button));
}

ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& other, ns::Weak<ui::AlertViewDelegate> delegate) {
    return shown(
        std::make_shared<ui::AlertView>(title, message, std::move(delegate), cancel, std::vector<std::string>{other}));
}

std::string WTIntText(long long v) { return std::to_string(v); }

std::string WTFormatInts(std::string_view format, std::initializer_list<long long> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // Needs a character after the % and a value left: "%d/%d" with 3 and 7 gives "3/7", with 3
        // alone "3/%d". Surplus values are ignored, and other % signs are copied.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next != values.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
