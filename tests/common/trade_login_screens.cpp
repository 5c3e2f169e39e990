// The trade login of the running application worked through its screens, and the trade window's menu, for the
// tests of pages a logged-in customer reaches.
#include <algorithm>

#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "common/running_app.h"
#include "quote/WTTrader.h"
#include "sim/trade/account_book.h"
#include "trade/TradeDataEngine.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_login/WTLoginViewController.h"
#include "trade_login/WTNewAccountLoginController.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_login/WTTraderSelecterController.h"
#include "trade_login/WTVerifyType1ViewController.h"
#include "trade_window/WTContainerViewController.h"
#include "ui/CenterCtrl.h"
#include "ui/MenuTreeCtrl.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/segmented_control.h"
#include "uikit/table_view.h"

namespace testsupport {

namespace {

// Null both when the application has no main controller and when no popup, or one of another
// class, is up, so callers need one test for all of these.
ns::Ref<TradeLoginPOPCtrl> loginPopup(RunningAppTest& t) {
    auto m = t.main();
    return m ? std::dynamic_pointer_cast<TradeLoginPOPCtrl>(m->thePopWinCtrl()) : nullptr;
}

// The screen of that class in the login popup, once it shows (bounded by the bed's waitLimit: a screen that comes
// with an answer comes late on a busy machine).
template <class Screen> ns::Ref<Screen> loginScreen(RunningAppTest& t) {
    // Stays null if the wait runs out; callers turn that into their own "no ..." text.
    ns::Ref<Screen> s;
    t.runUntil([&] {
        // The popup is asked for afresh at each check, since it may not be up yet when the wait
        // starts. The assignment inside the condition leaves the found screen in `s`.
        auto p = loginPopup(t);
        return p && (s = std::dynamic_pointer_cast<Screen>(p->_ContentViewCtrl)) != nullptr;
    });
    t.host->advance(0.5);
    return s;
}

// The row of the broker in the list, scrolled into view; null when the list has none of that name.
ui::TableViewCell* brokerRow(RunningAppTest& t, WTTraderSelecterController& list, const std::string& name) {
    // Sections and rows are counted from zero, so the second trader of the first list is {0, 1}.
    // If a name occurs twice, the first one wins.
    for (size_t s = 0; s < list._TraderLists.size(); ++s)
        for (size_t r = 0; r < list._TraderLists[s]->traders.size(); ++r) {
            if (list._TraderLists[s]->traders[r]->name != name) continue;
            const ui::IndexPath path{int(s), int(r)};
            list._TraderTable->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
            // Time passes between the scroll and the request for the cell, so that the table can
            // lay out the row at its new place.
            t.host->advance(0.1);
            return list._TraderTable->cellForRowAtIndexPath(path);
        }
    return nullptr;
}

}  // namespace

// Returns an empty text when logged in, else the step that failed. Each step waits for the screen
// the previous one brings: broker list, phone verification, account login.
std::string RunningAppTest::logInThroughTheScreens(const std::string& broker) {
    namespace st = sim::trade;
    auto m = main();
    if (!m || !trade) return "no running application with a trade server";
    auto* tradeItem = m->theBottomCtrl->view()->viewWithTag(63);
    if (!tradeItem) return "no trade item in the bottom bar";
    tapView(*tradeItem);
    if (!loginPopup(*this)) return "the trade item opened no login";
    // A non-zero CRC is taken as the sign that the broker directory is there; the list is opened
    // only after that.
    if (!runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; })) return "no broker directory";

    // The title's first segment: the broker list.
    auto& segments = *loginPopup(*this)->_LeftTitleBtn;
    const ui::Rect first = segments.rectForSegmentAtIndex(0);
    // The engine's link notices can lie over the popup at this moment, hence a tap that gets past
    // them.
    if (!tapThroughNotices(segments, {first.midX(), first.midY()})) return "no tap reaches the title's segment";
    host->advance(0.5);
    auto list = loginScreen<WTTraderSelecterController>(*this);
    if (!list) return "no broker list";
    auto* row = brokerRow(*this, *list, broker);
    if (!row) return "no broker " + broker;
    tapView(*row);

    auto verify = loginScreen<WTVerifyType1ViewController>(*this);
    if (!verify) return "no phone verification";
    typeInto(*verify->_PhoneNumTextField, st::kDemoCell);
    tapView(*verify->_GetCodeBtn);
    // The request first shows a progress alert, so waiting for just any alert would stop too
    // early. The new text is not judged here: a verification that fails shows below as "no account
    // login".
    if (!runUntil([] { return ui::AlertView::current() && ui::AlertView::current()->message() != "正在申请手机验证码……"; }))
        return "no answer to the code request";
    pressAlert("确定");
    typeInto(*verify->_VerifyDataTextField, st::kDemoPhonePassword);
    tapView(*verify->_VerifyBtn);

    auto login = loginScreen<WTNewAccountLoginController>(*this);
    if (!login) return "no account login";
    typeInto(*login->_AccountTextField, st::kDemoAccount);
    typeInto(*login->_PasswordTextField, st::kDemoTradePassword);
    return logInByTapping(*login->_LoginBtn);
}

// The way in for an account already saved: only the trade password is typed, with no broker or
// phone step.
std::string RunningAppTest::logInAgainThroughTheScreens() {
    namespace st = sim::trade;
    auto m = main();
    if (!m || !trade) return "no running application with a trade server";
    // A popup that is already up is used as it stands, without tapping the trade item again.
    if (!loginPopup(*this)) {
        auto* tradeItem = m->theBottomCtrl->view()->viewWithTag(63);
        if (!tradeItem) return "no trade item in the bottom bar";
        tapView(*tradeItem);
    }
    auto login = loginScreen<WTLoginViewController>(*this);
    if (!login) return "no saved account's login";
    typeInto(*login->_PasswordTextField, st::kDemoTradePassword);
    return logInByTapping(*login->_LoginBtn);
}

// The shared end of both logins. Callers have already checked that main() is not null.
std::string RunningAppTest::logInByTapping(ui::View& loginButton) {
    auto m = main();
    tapView(loginButton);
    // Both are needed: the engine's login flag alone does not say that the popup has gone from
    // over the pages.
    if (!runUntil([&] { return TradeDataEngine::Instance().isTradeLogin() && !m->thePopWinCtrl(); }))
        return "not logged in";
    if (!runUntil([&] { return tradeWindow() != nullptr; })) return "no trade window";
    host->advance(0.5);
    return "";
}

// Only the last page of the centre stack counts: with three pages it is pageAt(2). Null when the
// stack is empty or another page lies on top.
ns::Ref<WTContainerViewController> RunningAppTest::tradeWindow() {
    auto m = main();
    auto stack = m ? m->theCenterCtrl() : nullptr;
    if (!stack || !stack->AppCtrLib || stack->AppCtrLib->count() == 0) return nullptr;
    return std::dynamic_pointer_cast<WTContainerViewController>(stack->pageAt(int(stack->AppCtrLib->count()) - 1));
}

// The pointer is not owning: use it at once, as the window may change its page.
ui::ViewController* RunningAppTest::shownTradePage() {
    auto window = tradeWindow();
    return window ? window->currentViewCtrl() : nullptr;
}

// Works up the tree by calling itself: for an item under two closed branches it taps the outer
// branch, then the inner one, then the item. False when an id, its row or the window is missing.
bool RunningAppTest::tapTradeMenuItem(const std::string& itemId) {
    auto window = tradeWindow();
    if (!window || !window->theMenuTreeCtrl) return false;
    MenuTreeCtrl& menu = *window->theMenuTreeCtrl;
    auto item = menu.itemWithId(itemId);
    if (!item) return false;
    // A closed branch above it opens first.
    const std::string parent = item->stringForKey("pid");
    // The climb ends at an item whose parent is not in the menu. A branch already open is not
    // tapped.
    if (auto branch = menu.itemWithId(parent); branch && branch->intForKey("openStatu") != 1 && !tapTradeMenuItem(parent))
        return false;
    // Looked up after the branches are open, since a row still hidden cannot be tapped.
    auto row = item->objectForKey("viewObj").objectAs<ui::View>();
    if (!row || row->isHidden()) return false;
    // Scrolled so that the row shows below a branch row held at the top.
    auto& scroll = *menu.ContentScroll;
    // Never below zero, even when the content is shorter than the view, because std::clamp needs
    // its lower bound not above its upper one.
    const double most = std::max(0.0, scroll.contentSize().height - scroll.bounds().height());
    // If rows were 40 high and `most` 500, a row at 300 would scroll to 260, one at 20 to 0 and
    // one at 900 to 500.
    scroll.setContentOffset({0, std::clamp(row->frame().minY() - MenuTreeCtrl::kRowHeight, 0.0, most)});
    host->advance(0.3);
    tapView(*row);
    host->advance(0.5);
    return true;
}

}  // namespace testsupport
