// The trade pages the application declares against the names that ask for them: every page name of the
// bundled trade menus and header menu, and those the trade window itself asks for, has its page action once
// every area has declared its pages. A name nobody declared changes nothing in the running window, so a
// page left out of its area's declarations is caught here, not by the customer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/RegisterScreens.h"
#include "foundation/paths.h"
#include "trade/WTConfigLoader.h"
#include "trade_window/WTContainerViewController.h"

namespace {

TEST(TradePages, EveryNameThatAsksForAPageHasItsAction) {
    ns::setBundlePath(std::string(QEL_SOURCE_DIR) + "/resources");
    RegisterScreens();
    const auto actions = WTContainerViewController::pageActions();
    // The credit menu's first page has no page: its content area stays empty until the customer picks one.
    const std::set<std::string> withoutAction = {"MarginCapital"};

    WTConfigLoader config;
    std::set<std::string> names = {"Capital", "FundSelectTrader", "FundAssessmentMsg", "FundRiskAssessment"};
    for (const auto& list : {config.mainMenuItems(), config.marginMainMenuItems(), config.headerMenuItems()}) {
        ASSERT_TRUE(list);
        for (const auto& v : *list)
            if (auto item = v.dictionary(); item && !item->stringForKey("data").empty())
                names.insert(item->stringForKey("data"));
    }
    ASSERT_GT(names.size(), 40u);
    for (const auto& name : names) {
        const bool acts = actions.count("invoke" + name + "Action:") > 0;
        EXPECT_EQ(acts, !withoutAction.count(name)) << name;
    }
    ns::setBundlePath("");
}

}  // namespace
