// The phone verifications when the trade server restarts between a verification's handshake and the next request
// of its closing chain (the account check 13008, or the account types 12010): the restarted server no longer knows
// the key the request went under and refuses it unread. No one is logged in, so nothing speaks of a session: the
// handshake goes again as at a first verification, then the same request, once, and the verification goes on to the
// login; if the server cannot be reached, the handshake's words say so. The same for the screens after the
// verification that send under its key: the branch selection's areas and branches, and the enabling of entrust
// trading a refused new-account login offers.
#include <algorithm>
#include <string>
#include <vector>

#include "common/trade_engine.h"
#include "trade/TradeDataEngine.h"
#include "login_fixture.h"

namespace {

using namespace logintest;

enum class Kind { SmsCode, QuoteServer, SendAnSms, Automatic, SavedPhone };

const char* brokerOf(Kind k) {
    switch (k) {
        case Kind::QuoteServer: return "歌泽证券";
        case Kind::SendAnSms: return "耕原证券";
        case Kind::Automatic: return "虹岸证券";
        default: return "演示证券";
    }
}

std::string nameOf(Kind k) {
    switch (k) {
        case Kind::SmsCode: return "SmsCode";
        case Kind::QuoteServer: return "QuoteServer";
        case Kind::SendAnSms: return "SendAnSms";
        case Kind::Automatic: return "Automatic";
        case Kind::SavedPhone: return "SavedPhone";
    }
    return "";
}

// While it lives, trade-sim restarts as the engine queues a request of `function` after a handshake: the
// verification keyed, the request not written yet (a request asked again as its link ends is not one after a
// handshake). It does so `restarts` times; with `stopAtHandshake`, it stops as the next handshake is queued after its
// last restart (the one the refusal brings). `then`: the faults the restarted server is given.
class RestartBefore {
public:
    RestartBefore(TradeDataEngine& e, sim::TradeSim& s, int function, int restarts = 1, bool stopAtHandshake = false,
                  std::vector<sim::TradeFault> then = {})
        : engine_(e) {
        engine_.packetTap = [this, &s, function, restarts, stopAtHandshake, then](const _DataBlock& b) {
            if (b.origin.kind == WTPacketOrigin::Handshake) {
                if (done_ == restarts && stopAtHandshake && !stopped_) {
                    stopped_ = true;
                    s.stop();
                }
                keyed_ = true;
                return;
            }
            if (b.origin.kind != WTPacketOrigin::Request || b.origin.function != function || !keyed_) return;
            keyed_ = false;
            if (done_ == restarts) return;
            ++done_;
            s.restart();  // every session forgotten
            if (!then.empty()) s.setFaults(then);
        };
    }
    RestartBefore(const RestartBefore&) = delete;
    RestartBefore& operator=(const RestartBefore&) = delete;
    ~RestartBefore() { engine_.packetTap = nullptr; }
    int restarts() const { return done_; }

private:
    TradeDataEngine& engine_;
    int done_ = 0;
    bool keyed_ = false;
    bool stopped_ = false;
};

class VerifyRestart : public RoadTest {
protected:
    // Each test restarts the server on the customer's road: the engine's notices of its link may come over it.
    const ExpectedNotices notices = expectNotices(testsupport::kTradeLinkNotices);
    // The broker of the verification chosen, and the verification worked up to its request (the demo phone typed
    // and confirmed); the saved phone's and the automatic one run by themselves.
    void verify(Kind k) {
        if (k == Kind::SavedPhone) {
            // The demo phone verified before: it is verified again without a screen.
            engine.MobileAccountArray = {std::make_shared<MobileAccountList>(st::kDemoCell, st::kDemoPhonePassword,
                                                                             "演示证券")};
            engine.selectVerifiedPhone(engine.MobileAccountArray.front());
            engine.saveUserData();
        }
        chooseBroker(brokerOf(k));
        if (k == Kind::SmsCode) return smsVerify(st::kDemoCell);
        if (k == Kind::QuoteServer) {
            auto v = waitForScreen<WTVerifyType2ViewController>();
            ASSERT_TRUE(v);
            type(*v->_PhoneNumTextField, st::kDemoCell);
            tapView(*v->_VerifyBtn);
        } else if (k == Kind::SendAnSms) {
            auto v = waitForScreen<WTVerifyType3ViewController>();
            ASSERT_TRUE(v);
            ASSERT_TRUE(runUntil([&] { return !v->_MessageText->text().empty(); }));
            type(*v->_PhoneNumTextField, st::kDemoCell);
            tapView(*v->_VerifyBtn);
        }
    }
    // The functions the (restarted) trade server received, in order; an unread packet is -1.
    std::vector<int> received() const {
        std::vector<int> out;
        for (const auto& p : trade.requests()) out.push_back(p.function);
        return out;
    }
    // The verification ended: the next screen shows, or the customer reads something.
    bool ended() {
        return runUntil(
            [&] {
                return (shown<WTNewAccountLoginController>() && engine.openRequests() == 0) ||
                       ui::AlertView::current();
            },
            20);
    }
};

struct Case {
    Kind kind;
    int before;  // the request of the chain the restart comes before
};
class VerifyRestartBefore : public VerifyRestart, public ::testing::WithParamInterface<Case> {};

// The request refused unread goes once more on the new key, after the handshake, and the verification goes on with
// no word: the restarted server read the handshake and the chain from that request on, each once, and the phone
// logs in on that key.
TEST_P(VerifyRestartBefore, TheRequestGoesOnceOnANewKeyAndTheVerificationGoesOn) {
    const Case c = GetParam();
    const testsupport::PatientLink patient;  // a request asked again as its link ends reaches the restarted server
    start();
    RestartBefore restart(engine, trade, c.before);
    verify(c.kind);
    ASSERT_TRUE(ended()) << "the verification waits in silence";
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    ASSERT_EQ(restart.restarts(), 1);
    const std::vector<int> road = c.before == 13008 ? std::vector<int>{-1, st::kHandshakeFunction, 13008, 12010}
                                                    : std::vector<int>{-1, st::kHandshakeFunction, 12010};
    EXPECT_EQ(received(), road);
    if (c.before == 13008) {
        ASSERT_EQ(requestsOf(13008).size(), 1u);
        EXPECT_EQ(tagValue(requestsOf(13008)[0], "2002"), st::kDemoCell);
        EXPECT_EQ(tagValue(requestsOf(13008)[0], "2007"), st::kDemoPhonePassword);
    }
    EXPECT_EQ(storedPhoneOf(brokerOf(c.kind)),
              std::make_pair(std::string(st::kDemoCell), std::string(st::kDemoPhonePassword)));
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(wtlogin::BranchCode(), st::kDemoBranch);  // the account check's answer, of the old key or the new
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade()) << alertText();
    EXPECT_EQ(alertText(), "");
    const std::vector<int> all = received();
    EXPECT_EQ(std::count(all.begin(), all.end(), st::kHandshakeFunction), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Verifications, VerifyRestartBefore,
    ::testing::Values(Case{Kind::SmsCode, 13008}, Case{Kind::SmsCode, 12010}, Case{Kind::QuoteServer, 13008},
                      Case{Kind::SendAnSms, 13008}, Case{Kind::Automatic, 13008}, Case{Kind::Automatic, 12010},
                      Case{Kind::SavedPhone, 13008}),
    [](const ::testing::TestParamInfo<Case>& i) {
        return nameOf(i.param.kind) + "Before" + std::to_string(i.param.before);
    });

// The restarted server is gone before the new handshake: the customer reads that the server cannot be reached, the
// verification fails as any handshake that could not go, and nothing speaks of a session. The server back, the
// verification confirmed again goes through.
TEST_F(VerifyRestart, AVerificationThatCannotReachTheServerSaysSo) {
    start();
    {
        RestartBefore restart(engine, trade, 13008, 1, true);
        verify(Kind::SmsCode);
        ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }, 20));
        EXPECT_EQ(restart.restarts(), 1);
    }
    EXPECT_EQ(alertText(), std::string("提示信息|") + kWTNotSentNoServer + "|返回");
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");
    EXPECT_FALSE(waiting());
    auto v = shown<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    trade.restart();
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(ended());
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(shown<WTNewAccountLoginController>());
}

// A request refused unread on the new key as well (the server restarted again meanwhile) does not go a third time:
// the customer reads the server's refusal as of any request, and may confirm again.
TEST_F(VerifyRestart, ARequestRefusedUnreadOnTheNewKeyTooIsNotSentAgain) {
    const testsupport::PatientLink patient;
    start();
    {
        RestartBefore restart(engine, trade, 13008, 2);
        verify(Kind::SmsCode);
        ASSERT_TRUE(ended());
        EXPECT_EQ(restart.restarts(), 2);
    }
    EXPECT_EQ(alertText(), "提示信息|交易会话已失效,请重新登录|返回");
    EXPECT_EQ(received(), std::vector<int>{-1});  // the second restarted server: the request it could not read
    pressAlert("返回");
    EXPECT_FALSE(waiting());
    auto v = shown<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(ended());
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(shown<WTNewAccountLoginController>());
}

// The new handshake after the request refused unread is answered as not keyed (the phone's code no longer checks
// with the restarted server): the customer reads it in the words of that verification's kind, the request does not go
// again, and nothing speaks of a session.
struct NotKeyed {
    Kind kind;
    std::string words;
};
class VerifyRestartNotKeyed : public VerifyRestart, public ::testing::WithParamInterface<NotKeyed> {};

TEST_P(VerifyRestartNotKeyed, TheNewKeyIsToldInTheWordsOfTheVerificationsKind) {
    const NotKeyed c = GetParam();
    const testsupport::PatientLink patient;
    start();
    {
        RestartBefore restart(engine, trade, 13008, 1, false,
                              {{.kind = sim::TradeFaultKind::KeyMismatch, .functions = {st::kHandshakeFunction}, .times = 1}});
        verify(c.kind);
        ASSERT_TRUE(ended());
        EXPECT_EQ(restart.restarts(), 1);
    }
    EXPECT_EQ(alertText(), "提示信息|" + c.words + "|返回");
    EXPECT_EQ(received(), (std::vector<int>{-1, st::kHandshakeFunction}));  // the check not sent again
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(shown<WTNewAccountLoginController>());
}

INSTANTIATE_TEST_SUITE_P(Kinds, VerifyRestartNotKeyed,
                         ::testing::Values(NotKeyed{Kind::SmsCode, "  登录失败：账号或密码错误。"},
                                           NotKeyed{Kind::QuoteServer, "  通信密码错误。"}),
                         [](const ::testing::TestParamInfo<NotKeyed>& i) { return nameOf(i.param.kind); });

// The new-account login refused unread goes once more after the verified phone's handshake. When that handshake is
// answered as not keyed, or the login is refused unread on the new key too, the customer reads why, the login does
// not go a third time, and the popup waits no longer.
struct LoginCannotGo {
    const char* name;
    int restarts;
    bool keyMismatch;  // the new handshake answered as not keyed
    const char* told;
};
class NewAccountLoginRestart : public VerifyRestart, public ::testing::WithParamInterface<LoginCannotGo> {};

TEST_P(NewAccountLoginRestart, ALoginThatCannotGoOnTheNewKeyIsTold) {
    const LoginCannotGo c = GetParam();
    const testsupport::PatientLink patient;
    start();
    std::vector<sim::TradeFault> then;
    if (c.keyMismatch)
        then = {{.kind = sim::TradeFaultKind::KeyMismatch, .functions = {st::kHandshakeFunction}, .times = 1}};
    {
        RestartBefore restart(engine, trade, 11100, c.restarts, false, then);
        verify(Kind::SmsCode);
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(runUntil([&] { return ui::AlertView::current() != nullptr && !waiting(); }, 20))
            << "the login waits in silence";
        EXPECT_EQ(restart.restarts(), c.restarts);
    }
    EXPECT_EQ(alertText(), std::string("提示信息|") + c.told + "|返回");
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    // The last restarted server: the login it could not read and the handshake that did not key; or only what it could
    // not read (the login, and the account check when it came after the restart).
    const std::vector<int> road = received();
    if (c.keyMismatch) EXPECT_EQ(road, (std::vector<int>{-1, st::kHandshakeFunction}));
    else EXPECT_TRUE(!road.empty() && std::all_of(road.begin(), road.end(), [](int f) { return f == -1; }));
    EXPECT_FALSE(frame->entered());
    EXPECT_FALSE(engine.isTradeLogin());
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(shown<WTNewAccountLoginController>());
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NewAccountLoginRestart,
    ::testing::Values(LoginCannotGo{"NewKeyDoesNotCheck", 1, true, "  通信密码错误。"},
                      LoginCannotGo{"RefusedUnreadOnTheNewKeyToo", 2, false, "交易会话已失效,请重新登录"}),
    [](const ::testing::TestParamInfo<LoginCannotGo>& i) { return std::string(i.param.name); });

// ---- the screens after the verification ----------------------------------------------------------------------

const std::string kNewCell = "13912345678";  // a phone the trade server does not know: the branch is chosen

enum class Screen { Areas, Branches, Enabling };

std::string nameOf(Screen s) {
    switch (s) {
        case Screen::Areas: return "Areas";
        case Screen::Branches: return "Branches";
        case Screen::Enabling: return "Enabling";
    }
    return "";
}

class AfterVerifyRestart : public VerifyRestart, public ::testing::WithParamInterface<Screen> {
protected:
    // The request the screen sends under the verification's key.
    static int requestOf(Screen s) { return s == Screen::Areas ? 12058 : s == Screen::Branches ? 12056 : 12120; }
    // The customer whose account must be enabled for entrust trading first.
    st::Customer unenabled() const { return trade.book().customers.at(1); }
    ns::Ref<WTDepartmentSelecterController> branchScreen() { return shown<WTDepartmentSelecterController>(); }
    // The areas or the branches listed, and the loading notice gone.
    bool listed(size_t areas, bool branches) {
        return runUntil([&] {
            auto b = branchScreen();
            return b && b->_Areas.size() == areas && b->_Departments.empty() != branches && !ui::AlertView::current();
        });
    }
    void tapArea() {
        auto b = branchScreen();
        ASSERT_TRUE(b);
        window->layoutAndDisplay();
        auto* cell = b->_AreaTable->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        tapView(*cell);
    }
    // The road worked as the customer works it, up to the screen's request: the broker chosen and the phone verified,
    // then the areas listed and the first tapped, or the unenabled account's login refused and its enabling accepted.
    void workUpTo(Screen s) {
        chooseBroker("演示证券");
        if (s == Screen::Enabling) {
            smsVerify(st::kDemoCell);
            return enableAccount();
        }
        smsVerify(kNewCell);
        ASSERT_TRUE(runUntil([&] { return branchScreen() != nullptr; }));
        if (s == Screen::Areas) return;
        ASSERT_TRUE(listed(3, false)) << alertText();
        tapArea();
    }
    void enableAccount() {
        auto login = waitForScreen<WTNewAccountLoginController>();
        ASSERT_TRUE(login);
        wtlogin::SetBranchCode(unenabled().branch);
        newAccountLogin(unenabled().capitalAccount, unenabled().tradePassword);
        ASSERT_EQ(waitForAlert(), "该账号尚未开通手机委托,是否立即开通?");
        pressAlert("确定");
    }
    // The screen shows what its request's answer brings: the areas, the branches of the area, the account enabled.
    bool answered(Screen s) {
        if (s == Screen::Areas) return listed(3, false);
        if (s == Screen::Branches) return listed(3, true);
        return runUntil([&] { return alertMessage() == "账户" + unenabled().capitalAccount + "已确认,请重新登录"; });
    }
    // Something shows in place of the loading notice or the waiting veil: an alert.
    bool told() {
        return runUntil([&] {
            auto* a = ui::AlertView::current();
            return a && a->message() != "  读取中......" && !waiting();
        });
    }
};

// The request refused unread goes once more on the new key, after the verified phone's handshake (the logins' account
// check first, as after theirs), and the screen shows its answer with no word of a session. The branch chosen there,
// the new account logs in on that key.
TEST_P(AfterVerifyRestart, TheRequestGoesOnceOnANewKeyAndTheScreenShowsItsAnswer) {
    const Screen s = GetParam();
    const testsupport::PatientLink patient;  // a request asked again as its link ends reaches the restarted server
    start();
    {
        RestartBefore restart(engine, trade, requestOf(s));
        workUpTo(s);
        ASSERT_TRUE(answered(s)) << alertText();
        ASSERT_EQ(restart.restarts(), 1);
    }
    const std::vector<int> road = s == Screen::Enabling
                                      ? std::vector<int>{-1, st::kHandshakeFunction, 13008, requestOf(s)}
                                      : std::vector<int>{-1, st::kHandshakeFunction, requestOf(s)};
    // Enabled, the popup goes back to the saved-account login, whose own handshake may follow.
    const std::vector<int> all = received();
    EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + long(std::min(all.size(), road.size()))), road);
    if (s == Screen::Enabling) {
        EXPECT_EQ(alertText(), "提示信息|账户" + unenabled().capitalAccount + "已确认,请重新登录|返回");
        ASSERT_EQ(requestsOf(12120).size(), 1u);
        EXPECT_EQ(tagValue(requestsOf(12120)[0], "1016"), unenabled().capitalAccount);
        EXPECT_EQ(tagValue(requestsOf(12120)[0], "1030"), unenabled().tradePassword);
        EXPECT_TRUE(unenabled().mobileEntrust);
        return;
    }
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(tagValue(requestsOf(requestOf(s)).at(0), "1203"), kNewCell);
    if (s == Screen::Areas) {
        tapArea();
        ASSERT_TRUE(listed(3, true)) << alertText();
    }
    window->layoutAndDisplay();
    auto* row = branchScreen()->_DepartmentTable->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    tapView(*row);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade()) << alertText();
    EXPECT_EQ(alertText(), "");
    const std::vector<int> atLogin = received();
    EXPECT_EQ(std::count(atLogin.begin(), atLogin.end(), st::kHandshakeFunction), 1);
}

// The restarted server is gone before the new handshake: the customer reads that the server cannot be reached, the
// screen stands as after any request that could not go (the rows it had, the area free to be tapped again, the login
// typed), and nothing speaks of a session. The server back, the same work goes through.
TEST_P(AfterVerifyRestart, ARequestThatCannotReachTheServerSaysSo) {
    const Screen s = GetParam();
    start();
    {
        RestartBefore restart(engine, trade, requestOf(s), 1, true);
        workUpTo(s);
        ASSERT_TRUE(told());
        EXPECT_EQ(restart.restarts(), 1);
    }
    EXPECT_EQ(alertText(), std::string("提示信息|") + kWTNotSentNoServer + "|返回");
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(engine.openRequests() == 0);
    trade.restart();
    switch (s) {
        case Screen::Areas:
            // Each appearance asks again: back to the broker list and the broker again, its phone verified anew.
            ASSERT_TRUE(branchScreen() && branchScreen()->_Areas.empty());
            popup()->popToRootViewController();
            advance(0.35);
            chooseBroker("演示证券");
            break;
        case Screen::Branches:
            ASSERT_TRUE(branchScreen() && branchScreen()->_Areas.size() == 3 && branchScreen()->_Departments.empty());
            tapArea();
            break;
        case Screen::Enabling: {
            auto login = shown<WTNewAccountLoginController>();
            ASSERT_TRUE(login);
            EXPECT_EQ(login->_AccountTextField->text(), unenabled().capitalAccount);
            tapView(*login->_LoginBtn);
            ASSERT_EQ(waitForAlert(), "该账号尚未开通手机委托,是否立即开通?");
            pressAlert("确定");
            break;
        }
    }
    ASSERT_TRUE(answered(s)) << alertText();
    if (s != Screen::Enabling) {
        EXPECT_EQ(alertText(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AfterVerifyRestart,
                         ::testing::Values(Screen::Areas, Screen::Branches, Screen::Enabling),
                         [](const ::testing::TestParamInfo<Screen>& i) { return nameOf(i.param); });

}  // namespace
