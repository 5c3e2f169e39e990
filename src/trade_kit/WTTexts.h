#pragma once
// Texts of the trade pages: string-table look-ups, numbers in formats read from the string table, and the
// one- and two-button alerts the pages show.
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/object.h"

namespace ui {
class AlertView;
class AlertViewDelegate;
}  // namespace ui

// The text of the main bundle's string table under the text itself.
std::string WTLocalized(std::string_view text);

// The alerts below are the customer's trade session's (WTSessionAlerts.h): its end takes them down unanswered;
// those that tell a confirmed request's outcome to its page (WTTellingOutcome) stay until he reads them.
// Shows an alert with one button (an empty title or message is left out) and answers it.
ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& button,
                                   ns::Weak<ui::AlertViewDelegate> delegate = {});
// Shows an alert with a cancel button and one more.
ns::Ref<ui::AlertView> WTShowAlert(const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& other, ns::Weak<ui::AlertViewDelegate> delegate);

// "%d" of an int.
std::string WTIntText(long long v);

// The format with each "%d" in turn replaced by the next value (a format read from the string table is
// never handed to printf).
std::string WTFormatInts(std::string_view format, std::initializer_list<long long> values);
