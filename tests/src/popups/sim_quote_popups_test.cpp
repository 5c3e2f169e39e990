// The two popups that talk to the quote service: recommend a friend (message 2908) and the service login
// (message 2936), against the quote test server; the registration page.
#include "popups/ShareToFriendPOPCtrl.h"
#include "popups/UserLoginPOPCtrl.h"
#include "common/cut_writes.h"
#include "popups_fixture.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "sim/common/wire.h"
#include "ui/AidTxtBtn01.h"
#include "ui/WebViewCtrl.h"

namespace {

using popupstest::PopupsTest;

TEST(PhoneFilter, KeepsTheLongestRunOfOneAndDigits) {
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"2", ""},                               // a first digit other than 1
        {"1", "1"},           {"13", "13"},      // 1 followed by any digit
        {"138001380001", "13800138000"},         // twelve digits: the first eleven
        {"+8613800138000", "13800138"},          // cut to eleven first, then the run from the 1
        {"86138001380", "138001380"},            // a country prefix pushes the last digits out
        {"1a23", "1"},        {"a1b13c", "13"},  // the longest run, the first of equal length
        {"abc", ""},          {"", ""},
        {"１38", ""},                           // a full-width one starts no run
    };
    for (const Case& c : cases) EXPECT_EQ(c.kept, ShareToFriendPOPCtrl::FilterNumber(c.typed)) << c.typed;
    EXPECT_EQ("13800138000", ShareToFriendPOPCtrl::FullNumber("13800138000").value_or(""));
    EXPECT_FALSE(ShareToFriendPOPCtrl::FullNumber("1380013800"));
    EXPECT_FALSE(ShareToFriendPOPCtrl::FullNumber("1380013800a"));
}

class QuotePopups : public PopupsTest {
protected:
    void type(ui::TextField& field, const std::string& text) {
        tapCentre(field);
        field.insertText(text);
        pumpAll();
    }
    std::vector<ui::TextField*> fields(const ui::View& v) {
        std::vector<ui::TextField*> out;
        for (auto& s : v.subviews())
            if (auto* f = dynamic_cast<ui::TextField*>(s.get())) out.push_back(f);
        return out;
    }
};

TEST_F(QuotePopups, RecommendChecksTheNumberAndReportsTheReply) {
    connect();
    auto r = open<ShareToFriendPOPCtrl>(105);
    ASSERT_TRUE(r);
    EXPECT_EQ("好友推荐", r->title());
    EXPECT_EQ(cg::Rect(164, 88, 190, 30), r->theUITextField->frame());
    EXPECT_EQ(ui::KeyboardType::NumberPad, r->theUITextField->keyboardType());
    snapshot("recommend");

    tapCentre(*r->theConfirmBtn);
    EXPECT_EQ("\n请输入您的手机号码！", alertMessage());
    closeAlerts();
    type(*r->theUITextField, "2");
    EXPECT_EQ("", r->theUITextField->text());
    type(*r->theUITextField, "1380013800");
    tapCentre(*r->theConfirmBtn);
    EXPECT_EQ("\n手机号码不足11位", alertMessage());
    closeAlerts();
    EXPECT_TRUE(pool->isNetIdle());

    // A refusal (the test server accepts every full number, so the reply is handed in): the popup stays
    // with the number for another try.
    r->theUITextField->setText("10000000000");
    r->OnNetDataBack(2908, ns::Dictionary::create({{"sendStatu", 1}}));
    EXPECT_EQ("\n推荐失败", alertMessage());
    EXPECT_EQ("10000000000", r->theUITextField->text());
    EXPECT_TRUE(frame->cancels.empty());
    closeAlerts();

    r->theUITextField->setText("13800138000");
    tapCentre(*r->theConfirmBtn);
    ASSERT_TRUE(runUntil([] { return !alertMessage().empty(); }));
    EXPECT_EQ("\n推荐成功", alertMessage());
    EXPECT_EQ(std::vector<int>{1}, frame->cancels);
}

TEST_F(QuotePopups, RecommendWithoutAConnectionSendsNothing) {
    auto r = open<ShareToFriendPOPCtrl>(105);
    r->theUITextField->setText("13800138000");
    tapCentre(*r->theConfirmBtn);
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    EXPECT_EQ("", alertMessage());
    // A reply to another message, or without parameters, is ignored.
    r->OnNetDataBack(2936, ns::Dictionary::create({{"sendStatu", 0}}));
    r->OnNetDataBack(2908, nullptr);
    EXPECT_EQ("", alertMessage());
}

TEST_F(QuotePopups, LoginClosesOnAcceptanceAndStoresTheTypedNameOnlyThen) {
    connect();
    auto l = open<UserLoginPOPCtrl>(106);
    ASSERT_TRUE(l);
    EXPECT_EQ(cg::Size(380, 290), l->ContentView->bounds().size);
    EXPECT_EQ(cg::Rect(164, 78, 160, 30), l->theUserNameUITF->frame());
    EXPECT_EQ(cg::Rect(164, 128, 160, 30), l->thePassWordUITF->frame());
    EXPECT_TRUE(l->thePassWordUITF->isSecureTextEntry());
    EXPECT_FALSE(l->theUserNameUITF->isSecureTextEntry());
    EXPECT_EQ("", l->theUserNameUITF->text());  // the stored name is not filled in

    // Empty fields: a notice, nothing sent, nothing stored.
    tapCentre(*l->theConfirmBtn);
    EXPECT_EQ("\n您是不是忘记输入账号和密码了！", alertMessage());
    closeAlerts();
    // The return key only hides the keyboard.
    type(*l->thePassWordUITF, "1234");
    EXPECT_TRUE(l->thePassWordUITF->isFirstResponder());
    l->thePassWordUITF->keyPressed(ui::Key::Return);
    pumpAll();
    EXPECT_FALSE(l->thePassWordUITF->isFirstResponder());
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    snapshot("login");

    // A refusal: the notice, the popup stays, and the record holds only the guest.
    auto inf = [&] { return storedConfig()->dictionaryForKey("UserLoginInf"); };
    pool->GetUserConfigByKey("UserLoginInf").dictionary()->setObject("powerPool", int64_t(0x13FF));
    l->theUserNameUITF->setText("test");
    l->thePassWordUITF->setText("wrong");
    tapCentre(*l->theConfirmBtn);
    EXPECT_EQ("游客", pool->GetUserConfigByKey("UserLoginInf").dictionary()->stringForKey("loginName"));
    ASSERT_TRUE(runUntil([] { return !alertMessage().empty(); }));
    EXPECT_EQ("\n登陆失败", alertMessage());
    EXPECT_EQ((std::vector<std::string>{"loginName", "loginStatu"}), inf()->allKeys());
    EXPECT_EQ("-1", inf()->stringForKey("loginStatu"));
    EXPECT_TRUE(frame->cancels.empty());
    closeAlerts();

    l->thePassWordUITF->setText("123456");
    tapCentre(*l->theConfirmBtn);
    ASSERT_TRUE(runUntil([&] { return !frame->cancels.empty(); }));
    EXPECT_EQ(std::vector<int>{1}, frame->cancels);
    EXPECT_EQ(std::vector<std::string>{"TopCtrl_RefurbishLoginBTN"}, frame->calls);
    EXPECT_EQ("test", inf()->stringForKey("loginName"));
    EXPECT_EQ("123456", inf()->stringForKey("passWord"));
    EXPECT_EQ("0", inf()->stringForKey("loginStatu"));
    EXPECT_TRUE(inf()->contains("sessionID"));
    EXPECT_GT(inf()->arrayForKey("powerDateArr")->count(), 0u);
    EXPECT_EQ("test", pool->CheckUserPower(0).value_or(""));
}

// The service accepts, but its reply is cut after the accepting status: no login happened, so the popup says
// so and stays, and the stored login record is unchanged.
TEST_F(QuotePopups, LoginCutAfterItsAcceptingStatusIsNoLogin) {
    std::vector<ns::Ref<RequestDescriptor>> sent;
    pool->IO_NetDataCenter->roleOverride = 2;
    pool->IO_NetDataCenter->requestSink = [&](const ns::Ref<RequestDescriptor>& d) { sent.push_back(d); };
    const std::string before = testsupport::readText(DataPool::userConfigPath());
    auto l = open<UserLoginPOPCtrl>(106);
    type(*l->theUserNameUITF, "8888");
    type(*l->thePassWordUITF, "123456");
    tapCentre(*l->theConfirmBtn);
    ASSERT_EQ(1u, sent.size());
    auto answer = [&](const ns::Data& body) {
        const ns::Data f = sim::frame(QuoteMsg::UserInf, body);
        FindQuoteMessage(QuoteMsg::UserInf)->parse(*pool, f, sent[0]->reqParams);
        if (auto who = sent[0]->delegate.lock())
            who->OnQuoteReply(QuoteReply{QuoteMsg::UserInf, sent[0]->reqParams, *pool->IO_NetDataCenter});
        pumpAll();
    };
    answer(sim::BodyWriter().u8(0).take());
    EXPECT_EQ("\n登陆失败", alertMessage());
    EXPECT_TRUE(frame->cancels.empty());
    EXPECT_TRUE(frame->calls.empty());
    EXPECT_EQ(before, testsupport::readText(DataPool::userConfigPath()));
    EXPECT_EQ("游客", pool->GetUserConfigByKey("UserLoginInf").dictionary()->stringForKey("loginName"));
}

// Against the test server: the service accepts, but the record cannot be stored (the write is cut half-way).
// The popup says the login was not saved, not that the service refused it, and the record is as it was, on disk
// and in memory; the next try, stored, closes it.
TEST_F(QuotePopups, LoginThatCannotBeStoredIsToldAsNotSaved) {
    connect();
    const std::string file = DataPool::userConfigPath();
    ASSERT_TRUE(pool->saveUserConfig());
    const std::string before = testsupport::readText(file);
    auto l = open<UserLoginPOPCtrl>(106);
    type(*l->theUserNameUITF, sim::kServiceDigitUser);
    type(*l->thePassWordUITF, sim::kServicePassword);
    {
        testsupport::CutWrites cut;
        tapCentre(*l->theConfirmBtn);
        ASSERT_TRUE(runUntil([] { return !alertMessage().empty(); }));
    }
    EXPECT_EQ("提示|\n登陆未能保存（存储空间不足或无法写入），登陆状态没有改变。请清理存储空间后重新登陆。|确定",
              alertText());
    EXPECT_TRUE(frame->cancels.empty());
    EXPECT_EQ(before, testsupport::readText(file));
    EXPECT_EQ(0600u, testsupport::fileMode(file));
    EXPECT_TRUE(testsupport::leftovers(file).empty());
    EXPECT_FALSE(pool->CheckUserPower(0));
    closeAlerts();
    tapCentre(*l->theConfirmBtn);
    ASSERT_TRUE(runUntil([&] { return !frame->cancels.empty(); }));
    EXPECT_EQ(sim::kServiceDigitUser, storedConfig()->dictionaryForKey("UserLoginInf")->stringForKey("loginName"));
}

TEST_F(QuotePopups, LoginCancelSendsNothingAndChangesNothing) {
    auto before = storedConfig()->dictionaryForKey("UserLoginInf")->allKeys();
    auto l = open<UserLoginPOPCtrl>(106);
    l->theUserNameUITF->setText("test");
    l->thePassWordUITF->setText("123456");
    tapCentre(*l->theCancelBtn);
    EXPECT_EQ(std::vector<int>{1}, frame->cancels);
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    EXPECT_EQ(before, storedConfig()->dictionaryForKey("UserLoginInf")->allKeys());
    EXPECT_EQ("游客", storedConfig()->dictionaryForKey("UserLoginInf")->stringForKey("loginName"));
}

TEST_F(QuotePopups, RegistrationShowsTheServicePageInTheWindow) {
    auto r = open<UserRegisterPOPCtrl>(107);
    ASSERT_TRUE(r);
    EXPECT_EQ("用户注册", r->title());
    EXPECT_EQ(cg::Size(380, 470), r->ContentView->bounds().size);
    EXPECT_EQ(r->WorkArea, r->theWebViewCtrl->view()->frame());
    EXPECT_EQ(std::string("http://reg.qel.local/market/register"), r->theWebViewCtrl->weburl);
    snapshot("register");
}

}  // namespace
