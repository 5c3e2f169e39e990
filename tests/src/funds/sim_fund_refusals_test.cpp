// Server refusals on the fund pages that ask without an order confirmation: the company picker, the cancel list,
// the risk questionnaire and its information page, and the merge form. Each shows the server's own text, stops
// its spinner, and asks again (and is answered) the next time the customer does what sent it.
#include <functional>
#include <string>

#include "funds/WTFundCancelTableViewController.h"
#include "funds/WTFundMargerViewController.h"
#include "funds/WTFundRiskAssessmentViewController.h"
#include "funds/WTFundTraderSelecterViewController.h"
#include "funds_fixture.h"

namespace {

class FundRefusals : public fundtest::FundsTest {};

template <class Page> Page& as(ui::ViewController& v) { return dynamic_cast<Page&>(v); }

TEST_F(FundRefusals, EachPageShowsTheServersTextStopsTurningAndAsksAgain) {
    using Page = ui::ViewController;
    struct Case {
        const char* page;
        int refused;
        // Sends the refused request on the shown page; null: showing the page sends it.
        std::function<void(Page&)> ask;
        std::function<bool(Page&)> answered;
        std::function<ui::ActivityIndicatorView*(Page&)> spinner;
        // The form after the refusal (code, name, maximum, amount); empty: a page without one.
        std::string kept{};
    };
    auto merge = [](Page& v) -> WTFundMargerViewController& { return as<WTFundMargerViewController>(v); };
    auto typeCode = [&](Page& v) {
        merge(v).fundCodeField->setText("");
        type(merge(v).fundCodeField.get(), "160505");
    };
    auto mergeShares = [&](Page& v) {
        typeCode(v);
        waitFor([&] { return !merge(v).maxAmountField->text().empty(); });
        type(merge(v).amountField.get(), "100");
        merge(v).submitAction();
    };
    const Case cases[] = {
        {"WTFundTraderSelecterViewController", 11924, nullptr,
         [](Page& v) { return !as<WTFundTraderSelecterViewController>(v).traderList().empty(); },
         [](Page& v) { return as<WTFundTraderSelecterViewController>(v).indicatorView(); }},
        {"WTFundCancelTableViewController", 11908, nullptr,
         [](Page& v) { return as<WTFundCancelTableViewController>(v).totalCount > 0; },
         [](Page& v) { return as<WTFundCancelTableViewController>(v).indicatorView.get(); }},
        {"WTFundRiskAssessmentViewController", 12076, nullptr,
         [](Page& v) { return !as<WTFundRiskAssessmentViewController>(v).quizLabel()->text().empty(); },
         [](Page& v) { return as<WTFundRiskAssessmentViewController>(v).indicatorView(); }},
        {"WTFundRiskInfoViewController", 12078, nullptr,
         [](Page& v) { return !as<WTFundRiskInfoViewController>(v).contentView()->text().empty(); },
         [](Page& v) { return as<WTFundRiskInfoViewController>(v).indicatorView(); }},
        {"WTFundMargerViewController", 11102, typeCode, [&](Page& v) { return !merge(v).fundNameField->text().empty(); },
         [&](Page& v) { return merge(v).indicatorView.get(); }, "160505|||"},
        {"WTFundMargerViewController", 11110, typeCode, [&](Page& v) { return !merge(v).maxAmountField->text().empty(); },
         [&](Page& v) { return merge(v).indicatorView.get(); }, "160505|" + fundName("160505") + "||"},
        // The order empties the form as it leaves.
        {"WTFundMargerViewController", 11116, mergeShares,
         [](Page&) { return alertText().find("委托请求提交成功") != std::string::npos; },
         [&](Page& v) { return merge(v).indicatorView.get(); }, "|||"},
    };
    placePurchase("100");  // an order the cancel list can show
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.refused));
        const std::string text = "暂停受理" + std::to_string(c.refused);
        server.setFaults({sim::TradeFault{.kind = sim::TradeFaultKind::Refuse, .functions = {c.refused}, .times = 1,
                                          .message = text}});
        const size_t before = requestsOf(c.refused).size();
        auto page = show<Page>(c.page);
        ASSERT_TRUE(page);
        if (c.ask) c.ask(*page);
        ASSERT_TRUE(waitFor([&] { return alertText().find(text) != std::string::npos; })) << alertText();
        EXPECT_EQ(answer(0), "提示信息|" + text + "|返回");
        // Stopped once nothing more is awaited (a step after the refused one may still ask).
        EXPECT_TRUE(waitFor([&] { return !c.spinner(*page)->isAnimating(); }));
        EXPECT_FALSE(c.answered(*page));
        if (!c.kept.empty()) {
            auto& m = merge(*page);
            EXPECT_EQ(m.fundCodeField->text() + "|" + m.fundNameField->text() + "|" + m.maxAmountField->text() + "|" +
                          m.amountField->text(),
                      c.kept);
        }

        // Again, without the refusal.
        if (c.ask) {
            c.ask(*page);
        } else {
            page->viewWillDisappear(false);
            page->viewWillAppear(false);
        }
        EXPECT_TRUE(waitFor([&] { return c.answered(*page) && !c.spinner(*page)->isAnimating(); }));
        EXPECT_GT(requestsOf(c.refused).size(), before + 1);
        while (ui::AlertView::current()) answer(0);
        leave(*page);
    }
}

}  // namespace
