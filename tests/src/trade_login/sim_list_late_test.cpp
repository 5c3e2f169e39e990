// The saved-account login while the quote server's broker list has not come: a tap on "登录" waits for it briefly, then
// says that no list could be had and what he can do, his password kept; "添加账号" with no list says so; a broker is
// told missing only from a list that came. A list that comes late takes down what he was told of a server it replaced,
// once his account is keyed with it; it neither shakes hands again over a keyed login, nor lets a login held for a
// broker it lacks go later with another account. An answer that holds no list is no list come; the words of a list not
// had go once one comes; a screen he opened while "添加账号" waited stays in front.
#include "common/refusing_port.h"
#include "login_fixture.h"

#include "trade/WTTradeStore.h"
#include "trade_kit/WTTradeEngineDisplay.h"
#include "trade_login/WTDeleteAccountViewController.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

const std::string kNotFetched = std::string("提示信息|") + wtlogin::kDirectoryNotFetched + "|返回";
const std::string kNotInTheList = "提示信息|  该账号所属券商不在券商列表中，请通过“添加账号”重新选择券商。|返回";

class ListLate : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        WTInstallTradeEngineDisplay(engine);  // the engine's network alert as the application shows it
    }
    void TearDown() override {
        engine.ui = {};
        RoadTest::TearDown();
    }
    bool listCame() const {
        auto t = wtlogin::StoredTraders();
        return t.size() > 3;  // the quote server's, not an earlier run's
    }
    // The saved-account login opened, its wait for the list run out.
    ns::Ref<WTLoginViewController> loginAfterTheWait() {
        openLogin(false);
        auto login = shown<WTLoginViewController>();
        if (!login) return nullptr;
        advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
        EXPECT_FALSE(waiting());
        return login;
    }
};

// His broker is in the quote server's list, which does not come: slow (it comes after the tap's wait), never answered,
// or the quote server down. The device holds no list, or an earlier one without his broker. He taps "登录" (his
// password typed), or "添加账号", or the one then the other.
struct NotCome {
    const char* name;
    friend void PrintTo(const NotCome& c, std::ostream* os) { *os << c.name; }
    enum Server { Slow, Silent, Down } server;
    bool earlierList;
    bool login, addAccount;
};
class ListNotCome : public ListLate, public ::testing::WithParamInterface<NotCome> {};

TEST_P(ListNotCome, IsToldAsNotComeAndHisPasswordStays) {
    const NotCome& c = GetParam();
    saveAccount("演示证券", st::kDemoPhonePassword);
    if (c.earlierList) storeBrokerList({"岸峰期货", "禾峦证券"});
    if (c.server != NotCome::Down) connectWithTheListHeld();
    auto login = loginAfterTheWait();
    ASSERT_TRUE(login);
    // While the list is on its way, a step that needs it waits (under the veil, told nothing yet) until its wait runs
    // out; with the quote server down nothing is on its way.
    auto waitsForTheList = [&] {
        if (c.server == NotCome::Down) return;
        EXPECT_EQ(alertText(), "");
        EXPECT_TRUE(waiting());
        advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
    };
    if (c.login) {
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
        waitsForTheList();
        ASSERT_TRUE(alertShows());
        EXPECT_EQ(alertText(), kNotFetched);
        EXPECT_FALSE(waiting());
        EXPECT_EQ(login->_PasswordTextField->text(), st::kDemoTradePassword);
        EXPECT_EQ(handshakes(), 0u);
        if (c.server == NotCome::Slow) {
            // The list comes after all: his account is keyed with it, the words of a list not come go, and his
            // password logs him in at the first tap.
            letTheListGo();
            ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; }, 20)) << int(login->handshakeState());
            EXPECT_EQ(alertText(), "");
            tapView(*login->_LoginBtn);
            ASSERT_TRUE(enteredTrade());
            EXPECT_EQ(tagValue(requestsOf(11100).at(0), "1030"), st::kDemoTradePassword);
            return;
        }
        pressAlert("返回");
    }
    if (!c.addAccount) return;
    titleSegment(0);
    if (c.earlierList) {  // the list he has
        auto list = waitForScreen<WTTraderSelecterController>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->_Traders.size(), 2u);
        return;
    }
    waitsForTheList();
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alertText(), kNotFetched);
    EXPECT_TRUE(shown<WTLoginViewController>());
    EXPECT_FALSE(waiting());
}

// (The quote connection's own read time-out, 10 s on the interface's clock, bounds the steps of a case whose list
// never comes.)
INSTANTIATE_TEST_SUITE_P(Lists, ListNotCome,
                         ::testing::Values(NotCome{"SlowAtTheLogin", NotCome::Slow, false, true, false},
                                           NotCome{"NeverAnsweredAtTheLogin", NotCome::Silent, false, true, false},
                                           NotCome{"NeverAnsweredAtAddAccount", NotCome::Silent, false, false, true},
                                           NotCome{"QuoteServerDown", NotCome::Down, false, true, true},
                                           NotCome{"QuoteServerDownWithAnEarlierList", NotCome::Down, true, true, true}),
                         [](const ::testing::TestParamInfo<NotCome>& i) { return std::string(i.param.name); });

// A second start: the trade server moved since the stored list, the quote server's list comes late. The stored server
// is tried after the wait and told unreachable; the list keys his account at the moved server, and what he was told is
// taken down: one tap logs him in.
TEST_F(ListLate, AServerTheLateListReplacedLeavesNoAlarmOverAWorkingLogin) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    // Where the stored list says the server was, nothing answers: a port held from any other test's server (a
    // stopped server's port may be taken by one, which would answer the handshake in its place).
    const testsupport::RefusingPort moved;
    const uint16_t live = tradePort;
    tradePort = moved.port();
    storeBrokerList({"演示证券"});
    tradePort = live;
    connectWithTheListHeld();
    auto login = loginAfterTheWait();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::NotSent; })) << int(login->handshakeState());
    EXPECT_EQ(alertMessage(), kWTNotSentNoServer);
    letTheListGo();
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; }, 20)) << int(login->handshakeState());
    EXPECT_EQ(alertText(), "");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade());
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(requestsOf(11100).size(), 1u);
}

// His account keyed with the stored list after the wait, his login awaiting its answer: the list that comes then shakes
// no hands again, which would end the login in flight.
TEST_F(ListLate, AListThatComesOverAKeyedLoginShakesNoHandsAgain) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    storeBrokerList({"演示证券"});
    connectWithTheListHeld();
    auto login = loginAfterTheWait();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11100}, .times = 1}});
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
    letTheListGo();
    ASSERT_TRUE(runUntil([&] { return listCame(); }));
    trade.releaseHeld();
    ASSERT_TRUE(enteredTrade()) << alertMessage();
    EXPECT_EQ(handshakes(), 1u);
    EXPECT_EQ(alertText(), "");
}

// A login tapped for an account whose broker the list that comes lacks ends there, told so. He then picks another
// broker's account and types its password: nothing logs in before he taps, and his tap logs in once.
TEST_F(ListLate, ALoginHeldForABrokerTheListLacksGoesNoFurther) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    saveAccount("消失证券", st::kDemoPhonePassword, "880000009");  // last used
    connectWithTheListHeld();
    auto login = loginAfterTheWait();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_TraderTextField->text(), "消失证券");
    type(*login->_PasswordTextField, "135790");
    tapView(*login->_LoginBtn);
    EXPECT_TRUE(waiting());
    letTheListGo();
    ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }, 20));
    EXPECT_EQ(alertText(), kNotInTheList);
    EXPECT_FALSE(waiting());
    pressAlert("返回");

    trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {st::kHandshakeFunction}, .times = 1}});
    pick(*login->_TraderTextField, login->_TraderSelecter, "演示证券");
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    trade.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(frame->entered());
    EXPECT_EQ(alertText(), "");
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade());
    ASSERT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1016"), st::kDemoAccount);
}

// The quote server answers the list request with no list (no body: CRC 0, no directory). On a device holding none that
// is no list: "登录" and "添加账号" each ask again and say that none could be had (no broker is said to be missing, no
// empty broker list opens); his password stays. A list that comes at a later tap is taken.
TEST_F(ListLate, AnAnswerWithoutAListOnADeviceHoldingNoneIsNoList) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    connectQuotes({{.kind = sim::FaultKind::EmptyBody, .types = {1003}}});
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(quoteRequestsOf(1003), 1u);
    EXPECT_EQ(alertText(), "");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alertText(), kNotFetched);
    EXPECT_EQ(quoteRequestsOf(1003), 2u);  // asked again
    EXPECT_FALSE(waiting());
    pressAlert("返回");
    titleSegment(0);
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alertText(), kNotFetched);
    EXPECT_EQ(quoteRequestsOf(1003), 3u);
    EXPECT_TRUE(shown<WTLoginViewController>());
    pressAlert("返回");
    EXPECT_EQ(wtlogin::StoredDirectoryCRC(), 0);
    EXPECT_EQ(handshakes(), 0u);

    quote.setFaults({});
    EXPECT_EQ(login->_PasswordTextField->text(), st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << alertText();
    EXPECT_EQ(quoteRequestsOf(1003), 4u);
    EXPECT_EQ(alertText(), "");
}

// The same answer on a device holding an earlier run's list: that list stays in use. His account is keyed with its
// servers and logs in, "添加账号" lists its brokers; a broker it lacks is not said to be missing from a list that did
// not come.
TEST_F(ListLate, AnAnswerWithoutAListLeavesTheStoredListInUse) {
    saveAccount("消失证券", st::kDemoPhonePassword, "880000009");
    saveAccount("演示证券", st::kDemoPhonePassword);  // last used
    storeBrokerList({"演示证券", "岸峰期货"});
    connectQuotes({{.kind = sim::FaultKind::EmptyBody, .types = {1003}}});
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    EXPECT_EQ(wtlogin::StoredDirectoryCRC(), 0x0BAD);
    EXPECT_EQ(wtlogin::StoredTraders().size(), 2u);

    pick(*login->_TraderTextField, login->_TraderSelecter, "消失证券");
    type(*login->_PasswordTextField, "135790");
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alertText(), kNotFetched);
    pressAlert("返回");

    titleSegment(0);
    auto list = waitForScreen<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->_Traders.size(), 2u);
    tapView(*popup()->_BackBtn);
    advance(0.35);
    pick(*login->_TraderTextField, login->_TraderSelecter, "演示证券");
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    login->_PasswordTextField->setText("");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << alertText();
    EXPECT_EQ(tagValue(requestsOf(11100).at(0), "1016"), st::kDemoAccount);
}

// He was told that no list could be had (at "登录", or at "添加账号"), and the list comes after all while the words are
// up: they go. One that lacks the broker of his account says so in their place; at "添加账号" he may open the list.
struct NoticeCase {
    const char* name;
    friend void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }
    bool addAccount;
    const char* broker;  // his saved account's
};
class NoticeThenList : public ListLate, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeThenList, TheWordsOfNoListGoWhenOneComes) {
    const NoticeCase& c = GetParam();
    saveAccount(c.broker, st::kDemoPhonePassword);
    connectWithTheListHeld();
    auto login = loginAfterTheWait();
    ASSERT_TRUE(login);
    if (c.addAccount) {
        titleSegment(0);
    } else {
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
    }
    advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
    ASSERT_TRUE(alertShows());
    EXPECT_EQ(alertText(), kNotFetched);
    letTheListGo();
    ASSERT_TRUE(runUntil([&] { return listCame(); }, 20));
    if (c.addAccount || std::string(c.broker) == "演示证券") {
        ASSERT_TRUE(runUntil([] { return ui::AlertView::current() == nullptr; }));
    } else {
        ASSERT_TRUE(runUntil([] { return alertText() != kNotFetched; }));
        EXPECT_EQ(alertText(), kNotInTheList);
        pressAlert("返回");
        EXPECT_EQ(alertText(), "");
    }
    if (c.addAccount) {
        titleSegment(0);
        auto list = waitForScreen<WTTraderSelecterController>();
        ASSERT_TRUE(list);
        EXPECT_GT(list->_Traders.size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, NoticeThenList,
                         ::testing::Values(NoticeCase{"AtTheLoginWithHisBroker", false, "演示证券"},
                                           NoticeCase{"AtTheLoginWithoutHisBroker", false, "消失证券"},
                                           NoticeCase{"AtAddAccount", true, "演示证券"}),
                         [](const ::testing::TestParamInfo<NoticeCase>& i) { return std::string(i.param.name); });

// "添加账号" on a device holding no list waits for the quote server's; meanwhile he opens "删除账号". When the list comes,
// the screen he opened stays in front: the broker list he no longer waits for does not open over it.
TEST_F(ListLate, AScreenOpenedWhileAddAccountWaitsStaysInFrontWhenTheListComes) {
    saveAccount("演示证券", st::kDemoPhonePassword);
    connectWithTheListHeld();
    ASSERT_TRUE(loginAfterTheWait());
    titleSegment(0);
    EXPECT_TRUE(waiting());
    titleSegment(1);
    ASSERT_TRUE(waitForScreen<WTDeleteAccountViewController>());
    letTheListGo();
    ASSERT_TRUE(runUntil([&] { return listCame(); }, 20));
    advance(0.35);
    EXPECT_TRUE(shown<WTDeleteAccountViewController>());
    EXPECT_EQ(popup()->_ViewCtrls.size(), 2u);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(alertText(), "");
}

}  // namespace
