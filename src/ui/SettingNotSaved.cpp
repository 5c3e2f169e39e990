/*
 * Looks the words up in the string table and shows them in an alert that has no delegate to answer
 * to.
 */
#include "ui/SettingNotSaved.h"

#include "foundation/string_table.h"
#include "uikit/alert_view.h"

void TellNotSaved(const char* words) {
    auto alert = std::make_shared<ui::AlertView>("提示信息", ns::localizedString(words), ns::Weak<ui::AlertViewDelegate>(),
                                                 "确定");
    alert->show();
}
