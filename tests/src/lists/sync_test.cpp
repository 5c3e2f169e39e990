// The favourites' synchronisation: with the quote service under the service login (against the quote test
// server: upload, download, merge, a refusal), and with the broker's trade server (the list it sends back
// merged into the favourites, refusals, and what "同 步" asks for first).
#include "foundation/plist.h"
#include "lists_fixture.h"
#include "trade/TradeDataEngine.h"
#include "ui/AidImgBtn.h"
#include "ui/GroBtnDialog.h"

using namespace liststest;

namespace {

class Sync : public ListsTest {
protected:
    void TearDown() override {
        auto& engine = TradeDataEngine::Instance();
        engine.DemandArray.clear();
        engine.Str21009.clear();
        ListsTest::TearDown();
    }
    // Chooses a button of the synchronisation dialog; `answer` goes to the alert that asks first.
    void sync(HQListCtrl& l, const std::string& how, const std::string& answer = "确 定") {
        AidImgBtn* b = dialogButton(l, how);
        ASSERT_TRUE(b) << "no dialog button " << how;
        l.OnGroBtnDialogEvent(*b, *dialog(l));
        ASSERT_EQ(how + "提示", ui::AlertView::current() ? ui::AlertView::current()->title() : "");
        pressAlert(answer);
    }
    // Logs in to the quote service as the service login popup does.
    void login(const std::string& password = "123456") {
        auto who = std::make_shared<quotetest::Recorder>();
        ndc->RequestUserInf(who, "test", password);
        ASSERT_TRUE(runUntil([&] { return !who->replies.empty(); }));
    }
    // A trade configuration with a fixed broker that keeps the favourites itself (type 1) or under the
    // verified mobile number (type 0).
    void brokerConfig(int type) {
        auto config = ns::Dictionary::create(
            {{"WTTraderCode", "8888"}, {"supportInterestedStock", true}, {"InterestedStockType", type}});
        ASSERT_TRUE(ns::writePropertyList(config, root + "/bundle/res_FuturesHalvora/EntrustTrade/WTConfig.plist"));
    }
};

}  // namespace

TEST_F(Sync, UpDownAndMergeWithTheQuoteServiceUnderTheServiceLogin) {
    connect();
    pool->IO_UserConfig->setObject("StockListRefurbishTime", "600");  // only the synchronisation asks
    ns::UserDefaults::standard().setObject("QelIsCommonVersion", true);
    setLocal("SelfSelectStock", {"SH000001", "SZ399001"});
    auto l = openList(3, 107);
    ASSERT_TRUE(settle());
    // Not logged in: the service login opens instead.
    l->RunTopCommand("同 步");
    EXPECT_EQ("PopWinCreate 106", frame->calls.back());
    EXPECT_FALSE(dialog(*l));
    login();
    l->RunTopCommand("同 步");
    ASSERT_TRUE(dialog(*l));

    sync(*l, "上传");
    ASSERT_TRUE(settle());
    EXPECT_EQ("\n上传自选股成功，操作数2条！", alertMessage());
    pressAlert("确定");
    setLocal("SelfSelectStock", {"SH000004"});
    sync(*l, "下载");
    ASSERT_TRUE(settle());
    EXPECT_EQ("\n下载自选股成功，操作数2条！", alertMessage());
    pressAlert("确定");
    EXPECT_EQ((std::vector<std::string>{"SH000001", "SZ399001"}), local("SelfSelectStock"));
    // Merge: the server's codes join the device's, then the whole list goes up.
    setLocal("SelfSelectStock", {"SH000009", "SZ399001"});
    sync(*l, "合并");
    ASSERT_TRUE(settle());
    EXPECT_EQ("\n合并自选股成功，操作数3条！", alertMessage());
    pressAlert("确定");
    EXPECT_EQ((std::vector<std::string>{"SH000009", "SZ399001", "SH000001"}), local("SelfSelectStock"));
    setLocal("SelfSelectStock", {});
    sync(*l, "下载");
    ASSERT_TRUE(settle());
    pressAlert("确定");
    EXPECT_EQ((std::vector<std::string>{"SH000009", "SZ399001", "SH000001"}), local("SelfSelectStock"));
    // The list shows what it now holds, newest first.
    ASSERT_TRUE(settle());
    EXPECT_EQ((std::vector<std::string>{"SH000001", "SZ399001", "SH000009"}), shown(*l));

    // A refused synchronisation says so; cancelling asks for nothing.
    auto inf = pool->GetUserConfigByKey("UserLoginInf").dictionary();
    inf->setObject("passWord", "wrong");
    sync(*l, "上传");
    ASSERT_TRUE(settle());
    EXPECT_EQ("\n上传自选股失败！", alertMessage());
    pressAlert("确定");
    const size_t before = server.requests().size();
    sync(*l, "下载", "取 消");
    ASSERT_TRUE(settle());
    EXPECT_EQ(before, server.requests().size());
}

TEST_F(Sync, TheBrokersListJoinsTheFavouritesWithinTheirLimit) {
    offline();
    auto& engine = TradeDataEngine::Instance();
    auto l = openList(3, 107);
    reply(sent.back(), stockListBody(107, 0, {}));  // the first cycle of the default favourites
    struct Case {
        std::vector<std::string> device, server;
        bool changed;
        std::vector<std::string> after;
    } cases[] = {
        // Empty or malformed codes from the server are passed over.
        {{"SH600001"}, {"", "SH", "SZ000001", "SZ000001", "SH600001", "SH6*"}, true, {"SH600001", "SZ000001"}},
        // Same length, nothing missing: nothing to upload.
        {{"SH600001", "SZ000001"}, {"SZ000001", "SH600001"}, false, {"SH600001", "SZ000001"}},
        // Another length always counts as a change.
        {{"SH600001", "SZ000001"}, {"SH600001"}, true, {"SH600001", "SZ000001"}},
    };
    for (const auto& c : cases) {
        setLocal("SelfSelectStock", c.device);
        engine.DemandArray = c.server;
        EXPECT_EQ(c.changed, l->mergeStockList());
        EXPECT_EQ(c.after, local("SelfSelectStock"));
    }
    // The limit of 100 holds.
    std::vector<std::string> many;
    for (int i = 0; i < 99; ++i) many.push_back("SH6" + std::to_string(10000 + i));
    setLocal("SelfSelectStock", many);
    engine.DemandArray = {"SZ000001", "SZ000002", "SZ000003"};
    EXPECT_TRUE(l->mergeStockList());
    EXPECT_EQ(100u, local("SelfSelectStock").size());
    EXPECT_EQ("SZ000001", local("SelfSelectStock").back());
    // A download replaces the favourites with the server's list, and the list asks for its rows again.
    engine.DemandArray = {"SZ000005", "", "SH600007"};
    l->interestedStockCmd = 2;
    sent.clear();
    l->responseC(13075, nullptr);
    EXPECT_EQ((std::vector<std::string>{"SZ000005", "SH600007"}), local("SelfSelectStock"));
    ASSERT_EQ(1u, sentOfType(2955).size());
    EXPECT_EQ((std::vector<std::string>{"SH600007", "SZ000005"}), sentOfType(2955)[0].codes());
    // A refusal shows the server's own text.
    engine.Str21009 = "手机号码与账号不符";
    l->responseC(13080, nullptr);
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ("提示信息", ui::AlertView::current()->title());
    EXPECT_EQ("手机号码与账号不符", alertMessage());
    EXPECT_EQ("返回", ui::AlertView::current()->buttonTitleAtIndex(0));
}

TEST_F(Sync, WithABrokerTheTradeLoginOrTheVerifiedNumberComesFirst) {
    offline();
    struct Case {
        int type;
        const char* message;
    } cases[] = {{1, "请先登陆账号，再使用同步自选股功能"}, {0, "手机号码未验证，请验证手机号码后，再使用同步自选股功能。"}};
    for (const auto& c : cases) {
        brokerConfig(c.type);
        auto l = openList(3, 107);
        frame->calls.clear();
        l->RunTopCommand("同 步");
        EXPECT_EQ(c.message, alertMessage()) << c.type;
        EXPECT_EQ(std::vector<std::string>{"CreateEntrustTraderView TraderCreate 委托交易"}, frame->calls);
        EXPECT_FALSE(dialog(*l));
        pressAlert("确定");
    }
}
