#pragma once
// The order, query and transfer pages after a login at the trade test server: the trade window's test
// set-up with this area's real pages registered in place of its stand-ins, a page shown in the page area
// as the trade window shows it, typing into its fields, and the demo customer's ledger as the server
// keeps it.
#include <ctime>
#include <initializer_list>
#include <string>

#include "common/engine_wire.h"
#include "../trade_window/window_fixture.h"
#include "orders/RegisterOrderScreens.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTGridPageController.h"
#include "trade_kit/WTPageRequester.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

namespace ordtest {

using twtest::tagValue;

// The local date of an instant (seconds since 1970) as eight digits, written with strftime, not with the
// pages' date code.
inline std::string localDate(double seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &tm);
    return text;
}

// The trade test server's market day and time when a test gives it no clock (09:30:00 of Friday 2025-12-12 on the
// exchanges' clock, sim::kTradeSimMarketTime, standing): the date and time of its orders, trades and transfers.
inline const std::string kMarketDay = "20251212";
inline const std::string kMarketTime = "093000";

class OrdersTest : public twtest::WindowTest {
protected:
    void SetUp() override {
        twtest::WindowTest::SetUp();
        RegisterOrderScreens();
    }

    // A page of the trade window's menu: its page name, class and title, its first request and the reply
    // after which it has drawn what it shows first.
    struct MenuPage {
        const char *name, *className, *title;
        int request;
        int reply;
    };
    // Opens the page by its name, as the window's menu does: it shows under its title, sends its first
    // request and is drawn into the gallery as <prefix>_<name>_<orientation>.
    void visitMenuPage(const MenuPage& p, const std::string& prefix, const std::string& orientation) {
        const size_t sent = requestsOf(p.request).size();
        post(p.name);
        waitForReply(p.reply);
        EXPECT_EQ(shownClass(), p.className) << p.name;
        EXPECT_EQ(main->title, std::string("在线交易-") + p.title) << p.name;
        EXPECT_GT(requestsOf(p.request).size(), sent) << p.name;
        window->layoutAndDisplay();
        snapshot(prefix + "_" + p.name + "_" + orientation);
    }

    // A new page of the class, laid out in the page area and told that it appears.
    template <class Page> ns::Ref<Page> show(const std::string& className, cg::Rect frame = cg::Rect(0, 44, 768, 860)) {
        auto page = ScreenRegistry::MakePageAs<Page>(className);
        EXPECT_NE(page, nullptr) << className;
        if (!page) return page;
        page->view()->setFrame(frame);
        root->view()->addSubview(page->viewRef());
        page->viewWillAppear(false);
        window->layoutAndDisplay();
        pumpAll();
        return page;
    }
    void leave(ui::ViewController& page) {
        page.viewWillDisappear(false);
        page.view()->removeFromSuperview();
        pumpAll();
    }
    // Taps the field once a tap reaches it (it becomes first responder) and types the text key by key, as the
    // hosts hand their text input to the window: one character a key.
    void type(ui::TextField* field, const std::string& text) {
        if (!tapThroughNotices(*field)) return;
        for (const std::string& key : keysOf(text)) {
            window->sendText(key);
            pumpAll();
        }
    }
    // What the field shows taken back key by key, then the text typed.
    void retype(ui::TextField* field, const std::string& text) {
        if (!tapThroughNotices(*field)) return;
        for (size_t n = field->text().size(); n > 0; --n) {
            window->sendKey(ui::Key::Backspace);
            pumpAll();
        }
        type(field, text);
    }
    // Taps the button (or any view) where it shows on screen, once a tap there reaches it.
    void press(ui::View* v) {
        window->layoutAndDisplay();
        tapThroughNotices(*v);
        pumpAll();
    }
    // Taps the field and hands it the text in one input, as an input method commits what it composed.
    void commit(ui::TextField* field, const std::string& text) {
        if (!tapThroughNotices(*field)) return;
        window->sendText(text);
        pumpAll();
    }
    sim::trade::Ledger book() { return server.ledger(0); }
    // The last request of a function the server saw ("" when none).
    std::string lastRequest(int function) {
        auto all = requestsOf(function);
        return all.empty() ? "" : all.back();
    }
    // The text and colour of a grid's cell in the column of the tag.
    struct Cell {
        std::string text;
        cg::Color colour = 0;
    };
    static Cell cell(WTListView& grid, const std::string& tag, int row) {
        WTListColumn* column = grid.fixedColumn()->identifier() == tag ? grid.fixedColumn() : nullptr;
        for (const auto& c : grid.columns())
            if (c->identifier() == tag) column = c.get();
        auto source = grid.dataSource();
        if (!column || !source) return {"<no column " + tag + ">"};
        auto made = source->listView_cellForListColumn_AtIndexPath(grid, *column, ui::IndexPath{0, row});
        return {made->textLabel()->text(), made->textLabel()->textColor()};
    }
    // The four texts of a grid's pull panels: top and bottom pulling, the rows shown and the total
    // ("hidden" when they are).
    static std::string pullTexts(WTRefreshTableHeaderView& top, WTRefreshTableHeaderView& bottom) {
        if (top.isHidden() && bottom.isHidden()) return "hidden";
        return top.messageForState(1) + " " + bottom.messageForState(1) + " " + top.lastUpdateMessageLab()->text() + " " +
               bottom.totalMessageLab()->text();
    }
    // The content offset of a grid dragged `by` points past its last row (negative: above its first).
    static cg::Point pastEnd(WTListView& grid, double by) {
        if (by < 0) return cg::Point(0, by);
        ui::ScrollView* rows = grid.fixedColumn()->contentTableView();
        return cg::Point(0, rows->contentSize().height - rows->frame().height() + by);
    }
    // The server answers a heartbeat meanwhile: a request left unanswered is then not the second in a row
    // with nothing heard from the server (which would offer the login).
    void hearTheServer() {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        const uint64_t heard = engine.packetsHeard();
        WTEngineWireForTests::sendHeartbeat(engine);
        ASSERT_TRUE(waitFor([&] { return engine.packetsHeard() > heard; }));
    }
    // The page the trade window shows once asked for it by its name (null when it is not one of that class).
    template <class Page> Page* showInWindow(const std::string& name) {
        post(name);
        auto* page = dynamic_cast<Page*>(tw->currentViewCtrl());
        EXPECT_NE(page, nullptr) << name;
        return page;
    }
    // The submit button is off and says a confirmed request is being sent; a tap on it does nothing.
    void expectSending(ui::Button* button) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "发送中…");
        window->layoutAndDisplay();
        tapCovered(*button);
        pumpAll();
        EXPECT_EQ(alertText(), "");
    }
    // A tap on the control is refused in words: the alert shows `alert` ("title|message|button"), and trade-sim
    // receives no request of the function.
    void expectRefused(ui::View* control, const std::string& alert, int function) {
        const size_t sent = requestsOf(function).size();
        press(control);
        EXPECT_EQ(answer(0), alert);
        settle();
        EXPECT_EQ(requestsOf(function).size(), sent);
    }
    // Nothing more is told after a while, and trade-sim received no more requests of the function.
    void expectToldOnce(int function, size_t requests) {
        settle();
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(requestsOf(function).size(), requests);
    }
    // The page the trade window shows, made anew (the window keeps a page of the class it shows), once its first
    // request's answer `reply` came.
    template <class Page> Page* freshPage(const std::string& name, int reply) {
        post("Entrust");
        waitForReply(11134);
        post(name);
        waitForReply(reply);
        return showInWindow<Page>(name);
    }
    // The customer opens another screen over the trade window and comes back to it: the page the window
    // shows goes off screen and appears again.
    void visitAnotherScreen() {
        main->stack->AddViewCtrl(std::make_shared<VCtrlB>(), "Other", nullptr, "other", true);
        advance(0.6);
        main->stack->CtrlGoBack();
        advance(0.6);
    }
    // trade-sim keeps its answer to the next request of the function until releaseHeld().
    void holdAnswer(int function) {
        server.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {function}, .times = 1}});
    }
    // Waits until trade-sim has received a request whose answer it keeps.
    void waitUntilHeld() { ASSERT_TRUE(waitFor([&] { return server.held() == 1; })); }
    // Answers the alert on screen with the button, as a tap would.
    std::string answer(int index) {
        std::string text = alertText();
        answerAlert(index);
        return text;
    }
    struct ListPage {
        const char* name;    // the page name the trade window is asked for
        const char* menuId;  // its menu item
        int request;         // its query
    };
    // Each list page asked for while its query goes unanswered past its time-out, then asked again by the
    // trade window's "刷新": it asks the server once more and shows the answer. Its own menu item chosen while
    // it shows asks nothing.
    void expectAsksAgainAfterAnUnansweredQuery(std::initializer_list<ListPage> pages) {
        for (const auto& p : pages) {
            SCOPED_TRACE(p.name);
            expectAsksAgainAfterAnUnansweredQuery(p.name, p.menuId, p.request);
        }
    }
    void expectAsksAgainAfterAnUnansweredQuery(const char* name, const char* menuId, int request) {
        const std::string unanswered = "服务器没有应答，请稍后再试。";
        holdAnswer(request);
        const size_t sent = requestsOf(request).size();
        post(name);
        auto* grid = dynamic_cast<WTGridPageController*>(tw->currentViewCtrl());
        ASSERT_NE(grid, nullptr);
        waitUntilHeld();
        ASSERT_EQ(requestsOf(request).size(), sent + 1);
        advance(WTPageRequester::replyTimeout);
        EXPECT_EQ(answer(0), "提示信息|" + unanswered + "|返回");
        EXPECT_TRUE(grid->listData.empty());
        EXPECT_EQ(grid->listView->emptyMessage(), unanswered);
        // Its answer comes late (it fills the grid, as any late answer of a query does).
        seen = heard->c.size();
        server.releaseHeld();
        waitForReply(request);

        tw->actionForCMD("Refresh", nullptr);
        ASSERT_TRUE(waitFor([&] { return requestsOf(request).size() == sent + 2; }));
        ASSERT_TRUE(waitFor([&] { return !grid->busy(); }));
        settle();
        EXPECT_EQ(alertText(), "");
        EXPECT_NE(grid->listView->emptyMessage(), unanswered);

        // Its menu item chosen again keeps the page untouched: it asks nothing. The next "刷新" is the one
        // request that follows (a request of the menu item would have gone before it).
        const size_t refreshed = requestsOf(request).size();
        tw->OnMenuChange(tw->theMenuTreeCtrl->itemWithId(menuId));
        pumpAll();
        EXPECT_EQ(tw->currentViewCtrl(), grid);
        EXPECT_FALSE(grid->busy());
        tw->actionForCMD("Refresh", nullptr);
        ASSERT_TRUE(waitFor([&] { return requestsOf(request).size() > refreshed; }));
        ASSERT_TRUE(waitFor([&] { return !grid->busy(); }));
        settle();
        EXPECT_EQ(requestsOf(request).size(), refreshed + 1);
        EXPECT_EQ(alertText(), "");
        EXPECT_NE(grid->listView->emptyMessage(), unanswered);
    }
};

}  // namespace ordtest
