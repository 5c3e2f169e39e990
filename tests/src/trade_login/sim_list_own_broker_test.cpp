// A broker's servers move only his own broker's steps that still wait. What was asked for one broker goes to a server
// only where it is listed for that broker: when he turns to another broker (the saved-account login's broker selector,
// or 添加账号 and the broker list) while a handshake waits at the first one's server, that handshake is told not sent and
// the new broker's server reads only his requests of the new broker. A list that comes once he is logged in serves the
// next login: the link of his session stays. A list whose record of his broker names no trade server changes neither the
// servers nor the link: each request in flight is read once, at its server. And the popup's broker takes the list's
// record, except under the saved-account login, which keys its own account's broker.
#include <optional>

#include "common/refusing_port.h"
#include "common/trade_engine.h"
#include "login_fixture.h"

#include "foundation/private_files.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

// His account and phone of the other broker.
const std::string kOtherAccount = "880000009";
const std::string kOtherCell = "13712345678";

std::string loopback(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// The handshake results the engine tells, in order: the words of one not sent, "answered" for the server's answer.
struct HandshakesTold : WTDataEngineOberverInterface {
    explicit HandshakesTold(TradeDataEngine& e) : engine(e) {}
    TradeDataEngine& engine;
    std::vector<std::string> told;
    void responseD(int32_t, void*) override { told.push_back(engine.requestNotSent ? engine.Str21009 : "answered"); }
    void responseC(int32_t, void*) override {}
};

class OwnBroker : public RoadTest {
protected:
    std::shared_ptr<HandshakesTold> handshakesTold = std::make_shared<HandshakesTold>(engine);

    void SetUp() override {
        RoadTest::SetUp();
        engine.observer->attachObserver(handshakesTold);
        // The bed's trade server owes nothing while the socket thread is on another: what it was asked on an earlier
        // link ended with that link.
        waitForTheServerBeforeClockSteps([this] {
            const bool elsewhere = WT_getThreadStatus() && WT_getServerPort() != trade.port();
            return elsewhere ? std::string() : testsupport::tradeSimOwes(trade, engine);
        });
    }
    void TearDown() override {
        engine.observer->deatchObserver(handshakesTold);
        RoadTest::TearDown();
    }
    // The trade server holds its answer to the next request of the function, until released.
    void held(int function) {
        trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {function}, .times = 1}});
    }
    // The login opened, its wait for the list run out: the stored list is the one in use.
    void openedAfterTheWait() {
        openLogin(false);
        advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
    }
    // His saved account of 演示证券 opens the login while the quote server keeps its list, and its handshake is
    // answered at the stored server.
    ns::Ref<WTLoginViewController> savedLoginKeyedBeforeTheList() {
        saveAccount("演示证券", st::kDemoPhonePassword);
        connectWithTheListHeld();
        openedAfterTheWait();
        auto login = shown<WTLoginViewController>();
        if (!login) ADD_FAILURE() << "the saved account's login is not shown";
        else if (!runUntil([&] { return login->handshakeState() == H::Keyed; }))
            ADD_FAILURE() << "its handshake is not answered: " << int(login->handshakeState());
        else return login;
        return nullptr;
    }
    // The quote server's list comes, and the device holds it (more brokers than any stored list here).
    void theListComes() {
        letTheListGo();
        ASSERT_TRUE(runUntil([] { return wtlogin::StoredTraders().size() > 2; }, 20));
    }
    // The cells of the handshakes a trade server read, in order.
    static std::vector<std::string> handshakeCells(const sim::TradeSim& server) {
        std::vector<std::string> cells;
        for (const auto& p : server.requests())
            if (p.function == st::kHandshakeFunction) cells.push_back(p.cell);
        return cells;
    }
};

// ---- a change of broker carries nothing ----------------------------------------------------------------------------

struct Change {
    std::string name;
    friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
    enum Server { Refusing, Silent } server;  // the first broker's server: refuses connections, or never answers
    enum Road { Selector, AddAccount } road;  // how he turns to 演示证券
};

// His saved accounts: one of 蒲汀证券, the last used, whose server is away, and the demo account of 演示证券, on the bed's
// trade server, which keys only 演示证券's handshakes.
class BrokerChange : public OwnBroker, public ::testing::WithParamInterface<Change> {
protected:
    BrokerChange() { tradeOptions.broker = "演示证券"; }
};

TEST_P(BrokerChange, TheNewBrokersServerReadsOnlyHisRequestsOfItAndTheHandshakeBeforeGoesNowhere) {
    const Change& c = GetParam();
    const testsupport::RefusingPort refusing;
    std::optional<testsupport::SilentPort> silent;
    std::optional<testsupport::PatientLink> patient;  // the server that refuses is tried until he turns away
    if (c.server == Change::Silent) silent.emplace();
    else patient.emplace();
    const uint16_t away = silent ? silent->port() : refusing.port();
    storeBrokerList({"演示证券", "蒲汀证券"}, {{"蒲汀证券", away}});
    saveAccount("演示证券", st::kDemoPhonePassword);
    saveAccount("蒲汀证券", "112233", kOtherAccount, kOtherCell);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_EQ(login->_TraderTextField->text(), "蒲汀证券");
    // Its handshake waits there: written (a server that hangs), or in the socket thread while it tries to connect.
    if (silent) ASSERT_TRUE(runUntil([&] { return silent->received() > 0; }));
    else ASSERT_TRUE(runUntil([&] { return WT_getServerPort() == away && WT_getAskNum() == 1; }));
    const size_t readAway = silent ? silent->received() : 0;
    EXPECT_EQ(login->handshakeState(), H::Waiting);

    if (c.road == Change::Selector) {
        pick(*login->_TraderTextField, login->_TraderSelecter, "演示证券");
        ASSERT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
    } else {
        chooseBroker("演示证券");
        smsVerify(st::kDemoCell);
        ASSERT_TRUE(settledAfterTheVerification()) << alertText();
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    }
    ASSERT_TRUE(enteredTrade()) << alertText();
    EXPECT_EQ(handshakeCells(trade), std::vector<std::string>{st::kDemoCell});
    ASSERT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1016"), st::kDemoAccount);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1203"), st::kDemoCell);
    // The handshake of 蒲汀证券: not written, it is told not sent; written at its server, it went nowhere after.
    ASSERT_FALSE(handshakesTold->told.empty());
    if (silent) {
        EXPECT_EQ(silent->received(), readAway);
    } else {
        EXPECT_EQ(handshakesTold->told.front(), kWTNotSentLinkLost);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, BrokerChange,
                         ::testing::Values(Change{"RefusingThenSelector", Change::Refusing, Change::Selector},
                                           Change{"RefusingThenAddAccount", Change::Refusing, Change::AddAccount},
                                           Change{"SilentThenSelector", Change::Silent, Change::Selector},
                                           Change{"SilentThenAddAccount", Change::Silent, Change::AddAccount}),
                         [](const ::testing::TestParamInfo<Change>& i) { return i.param.name; });

// ---- a list that comes once he is in ---------------------------------------------------------------------------

struct AfterTheLogin {
    std::string name;
    friend void PrintTo(const AfterTheLogin& c, std::ostream* os) { *os << c.name; }
    enum Server { Answering, Refusing } server;  // where the list says his broker's server went
    bool closing;                                 // the popup closing when it comes, else staying
};
class ListAfterHeIsIn : public OwnBroker, public ::testing::WithParamInterface<AfterTheLogin> {};

// He logs in through the new-account login; the list then names another server for his broker. His next query is
// answered at the server he is in.
TEST_P(ListAfterHeIsIn, LeavesTheLinkOfHisSession) {
    const AfterTheLogin& c = GetParam();
    const testsupport::RefusingPort refusing;
    sim::TradeSim other;
    const uint16_t moved = c.server == AfterTheLogin::Answering ? other.start({}) : refusing.port();
    storeBrokerList({"演示证券"});
    brokerServers["演示证券"] = {loopback(moved)};
    connectWithTheListHeld();
    openedAfterTheWait();
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    ASSERT_TRUE(settledAfterTheVerification());
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade()) << alertText();
    if (c.closing) frame->OnCancel(1);
    ASSERT_TRUE(popup());

    letTheListGo();
    ASSERT_TRUE(runUntil(
        [&] {
            auto listed = wtlogin::StoredTrader("演示证券");
            return listed && wtlogin::TradeServerAddresses(*listed) == brokerServers["演示证券"];
        },
        20));
    std::optional<WTOutcome> answer;
    ASSERT_NE(engine.call([&](const WTOutcome& o) { answer = o; }, [&] { return engine.request11104("", "1", 0); }), 0u);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }, 20));
    EXPECT_EQ(answer->kind, WTOutcome::Kind::Reply) << answer->words;
    EXPECT_TRUE(engine.isTradeLogin());
    EXPECT_EQ(requestsOf(11104).size(), 1u);
    EXPECT_EQ(WT_getServerPort(), tradePort);
    if (c.server == AfterTheLogin::Answering) {
        EXPECT_EQ(other.requests().size(), 0u);
    }
    other.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ListAfterHeIsIn,
    ::testing::Values(AfterTheLogin{"AnsweringWhileThePopupStays", AfterTheLogin::Answering, false},
                      AfterTheLogin{"AnsweringWhileThePopupCloses", AfterTheLogin::Answering, true},
                      AfterTheLogin{"RefusingWhileThePopupStays", AfterTheLogin::Refusing, false},
                      AfterTheLogin{"RefusingWhileThePopupCloses", AfterTheLogin::Refusing, true}),
    [](const ::testing::TestParamInfo<AfterTheLogin>& i) { return i.param.name; });

// ---- a record that names no trade server ---------------------------------------------------------------------------

struct InFlight {
    std::string name;
    friend void PrintTo(const InFlight& c, std::ostream* os) { *os << c.name; }
    enum Step { CodeRequest, Verification, Login, SavedAccountHandshake } step;
};

// The list comes while a request of his is held at the server, its record of his broker naming no trade server.
class EmptyRecord : public OwnBroker, public ::testing::WithParamInterface<InFlight> {
protected:
    void SetUp() override {
        OwnBroker::SetUp();
        storeBrokerList({"演示证券"});
        brokerServers["演示证券"] = {};
        connectWithTheListHeld();
    }
    void theListComesWhileItIsHeld() {
        ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
        theListComes();
        trade.releaseHeld();
    }
};

TEST_P(EmptyRecord, EachRequestInFlightIsReadOnceAtItsServer) {
    const InFlight::Step step = GetParam().step;
    if (step == InFlight::SavedAccountHandshake) {
        saveAccount("演示证券", st::kDemoPhonePassword);
        held(st::kHandshakeFunction);
        openedAfterTheWait();
        auto login = shown<WTLoginViewController>();
        ASSERT_TRUE(login);
        theListComesWhileItIsHeld();
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        tapView(*login->_LoginBtn);
    } else {
        openedAfterTheWait();
        chooseBroker("演示证券");
        if (step == InFlight::CodeRequest) held(13028);
        auto v = smsCodeTyped(st::kDemoCell, [&] {
            if (step == InFlight::CodeRequest) theListComesWhileItIsHeld();
        });
        ASSERT_TRUE(v);
        if (step == InFlight::Verification) held(st::kHandshakeFunction);
        tapView(*v->_VerifyBtn);
        if (step == InFlight::Verification) theListComesWhileItIsHeld();
        ASSERT_TRUE(settledAfterTheVerification()) << alertText();
        if (step == InFlight::Login) held(11100);
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        if (step == InFlight::Login) theListComesWhileItIsHeld();
        EXPECT_EQ(requestsOf(13028).size(), 1u);
    }
    ASSERT_TRUE(enteredTrade()) << alertText();
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    EXPECT_EQ(handshakes(), 1u);
    EXPECT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(trade.connections(), 1);
    auto listed = wtlogin::StoredTrader("演示证券");
    ASSERT_TRUE(listed);
    EXPECT_EQ(wtlogin::TradeServerAddresses(*listed), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Steps, EmptyRecord,
                         ::testing::Values(InFlight{"CodeRequest", InFlight::CodeRequest},
                                           InFlight{"Verification", InFlight::Verification},
                                           InFlight{"Login", InFlight::Login},
                                           InFlight{"SavedAccountHandshake", InFlight::SavedAccountHandshake}),
                         [](const ::testing::TestParamInfo<InFlight>& i) { return i.param.name; });

// Keyed for his saved account of 演示证券, he turns to a broker whose record names no trade server, through 添加账号: its
// code request finds no server, and the server of the broker before reads none of it.
TEST_F(OwnBroker, ABrokerWhoseRecordNamesNoTradeServerIsGivenNoneOfTheBrokerBefore) {
    ASSERT_TRUE(wtlogin::StoreDirectory(0x0BAD, ns::Array::create({brokerRecord("演示证券", tradePort), brokerRecord("禾峦证券", 0)})));
    saveAccount("演示证券", st::kDemoPhonePassword);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    chooseBroker("禾峦证券");
    auto v = waitForScreen<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    type(*v->_PhoneNumTextField, st::kDemoCell);
    tapView(*v->_GetCodeBtn);
    EXPECT_EQ(waitForAlert(20), kWTNotSentNoServer);
    EXPECT_EQ(requestsOf(13028).size(), 0u);
}

// ---- a keyed handshake and its link -------------------------------------------------------------------------------

struct Keyed {
    std::string name;
    friend void PrintTo(const Keyed& c, std::ostream* os) { *os << c.name; }
    enum List { Moved, Same, NamesNone } list;  // what the late list names for his broker
    enum Link { ServerGone, Closed, Stands } link;  // his broker's server goes; the link closes idle, the server stays
    bool listFirst;                                   // the list comes before the link goes
};
class KeyedLogin : public OwnBroker, public ::testing::WithParamInterface<Keyed> {};

// His saved account keyed at his broker's stored server. A handshake the server answered stands while its link does:
// his 登录 goes there. Once that link is gone (the server went, or the link closed idle) his 登录 opens another, at the
// server the list that came names, keyed there first; where the list names that same server, or none, nothing moves.
TEST_P(KeyedLogin, LogsInAtTheServerHisLinkWouldOpenAt) {
    const Keyed& c = GetParam();
    sim::TradeSim other;
    const uint16_t otherPort = other.start({});
    if (c.list == Keyed::Moved) brokerServers["演示证券"] = {loopback(otherPort)};
    if (c.list == Keyed::NamesNone) brokerServers["演示证券"] = {};
    storeBrokerList({"演示证券"});
    auto login = savedLoginKeyedBeforeTheList();
    ASSERT_TRUE(login);
    if (c.listFirst) theListComes();
    if (c.link == Keyed::ServerGone) trade.stop();
    if (c.link == Keyed::Closed) WT_EndInstance();
    // The link gone for good, as the engine knows: no socket thread runs, and its end was told.
    if (c.link != Keyed::Stands) {
        ASSERT_TRUE(runUntil([&] { return !WT_getThreadStatus() && !engine.linkUp(); }));
    }
    if (!c.listFirst) theListComes();
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << alertText();
    const bool moves = c.list == Keyed::Moved && c.link != Keyed::Stands;
    const sim::TradeSim& at = moves ? other : trade;
    EXPECT_EQ(handshakeCells(trade), std::vector<std::string>{st::kDemoCell});
    EXPECT_EQ(handshakeCells(other), moves ? std::vector<std::string>{st::kDemoCell} : std::vector<std::string>{});
    ASSERT_EQ(testsupport::requestsOf(at, 11100).size(), 1u);
    EXPECT_EQ(tagValue(testsupport::requestsOf(at, 11100)[0], "1016"), st::kDemoAccount);
    EXPECT_TRUE(testsupport::requestsOf(moves ? trade : other, 11100).empty());
    other.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, KeyedLogin,
    ::testing::Values(Keyed{"ListThenServerGone", Keyed::Moved, Keyed::ServerGone, true},
                      Keyed{"ServerGoneThenList", Keyed::Moved, Keyed::ServerGone, false},
                      Keyed{"ListWhileItsLinkStands", Keyed::Moved, Keyed::Stands, true},
                      Keyed{"LinkClosedListNamesTheSameServer", Keyed::Same, Keyed::Closed, true},
                      Keyed{"LinkClosedListNamesNone", Keyed::NamesNone, Keyed::Closed, true}),
    [](const ::testing::TestParamInfo<Keyed>& i) { return i.param.name; });

// ---- the popup's broker and the list ------------------------------------------------------------------------------

// He looked at 蒲汀证券 in 添加账号 and went back to his saved account of 演示证券; the list that comes names the two
// brokers on different servers. His login goes to his broker's server: the broker he only looked at takes no server.
TEST_F(OwnBroker, AListUnderTheSavedAccountLoginLeavesItsLoginAtHisBrokersServer) {
    sim::TradeSim other;
    sim::TradeSimOptions o;
    o.broker = "蒲汀证券";
    const uint16_t otherPort = other.start(o);
    storeBrokerList({"演示证券", "蒲汀证券"}, {{"蒲汀证券", otherPort}});
    brokerServers["蒲汀证券"] = {loopback(otherPort)};
    auto login = savedLoginKeyedBeforeTheList();
    ASSERT_TRUE(login);
    chooseBroker("蒲汀证券");
    ASSERT_TRUE(waitForScreen<WTVerifyType1ViewController>());
    for (int screens = 0; screens < 2; ++screens) {
        tapView(*popup()->_BackBtn);
        advance(0.35);
    }
    ASSERT_EQ(shown<WTLoginViewController>(), login);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    theListComes();
    EXPECT_EQ(popup()->_CurrentTrader->name, "蒲汀证券");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << alertText();
    ASSERT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1016"), st::kDemoAccount);
    EXPECT_EQ(other.requests().size(), 0u);
    other.stop();
}

// The broker he chose verifies the phone at its own quote server, which moved since the stored list. His phone of it is
// kept with a code the server no longer takes: choosing the broker verifies it again without a screen, and the list
// comes meanwhile. The broker's own verification offered after the refusal asks the quote server the list names.
TEST_F(OwnBroker, TheVerificationOfferedAfterARefusedSavedPhoneAsksTheQuoteServerTheListNames) {
    const testsupport::RefusingPort movedQuotes;
    auto broker = brokerRecord("歌泽证券", tradePort, movedQuotes.port());
    broker->attributeList->setObject("4", 2);
    ASSERT_TRUE(wtlogin::StoreDirectory(0x0BAD, ns::Array::create({broker})));
    auto phones = ns::Array::create({std::string(st::kDemoCell), std::string("000000"), std::string("歌泽证券")});
    ASSERT_TRUE(ns::writePrivatePropertyList(kWTPhonesFile, ns::Value(phones)));
    engine.loadUserData();
    connectWithTheListHeld();
    openedAfterTheWait();
    held(st::kHandshakeFunction);
    chooseBroker("歌泽证券");
    ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
    theListComes();
    trade.releaseHeld();
    auto v = waitForScreen<WTVerifyType2ViewController>(20);
    ASSERT_TRUE(v) << alertText();
    EXPECT_EQ(alertText(), "提示信息|  通信密码错误。|返回");
    pressAlert("返回");
    EXPECT_EQ(v->brokerQuoteServer(), loopback(ports.pool));
    type(*v->_PhoneNumTextField, st::kDemoCell);
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>(20)) << alertText();
    EXPECT_EQ(quoteRequestsOf(1904), 1u);
}

}  // namespace
