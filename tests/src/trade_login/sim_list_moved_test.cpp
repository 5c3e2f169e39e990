// A broker list that comes late reaches the step he is on. An earlier run's stored list names his broker's trade server
// where it no longer answers: it refuses every connection, or takes the connection and never answers. The quote
// server's list, which names where the server went, comes while he is on a step of the login: the steps not yet gone
// out go to the server it names, and a step waiting at the old one goes there too, with no word of the old one, no
// time-out and no "重试". What he chose, typed and verified stays.
#include "common/refusing_port.h"
#include "common/trade_engine.h"
#include "login_fixture.h"

#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

const std::string kNewCell = "13912345678";  // a phone the trade server does not know: the branch is chosen

struct Moved {
    std::string name;
    friend void PrintTo(const Moved& c, std::ostream* os) { *os << c.name; }
    enum Server { Refusing, Silent } server;
    // Where he is when the list comes, and what he did there.
    enum Step {
        SmsScreen,                // the SMS screen over the broker list; with `typed`, his phone typed before
        SmsVerifyTapped,          // the SMS screen, his phone and code typed, "确定" tapped
        Branches,                 // the branch screen, the areas listed
        NewAccountLogin,          // the new-account login
        NewAccountLoginTapped,    // the new-account login, "登录" tapped
        SavedAccountLogin,        // the saved-account login, its handshake on its way
        SavedAccountLoginTapped,  // the same, "登录" tapped
    } step;
    bool typed = false;
};

class ListMoved : public RoadTest, public ::testing::WithParamInterface<Moved> {
protected:
    // Where an earlier run's list says the trade server is, and where the quote server's list says it went: both held
    // for the test, so that no other test's server takes them.
    testsupport::ReservedPort oldPort, newPort;
    std::optional<testsupport::SilentPort> silent;  // the old port, when the server there hangs
    std::optional<testsupport::PatientLink> patient;

    void SetUp() override {
        RoadTest::SetUp();
        WTInstallTradeEngineDisplay(engine);  // the engine's network alert as the application shows it
        // A server that refuses is tried for as long as the list takes: the step waits at it.
        if (GetParam().server == Moved::Refusing) patient.emplace();
        trade.stop();
        tradeOptions.port = oldPort.port();
        tradePort = trade.start(tradeOptions);
        storeBrokerList({"演示证券"});
        // What the server at the old port owes is not owed once it went.
        waitForTheServerBeforeClockSteps([this] {
            const bool atTheOldPort = WT_getThreadStatus() && WT_getServerPort() == oldPort.port();
            return atTheOldPort && trade.port() != oldPort.port() ? std::string() : testsupport::tradeSimOwes(trade, engine);
        });
        tradePort = newPort.port();
        connectWithTheListHeld();
        tradePort = oldPort.port();
    }
    void TearDown() override {
        engine.ui = {};
        patient.reset();
        RoadTest::TearDown();
    }
    // The trade server goes to the port the quote server's list names; at the old one nothing answers any more. A link
    // to it that stood idle closed first (a link cut under the socket thread is told by the engine's network alert).
    void moveTheServer() {
        WT_EndInstance();
        ASSERT_TRUE(runUntil([] { return WT_getServerAddr().empty(); }));
        trade.stop();
        if (GetParam().server == Moved::Silent) silent.emplace(oldPort.port());
        tradeOptions.port = newPort.port();
        tradePort = trade.start(tradeOptions);
    }
    // The login opened, its wait for the list run out: the stored list is the one in use.
    ns::Ref<WTLoginViewController> loginAfterTheWait() {
        openLogin(false);
        auto login = shown<WTLoginViewController>();
        advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
        EXPECT_FALSE(waiting());
        return login;
    }
    void theListComes() {
        letTheListGo();
        ASSERT_TRUE(runUntil([] { return wtlogin::StoredTraders().size() > 1; }, 20));
    }
    // The step waits at the old server: written there (a server that hangs), or its connection tried (one that
    // refuses); he is told nothing, under the veil of the step he tapped.
    void waitsAtTheOldServer(bool tapped = true) {
        if (silent) {
            // Nothing else goes there: the server hung before anything more was asked of it.
            ASSERT_TRUE(runUntil([&] { return silent->received() > 0; }));
        } else {
            ASSERT_TRUE(runUntil([&] { return WT_getThreadStatus() && WT_getServerPort() == oldPort.port(); }));
        }
        EXPECT_EQ(waiting(), tapped);
        EXPECT_EQ(alertText(), "");
    }
    void tapRow(ui::TableView& table, int row) {
        window->layoutAndDisplay();
        auto* cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << row;
        tapView(*cell);
    }
    // The new-account login's fields typed.
    ns::Ref<WTNewAccountLoginController> newAccountTyped() {
        auto login = waitForScreen<WTNewAccountLoginController>();
        if (!login) return nullptr;
        type(*login->_AccountTextField, st::kDemoAccount);
        type(*login->_PasswordTextField, st::kDemoTradePassword);
        return login;
    }
};

TEST_P(ListMoved, ReachesTheStepHeIsOn) {
    const Moved& c = GetParam();
    const bool savedAccount = c.step == Moved::SavedAccountLogin || c.step == Moved::SavedAccountLoginTapped;
    // The steps before it went to the old server while it answered, or it had moved already.
    const bool movesOnTheStep = c.step == Moved::Branches || c.step == Moved::NewAccountLogin ||
                                c.step == Moved::NewAccountLoginTapped;
    if (savedAccount) saveAccount("演示证券", st::kDemoPhonePassword);
    if (!movesOnTheStep) moveTheServer();
    auto login = loginAfterTheWait();
    ASSERT_TRUE(login);

    if (savedAccount) {
        waitsAtTheOldServer(false);
        EXPECT_EQ(login->handshakeState(), H::Waiting);
        if (c.step == Moved::SavedAccountLoginTapped) {
            type(*login->_PasswordTextField, st::kDemoTradePassword);
            tapView(*login->_LoginBtn);
            EXPECT_TRUE(waiting());
        }
        theListComes();
        // Keyed at the new server, as the list came: no time-out ran, no "重试".
        ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting || frame->entered(); }))
            << int(login->handshakeState());
        if (c.step == Moved::SavedAccountLogin) {
            EXPECT_EQ(login->handshakeState(), H::Keyed);
            EXPECT_EQ(alertText(), "");
            type(*login->_PasswordTextField, st::kDemoTradePassword);
            tapView(*login->_LoginBtn);
        }
    } else {
        chooseBroker("演示证券");
        auto sms = waitForScreen<WTVerifyType1ViewController>();
        ASSERT_TRUE(sms);
        const std::string cell = c.step == Moved::Branches ? kNewCell : st::kDemoCell;
        if (movesOnTheStep) {
            // The verification at the old server, then the step; the server moves.
            smsVerify(cell);
            ASSERT_TRUE(settledAfterTheVerification());
            if (c.step == Moved::NewAccountLoginTapped) {
                auto form = newAccountTyped();
                ASSERT_TRUE(form);
                moveTheServer();
                tapView(*form->_LoginBtn);
                waitsAtTheOldServer();
            } else {
                moveTheServer();
            }
            theListComes();
            if (c.step == Moved::Branches) {
                auto branches = shown<WTDepartmentSelecterController>();
                ASSERT_TRUE(branches);
                tapRow(*branches->_AreaTable, 0);
                ASSERT_TRUE(runUntil([&] { return !branches->_Departments.empty() && !ui::AlertView::current(); }))
                    << alertText();
                tapRow(*branches->_DepartmentTable, 0);
                EXPECT_EQ(wtlogin::BranchCode(), st::kDemoBranch);
            }
            if (c.step != Moved::NewAccountLoginTapped) {
                auto form = newAccountTyped();
                ASSERT_TRUE(form);
                tapView(*form->_LoginBtn);
            }
        } else if (c.step == Moved::SmsVerifyTapped) {
            // His phone and its code (he has it from an earlier text) typed, "确定" tapped: the verification waits.
            type(*sms->_PhoneNumTextField, cell);
            type(*sms->_VerifyDataTextField, st::kDemoPhonePassword);
            tapView(*sms->_VerifyBtn);
            waitsAtTheOldServer();
            theListComes();
            ASSERT_TRUE(settledAfterTheVerification()) << alertText();
            newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        } else {
            if (c.typed) type(*sms->_PhoneNumTextField, cell);
            theListComes();
            EXPECT_TRUE(shown<WTVerifyType1ViewController>() == sms);
            EXPECT_EQ(sms->_PhoneNumTextField->text(), c.typed ? cell : "");
            ASSERT_NO_FATAL_FAILURE(smsVerify(c.typed ? "" : cell));
            ASSERT_TRUE(settledAfterTheVerification()) << alertText();
            EXPECT_EQ(tagValue(requestsOf(13028).at(0), "2002"), cell);
            newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        }
    }
    ASSERT_TRUE(enteredTrade()) << alertText();
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    // Everything after the list went to the server it names; only what went before it reached the old one.
    EXPECT_EQ(WT_getServerPort(), newPort.port());
    EXPECT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11100)[0], "1016"), st::kDemoAccount);
    if (!movesOnTheStep) {
        EXPECT_EQ(handshakes(), 1u);
        if (!savedAccount) {
            EXPECT_EQ(requestsOf(13028).size(), c.step == Moved::SmsScreen ? 1u : 0u);
        }
    }
    // The broker he chose is the one he logged in with, its servers as the list names them.
    auto trader = wtlogin::StoredTrader("演示证券");
    ASSERT_TRUE(trader);
    EXPECT_EQ(wtlogin::TradeServerAddresses(*trader), std::vector<std::string>{"127.0.0.1:" + std::to_string(newPort.port())});
    ASSERT_TRUE(wtlogin::CurrentPhoneEntry());
    EXPECT_EQ(wtlogin::CurrentPhoneEntry()->qsname, "演示证券");
}

std::vector<Moved> movedCases() {
    std::vector<Moved> cases;
    const std::pair<Moved::Step, const char*> steps[] = {
        {Moved::SmsScreen, "SmsScreen"},
        {Moved::SmsVerifyTapped, "SmsVerifyTapped"},
        {Moved::Branches, "Branches"},
        {Moved::NewAccountLogin, "NewAccountLogin"},
        {Moved::NewAccountLoginTapped, "NewAccountLoginTapped"},
        {Moved::SavedAccountLogin, "SavedAccountLogin"},
        {Moved::SavedAccountLoginTapped, "SavedAccountLoginTapped"},
    };
    for (auto server : {Moved::Refusing, Moved::Silent})
        for (const auto& [step, stepName] : steps)
            for (bool typed : {false, true}) {
                if (typed && step != Moved::SmsScreen) continue;
                cases.push_back({std::string(server == Moved::Refusing ? "Refusing" : "Silent") + stepName +
                                     (step == Moved::SmsScreen ? (typed ? "Typed" : "NotTyped") : ""),
                                 server, step, typed});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, ListMoved, ::testing::ValuesIn(movedCases()),
                         [](const ::testing::TestParamInfo<Moved>& i) { return i.param.name; });

// The broker verifies the phone at its own quote server (attribute "4" is 2), which moved since the stored list: the
// list that comes while the verification's screen shows gives the verification the server it names.
TEST_F(RoadTest, AVerificationAtTheBrokersQuoteServerGoesWhereTheListThatCameNamesIt) {
    const testsupport::RefusingPort moved;
    auto broker = WTTrader::initWithName("歌泽证券");
    broker->attributeList->setObject("4", 2);
    for (auto [port, type] : {std::pair{tradePort, 1}, std::pair{moved.port(), 2}}) {
        auto a = std::make_shared<WTTraderAddress>();
        a->address = "127.0.0.1";
        a->port = port;
        a->addressType = type;
        broker->addressList.push_back(a);
    }
    ASSERT_TRUE(wtlogin::StoreDirectory(0x0BAD, ns::Array::create({broker})));
    connectWithTheListHeld();
    openLogin(false);
    advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
    chooseBroker("歌泽证券");
    auto v = waitForScreen<WTVerifyType2ViewController>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->brokerQuoteServer(), "127.0.0.1:" + std::to_string(moved.port()));
    type(*v->_PhoneNumTextField, st::kDemoCell);
    letTheListGo();
    ASSERT_TRUE(runUntil([] { return wtlogin::StoredTraders().size() > 1; }, 20));
    EXPECT_EQ(v->brokerQuoteServer(), "127.0.0.1:" + std::to_string(ports.pool));
    EXPECT_EQ(v->_PhoneNumTextField->text(), st::kDemoCell);
    tapView(*v->_VerifyBtn);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>(20)) << alertText();
    EXPECT_EQ(quoteRequestsOf(1904), 1u);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    EXPECT_TRUE(enteredTrade());
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
}

}  // namespace
