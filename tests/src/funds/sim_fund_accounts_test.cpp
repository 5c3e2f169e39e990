// Fund-account opening and the risk questionnaire in the trade window after a login at the trade test
// server: the agreement, the company picker with its section index, the form with the server's customer
// data, a refused opening that keeps the form, an opened account in the accounts list; the questionnaire
// answered, scored, matched to a level and committed, then the risk information.
#include <string>

#include "common/gb18030.h"
#include "funds/WTFundOpenFormViewController.h"
#include "funds/WTFundQueryPages.h"
#include "funds/WTFundRiskAssessmentViewController.h"
#include "funds/WTFundTraderSelecterViewController.h"
#include "funds_fixture.h"

namespace {

using testsupport::iconvGB18030;

class FundAccounts : public fundtest::FundsTest {
protected:
    // Picks a company in the picker shown.
    void pick(int section, int row) {
        auto* picker = shownPage<WTFundTraderSelecterViewController>();
        ASSERT_NE(picker, nullptr);
        picker->didSelectRowAtIndexPath(*picker->traderTable(), ui::IndexPath{section, row});
        advance(0.5);
    }
};

TEST_F(FundAccounts, OpeningThroughThePickerAndTheForm) {
    openWindow();
    waitForReply(11147);
    post("FundNewAccountMsg");
    EXPECT_EQ(alertText().substr(0, std::string("风险提示协议|").size()), "风险提示协议|");
    answer(1);  // "同意"
    waitForReply(11924);
    EXPECT_EQ(sentTags(11924, {"1011", "1206", "1277"}), "|0|40");
    auto* picker = shownPage<WTFundTraderSelecterViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(main->title, "在线交易-基金券商列表");
    ui::TableView& table = *picker->traderTable();
    ASSERT_EQ(table.numberOfSections(), 3);
    // 稳健, 远景, 长河 (zhang): a section per initial, in order, and the index of the initials.
    EXPECT_EQ(table.sectionIndexTitles(), (std::vector<std::string>{"w", "y", "z"}));
    EXPECT_EQ(picker->titleForHeaderInSection(table, 2), "z");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->textLabel()->text(), "稳健基金");
    EXPECT_EQ(table.cellForRowAtIndexPath({2, 0})->textLabel()->text(), "长河基金");
    EXPECT_EQ(picker->sectionForSectionIndexTitle(table, "y", 1), 1);
    EXPECT_FALSE(picker->indicatorView()->isAnimating());
    window->layoutAndDisplay();
    snapshot("funds_company_picker");

    pick(0, 0);  // 稳健基金, where the customer has an account already
    waitForReply(12052);
    auto* form = shownPage<WTFundOpenFormViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(main->title, "在线交易-基金开户");
    EXPECT_EQ(shown({form->companyNameField(), form->accountTypeField(), form->accountField(), form->addressField(),
                     form->zipCodeField(), form->phoneNumField(), form->mobileNumField(), form->emailField()}),
              "稳健基金|新开账户|无须填写|北京市东城区示范路1号|100010|010-12345678|" + std::string(sim::trade::kDemoCell) +
                  "|zs@example.com");
    tap(centreOf(form->accountField()));
    EXPECT_FALSE(form->accountField()->isFirstResponder());  // a new account needs no number

    // The account type from the popover: "增加用户" takes a typed fund account number.
    form->textField(*form->accountTypeField(), 2);
    advance(0.5);
    ASSERT_TRUE(form->accountTypePopover()->isPopoverVisible());
    form->accountTypeList()->didSelectRowAtIndexPath(*form->accountTypeList()->tableView(), {0, 1});
    advance(0.5);
    EXPECT_FALSE(form->accountTypePopover()->isPopoverVisible());
    EXPECT_EQ(form->accountTypeField()->text(), "增加用户");
    type(form->accountField(), "123456789");
    type(form->zipCodeField(), "");
    window->sendKey(ui::Key::Backspace);
    window->sendText("9");
    pumpAll();
    window->layoutAndDisplay();
    snapshot("funds_open_form");
    form->submitAction();
    waitForReply(11918);
    EXPECT_EQ(sentTags(11918, {"1115", "1031", "1182", "1185", "1290", "2002", "1293", "1114", "1018", "1184", "1183"}),
              "01||" + iconvGB18030("北京市东城区示范路1号") + "|100019|010-12345678|" + std::string(sim::trade::kDemoCell) +
                  "|0|123456789|" + iconvGB18030("张三") + "|0|110101199001011234");
    // Refused: the form stays, as filled.
    EXPECT_EQ(answer(0), "提示信息|已在该基金公司开户|返回");
    EXPECT_EQ(shownPage<WTFundOpenFormViewController>(), form);
    EXPECT_EQ(shown({form->accountTypeField(), form->accountField(), form->zipCodeField()}), "增加用户|123456789|100019");

    // Another company: a new account is opened and the accounts list follows.
    post("FundSelectTrader");
    waitForReply(11924);
    pick(1, 0);  // 远景基金
    waitForReply(12052);
    form = shownPage<WTFundOpenFormViewController>();
    ASSERT_NE(form, nullptr);
    form->submitAction();
    waitForReply(11918);
    EXPECT_EQ(sentTags(11918, {"1115", "1114"}), "02|");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|1").size()), "提示信息|1");  // the server's result
    waitForReply(11926);
    auto* accounts = shownPage<WTFundOpenTableViewController>();
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(main->title, "在线交易-基金账户");
    EXPECT_EQ(sentTags(11926, {"1206", "1277"}), "0|25");
    ASSERT_EQ(accounts->listData.size(), 2u);
    EXPECT_EQ(cell(*accounts->listView, "1089", 1).text, "远景基金");
}

// A field typed past its request field is refused at "开户" with a message naming it and its limit; nothing
// is sent, nothing cut. Typed to fit, the opening carries it whole.
TEST_F(FundAccounts, AnOverLongFieldIsRefusedNotCut) {
    auto form = show<WTFundOpenFormViewController>("WTFundOpenFormViewController");
    form->setCompanyName("远景基金");
    waitForReply(12052);
    ASSERT_EQ(form->emailField()->text(), "zs@example.com");
    type(form->emailField(), "abcdefghijk");  // 25 bytes in all
    EXPECT_EQ(form->emailField()->text(), "zs@example.comabcdefghijk");
    const size_t before = requestsOf(11918).size();
    form->submitAction();
    EXPECT_EQ(answer(0), "提示信息|电子邮件不能超过19个字节。|返回");
    pumpAll();
    EXPECT_EQ(requestsOf(11918).size(), before);

    for (int i = 0; i < 6; ++i) window->sendKey(ui::Key::Backspace);
    pumpAll();
    form->submitAction();
    waitForReply(11918);
    EXPECT_EQ(sent(11918, "1025"), "zs@example.comabcde");
    while (ui::AlertView::current()) answer(0);
    leave(*form);
}

TEST_F(FundAccounts, QuestionnaireScoredMatchedAndCommitted) {
    openWindow();
    waitForReply(11147);
    post("FundRiskAssessment");
    waitForReply(12076);
    waitForReply(12078);
    EXPECT_EQ(sentTags(12076, {"1352", "1353"}), "0|50");
    auto* quiz = shownPage<WTFundRiskAssessmentViewController>();
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(quiz->quizIndex(), 0);
    EXPECT_EQ(quiz->quizLabel()->text(), "1.您的年龄是?");
    EXPECT_EQ(quiz->options().size(), 4u);
    EXPECT_EQ(quiz->selectedRow(), 0);  // every question starts with its first answer ticked
    window->layoutAndDisplay();
    snapshot("funds_questionnaire");

    // D (10 points) on the first five questions, A (1) on the other five: 55, the third level (41-60).
    for (int i = 0; i < 10; ++i) {
        if (i < 5) quiz->didSelectRowAtIndexPath(*quiz->optionList(), {0, 3});
        EXPECT_EQ(quiz->nextItem()->title(), i < 9 ? "下一题目" : "确定") << i;
        quiz->nextItem()->perform();
    }
    EXPECT_EQ(quiz->point(), 55);
    EXPECT_EQ(answer(1), "基金风险承受能力测评|尊敬的客户，\n您的基金风险承受能力测评得分为：55，\n，您的基金风险承受类型为：(3)平衡型\n"
                         "选择“接受”完成本次测评，选择“取消”拒绝接受测评结果。\n|取消|接受");
    waitForReply(12068);
    EXPECT_EQ(sentTags(12068, {"1334", "1333", "1322"}), "0|10,D(10);D(10);D(10);D(10);D(10);A(1);A(1);A(1);A(1);A(1);,55, ,|3");
    // Committed: the assessment is on record and the risk information opens.
    waitForReply(12078);
    EXPECT_EQ(engine.Fun11101No1580, "1");
    auto* info = shownPage<WTFundRiskInfoViewController>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->titleLabel()->text(), "风险信息查询");
    const std::string text = info->contentView()->text();
    EXPECT_EQ(text.substr(0, text.find("得分区间－")), "当前风险评价类型：(3) 平衡型\n当前风险评价得分：55\n\n");
    EXPECT_NE(text.find("参考投资比例－说明：示范证券"), std::string::npos);
}

TEST_F(FundAccounts, LeavingTheQuestionnaireCommitsTheDefaultResult) {
    openWindow();
    waitForReply(11147);
    post("FundRiskAssessment");
    waitForReply(12076);
    waitForReply(12078);
    auto* quiz = shownPage<WTFundRiskAssessmentViewController>();
    ASSERT_NE(quiz, nullptr);
    quiz->nextItem()->perform();  // question 2, score 1
    quiz->backItem()->perform();
    EXPECT_EQ(answer(0), "提示信息|尊敬的客户: 系统默认您目前的基金风险承受类型为：保守型，您可以通过重新答题来对此类型进行调整，"
                         "以便与您的风险承受类型相吻合。|返回");
    waitForReply(12068);
    EXPECT_EQ(sentTags(12068, {"1334", "1333", "1322"}), "0|0,,0,,|1");
    EXPECT_EQ(engine.JJDFSTR + "|" + engine.JJVALUE, "1|1");
    waitForReply(12078);
    EXPECT_NE(shownPage<WTFundRiskInfoViewController>(), nullptr);
}

}  // namespace
