// The password pages and the idle-logout setting after a login at the trade test server.
#include <string>
#include <utility>
#include <vector>

#include "trade/WTTradeStore.h"
#include "common/cut_writes.h"
#include "common/scratch.h"
#include "foundation/user_defaults.h"
#include "trade_window/WTAccountPwdViewController.h"
#include "trade_window/WTFundPwdViewController.h"
#include "trade_window/WTTimeoutSettingViewController.h"
#include "ui/SettingNotSaved.h"
#include "uikit/label.h"
#include "uikit/text_field.h"
#include "window_fixture.h"

namespace {

using twtest::tagValue;

class Passwords : public twtest::SimTest {
protected:
    // The main frame the trading password's success offers the login through.
    ns::Ref<twtest::FakeMainFrame> main = std::make_shared<twtest::FakeMainFrame>();
    const std::vector<std::string> loginOffered = {"CreateTraderView", "CreateEntrustTraderView(TraderCreate,委托交易)",
                                                   "popup108"};
    void SetUp() override {
        twtest::SimTest::SetUp();
        Global::Instance()->IO_RootCtrl = main;
    }
    void TearDown() override {
        Global::Instance(true);
        twtest::SimTest::TearDown();
    }
    template <class P> ns::Ref<P> show() {
        auto page = std::make_shared<P>();
        page->view()->setFrame(cg::Rect(0, 20, 768, 1004));
        window->addSubview(page->viewRef());
        page->viewWillAppear(false);
        window->layoutAndDisplay();
        return page;
    }
    // Types the three passwords key by key, each into its emptied field.
    void type(WTChangePwdViewController& p, const std::string& old, const std::string& fresh, const std::string& again) {
        for (auto [field, text] : {std::pair{p.oldPwdField.get(), &old}, {p.otherPwdField.get(), &fresh},
                                   {p.checkPwdField.get(), &again}}) {
            field->setText("");
            tapReaching(*field);
            for (char c : *text) {
                window->sendText(std::string(1, c));
                pumpAll();
            }
            EXPECT_EQ(field->text(), *text);
        }
    }
    void submit(WTChangePwdViewController& p) {
        tapReaching(*p.submitButton);
    }
};

TEST_F(Passwords, FormChecksInOrder) {
    auto page = show<WTFundPwdViewController>();
    EXPECT_EQ(page->title(), "修改资金密码");
    EXPECT_EQ(page->accountField->text(), sim::trade::kDemoAccount);
    EXPECT_FALSE(page->textFieldShouldBeginEditing(*page->accountField));
    snapshot("trade_window_fund_password");
    struct Case {
        const char *old, *fresh, *again, *message;
    } cases[] = {
        {"", "1", "1", "旧的密码没有填写"},
        {"1", "", "1", "新的密码没有填写"},
        {"1", "1", "", "验证密码没有填写"},
        {"1", "123456", "123457", "新密码两次输入不相同"},
    };
    for (const Case& c : cases) {
        type(*page, c.old, c.fresh, c.again);
        submit(*page);
        EXPECT_EQ(alertText(), std::string("提示信息|") + c.message + "|取消|确定");
        answerAlert(1);
    }
    EXPECT_TRUE(requestsOf(11108).empty());
}

// The page is built at the application's size, then given the trade window's page area: each caption
// stays left of its field, and the form stays centred.
TEST_F(Passwords, CaptionsStayBesideTheirFieldsInThePageArea) {
    auto page = show<WTAccountPwdViewController>();
    for (double width : {1024.0, 844.0, 588.0}) {
        page->view()->setFrame(cg::Rect(180, 44, width, 860));
        window->layoutAndDisplay();
        ui::View* pageView = page->view();
        for (ui::TextField* field : {page->accountField.get(), page->oldPwdField.get(), page->otherPwdField.get(),
                                     page->checkPwdField.get()}) {
            const cg::Rect f = field->convertRectTo(field->bounds(), pageView);
            int captions = 0;
            for (const auto& v : field->superview()->subviews()) {
                auto* label = dynamic_cast<ui::Label*>(v.get());
                if (!label || label->frame().origin.y != field->frame().origin.y) continue;
                ++captions;
                const cg::Rect l = label->convertRectTo(label->bounds(), pageView);
                EXPECT_LE(l.maxX(), f.origin.x) << label->text() << " at " << width;
                EXPECT_GE(l.origin.x, 0) << label->text() << " at " << width;
            }
            EXPECT_EQ(captions, 1) << width;
            EXPECT_LE(f.maxX(), width) << width;
        }
        const cg::Rect b = page->submitButton->convertRectTo(page->submitButton->bounds(), pageView);
        EXPECT_NEAR(b.midX(), width / 2, 1) << width;
    }
    snapshot("trade_window_trading_password");
}

TEST_F(Passwords, TradingPasswordIsCheckedHereThenChangedAndTheSessionEnds) {
    auto page = show<WTAccountPwdViewController>();
    type(*page, "000000", "333333", "333333");
    submit(*page);
    EXPECT_EQ(alertText(), "提示信息|原密码输入错误|返回");
    EXPECT_EQ(page->oldPwdField->text(), "000000");  // nothing sent, the fields keep their text
    answerAlert(0);

    // A new password that does not fit its field is refused, never cut.
    type(*page, "111111", "123456789012345678901", "123456789012345678901");
    submit(*page);
    EXPECT_EQ(alertText(), "提示信息|密码过长，请重新输入|返回");
    answerAlert(0);
    EXPECT_TRUE(requestsOf(11106).empty());

    type(*page, "111111", "111111", "111111");  // the current one again passes the checks
    page->submitAction(nullptr);
    EXPECT_EQ(page->oldPwdField->text(), "");  // emptied as the request leaves, before the answer
    EXPECT_TRUE(page->indicatorView->isAnimating());
    EXPECT_EQ(waitForAlert(), "提示信息|交易密码修改成功|确定");
    ASSERT_EQ(requestsOf(11106).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11106)[0], "1032"), "111111");
    EXPECT_FALSE(page->indicatorView->isAnimating());
    EXPECT_TRUE(engine.isTradeLogin());
    EXPECT_TRUE(main->log.empty());
    answerAlert(0);
    EXPECT_FALSE(engine.isTradeLogin());
    EXPECT_EQ(main->log, loginOffered);
}

// Read wherever it is told, the trading password's change ends the session and the login is offered: answered after
// the page went off screen or closed, the customer reads it in the kit's words with the page's own "确定" (the
// session's head keeps the old password: the page would refuse the new one and take the old one). A refusal read
// there keeps the session.
TEST_F(Passwords, ATradingPasswordChangeReadOffItsPageEndsTheSessionToo) {
    for (bool refused : {false, true}) {
        for (bool closed : {false, true}) {
            SCOPED_TRACE(twtest::cat(refused ? "refused, " : "", closed ? "page closed" : "page off screen"));
            if (!engine.isTradeLogin()) login();
            main->log.clear();
            auto page = show<WTAccountPwdViewController>();
            server.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {11106}, .times = 1}});
            // (the same password: the next row logs in with it; five digits the broker refuses)
            const char* fresh = refused ? "13579" : "111111";
            type(*page, sim::trade::kDemoTradePassword, fresh, fresh);
            submit(*page);
            ASSERT_TRUE(waitFor([&] { return server.held() == 1; }));
            page->viewWillDisappear(false);
            page->view()->removeFromSuperview();
            if (closed) page.reset();
            server.releaseHeld();
            EXPECT_EQ(waitForAlert(), refused ? "提示信息|交易密码修改没有成功：新密码须为6位数字|确定"
                                              : "提示信息|交易密码修改成功|确定");
            EXPECT_TRUE(engine.isTradeLogin());  // not before he read it
            EXPECT_TRUE(main->log.empty());
            answerAlert(0);
            EXPECT_EQ(engine.isTradeLogin(), refused);
            EXPECT_EQ(main->log, refused ? std::vector<std::string>{} : loginOffered);
        }
    }
}

TEST_F(Passwords, FundPasswordIsCheckedByTheBroker) {
    auto page = show<WTFundPwdViewController>();
    type(*page, "999999", "444444", "444444");
    submit(*page);
    EXPECT_EQ(waitForAlert(), "提示信息|原资金密码错误|返回");
    ASSERT_EQ(requestsOf(11108).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11108)[0], "1349"), "0");
    EXPECT_EQ(tagValue(requestsOf(11108)[0], "1031"), "999999");
    answerAlert(0);

    type(*page, sim::trade::kDemoFundPassword, "444444", "444444");
    submit(*page);
    EXPECT_EQ(waitForAlert(), "提示信息|资金密码修改成功|返回");
    EXPECT_TRUE(engine.isTradeLogin());

    // A change whose page has left is still told, once, in its page's words.
    answerAlert(0);
    type(*page, "444444", "555555", "555555");
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11108}, .times = 1}});
    submit(*page);
    ASSERT_TRUE(waitFor([&] { return requestsOf(11108).size() == 3; }));
    page->viewWillDisappear(false);  // before the answer comes
    server.releaseHeld();
    EXPECT_EQ(waitForAlert(), "提示信息|资金密码修改成功|返回");
    answerAlert(0);
    pumpAll();
    EXPECT_EQ(alertText(), "");
}

// Each page's change as the user makes it: a refusal shows the broker's words, stops the spinner and leaves
// the form ready to send again; an answer that does not come in time is told as unknown, and told again when
// it comes late; the password typed reaches the broker as typed.
TEST_F(Passwords, ARefusalOrALostAnswerIsToldAndTheFormSendsAgain) {
    struct Case {
        bool trading;
        int function;
        const char* newTag;
        std::string old;
        std::string refusal;  // the broker's words for a five-digit new password
        std::string done;
    } cases[] = {
        {false, 11108, "1033", sim::trade::kDemoFundPassword, "提示信息|新密码须为6位数字|返回",
         "提示信息|资金密码修改成功|返回"},
        // last: its success ends the session
        {true, 11106, "1032", "111111", "提示信息|新密码须为6位数字|返回", "提示信息|交易密码修改成功|确定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        ns::Ref<WTChangePwdViewController> page;
        if (c.trading) page = show<WTAccountPwdViewController>();
        else page = show<WTFundPwdViewController>();

        type(*page, c.old, "13579", "13579");
        submit(*page);
        EXPECT_EQ(waitForAlert(), c.refusal);
        EXPECT_FALSE(page->indicatorView->isAnimating());
        ASSERT_EQ(requestsOf(c.function).size(), 1u);
        EXPECT_EQ(tagValue(requestsOf(c.function)[0], c.newTag), "13579");
        answerAlert(0);

        server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {c.function}, .times = 1}});
        type(*page, c.old, "246802", "246802");
        submit(*page);
        ASSERT_TRUE(waitFor([&] { return requestsOf(c.function).size() == 2; }));
        EXPECT_TRUE(page->indicatorView->isAnimating());
        EXPECT_EQ(alertText(), "");
        advance(WTPageRequester::replyTimeout + 0.1);
        // The change may or may not have been made: no page shows which, and the words say so.
        const std::string what = c.trading ? "交易密码修改" : "资金密码修改";
        EXPECT_EQ(alertText(), twtest::cat("提示信息|服务器没有应答，", what, "结果未知，可能已经生效，也可能没有。|返回"));
        EXPECT_FALSE(page->indicatorView->isAnimating());
        answerAlert(0);
        // The late answer is told when it comes. The trading password's ends the session as it is read: the
        // session's head keeps the password typed at login, which is no longer his.
        server.releaseHeld();
        EXPECT_EQ(waitForAlert(), twtest::cat("提示信息|此前结果未知的", what, "有了结果：", what, "成功|",
                                              c.trading ? "确定" : "返回"));
        EXPECT_TRUE(engine.isTradeLogin());
        answerAlert(0);
        EXPECT_EQ(engine.isTradeLogin(), !c.trading);
        if (c.trading) {
            page->viewWillDisappear(false);
            page->view()->removeFromSuperview();
            continue;
        }

        // The unanswered change was made: the broker now checks the fund password against it.
        const std::string old = "246802";
        type(*page, old, "086420", "086420");
        submit(*page);
        EXPECT_EQ(waitForAlert(), c.done);
        ASSERT_EQ(requestsOf(c.function).size(), 3u);
        EXPECT_EQ(tagValue(requestsOf(c.function)[2], c.newTag), "086420");
        if (!c.trading) {
            EXPECT_EQ(tagValue(requestsOf(c.function)[2], "1031"), old);
        }
        EXPECT_FALSE(page->indicatorView->isAnimating());
        page->viewWillDisappear(false);
        page->view()->removeFromSuperview();
        answerAlert(0);
    }
}

class IdleLogout : public twtest::SimTest {
protected:
    ns::Ref<WTTimeoutSettingViewController> page;
    void show() {
        page = std::make_shared<WTTimeoutSettingViewController>();
        page->view()->setFrame(cg::Rect(0, 20, 768, 1004));
        window->addSubview(page->viewRef());
        window->layoutAndDisplay();
    }
    std::string marks() {
        std::string s;
        for (int i = 0; i < int(page->timeoutData().size()); ++i) {
            auto* c = page->timeListView()->cellForRowAtIndexPath({0, i});
            s += !c ? "?" : c->accessoryType() == ui::TableViewCellAccessoryType::Checkmark ? "x" : ".";
        }
        return s;
    }
    void choose(int row) {
        ui::TableView* t = page->timeListView();
        const cg::Rect r = t->rectForRowAtIndexPath({0, row});
        tapReaching(*t, {r.midX(), r.midY()});
        advance(0.5);
    }
};

TEST_F(IdleLogout, FirstVisitTakesFiveMinutes) {
    show();
    EXPECT_EQ(page->title(), "超时保护");
    EXPECT_EQ(page->timeoutData(), (std::vector<int64_t>{0, 5, 10, 15, 30, 60}));
    EXPECT_EQ(marks(), ".x....");
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey(kWTTimeoutValueKey), 5);
    EXPECT_EQ(protectorMinutesText(), "5");
    EXPECT_EQ(page->timeListView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "不保护");
    EXPECT_EQ(page->timeListView()->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "10 分钟");
    snapshot("trade_window_timeout_setting");

    engine.setprotecttime(42);
    choose(1);  // the row already marked: stored again, the idle count restarts
    EXPECT_EQ(engine.protecttime.load(), 0);
    choose(0);
    EXPECT_EQ(marks(), "x.....");
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey(kWTTimeoutValueKey), 0);
    EXPECT_EQ(protectorMinutesText(), "0");
}

// Minutes the disk does not take (full) would be gone at the next start: the mark, the stored minutes and the
// session's own stay as they were, and the customer is told. With room again the same row is taken.
TEST_F(IdleLogout, MinutesTheDiskDoesNotTakeAreUndoneAndTold) {
    show();
    const std::string file = ns::UserDefaults::standardPath();
    const std::string stored = testsupport::readText(file);
    {
        testsupport::CutWrites cut;
        choose(2);
    }
    EXPECT_EQ(alertText(), std::string("提示信息|") + kSettingNotSaved + "|确定");
    pressAlert("确定");
    EXPECT_EQ(marks(), ".x....");
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey(kWTTimeoutValueKey), 5);
    EXPECT_EQ(protectorMinutesText(), "5");
    EXPECT_EQ(stored, testsupport::readText(file));
    choose(2);
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(marks(), "..x...");
    EXPECT_EQ(protectorMinutesText(), "10");
    ns::UserDefaults::resetStandard();
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey(kWTTimeoutValueKey), 10);
}

TEST_F(IdleLogout, AStoredValueNoLongerOfferedMarksNothing) {
    ns::UserDefaults::standard().setObject(kWTTimeoutValueKey, 7);
    show();
    EXPECT_EQ(marks(), "......");
    EXPECT_EQ(protectorMinutesText(), "7");
    choose(3);
    EXPECT_EQ(marks(), "...x..");
    EXPECT_EQ(protectorMinutesText(), "15");
}

}  // namespace
