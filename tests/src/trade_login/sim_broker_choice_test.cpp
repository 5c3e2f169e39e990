// The broker he chose stays his broker whatever list comes later: his device holds an earlier run's broker list in
// another order than the quote server's of today, which comes while he verifies his phone (under the verification, or
// while the broker list itself shows his choice's verification running). His verification, his login and his saved
// account are of the broker he chose, and no other broker's phone of his in the phone file is touched.
#include <algorithm>
#include <optional>

#include "login_fixture.h"

#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "trade/WTTradeStore.h"

namespace {

using namespace logintest;

// The quote server's brokers, as an earlier run's list held them: the other way round. His broker stands where the
// server's list of today has 蒲汀证券.
const std::vector<std::string> kEarlierOrder = {"蒲汀证券", "虹岸证券", "耕原证券", "竹汀证券", "歌泽证券",
                                                "臻屿期货", "禾峦证券", "岸峰期货", "演示证券"};
// A phone of his verified with 蒲汀证券 in an earlier run, with its own code.
const std::string kOtherCode = "112233";

class BrokerChoice : public RoadTest {
protected:
    BrokerChoice() { tradeOptions.broker = "演示证券"; }  // a handshake naming another broker is refused

    // What the device holds from an earlier run: that list, and the phone file with his phone of 蒲汀证券 (and, when
    // given, of 演示证券 with its code), read as a start reads it.
    void earlierRun(const std::string& demoCode = "") {
        storeBrokerList(kEarlierOrder);
        auto phones = ns::Array::create({std::string(st::kDemoCell), kOtherCode, std::string("蒲汀证券")});
        if (!demoCode.empty()) {
            phones->addObject(std::string(st::kDemoCell));
            phones->addObject(demoCode);
            phones->addObject(std::string("演示证券"));
        }
        ASSERT_TRUE(ns::writePrivatePropertyList(kWTPhonesFile, ns::Value(phones)));
        engine.loadUserData();
    }
    // Lets the list go, and waits until the device holds it.
    void listComes() {
        letTheListGo();
        ASSERT_TRUE(runUntil([] {
            auto t = wtlogin::StoredTraders();
            return !t.empty() && t.front()->name == "演示证券";
        }));
    }
    std::string code() const { return trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword); }

    // After his new account logged in: his login went with his phone, and the device keeps it and his account under
    // his broker, his phone of the other broker as it was.
    void hisLoginAndStoresAreHisBrokers() {
        ASSERT_TRUE(enteredTrade()) << alertMessage();
        EXPECT_EQ(tagValue(requestsOf(11100).at(0), "1203"), st::kDemoCell);
        EXPECT_EQ(storedPhoneOf("演示证券"), std::make_pair(std::string(st::kDemoCell), code()));
        EXPECT_EQ(storedPhoneOf("蒲汀证券"), std::make_pair(std::string(st::kDemoCell), kOtherCode));
        auto saved = WTAccountManager::latestUsedAccount();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->traderName, "演示证券");
        EXPECT_EQ(saved->verifyCode, code());
        EXPECT_FALSE(WTAccountManager().groupOfName("蒲汀证券"));
    }
    // The same, and what the next login offers.
    void heKeepsWhatHeChose() {
        hisLoginAndStoresAreHisBrokers();
        if (HasFatalFailure()) return;

        // Back to the broker list: it shows the list that came, his broker's entry still the one in use.
        popup()->backViewAction();
        auto list = shown<WTTraderSelecterController>();
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->_Traders.empty());
        EXPECT_EQ(list->_Traders.front()->name, "演示证券");
        ASSERT_TRUE(wtlogin::CurrentPhoneEntry());
        EXPECT_EQ(wtlogin::CurrentPhoneEntry()->qsname, "演示证券");

        engine.tradeLogout();
        frame->OnCancel(0);
        openLogin();
        auto next = shown<WTLoginViewController>();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->_TraderTextField->text(), "演示证券");
        EXPECT_EQ(next->_AccountTextField->text(), st::kDemoAccount);
        EXPECT_TRUE(runUntil([&] { return next->handshakeState() == WTLoginViewController::Handshake::Keyed; }))
            << alertMessage();
    }
};

// The list comes under his SMS verification, while the login's wait for it still runs or after it ran out.
struct ListUnderTheVerification {
    const char* name;
    friend void PrintTo(const ListUnderTheVerification& c, std::ostream* os) { *os << c.name; }
    bool afterTheWait;
};
class ListComesWhileHeVerifies : public BrokerChoice, public ::testing::WithParamInterface<ListUnderTheVerification> {};

TEST_P(ListComesWhileHeVerifies, HisVerificationLoginAndAccountAreOfTheBrokerHeChose) {
    earlierRun();
    connectWithTheListHeld();
    auto p = openLogin(false);
    ASSERT_TRUE(p);
    chooseBroker("演示证券");
    ASSERT_TRUE(waitForScreen<WTVerifyType1ViewController>());
    if (GetParam().afterTheWait) advance(TradeLoginPOPCtrl::kDirectoryWaitSeconds);
    EXPECT_EQ(p->brokerDirectorySettled(), GetParam().afterTheWait);
    listComes();
    smsVerify(st::kDemoCell);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    heKeepsWhatHeChose();
}

INSTANTIATE_TEST_SUITE_P(Lists, ListComesWhileHeVerifies,
                         ::testing::Values(ListUnderTheVerification{"WithinTheWait", false},
                                           ListUnderTheVerification{"AfterTheWait", true}),
                         [](const ::testing::TestParamInfo<ListUnderTheVerification>& i) { return std::string(i.param.name); });

// His broker's phone is kept from an earlier run: choosing it verifies the phone again without a screen, under the veil
// over the broker list, which the list that comes meanwhile rebuilds in its own order.
TEST_F(BrokerChoice, TheListRebuiltUnderHisChoicesVerificationKeepsHisBroker) {
    earlierRun(trade.verificationCode(st::kDemoCell).value_or(st::kDemoPhonePassword));
    connectWithTheListHeld();
    auto p = openLogin(false);
    ASSERT_TRUE(p);
    trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {st::kHandshakeFunction}, .times = 1}});
    chooseBroker("演示证券");
    ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
    EXPECT_TRUE(shown<WTTraderSelecterController>());
    EXPECT_TRUE(waiting());
    listComes();
    trade.releaseHeld();
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login) << alertMessage();
    EXPECT_EQ(login->_TraderTextField->text(), "演示证券");
    EXPECT_EQ(requestsOf(13028).size(), 0u);  // no code asked for
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    heKeepsWhatHeChose();
}

// The broker list comes again while his choice's phone is verified again under the veil over the list: in another
// order, without his broker, or empty. The list holds his broker by name where the list puts it, or chooses none (never
// the broker now standing where his stood); his phone entry stays the one he chose, and his verification, his login and
// his saved account are of his broker.
struct ListAgain {
    const char* name;
    std::vector<std::string> brokers;
    friend void PrintTo(const ListAgain& c, std::ostream* os) { *os << c.name; }
};
class ListComesAgain : public BrokerChoice, public ::testing::WithParamInterface<ListAgain> {};

TEST_P(ListComesAgain, TheListHoldsHisBrokerByNameOrNoneAndHisPhoneEntryStays) {
    earlierRun(code());
    start();
    trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {st::kHandshakeFunction}, .times = 1}});
    chooseBroker("演示证券");
    ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
    auto list = shown<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(list->_SelectedTrade.chosenKey(), std::optional<std::string>("演示证券"));
    const auto his = engine.verifiedPhone();
    ASSERT_TRUE(his);
    ASSERT_EQ(his->qsname, "演示证券");

    const std::vector<std::string>& brokers = GetParam().brokers;
    storeBrokerList(brokers);
    list->brokerDirectoryDidSettle();  // as the popup hands on a list that came
    const auto at = std::find(brokers.begin(), brokers.end(), "演示证券");
    if (at == brokers.end()) {
        EXPECT_EQ(list->_SelectedTrade.chosen(), nullptr);
    } else {
        ASSERT_TRUE(list->_SelectedTrade.chosen());
        EXPECT_EQ((*list->_SelectedTrade.chosen())->name, "演示证券");
        EXPECT_EQ(list->_SelectedTrade.placeShown(), std::optional<size_t>(size_t(at - brokers.begin())));
    }
    EXPECT_EQ(list->_Traders.size(), brokers.size());
    EXPECT_EQ(engine.verifiedPhone(), his);

    trade.releaseHeld();
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login) << alertMessage();
    EXPECT_EQ(login->_TraderTextField->text(), "演示证券");
    EXPECT_EQ(requestsOf(13028).size(), 0u);  // verified again with his kept phone, no code asked for
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    hisLoginAndStoresAreHisBrokers();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListComesAgain,
    ::testing::Values(ListAgain{"Reordered", kEarlierOrder},
                      ListAgain{"WithoutHisBroker",
                                std::vector<std::string>(kEarlierOrder.begin(), kEarlierOrder.end() - 1)},
                      ListAgain{"Empty", {}}),
    [](const ::testing::TestParamInfo<ListAgain>& i) { return std::string(i.param.name); });

// He searches the broker list when the quote server's list comes: the results show the new list's brokers for what
// he typed, and the row he taps is the broker it names.
TEST_F(BrokerChoice, AListThatComesWhileHeSearchesShowsItsBrokersForWhatHeTyped) {
    earlierRun();
    connectWithTheListHeld();
    auto p = openLogin(false);
    ASSERT_TRUE(p);
    titleSegment(0);
    auto list = waitForScreen<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    for (const std::string& key : keysOf("演示")) type(*list->_TraderSearchBar->textField(), key);
    ASSERT_TRUE(list->_SearchController->isActive());
    listComes();
    ui::TableView* results = list->_SearchController->searchResultsTableView();
    ASSERT_TRUE(results);
    window->layoutAndDisplay();
    auto* cell = results->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "演示证券");
    tapView(*cell);
    ASSERT_TRUE(waitForScreen<WTVerifyType1ViewController>()) << alertMessage();
    EXPECT_EQ(p->_CurrentTrader->name, "演示证券");
    ASSERT_TRUE(wtlogin::CurrentPhoneEntry());
    EXPECT_EQ(wtlogin::CurrentPhoneEntry()->qsname, "演示证券");
}

}  // namespace
