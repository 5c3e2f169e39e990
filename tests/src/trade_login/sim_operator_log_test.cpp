// The operator's log of a release build over a whole road of a customer: the start of the quote connection,
// the login through the login screens, an order, a bank transfer, then the trade server going away. The log
// is read at the release level (the developer's trace off): it names none of the customer's numbers nor
// passwords, holds no request or reply text and no source path, tells the planned move from the navigation
// server to the pool as no break, and logs a failure that repeats once with its count.
#include <algorithm>
#include <mutex>

#include "common/send_request.h"
#include "foundation/log.h"
#include "login_fixture.h"
#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

using namespace logintest;

class OperatorLog : public RoadTest {
protected:
    std::mutex m;
    std::vector<std::string> lines;
    bool debugWas = true;

    void SetUp() override {
        debugWas = ns::debugLogEnabled();
        ns::setDebugLogEnabled(false);
        ns::setLogObserver([this](const std::string& l) {
            std::lock_guard lk(m);
            lines.push_back(l);
        });
        RoadTest::SetUp();
        WTInstallTradeEngineDisplay(engine);  // the network alert as the application shows it
    }
    void TearDown() override {
        RoadTest::TearDown();
        engine.ui = {};
        ns::setLogObserver(nullptr);
        ns::setDebugLogEnabled(debugWas);
    }
    std::vector<std::string> log() {
        std::lock_guard lk(m);
        return lines;
    }
    size_t linesWith(const std::string& text) {
        auto all = log();
        return size_t(std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // Waits for the engine to tell a reply (or a refusal) of the function.
    bool answered(int request) {
        return runUntil([&] { return told == request + 1 || told == request; });
    }
    struct Listener : WTDataEngineOberverInterface {
        int* told;
        explicit Listener(int* t) : told(t) {}
        void responseD(int32_t, void*) override {}
        void responseC(int32_t f, void*) override { *told = f; }
    };
    int told = 0;
};

TEST_F(OperatorLog, AWholeRoadNamesNoneOfTheCustomersNumbers) {
    start();
    EXPECT_EQ(linesWith("网络连接已经中断"), 0u);  // the move to the pool server is no break
    chooseBroker("演示证券");
    smsVerify(st::kDemoCell);
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(enteredTrade());

    auto listener = std::make_shared<Listener>(&told);
    engine.observer->attachObserver(listener);
    const st::Customer& demo = trade.book().customers.at(0);
    // An order as the buy page sends it: the shareholder account of the market, code, price, quantity.
    ASSERT_TRUE(testsupport::sendConfirmed(engine, 11116, [&] { return engine.request11116("0", demo.shareholders[0].type, demo.shareholders[0].account, "1", "600000",
                                    "10.00", "100", "0", 1); }));
    ASSERT_TRUE(answered(11116));
    // A bank-to-broker transfer with the bank's and the fund password.
    ASSERT_TRUE(testsupport::sendConfirmed(engine, 11122, [&] { return engine.request11122("0", "1", st::kDemoFundPassword, "333333", "100.50", "0", 1); }));
    ASSERT_TRUE(answered(11122));

    // The trade server goes away (the engine hears of it); the capital page refreshes a few times.
    trade.stop();
    ASSERT_TRUE(runUntil([&] { return engine.nNetWorkStatus != 0; }));
    for (int i = 0; i < 4; ++i) {
        told = 0;
        ASSERT_TRUE(testsupport::send(engine, [&] { return engine.request11104("0", "", 1); }));
        ASSERT_TRUE(answered(11104)) << i;
        EXPECT_EQ(told, 11104);
        EXPECT_TRUE(engine.requestNotSent);
    }
    engine.observer->deatchObserver(listener);
    // The engine's network alert came; its words stay out of the operator's log, and so would a server's
    // refusal the alert may carry, with a customer's number in it.
    EXPECT_TRUE(engine.alertNetworkVisible);
    engine.ui.showAlert("提示", "资金账号" + demo.capitalAccount + "已冻结", "关闭");
    EXPECT_EQ(linesWith("似乎"), 0u);

    const std::vector<std::string> all = log();
    std::string whole;
    for (const auto& l : all) whole += l + "\n";
    ASSERT_FALSE(all.empty());
    std::vector<std::string> numbers = {demo.capitalAccount, demo.name,          st::kDemoCell,    st::kDemoPhonePassword,
                                        demo.tradePassword,  demo.fundPassword, "333333"};
    for (const auto& sh : demo.shareholders) numbers.push_back(sh.account);
    for (const auto& f : trade.ledger(0).fundAccounts) numbers.push_back(f.account);
    for (const auto& f : trade.ledger(0).openedFundAccounts) numbers.push_back(f.account);
    for (const auto& n : numbers) EXPECT_EQ(whole.find(n), std::string::npos) << n << " in\n" << whole;
    // No protocol text, no source path.
    EXPECT_EQ(whole.find("21004="), std::string::npos) << whole;
    EXPECT_EQ(whole.find(".cpp"), std::string::npos) << whole;
    // Each refused connection of the outage is one line, with its count once the text changes.
    EXPECT_LE(linesWith("Connection refused"), 2u) << whole;
    EXPECT_LE(linesWith("NET_NOTIFY_DONOTCON"), 2u) << whole;
}

}  // namespace
