// The bank-broker transfer pages and the bank balance after a login at the trade test server: the bank
// list, the passwords each bank asks for, the transfers and their effect on the server's book, and the
// balance.
#include <string>
#include <vector>

#include "common/send_request.h"
#include "orders/WTBankTransferViewController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class BankForms : public ordtest::OrdersTest {
protected:
    ns::Ref<WTBankTransferViewController> page;

    void open(const char* className) {
        page = show<WTBankTransferViewController>(className);
        waitForReply(11130);
    }
    std::string fields(const std::string& request, std::initializer_list<const char*> tags) {
        std::string s;
        for (const char* t : tags) s += std::string(t) + "=" + tagValue(request, t) + " ";
        return s;
    }
    // A bank list of the engine's own, as a reply 11131 to the page would leave it.
    void bankList(std::vector<std::pair<std::string, const char*>> banks, WTTextList masks1339, WTTextList masks1340) {
        engine.CXBA11130.clear();
        engine.Array1339 = std::move(masks1339);
        engine.Array1340 = std::move(masks1340);
        for (auto& [name, mask1303] : banks) {
            auto r = std::make_shared<TransferList>();
            r->setTag(1186, "id-" + name);
            r->setTag(1187, name);
            if (mask1303) r->setTag(1303, mask1303);
            engine.CXBA11130.push_back(r);
        }
        engine.TYPE11130 = page->kind().callerTag;
        page->takeBankList();
    }
    std::string rule() {
        return std::to_string(page->passwordType()) + (page->textFieldShouldBeginEditing(*page->bankPasswordField()) ? "B" : "-") +
               (page->textFieldShouldBeginEditing(*page->passwordField()) ? "F" : "-") + "[" +
               page->bankPasswordField()->placeholder() + "|" + page->passwordField()->placeholder() + "]";
    }
};

TEST_F(BankForms, BankToBrokerMovesMoneyOnceAndEmptiesThePasswords) {
    open("WTTransferB2TViewController");
    EXPECT_EQ(page->title(), "银行转证券");
    EXPECT_EQ(engine.TYPE11130, 0);
    EXPECT_EQ(page->bankNameField()->text(), "示范银行");
    EXPECT_EQ(page->currencyTypeField()->text(), "人民币");
    EXPECT_EQ(rule(), "1B-[|无需填写]");

    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|转账金额必须要填写。|返回");
    page->amountField()->setText("1000");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|银行密码必须要填写。|返回");

    const sim::trade::Ledger before = book();
    page->bankPasswordField()->setText("333333");
    page->passwordField()->setText("typed but not asked for");
    page->submitAction();
    EXPECT_EQ(page->bankPasswordField()->text() + page->passwordField()->text(), "");
    // A second tap while the transfer waits sends nothing: it is refused with words.
    page->bankPasswordField()->setText("333333");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    waitForReply(11122);
    ASSERT_EQ(requestsOf(11122).size(), 1u);
    EXPECT_EQ(fields(lastRequest(11122), {"1193", "1186", "1031", "1189", "1192", "1028"}),
              "1193=0 1186=1 1031= 1189=333333 1192=1000 1028=0 ");
    EXPECT_TRUE(page->submitButton()->isEnabled());
    EXPECT_EQ(alertText().substr(0, std::string("提示信息|转账成功").size()), "提示信息|转账成功");
    EXPECT_EQ(book().capital[0].balance, before.capital[0].balance + 100000);
    EXPECT_EQ(book().banks[0].balance, before.banks[0].balance - 100000);

    // "余额查询" asks the trade window for the balance page.
    std::vector<std::string> asked;
    ns::NotificationCenter::Default().addObserver(this, WTLoadSpecifiedPageNotification, page.get(),
                                                  [&asked](const ns::Notification& n) {
                                                      asked.push_back(n.userInfo->stringForKey(kWTPageName));
                                                  });
    page->inquiryBalanceAction();
    ns::NotificationCenter::Default().removeObserver(this);
    EXPECT_EQ(asked, std::vector<std::string>{"BankBalance"});
}

TEST_F(BankForms, BrokerToBankAsksTheFundPasswordAndHearsOnlyItsOwnTransfers) {
    // Loaded but not shown: no bank list yet.
    page = ScreenRegistry::MakePageAs<WTBankTransferViewController>("WTTransferT2BViewController");
    page->view();
    EXPECT_EQ(rule(), "3BF[无需填写|无需填写]");
    open("WTTransferT2BViewController");
    EXPECT_EQ(rule(), "2-F[无需填写|]");
    const sim::trade::Ledger before = book();
    page->amountField()->setText("500");
    page->passwordField()->setText("222222");
    page->submitAction();
    waitForReply(11122);
    EXPECT_EQ(fields(lastRequest(11122), {"1193", "1031", "1189", "1192"}), "1193=1 1031=222222 1189= 1192=500 ");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|转账成功").size()), "提示信息|转账成功");
    EXPECT_EQ(book().capital[0].balance, before.capital[0].balance - 50000);

    // A transfer into the broker (another page's) is not this page's to report.
    testsupport::sendConfirmed(engine, 11122, [&] { return engine.request11122("0", "1", "", "333333", "1", "0", 0); });
    waitForReply(11122);
    EXPECT_EQ(alertText(), "");
    // A refusal of its own is.
    page->amountField()->setText("99999999");
    page->passwordField()->setText("222222");
    page->submitAction();
    waitForReply(11122);
    EXPECT_EQ(alertText(), "提示信息|可取资金不足|取消");
}

TEST_F(BankForms, PasswordRulesAreTheChosenBanksOwn) {
    // The server's lists come without a bank: the lists below are the page's first.
    server.setFaults({{.kind = sim::TradeFaultKind::LeaveOut, .functions = {11130}, .holding = "1028=0"}});
    open("WTTransferB2TViewController");
    EXPECT_EQ(page->bankNameField()->text(), "");
    // Into the broker: each bank's rule stands on its own record; a bank without one needs its password.
    bankList({{"A", "1"}, {"B", "3"}, {"C", nullptr}}, {}, {});
    EXPECT_EQ(page->bankNameField()->text(), "A");
    EXPECT_EQ(rule(), "1B-[|无需填写]");
    page->textField(*page->bankNameField(), 2);
    EXPECT_EQ(page->bankNameField()->text() + rule(), "B3BF[|]");
    page->textField(*page->bankNameField(), 2);
    EXPECT_EQ(page->bankNameField()->text() + rule(), "C1B-[|无需填写]");
    page->textField(*page->bankNameField(), 2);
    EXPECT_EQ(page->bankNameField()->text(), "A");
    page->textField(*page->bankNameField(), 1);
    EXPECT_EQ(page->bankNameField()->text(), "C");
    leave(*page);

    // Out of the broker: a full list of rules runs with the banks; one that cannot be matched to them asks
    // for both passwords; none at all leaves the page's own rule (the fund password).
    open("WTTransferT2BViewController");
    bankList({{"A", nullptr}, {"B", nullptr}}, {"0", "2"}, {});
    EXPECT_EQ(rule(), "0--[无需填写|无需填写]");
    page->setBankOfIndex(1);
    EXPECT_EQ(rule(), "2-F[无需填写|]");
    bankList({{"A", nullptr}, {"B", nullptr}}, {"1"}, {});
    page->setBankOfIndex(1);
    EXPECT_EQ(rule(), "3BF[|]");
    // B is gone: no bank is chosen (the rule before a list) until he steps to A.
    bankList({{"A", nullptr}}, {}, {});
    EXPECT_EQ(page->bankNameField()->text() + rule(), "3BF[无需填写|无需填写]");
    page->textField(*page->bankNameField(), 2);
    EXPECT_EQ(page->bankNameField()->text() + rule(), "A2-F[无需填写|]");

    // Without a rule's digits nothing is asked for, and no password goes out, whatever was typed.
    bankList({{"A", nullptr}}, {"x"}, {});
    page->amountField()->setText("1");
    page->bankPasswordField()->setText("333333");
    page->passwordField()->setText("222222");
    page->submitAction();
    waitForReply(11122);
    EXPECT_EQ(fields(lastRequest(11122), {"1186", "1031", "1189"}), "1186=id-A 1031= 1189= ");
}

TEST_F(BankForms, BalanceShowsTheServersTextAndEmptiesThePasswords) {
    open("WTBankBalanceViewController");
    EXPECT_EQ(page->title(), "银行余额");
    EXPECT_EQ(engine.TYPE11130, 3);
    EXPECT_EQ(page->amountField(), nullptr);
    EXPECT_EQ(rule(), "1B-[|无需填写]");
    page->bankPasswordField()->setText("000000");
    page->submitAction();
    waitForReply(11126);
    EXPECT_EQ(answer(0), "提示信息|银行密码错误|取消");
    EXPECT_EQ(page->bankPasswordField()->text(), "000000");  // kept for another try

    // The currency chosen is the code sent: the second entry of the configuration is "1".
    page->textField(*page->currencyTypeField(), 1);
    EXPECT_EQ(page->currencyTypeField()->text(), "港币");  // from the first back to the last
    page->textField(*page->currencyTypeField(), 2);
    page->textField(*page->currencyTypeField(), 2);
    EXPECT_EQ(page->currencyTypeField()->text(), "美元");
    page->bankPasswordField()->setText("333333");
    page->submitAction();
    waitForReply(11126);
    EXPECT_EQ(fields(lastRequest(11126), {"1186", "1031", "1189", "1028"}), "1186=1 1031= 1189=333333 1028=1 ");
    EXPECT_EQ(answer(0), "提示信息|50000.00|取消");  // as the server words it
    EXPECT_EQ(page->bankPasswordField()->text(), "");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|银行密码必须要填写。|取消");
    EXPECT_EQ(requestsOf(11126).size(), 2u);
}

TEST_F(BankForms, TypedValuesKeepToTheirRequestFields) {
    open("WTTransferB2TViewController");
    type(page->amountField(), "12345678901234567890123");
    EXPECT_EQ(page->amountField()->text(), "1234567890123456789");  // 19 bytes and a zero fill the field
}

}  // namespace
