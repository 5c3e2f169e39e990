// Server refusals along the trade login, worked as a customer works it against the quote and trade test
// servers: each request of the verifications, the branch choice and the enabling of entrust trading is
// refused by the server with words of its own. The screen shows those words, keeps what the customer typed
// (or the rows it showed), takes its waiting veil away, and the same work goes through once the server no
// longer refuses.
#include <functional>
#include <string>

#include "login_fixture.h"

namespace {

using namespace logintest;

const std::string kNewCell = "13912345678";  // a phone the trade server does not know

class LoginRefusals : public RoadTest, public ::testing::WithParamInterface<int> {
protected:
    // The alert on screen, title and message, or "" when none shows.
    static std::string alertShown() {
        auto* a = ui::AlertView::current();
        return a ? a->title() + "|" + a->message() : "";
    }
    void waitForBranches(size_t areas) {
        auto branches = waitForScreen<WTDepartmentSelecterController>();
        ASSERT_TRUE(branches);
        ASSERT_TRUE(runUntil([&] { return branches->_Areas.size() == areas && !ui::AlertView::current(); }))
            << branches->_Areas.size() << " " << alertMessage();
    }
    void tapArea(int row) {
        auto branches = shown<WTDepartmentSelecterController>();
        ASSERT_TRUE(branches);
        window->layoutAndDisplay();
        auto* cell = branches->_AreaTable->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        tapView(*cell);
        advance(0.1);
    }
    // The customer whose account must be enabled for entrust trading first.
    st::Customer unenabled() { return trade.book().customers.at(1); }
    // Logs in an account not yet enabled and accepts the offer to enable it.
    void enableAccount() {
        auto login = waitForScreen<WTNewAccountLoginController>();
        ASSERT_TRUE(login);
        wtlogin::SetBranchCode(unenabled().branch);
        login->_AccountTextField->setText("");
        login->_PasswordTextField->setText("");
        newAccountLogin(unenabled().capitalAccount, unenabled().tradePassword);
        ASSERT_EQ(waitForAlert(), "该账号尚未开通手机委托,是否立即开通?");
        pressAlert("确定");
    }
    // The screen the popup shows, by its kind, and what the customer typed or was shown on it.
    std::string screenShown() {
        if (auto v = shown<WTVerifyType1ViewController>())
            return "sms:" + v->_PhoneNumTextField->text() + "/" + v->_VerifyDataTextField->text();
        if (auto v = shown<WTVerifyType2ViewController>()) return "quote:" + v->_PhoneNumTextField->text();
        if (auto v = shown<WTVerifyType3ViewController>())
            return "send-sms:" + v->_PhoneNumTextField->text() + "/" + v->_MessageText->text();
        if (auto b = shown<WTDepartmentSelecterController>())
            return "branches:" + std::to_string(b->_Areas.size()) + "/" + std::to_string(b->_Departments.size());
        if (auto l = shown<WTNewAccountLoginController>())
            return "login:" + l->_AccountTextField->text() + "/" + l->_PasswordTextField->text();
        if (shown<WTTraderSelecterController>()) return "brokers";
        if (shown<WTLoginViewController>()) return "saved";
        return "none";
    }
};

// One case a test, each on a fresh installation with both servers new.
TEST_P(LoginRefusals, ShowsTheServersWordsKeepsTheScreenEndsTheWaitAndGoesThroughAgain) {
    struct Case {
        const char* broker;
        int refused;  // 0: the quote server refuses (its reply 1904)
        std::function<void()> work;            // what the customer does that sends the refused request
        std::function<std::string()> words;    // the alert's title and message
        std::function<std::string()> kept;     // the screen after the refusal
        std::function<void()> again;           // the same work once more, the refusal lifted
        std::function<bool()> answered;        // the road went on
    };
    auto serversWords = [](int f) { return [f] { return "提示信息|暂停受理" + std::to_string(f); }; };
    auto verifyAgain = [&] {
        auto v = shown<WTVerifyType1ViewController>();
        ASSERT_TRUE(v);
        tapView(*v->_VerifyBtn);
    };
    auto atNewLogin = [&] { return runUntil([&] { return shown<WTNewAccountLoginController>() != nullptr; }); };
    auto atBranches = [&](size_t areas, size_t departments) {
        return [&, areas, departments] {
            auto b = shown<WTDepartmentSelecterController>();
            return b && b->_Areas.size() == areas && b->_Departments.size() == departments;
        };
    };
    // Back to the broker list and the broker again: its phone is saved now, so it is verified again
    // without a screen and the branch choice shows once more.
    auto brokerAgain = [&](const char* broker) {
        return [this, broker] {
            popup()->popToRootViewController();
            advance(0.35);
            chooseBroker(broker);
        };
    };
    const Case cases[] = {
        // The account check and the account types that end every verification.
        {"演示证券", 13008, [&] { smsVerify(kNewCell); }, serversWords(13008),
         [&] { return "sms:" + kNewCell + "/" + *trade.verificationCode(kNewCell); }, verifyAgain,
         [&] { return runUntil(atBranches(3, 0)); }},
        {"演示证券", 12010, [&] { smsVerify(kNewCell); }, serversWords(12010),
         [&] { return "sms:" + kNewCell + "/" + *trade.verificationCode(kNewCell); }, verifyAgain,
         [&] { return runUntil(atBranches(3, 0)); }},
        // The branch choice: the areas, then the branches of an area (the same area may be tapped again).
        {"演示证券", 12058, [&] { smsVerify(kNewCell); }, serversWords(12058), [] { return std::string("branches:0/0"); },
         brokerAgain("演示证券"), [&] { return runUntil(atBranches(3, 0)); }},
        {"演示证券", 12056,
         [&] {
             smsVerify(kNewCell);
             waitForBranches(3);
             tapArea(0);
         },
         serversWords(12056), [] { return std::string("branches:3/0"); }, [&] { tapArea(0); },
         [&] { return runUntil([&] { return shown<WTDepartmentSelecterController>()->_Departments.size() > 0; }); }},
        // The enabling of entrust trading offered by a refused login: the typed account stays.
        {"演示证券", 12120,
         [&] {
             smsVerify(st::kDemoCell);
             enableAccount();
         },
         serversWords(12120),
         [&] { return "login:" + unenabled().capitalAccount + "/" + unenabled().tradePassword; },
         [&] { enableAccount(); },
         [&] {
             return runUntil([&] { return alertMessage() == "账户" + unenabled().capitalAccount + "已确认,请重新登录"; });
         }},
        // The verification by a text the customer sends: its instructions, then the phone's data.
        {"耕原证券", 13056, [] {}, serversWords(13056), [] { return std::string("send-sms:/"); }, brokerAgain("耕原证券"),
         [&] {
             return runUntil([&] {
                 auto v = shown<WTVerifyType3ViewController>();
                 return v && !v->_MessageText->text().empty();
             });
         }},
        {"耕原证券", 13054,
         [&] {
             auto v = waitForScreen<WTVerifyType3ViewController>();
             ASSERT_TRUE(v);
             // As the customer does: the instructions shown and the screen at rest before typing.
             ASSERT_TRUE(runUntil([&] { return !v->_MessageText->text().empty(); }));
             advance(0.5);
             type(*v->_PhoneNumTextField, st::kDemoCell);
             tapView(*v->_VerifyBtn);
         },
         serversWords(13054),
         [] {
             return "send-sms:" + std::string(st::kDemoCell) +
                    "/请发送短信\"KT\"到\n翎汀移动 10658888\n澜岸通信 10655555\n昕屿电信 10659999\n";
         },
         [&] { tapView(*shown<WTVerifyType3ViewController>()->_VerifyBtn); }, atNewLogin},
        // The automatic verification, which has no screen of its own.
        {"虹岸证券", 13064, [] {}, serversWords(13064), [] { return std::string("brokers"); },
         brokerAgain("虹岸证券"), atNewLogin},
        // The quote server's verification: a number it does not take.
        {"歌泽证券", 0,
         [&] {
             auto v = waitForScreen<WTVerifyType2ViewController>();
             ASSERT_TRUE(v);
             type(*v->_PhoneNumTextField, "23800000000");
             tapView(*v->_VerifyBtn);
         },
         [] { return std::string("提示信息|验证失败。手机号码不正确"); }, [] { return std::string("quote:23800000000"); },
         [&] {
             auto v = shown<WTVerifyType2ViewController>();
             ASSERT_TRUE(v);
             v->_PhoneNumTextField->setText("");
             type(*v->_PhoneNumTextField, st::kDemoCell);
             tapView(*v->_VerifyBtn);
         },
         [&] { return runUntil([&] { return shown<WTNewAccountLoginController>() != nullptr; }, 20); }},
    };
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(std::string(c.broker) + " " + std::to_string(c.refused));
        auto p = start();
        ASSERT_TRUE(p);
        if (c.refused) trade.refuse(c.refused, -990, "暂停受理" + std::to_string(c.refused));
        const size_t before = c.refused ? requestsOf(c.refused).size() : quoteRequestsOf(1904);
        chooseBroker(c.broker);
        c.work();
        ASSERT_TRUE(runUntil([&] { return alertShown() == c.words(); })) << alertShown() << " " << screenShown();
        EXPECT_EQ(c.refused ? requestsOf(c.refused).size() : quoteRequestsOf(1904), before + 1);
        EXPECT_TRUE(runUntil([&] { return !waiting(); }));
        pressAlert(ui::AlertView::current()->buttonTitleAtIndex(0));
        EXPECT_EQ(alertShown(), "");
        EXPECT_EQ(screenShown(), c.kept());

        trade.clearFaults();
        c.again();
        EXPECT_TRUE(c.answered()) << screenShown() << " " << alertShown();
        EXPECT_GT(c.refused ? requestsOf(c.refused).size() : quoteRequestsOf(1904), before + 1);
    }
}

// 13008, 12010, 12058, 12056, 12120, 13056, 13054, 13064 and the quote server's 1904.
INSTANTIATE_TEST_SUITE_P(Requests, LoginRefusals, ::testing::Range(0, 9));

}  // namespace
