// What a submit button says while its confirmed request is being sent fits the button whole, on every page
// that shows it (the trade window's order, transfer, fund and password pages, the merge and split pages and
// the quick order form), in both orientations: measured with the text measure the buttons draw their titles
// with, against the button's own width.
#include <cmath>
#include <set>
#include <string>

#include "funds_fixture.h"
#include "graphics/text.h"
#include "trade_kit/WTConfirmedStep.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "uikit/button.h"

namespace {

class SubmitButtons : public fundtest::FundsTest {
protected:
    // The titles the submit buttons show while nothing is being sent.
    const std::set<std::string> submitTitles = {"确定", "买入", "卖出", "认购", "申购", "赎回", "开户", "提交"};

    // Each submit button shown in the view draws the sending title whole; answers how many it found.
    int expectSendingTitleFits(ui::View& view, const std::string& where) {
        if (view.isHidden()) return 0;
        int found = 0;
        if (auto* b = dynamic_cast<ui::Button*>(&view); b && submitTitles.contains(b->titleForState(ui::ControlStateNormal))) {
            ++found;
            const double drawn = std::ceil(cg::measureText(WTConfirmedStepBase::sendingTitle(), *b->font()).width);
            EXPECT_LE(drawn, b->bounds().width()) << where << ": " << b->titleForState(ui::ControlStateNormal);
        }
        for (const auto& sub : view.subviews()) found += expectSendingTitleFits(*sub, where);
        return found;
    }
    void visitAll(const std::string& orientation) {
        for (const char* name : {"EntrustBuy", "EntrustSell", "TransferB2T", "TransferT2B", "BankBalance", "FundsCollect",
                                 "FundsFlit", "FundEntrustRG", "FundEntrustSG", "FundAtone", "IFundEntrustRG",
                                 "IFundEntrustSG", "IFundAtone", "FundDividend", "FundTransfer", "FundOpenForm",
                                 "AccountPwd", "FundPwd"}) {
            post(name);
            window->layoutAndDisplay();
            const std::string where = std::string(name) + " " + orientation;
            ASSERT_EQ(tw->currentViewCtrl()->view()->window(), window.get()) << where;
            EXPECT_EQ(expectSendingTitleFits(*tw->currentViewCtrl()->view(), where), 1) << where;
        }
        for (const char* className : {"WTFundMargerViewController", "WTFundSplitViewController"}) {
            auto page = show<ui::ViewController>(className, main->stack->view()->frame());
            EXPECT_EQ(expectSendingTitleFits(*page->view(), className + (" " + orientation)), 1);
            leave(*page);
        }
    }
};

TEST_F(SubmitButtons, TheSendingTitleFitsEverySubmitButtonInBothOrientations) {
    // The sending title is the confirmed step's own, and no longer than any button.
    EXPECT_EQ(WTConfirmedStepBase::sendingTitle(), "发送中…");
    openWindow();
    visitAll("portrait");
    window->setOrientation(ui::OrientationLandscapeRight, 0);
    main->stack->SetHorOrVer(cg::Rect(0, 44, 1024, 604));
    advance(0.5);
    visitAll("landscape");

    // The quick order form of the order popover, buy and sell.
    for (int side : {0, 1}) {
        auto form = std::make_shared<WTBuyOrSellViewController>(side);
        form->view()->setFrame(cg::Rect(100, 120, 460, 348));
        window->addSubview(form->viewRef());
        form->viewWillAppear(false);
        window->layoutAndDisplay();
        EXPECT_EQ(expectSendingTitleFits(*form->view(), "quick form " + std::to_string(side)), 1);
        form->viewWillDisappear(false);
        form->view()->removeFromSuperview();
    }
}

}  // namespace
