// The trade engine's own display: the network alert of a failed trade connection (its button goes back
// to the engine) and the status-bar spinner while a request waits.
#include "common/engine_wire.h"
#include "common/refusing_port.h"
#include "common/send_request.h"
#include "trade_kit/WTTradeEngineDisplay.h"
#include "uikit/window.h"
#include "sim_fixture.h"

namespace {

class EngineDisplay : public twtest::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        WTInstallTradeEngineDisplay();
    }
    void TearDown() override {
        engine.ui = TradeEngineUI{};
        SimTest::TearDown();
    }
};

TEST_F(EngineDisplay, SpinnerShowsWhileARequestWaits) {
    ASSERT_TRUE(testsupport::send(engine, [&] { return engine.request11104("", "", 0); }));
    EXPECT_TRUE(window->isNetworkActivityIndicatorVisible());  // the status bar's, at its left end
    waitForReply(11104);
    EXPECT_FALSE(window->isNetworkActivityIndicatorVisible());
}

TEST_F(EngineDisplay, AnUnreachableTradeServerIsShownAndAnswered) {
    // The session's connection ends on our side; the next request finds no server to connect to.
    WT_EndInstance();
    ASSERT_TRUE(waitFor([] { return WT_getServerPort() == 0; }));
    WT_ClearServerInfo();
    const testsupport::RefusingPort refusing;
    const std::string nowhere = twtest::cat("127.0.0.1:", std::to_string(refusing.port()));
    engine.serverAddressSource = [nowhere] { return std::vector<std::string>{nowhere}; };
    engine.InitSockServerList();
    WTEngineWireForTests::newThreadNeeded(engine) = true;
    engine.requestFailureCount = engine.requestMaxFailCount;  // failures enough for the alert
    ASSERT_TRUE(testsupport::send(engine, [&] { return engine.request11104("", "", 0); }));
    ASSERT_TRUE(waitFor([] { return ui::AlertView::current() != nullptr; }));
    pumpAll();
    EXPECT_EQ(alertText().substr(0, alertText().find('|', 7)), "提示|似乎无法连接到服务器,正在尝试切换服务器,请检查网络是否畅通");
    EXPECT_EQ(alertText().substr(alertText().rfind('|') + 1), "关闭");
    EXPECT_TRUE(engine.alertNetworkVisible);
    const int before = engine.requestMaxFailCount;
    answerAlert(0);
    EXPECT_FALSE(engine.alertNetworkVisible);
    EXPECT_EQ(engine.requestMaxFailCount, before * 3);
}

}  // namespace
