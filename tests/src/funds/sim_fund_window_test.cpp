// The fund pages in the trade window after a login: each opens by its page name, as the window's menu
// opens it, sends its first request and is drawn in both orientations (pictures in the build folder's
// gallery). The merge and split forms, which no page name leads to, are drawn by class name.
#include <string>
#include <vector>

#include "funds_fixture.h"

namespace {

class FundWindowPages : public fundtest::FundsTest {
protected:
    using Page = MenuPage;
    const std::vector<Page> pages = {
        {"FundMessageTable", "WTFundMessageTableViewController", "基金信息", 11916, 11917},
        {"FundEntrustRG", "WTFundEntrustRGViewController", "基金认购", 11916, 11917},
        {"FundEntrustSG", "WTFundEntrustSGViewController", "基金申购", 11916, 11917},
        {"FundHoldingTable", "WTFundHoldingTableViewController", "份额明细", 11906, 11907},
        {"FundEntrustTable", "WTFundEntrustTableViewController", "历史委托", 11908, 11909},
        {"FundBargainForm", "WTFundBargainFormViewController", "历史成交", 11912, 11913},
        {"FundAtone", "WTFundAtoneViewController", "基金赎回", 11906, 11907},
        {"FundDividend", "WTFundDividendViewController", "分红方式", 11906, 11907},
        {"FundTransfer", "WTFundTransferViewController", "基金转换", 11906, 11907},
        {"FundCancelTable", "WTFundCancelTableViewController", "基金撤单", 11908, 11909},
        {"FundSelectTrader", "WTFundTraderSelecterViewController", "基金券商列表", 11924, 11925},
        {"FundOpenForm", "WTFundOpenFormViewController", "基金开户", 12052, 12053},
        {"FundOpenTable", "WTFundOpenTableViewController", "基金账户", 11926, 11927},
        {"FundRiskAssessment", "WTFundRiskAssessmentViewController", "基金风险测评", 12076, 12079},
        {"FundRiskInfo", "WTFundRiskInfoViewController", "基金风险信息查询", 12078, 12079},
    };
    // The on-exchange pages ask nothing until a code is typed.
    const std::vector<Page> quiet = {
        {"IFundEntrustSG", "WTIFundEntrustSGViewController", "场内申购", 0, 0},
        {"IFundEntrustRG", "WTIFundEntrustRGViewController", "场内认购", 0, 0},
        {"IFundAtone", "WTIFundAtoneViewController", "场内赎回", 0, 0},
    };

    void visitAll(const std::string& orientation) {
        for (const Page& p : pages) visitMenuPage(p, "funds", orientation);
        for (const Page& p : quiet) {
            post(p.name);
            EXPECT_EQ(shownClass(), p.className) << p.name;
            EXPECT_EQ(main->title, std::string("在线交易-") + p.title) << p.name;
            window->layoutAndDisplay();
            snapshot("funds_" + std::string(p.name) + "_" + orientation);
        }
        // No menu names the merge and split forms: the window shows them as its content page here.
        for (auto [cls, title] : {std::pair{"WTFundMargerViewController", "基金合并"}, std::pair{"WTFundSplitViewController", "基金拆分"}}) {
            tw->setContentViewCtrl(ScreenRegistry::MakePage(cls), cls);
            advance(0.5);
            EXPECT_EQ(shownClass(), cls);
            EXPECT_EQ(main->title, std::string("在线交易-") + title);
            window->layoutAndDisplay();
            snapshot("funds_" + std::string(cls) + "_" + orientation);
        }
    }
};

TEST_F(FundWindowPages, EveryPageOpensByItsNameInBothOrientations) {
    openWindow();
    waitForReply(11147);
    visitAll("portrait");

    window->setOrientation(ui::OrientationLandscapeRight, 0);
    main->stack->SetHorOrVer(cg::Rect(0, 44, 1024, 604));
    advance(0.5);
    visitAll("landscape");
}

}  // namespace
