// A confirmed request is open in the customer's trade session, not in a page. Worked as the customer works
// the screens against trade-sim holding the first answer: he confirms on a page, goes away from it and comes
// back by a road (the menu, which makes a new page; the trade window closed and opened again; another screen
// laid over the trade window; the quick order popover's other segment and back, or the popover closed and
// opened again; a page outside the trade window closed and made again), and the page he meets says "发送中…"
// on its button and refuses a second request with words; trade-sim receives one request, and its outcome is
// told once. After a "result unknown", the confirmation on the page he meets names it first, and the late
// outcome is told once when it comes. A new confirming page is one row of the table of drivers.
#include <string>
#include <vector>

#include "confirming_pages.h"

namespace {

const std::string kBusy = "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回";

enum class Road {
    Menu,      // another page of the trade menu, then the page again: a new page
    Window,    // the trade window closed ("返回") and opened again: a new window, a new page
    Over,      // another screen laid over the trade window, then taken away: the same page
    Segment,   // the quick order popover's other segment, then its own: a new form
    Popover,   // the quick order popover closed and opened again: a new popover, a new form
    Again,     // a page outside the trade window closed and made again
};

std::string roadName(Road r) {
    switch (r) {
        case Road::Menu: return "Menu";
        case Road::Window: return "Window";
        case Road::Over: return "Over";
        case Road::Segment: return "Segment";
        case Road::Popover: return "Popover";
        case Road::Again: return "Again";
    }
    return "?";
}

struct Case {
    const char* page;  // a driver's name
    Road road;
    bool unknown;  // its first request gets no answer in time (else its answer comes late, after the road)
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.page) + "_" + roadName(info.param.road) + (info.param.unknown ? "_Unknown" : "");
}

class Roads : public fundtest::ConfirmingPages, public testing::WithParamInterface<Case> {
protected:
    const Driver& driver() { return driverNamed(GetParam().page); }

    // Goes away by the road and comes back: the page the customer meets.
    ui::ViewController* away(const Driver& d, Road road) {
        switch (road) {
            case Road::Menu:
                post("Entrust");  // the day's orders
                break;
            case Road::Window:
                main->stack->CtrlGoBack();  // "返回"
                advance(0.6);
                tw.reset();
                break;
            case Road::Over: {
                ui::ViewController* before = tw->currentViewCtrl();
                visitAnotherScreen();
                EXPECT_EQ(tw->currentViewCtrl(), before);
                if (d.arrived) d.arrived(*before);
                return before;
            }
            case Road::Segment: {
                tapQuickSegment(*quick, 1);
                tapQuickSegment(*quick, 0);
                ui::ViewController* form = quick->contentViewCtrl();
                if (form && d.arrived) d.arrived(*form);
                return form;
            }
            case Road::Popover: closeQuickOrder(*quick, *popover); break;
            case Road::Again:
                leave(*outside);
                outside.reset();
                break;
        }
        return enter(d);
    }

    // The page's submit button is off and says a request is being sent; a tap on it does nothing.
    void expectSending(const Driver& d, ui::ViewController& page) {
        if (!d.button) return;
        ui::Button* b = d.button(page);
        ASSERT_NE(b, nullptr);
        OrdersTest::expectSending(b);
    }
};

TEST_P(Roads, TheRequestStaysOpenOnThePageMetOnReturnAndItsOutcomeIsToldOnce) {
    const Driver& d = driver();
    const Case c = GetParam();
    if (d.prepare) d.prepare();
    const size_t inBook = d.book ? d.book() : 0;
    ui::ViewController* page = enter(d);
    ASSERT_NE(page, nullptr);
    if (d.fill) d.fill(*page);
    server.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {d.function}, .times = 1}});
    const size_t before = requestsOf(d.function).size();
    confirm(d, *page);
    waitUntilHeld();
    ASSERT_EQ(requestsOf(d.function).size(), before + 1);
    const std::string unknownWords = "提示信息|服务器没有应答，" + WTUnknownResultWords(d.what);
    if (c.unknown) {
        advance(WTPageRequester::replyTimeout);
        std::vector<std::string> words = told();
        ASSERT_EQ(words.size(), 1u);
        EXPECT_TRUE(startsWith(words[0], unknownWords)) << words[0];
    }

    page = away(d, c.road);
    ASSERT_NE(page, nullptr);
    if (!c.unknown) {
        // Open still: the page met says so, and refuses a second one with words once it is typed again.
        expectSending(d, *page);
        if (d.fill) d.fill(*page);
        expectSending(d, *page);
        (d.again ? d.again : d.tap)(*page);
        EXPECT_EQ(answer(0), kBusy);
    } else {
        // Its result unknown: the page met asks first, naming it; the customer does not go ahead.
        if (d.fill) d.fill(*page);
        if (d.button) {
            EXPECT_TRUE(d.button(*page)->isEnabled());
        }
        d.tap(*page);
        EXPECT_NE(alertText().find("注意：上一笔" + WTUnknownResultWords(d.what) + "，它可能已经生效"), std::string::npos)
            << alertText();
        answer(0);
    }

    // The answer comes: told once, in words, by the page met when it is the page that sent it.
    server.releaseHeld();
    waitForReply(d.function);
    const std::vector<std::string> words = told();
    const bool samePage = c.road == Road::Over;
    if (c.unknown) {
        ASSERT_EQ(words.size(), 1u);
        EXPECT_TRUE(startsWith(words[0], "提示信息|此前结果未知的" + requestNamed(d) + "有了结果：")) << words[0];
    } else if (samePage && d.answered.empty()) {
        EXPECT_EQ(words, std::vector<std::string>{});
    } else {
        ASSERT_EQ(words.size(), 1u);
        EXPECT_TRUE(startsWith(words[0], samePage ? d.answered : d.answeredApart)) << words[0];
    }
    advance(WTPageRequester::replyTimeout);
    settle();  // a while for anything that would follow
    EXPECT_EQ(told(), std::vector<std::string>{});  // once
    EXPECT_EQ(requestsOf(d.function).size(), before + 1);
    if (d.book) {
        EXPECT_EQ(d.book(), inBook + 1);  // carried out once
    }
    EXPECT_FALSE(WTConfirmedRequests::session().open({d.function}));
}

// Every confirming page by the roads away from it and back that it has.
INSTANTIATE_TEST_SUITE_P(
    Pages, Roads,
    testing::ValuesIn([] {
        std::vector<Case> cases;
        const std::vector<Road> window = {Road::Menu, Road::Window, Road::Over};
        for (const char* page : {"StockOrder", "BankTransfer", "FundPurchase", "FundConversion", "ExchangeFund",
                                 "FundsCollect", "FundsFlit", "FundAccountOpening", "RiskAssessment", "AccountPassword"}) {
            for (Road r : window) cases.push_back({page, r, false});
            cases.push_back({page, Road::Menu, true});
        }
        for (Road r : {Road::Segment, Road::Popover}) cases.push_back({"QuickOrder", r, false});
        cases.push_back({"QuickOrder", Road::Popover, true});
        cases.push_back({"FundMerge", Road::Again, false});
        cases.push_back({"FundMerge", Road::Again, true});
        return cases;
    }()),
    caseName);

// A confirmed request a second of which doubles nothing (a cancel of another order, a password change, a dividend
// choice) is not one at a time: a second submitted while the first awaits its answer is not refused; it goes in
// its turn, held by the engine until the first's outcome (so that each answer is paired with its request), and
// each is told its own outcome once. Both reach trade-sim, in the order the customer submitted them.
// What every confirming page writes goes only as a confirmed request: sent plain it would be refused, and it is
// never asked again by itself after a lost link. (What it writes being its kind's, the roads above show: the
// engine refuses a confirmed request that writes another function, and the order would not reach trade-sim.)
class Kinds : public fundtest::ConfirmingPages {};

TEST_F(Kinds, EveryConfirmingPageWritesAFunctionThatGoesOnlyConfirmed) {
    for (const auto& [name, d] : drivers()) EXPECT_TRUE(wtConfirmedOnly(d.function)) << name << " " << d.function;
}

struct Second {
    const char* page;
    std::string secondWords;  // how the second's outcome starts
    int grid = 0;             // the query of the grid each outcome asks again as it is read (a cancel page)
};

class TwoInARow : public fundtest::ConfirmingPages, public testing::WithParamInterface<Second> {};

TEST_P(TwoInARow, ASecondGoesInItsTurnAndEachIsToldItsOwnOutcome) {
    const Driver& d = driverNamed(GetParam().page);
    if (d.prepare) d.prepare();
    ui::ViewController* page = enter(d);
    ASSERT_NE(page, nullptr);
    if (d.fill) d.fill(*page);
    holdAnswer(d.function);
    const size_t before = requestsOf(d.function).size();
    confirm(d, *page);
    waitUntilHeld();
    ASSERT_EQ(requestsOf(d.function).size(), before + 1);

    // The second, while the first awaits its answer: nothing refuses it, nothing says it is being sent.
    if (d.button) {
        EXPECT_TRUE(d.button(*page)->isEnabled());
        EXPECT_NE(d.button(*page)->titleForState(ui::ControlStateNormal), WTConfirmedStepBase::sendingTitle());
    }
    if (d.fill) d.fill(*page);
    (d.another ? d.another : d.tap)(*page);
    if (!d.confirmation.empty()) {
        ASSERT_EQ(alertText().substr(0, alertText().find('|')), d.confirmation) << alertText();
        answer(1);
    }
    EXPECT_EQ(alertText(), "");
    settle();
    EXPECT_EQ(requestsOf(d.function).size(), before + 1);  // held in the engine behind the first

    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return requestsOf(d.function).size() == before + 2; }));
    waitForReply(d.function);
    waitForReply(d.function);
    // Each outcome read asks for the grid again: the first's does not wait for the second's.
    std::vector<std::string> words;
    for (size_t i = 1; GetParam().grid && i <= 2 && ui::AlertView::current(); ++i) {
        const size_t asked = requestsOf(GetParam().grid).size();
        words.push_back(answer(0));
        ASSERT_TRUE(waitFor([&] { return requestsOf(GetParam().grid).size() == asked + 1; })) << "outcome " << i;
        waitForReply(GetParam().grid);
    }
    for (const std::string& w : told()) words.push_back(w);
    ASSERT_EQ(words.size(), 2u) << testing::PrintToString(words);
    EXPECT_TRUE(startsWith(words[0], d.answered)) << words[0];
    EXPECT_TRUE(startsWith(words[1], GetParam().secondWords)) << words[1];
    advance(WTPageRequester::replyTimeout);
    settle();
    EXPECT_EQ(told(), std::vector<std::string>{});  // once each
    EXPECT_EQ(requestsOf(d.function).size(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Pages, TwoInARow,
                         testing::Values(Second{"StockCancel", "委托信息|撤单成功", 11132},
                                         Second{"FundCancel", "提示信息|撤单成功"},  // asks again as each comes
                                         // the second asks the old password, which the first changed
                                         Second{"FundPassword", "提示信息|"},
                                         Second{"FundDividend", "提示信息|分红方式已设为"}),
                         [](const testing::TestParamInfo<Second>& info) { return std::string(info.param.page); });

}  // namespace
