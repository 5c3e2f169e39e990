// Server refusals on the order pages, worked as a customer works them: each request the buy, sell and
// capital pages send is refused by the trade test server with a code and words of its own. The page shows
// those words, keeps the form (or empties it, where the order already emptied it as it left), stops its
// spinner, and the same work sends again and is answered once the server no longer refuses.
#include <algorithm>
#include <functional>
#include <string>

#include "orders/WTCapitalViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class OrderRefusals : public ordtest::OrdersTest {
protected:
    ns::Ref<WTEntrustTradingViewController> order;
    ns::Ref<WTCapitalViewController> capital;
    WTEntrustTradingView* form() { return order->entrustTradingView(); }

    // The code typed key by key; the look-up (and the maximum, unless refused) is left to run.
    void typeCode(const std::string& code) { type(form()->securitiesCodeField(), code); }
    // The last key of the code taken back and typed again: the page looks the code up once more.
    void retypeLastKey() {
        ASSERT_TRUE(tapReaching(*form()->securitiesCodeField()));
        const std::string code = form()->securitiesCodeField()->text();
        ASSERT_FALSE(code.empty());
        window->sendKey(ui::Key::Backspace);
        pumpAll();
        window->sendText(code.substr(code.size() - 1));
        pumpAll();
    }
    // A whole order typed and confirmed: the code, its look-up and maximum, the quantity, "委托", "确定".
    void placeOrder(int maximum) {
        typeCode("600000");
        waitForReply(11102);
        waitForReply(maximum);
        type(form()->quantityField(), "100");
        press(form()->submitBtn());
        ASSERT_EQ(alertText().substr(0, alertText().find('|')), "委托信息") << alertText();
        answer(1);
    }
    // The order form as shown: account, code, name, price, quantity and maximum.
    std::string formShown() {
        return form()->shareHolderAccountField()->text() + "|" + form()->securitiesCodeField()->text() + "|" +
               form()->securitiesNameField()->text() + "|" + form()->priceField()->text() + "|" +
               form()->quantityField()->text() + "|" + form()->maxQuantityLab()->text();
    }
    std::string assetsShown() {
        std::string s;
        for (const auto& item : capital->assetsTableView()->items()) s += item->valueLab()->text() + " ";
        return s;
    }
};

TEST_F(OrderRefusals, EachRequestShowsTheServersWordsKeepsItsFormStopsTurningAndSendsAgain) {
    struct Case {
        const char* page;
        int refused;
        std::function<void()> open;        // shows the page and lets its first queries finish
        std::function<void()> work;        // what the customer does that sends the refused request
        std::function<std::string()> form; // the form as shown, after the refusal
        // What it must show then, from what it showed before the work.
        std::function<std::string(const std::string& before)> kept;
        std::function<void()> again;       // the same work once more, the refusal lifted
        std::function<bool()> answered;    // the page and the server's book show it went through
        std::function<bool()> turning;     // the page's spinner turns or a request is awaited
    };
    const auto price = testsupport::quotedPrice(server, "600000");
    auto openOrder = [&](const char* cls) {
        return [this, cls] {
            order = show<WTEntrustTradingViewController>(cls);
            waitForReply(11146);
        };
    };
    auto orderTurning = [&] { return order->indicatorView->isAnimating() || order->requester().busy(); };
    size_t ordersBefore = 0;
    std::ptrdiff_t assetsAnswered = 0;
    auto orderPlaced = [&] {
        return alertText().find("委托请求提交成功。合同号为：" + engine.GPWT1042) != std::string::npos &&
               book().orders.size() == ordersBefore + 1 && book().orders.back().contract == engine.GPWT1042 &&
               book().orders.back().code == "600000" && book().orders.back().quantity == 100;
    };
    // The order left as it was confirmed: the form emptied as it went, the account kept.
    auto emptied = [](const std::string&) { return std::string("A100000001|||||"); };
    const Case cases[] = {
        {"WTEntrustBuyViewController", 11102, openOrder("WTEntrustBuyViewController"), [&] { typeCode("600000"); },
         [&] { return formShown(); }, [](const std::string&) { return std::string("A100000001|600000||||"); },
         [&] { retypeLastKey(); },
         [&] { return form()->securitiesNameField()->text() == "示范银行" && !form()->maxQuantityLab()->text().empty(); },
         orderTurning},
        {"WTEntrustBuyViewController", 11110, openOrder("WTEntrustBuyViewController"), [&] { typeCode("600000"); },
         [&] { return formShown(); }, [&](const std::string&) { return "A100000001|600000|示范银行|" + price.text() + "||"; },
         // A step of the price asks for the maximum at the new price.
         [&] { press(form()->priceField()->rightButton()); },
         [&] {
             return !form()->maxQuantityLab()->text().empty() &&
                    tagValue(lastRequest(11110), "1041") == price.text(1);
         },
         orderTurning},
        {"WTEntrustBuyViewController", 11116, openOrder("WTEntrustBuyViewController"), [&] { placeOrder(11110); },
         [&] { return formShown(); }, emptied,
         [&] {
             ordersBefore = book().orders.size();
             placeOrder(11110);
         },
         orderPlaced, orderTurning},
        {"WTEntrustSellViewController", 11116, openOrder("WTEntrustSellViewController"), [&] { placeOrder(11146); },
         [&] { return formShown(); }, emptied,
         [&] {
             ordersBefore = book().orders.size();
             placeOrder(11146);
         },
         orderPlaced, orderTurning},
        // "Refresh" asks for the assets alone; a refused one keeps the assets shown and still asks for the
        // holdings.
        {"WTCapitalViewController", 11104,
         [&] {
             capital = show<WTCapitalViewController>("WTCapitalViewController");
             waitForReply(11104);
             waitForReply(11146);
         },
         [&] {
             assetsAnswered = std::count(heard->c.begin(), heard->c.end(), 11105);
             capital->refreshDataWithDelay(0);
         },
         [&] { return assetsShown(); },
         [](const std::string& before) { return before; },
         [&] {
             assetsAnswered = std::count(heard->c.begin(), heard->c.end(), 11105);
             capital->refreshDataWithDelay(0);
         },
         [&] {
             return std::count(heard->c.begin(), heard->c.end(), 11105) > assetsAnswered &&
                    tagValue(lastRequest(11104), "1234") == "14" && assetsShown().starts_with("100000.00 ");
         },
         [&] { return capital->indicatorView->isAnimating() || capital->busy(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.refused));
        c.open();
        const std::string words = "暂停受理" + std::to_string(c.refused);
        server.refuse(c.refused, -990, words);
        const size_t before = requestsOf(c.refused).size();
        const std::string shownBefore = c.form();
        c.work();
        ASSERT_TRUE(waitFor([&] { return alertText().find(words) != std::string::npos; })) << alertText();
        EXPECT_EQ(requestsOf(c.refused).size(), before + 1);
        EXPECT_TRUE(waitFor([&] { return !c.turning(); }));
        EXPECT_EQ(answer(0), "提示信息|" + words + "|返回");
        EXPECT_EQ(c.form(), c.kept(shownBefore));
        EXPECT_FALSE(c.answered());

        server.clearFaults();
        c.again();
        EXPECT_TRUE(waitFor([&] { return c.answered() && !c.turning(); })) << c.form() << " " << alertText();
        EXPECT_EQ(requestsOf(c.refused).size(), before + 2);
        while (ui::AlertView::current()) answer(0);
        leave(order ? static_cast<ui::ViewController&>(*order) : *capital);
        order.reset();
        capital.reset();
    }
}

}  // namespace
