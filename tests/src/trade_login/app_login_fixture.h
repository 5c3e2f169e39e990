#pragma once
// The trade login in the running application (headless host, the bundle's own configuration, the quote and
// trade test servers over loopback): the login popup's screens as a customer reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/FuturesHalvoraMainCtrl.h"
#include "common/running_app.h"
#include "common/trade_engine.h"
#include "sim/trade/trade_sim.h"
#include "quote/WTTrader.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_login/WTTraderSelecterController.h"
#include "uikit/segmented_control.h"
#include "uikit/table_view.h"

namespace applogin {

class RunningApp : public testsupport::RunningAppTest {
public:
    explicit RunningApp(std::string folder = "trade-login-app")
        : RunningAppTest({.folder = std::move(folder), .trade = true, .snapshots = LOGIN_SNAPSHOTS "/app"}) {}

    ns::Ref<TradeLoginPOPCtrl> popup() { return std::dynamic_pointer_cast<TradeLoginPOPCtrl>(main()->thePopWinCtrl()); }
    template <class T> ns::Ref<T> shown() {
        auto p = popup();
        return p ? std::dynamic_pointer_cast<T>(p->_ContentViewCtrl) : nullptr;
    }
    // The screen of that class in the login popup once it shows (bounded by waitLimit), or null.
    template <class T> ns::Ref<T> waitFor() {
        ns::Ref<T> s;
        runUntil([&] { return (s = shown<T>()) != nullptr; });
        host->advance(0.5);
        return s;
    }
    // What trade-sim received from the `from`-th request on in a session (with a ticket), once it received one:
    // every one carries the password typed (tag 1030) and the ticket of a session trade-sim logged the account in.
    // An empty text when it is so, else what is wrong.
    std::string sessionOf(size_t from, const std::string& account, const std::string& password) {
        using testsupport::hasTag, testsupport::tagValue;
        auto inSession = [&] {
            const auto seen = trade->requests();
            return std::any_of(seen.begin() + long(std::min(from, seen.size())), seen.end(),
                               [](const auto& p) { return hasTag(p.text, "21010"); });
        };
        if (!runUntil(inSession)) return "no request in the session";
        std::set<std::string> tickets;
        for (const auto& s : trade->sessions())
            if (s.loggedIn && s.account == account) tickets.insert(s.ticket);
        const auto seen = trade->requests();
        for (size_t i = from; i < seen.size(); ++i) {
            const std::string& text = seen[i].text;
            if (!hasTag(text, "21010")) continue;
            const std::string what = "request " + std::to_string(seen[i].function);
            if (tagValue(text, "1030") != password) return what + " carries 1030=" + tagValue(text, "1030");
            if (!tickets.count(tagValue(text, "21010"))) return what + " carries a ticket not of " + account;
        }
        return "";
    }
    // A tap on a segment of the popup's title button.
    void titleSegment(int index) {
        auto& seg = *popup()->_LeftTitleBtn;
        const ui::Rect r = seg.rectForSegmentAtIndex(index);
        if (tapThroughNotices(seg, {r.midX(), r.midY()})) host->advance(0.5);
    }
    void tapBroker(WTTraderSelecterController& list, const std::string& name) {
        for (size_t s = 0; s < list._TraderLists.size(); ++s)
            for (size_t r = 0; r < list._TraderLists[s]->traders.size(); ++r)
                if (list._TraderLists[s]->traders[r]->name == name) {
                    ui::IndexPath path{int(s), int(r)};
                    list._TraderTable->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
                    host->advance(0.1);
                    auto* cell = list._TraderTable->cellForRowAtIndexPath(path);
                    ASSERT_TRUE(cell);
                    tapView(*cell);
                    return;
                }
        FAIL() << "no broker " << name;
    }
};

}  // namespace applogin
