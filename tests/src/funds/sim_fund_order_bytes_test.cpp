// What each open-end fund order sends (subscription, purchase, redemption, conversion, dividend mode), worked
// as the customer works it: the code and the figure typed key by key, the submit button and "确定" tapped. The
// request text the trade test server received is compared byte for byte with the text written out here by
// hand, field by field: the head form, the session head, then each tag in its order with the value typed or
// chosen, and the constant values.
#include <initializer_list>
#include <string>

#include "funds/WTFundAtoneViewController.h"
#include "funds/WTFundDividendViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds/WTFundTransferViewController.h"
#include "funds_fixture.h"

namespace {

namespace st = sim::trade;

// Fields as they go: each "tag=value" ended by 0x01.
std::string fields(std::initializer_list<const char*> tagValues) {
    std::string out;
    for (const char* f : tagValues) out += std::string(f) + '\x01';
    return out;
}

class FundOrderBytes : public fundtest::FundsTest {
protected:
    // The session head every request after the login carries: the server's ticket, "15", the session's
    // cookie, the phone, the branch, the account and the trade password.
    std::string head() {
        for (const auto& s : server.sessions())
            if (s.loggedIn)
                return "21010=" + s.ticket + '\x01' + fields({"1205=15"}) + "1207=" + std::to_string(uint32_t(s.cookie)) +
                       '\x01' + "1203=" + st::kDemoCell + '\x01' + "1005=" + st::kDemoBranch + '\x01' + "1016=" +
                       st::kDemoAccount + '\x01' + "1030=" + st::kDemoTradePassword + '\x01';
        return "<no session>";
    }
    static std::string start(int function) { return "8=QEL1.0\x01" "21004=" + std::to_string(function) + '\x01'; }
    // Head form A: the function number, an empty field, the session head, the fields.
    std::string formA(int function, const std::string& body) { return start(function) + '\x01' + head() + body; }
    // Head form B: the session head right after the function number.
    std::string formB(int function, const std::string& body) { return start(function) + head() + body; }

    // Submits with a tap on the button and taps "确定" on the confirmation of that title.
    void submitAndConfirm(WTFundFormPage& page, const std::string& title) {
        press(page.submitButton());
        ASSERT_EQ(alertText().rfind(title + "|", 0), 0u) << alertText();
        answer(1);
    }
    // Waits for the answer of the next request of the function sent.
    void waitForSent(int function, size_t before) {
        ASSERT_TRUE(waitFor([&] { return requestsOf(function).size() > before; }));
        waitForReply(function);
    }
};

TEST_F(FundOrderBytes, EachOrderOfFunction11900SendsWhatWasTypedAndChosen) {
    struct Case {
        const char* className;
        int listReply;  // the page's first query: the picker of funds (11916) or the holdings (11906)
        const char* code;
        int followUp;  // what the fund's information leads to: the available funds or the redeemable shares
        const char* typed;
        bool defer;  // the redemption's large-redemption choice stepped to "延期"
        const char* title;
        std::string sent;             // with the broker's risk check
        std::string sentAfterWarning;  // the same order once the customer accepted the risk; empty: no warning
        const char* kind;             // of the order in the server's book
        int64_t amount, shares;       // in cents and hundredths
    };
    const Case cases[] = {
        {"WTFundEntrustRGViewController", 11916, "519888", 11104, "2345.67", false, "开放式基金认购确认信息",
         fields({"1088=0", "1090=519888", "1093=2345.67", "1092=", "1097=", "1396=1", "1515=0", "1583="}),
         fields({"1088=0", "1090=519888", "1093=2345.67", "1092=", "1097=", "1396=0", "1515=1", "1583="}), "0", 234567, 0},
        {"WTFundEntrustSGViewController", 11916, "110011", 11104, "1234.56", false, "开放式基金申购确认信息",
         fields({"1088=1", "1090=110011", "1093=1234.56", "1092=", "1097=", "1396=1", "1515=0", "1583="}), "", "1",
         123456, 0},
        {"WTFundAtoneViewController", 11906, "160505", 11906, "123.45", true, "开放式基金赎回确认信息",
         fields({"1088=2", "1090=160505", "1093=", "1092=123.45", "1097=", "1396=1", "1515=0", "1583=1"}), "", "2", 0,
         12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        auto page = show<WTFundFormPage>(c.className);
        ASSERT_TRUE(page);
        waitForReply(c.listReply);
        auto* buy = dynamic_cast<WTFundEntrustViewController*>(page.get());
        auto* redeem = dynamic_cast<WTFundAtoneViewController*>(page.get());
        type(buy ? buy->fundCodeField() : redeem->fundCodeField(), c.code);
        waitForReply(11916);
        waitForReply(c.followUp);
        type(buy ? buy->amountField() : redeem->sharesField(), c.typed);
        if (c.defer) step(redeem->largeAtoneField(), 2);
        const size_t before = requestsOf(11900).size(), placed = book().fundOrders.size();
        submitAndConfirm(*page, c.title);
        waitForSent(11900, before);
        EXPECT_EQ(lastRequest(11900), formA(11900, c.sent));
        if (!c.sentAfterWarning.empty()) {
            ASSERT_EQ(alertText().rfind("提示信息|", 0), 0u) << alertText();
            answer(1);
            waitForSent(11900, before + 1);
            EXPECT_EQ(lastRequest(11900), formA(11900, c.sentAfterWarning));
        }
        ASSERT_EQ(book().fundOrders.size(), placed + 1);
        const st::FundOrder order = book().fundOrders.back();
        EXPECT_EQ(order.kind + "|" + order.code + "|" + std::to_string(order.amount) + "|" + std::to_string(order.shares),
                  std::string(c.kind) + "|" + c.code + "|" + std::to_string(c.amount) + "|" + std::to_string(c.shares));
        EXPECT_EQ(alertText().rfind("提示信息|  委托请求提交成功。合同号为：" + order.contract + "|", 0), 0u) << alertText();
        while (ui::AlertView::current()) answer(0);
        settle(*page);
        leave(*page);
    }
}

TEST_F(FundOrderBytes, ConversionAndItsRiskWarningSendTheTypedShares) {
    auto page = show<WTFundTransferViewController>("WTFundTransferViewController");
    waitForReply(11906);
    type(page->outCodeField(), "110011");
    waitForReply(11916);
    waitForReply(11906);
    type(page->inCodeField(), "110022");
    waitForReply(11916);
    type(page->sharesField(), "222.22");
    const size_t placed = book().fundOrders.size();
    submitAndConfirm(*page, "开放式基金转换确认信息");
    waitForSent(11904, 0);
    // The shares go twice, in 1093 and 1092.
    EXPECT_EQ(lastRequest(11904),
              formB(11904, fields({"1090=110011", "1095=110022", "1093=222.22", "1092=222.22", "1396=1", "1515=0"})));
    // The in fund's risk is above the customer's: accepted, the same conversion goes without the check.
    ASSERT_EQ(alertText().rfind("提示信息|", 0), 0u) << alertText();
    answer(1);
    waitForSent(11904, 1);
    EXPECT_EQ(lastRequest(11904),
              formB(11904, fields({"1090=110011", "1095=110022", "1093=222.22", "1092=222.22", "1396=0", "1515=1"})));
    ASSERT_EQ(book().fundOrders.size(), placed + 1);
    const st::FundOrder order = book().fundOrders.back();
    EXPECT_EQ(order.kind + "|" + order.code + "|" + order.into + "|" + std::to_string(order.shares), "3|110011|110022|22222");
}

TEST_F(FundOrderBytes, DividendModeSendsTheCodeAndTheModeChosen) {
    auto page = show<WTFundDividendViewController>("WTFundDividendViewController");
    waitForReply(11906);
    ASSERT_EQ(book().fund("110011")->dividendMode, "1");
    type(page->fundCodeField(), "110011");
    waitForReply(11916);
    step(page->dividendsWayField(), 2);
    ASSERT_EQ(page->dividendsWayField()->text(), "红利再投");
    press(page->submitButton());
    waitForSent(11914, 0);
    EXPECT_EQ(lastRequest(11914), formB(11914, fields({"1090=110011", "1096=4"})));
    EXPECT_EQ(book().fund("110011")->dividendMode, "4");
}

}  // namespace
