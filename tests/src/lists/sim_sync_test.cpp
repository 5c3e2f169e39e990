// The favourites' synchronisation: with the quote service under the service login (against the quote test
// server: upload, download, merge, a refusal), and with the broker's trade server (the list it sends back
// merged into the favourites, refusals, and what "同 步" asks for first).
#include <gmock/gmock.h>

#include <tuple>

#include "common/cut_writes.h"
#include "common/scratch.h"
#include "common/trade_engine.h"
#include "foundation/plist.h"
#include "foundation/string_table.h"
#include "lists_fixture.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTStockOrder.h"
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

// A download or a merge the settings file did not take (a full disk) is in the list only until the program ends:
// the result says so, and the file keeps the list it had.
TEST_F(Sync, ADownloadTheSettingsFileDidNotTakeIsToldAsNotKept) {
    connect();
    pool->IO_UserConfig->setObject("StockListRefurbishTime", "600");
    ns::UserDefaults::standard().setObject("QelIsCommonVersion", true);
    setLocal("SelfSelectStock", {"SH000001", "SZ399001"});
    auto l = openList(3, 107);
    ASSERT_TRUE(settle());
    login();
    l->RunTopCommand("同 步");
    sync(*l, "上传");  // the server keeps these two
    ASSERT_TRUE(settle());
    pressAlert("确定");
    const std::string notKept = DataPool::UnsavedListMessage(ns::localizedString(DataPool::kFavouritesName));
    EXPECT_EQ("\n我的自选的修改未能保存，程序重新启动后将不再保留！", notKept);
    struct Case {
        const char* how;
        std::vector<std::string> before;
        const char* told;
    } cases[] = {{"下载", {"SH000004"}, "\n下载自选股成功，操作数2条！"},
                 {"合并", {"SH000009"}, "\n合并自选股成功，操作数3条！"}};
    for (const auto& c : cases) {
        setLocal("SelfSelectStock", c.before);
        ASSERT_TRUE(pool->saveUserList("SelfSelectStock"));
        const std::string file = testsupport::readText(DataPool::userConfigPath());
        {
            testsupport::CutWrites cut;
            sync(*l, c.how);
            ASSERT_TRUE(settle());
        }
        EXPECT_EQ(c.told + notKept, alertMessage()) << c.how;
        pressAlert("确定");
        EXPECT_EQ(file, testsupport::readText(DataPool::userConfigPath())) << c.how;
    }
    // A setting saved since writes the favourites the file holds, not the merge he was told is not kept.
    pool->IO_UserConfig->setObject("RealNewOpenWay", "弹出显示");
    ASSERT_TRUE(pool->saveUserConfig());
    auto stored = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    EXPECT_EQ("弹出显示", stored->stringForKey("RealNewOpenWay"));
    EXPECT_EQ(*ns::Array::create({"SH000009"}), *stored->arrayForKey("SelfSelectStock"));
    // Stored again, a download says only its result (the merge's upload left three on the server).
    sync(*l, "下载");
    ASSERT_TRUE(settle());
    EXPECT_EQ("\n下载自选股成功，操作数3条！", alertMessage());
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

namespace {

// The favourites kept on the broker's trade server (functions 13074 and 13080) against the trade test server,
// the demo customer logged in through the engine, and the list driven through its own dialog and alerts.
class BrokerSync : public Sync {
protected:
    void SetUp() override {
        Sync::SetUp();
        offline();  // the list's quote requests land in `sent`
        testsupport::prepareTradeEngine(engine);
        const uint16_t port = server.start({});
        const std::string address = "127.0.0.1:" + std::to_string(port);
        engine.serverAddressSource = [address] { return std::vector<std::string>{address}; };
        engine.InitSockServerList();
        waitForTheServerBeforeClockSteps([this] { return testsupport::tradeSimOwes(server, engine); });
        ASSERT_EQ("", testsupport::loginDemoCustomer(engine));
        WTAccount last;
        last.phoneNumber = sim::trade::kDemoCell;
        last.accountID = sim::trade::kDemoAccount;
        WTAccountManager::setLatestUsedAccount(last);
        brokerConfig(1);
    }
    void TearDown() override {
        stopWaitingForTheServer();
        testsupport::releaseTradeEngine(engine);
        server.stop();
        Sync::TearDown();
    }
    // The favourites list, its first cycle answered.
    ns::Ref<HQListCtrl> openFavourites() {
        auto l = openList(3, 107);
        reply(sent.back(), stockListBody(107, 0, {}));
        return l;
    }
    // "同 步", the dialog's button and "确 定"; then waits until the exchange with the trade server is over
    // (the busy indicator gone).
    void syncWithBroker(HQListCtrl& l, const std::string& how) {
        l.RunTopCommand("同 步");
        ASSERT_TRUE(dialog(l));
        sync(l, how);
        ASSERT_TRUE(runUntil([&] { return frame->busy->m_waitCount == 0; }));
        pumpAll();
        l.OnGroBtnDialogCancel(*dialog(l));
    }
    // The (market type, code) records of an upload text, in order.
    static std::vector<std::pair<std::string, std::string>> uploaded(const std::string& text) {
        std::vector<std::pair<std::string, std::string>> out;
        for (size_t p = 0; (p = text.find("\x01" "1003=", p)) != std::string::npos; ++p) {
            const size_t t = p + 6, c = text.find("\x01" "1036=", t);
            out.emplace_back(text.substr(t, text.find('\x01', t) - t), text.substr(c + 6, text.find('\x01', c + 6) - c - 6));
        }
        return out;
    }

    TradeDataEngine& engine = TradeDataEngine::Instance();
    sim::TradeSim server;
};

}  // namespace

// 42 favourites: 40 of Shanghai and Shenzhen (some with small-letter prefixes) and two of other markets. One
// upload replaces the server's list, so one request goes with the newest codes its 1,023 bytes hold; the user
// is told exactly which codes did not go, and the busy indicator ends.
TEST_F(BrokerSync, ALongListGoesUpNewestFirstAndWhatIsLeftOutIsTold) {
    std::vector<std::string> favourites;
    for (int i = 0; i < 40; ++i) {
        const char* prefix = i % 10 == 3 ? "sh" : i % 10 == 7 ? "sz" : i % 2 ? "SZ" : "SH";
        favourites.push_back(prefix + std::to_string(i % 2 ? 1000 + i : 600000 + i));
        if (favourites.back().size() < 8) favourites.back().insert(2, 8 - favourites.back().size(), '0');
        if (i == 5) favourites.push_back("ZJIF2601");
    }
    favourites.push_back("HK00700");
    setLocal("SelfSelectStock", favourites);
    auto l = openFavourites();
    syncWithBroker(*l, "上传");

    const auto texts = testsupport::requestsOf(server, 13080);
    ASSERT_EQ(1u, texts.size());
    const std::string& text = texts[0];
    EXPECT_LE(text.size(), 1023u);
    const auto sentRecords = uploaded(text);
    // What fits: the newest Shanghai and Shenzhen codes, in stored order, with their market types.
    std::vector<std::pair<std::string, std::string>> all;
    std::vector<std::string> allCodes;
    for (const auto& code : favourites) {
        const std::string m = code.substr(0, 2);
        if (m != "SH" && m != "sh" && m != "SZ" && m != "sz") continue;
        all.emplace_back(m == "SZ" || m == "sz" ? "0" : "1", code.substr(2));
        allCodes.push_back(code);
    }
    ASSERT_LT(sentRecords.size(), all.size());
    const size_t left = all.size() - sentRecords.size();
    EXPECT_EQ(std::vector(all.begin() + long(left), all.end()), sentRecords);
    EXPECT_EQ(std::to_string(sentRecords.size()), testsupport::tagValue(text, "1289"));
    // One more record would not have fitted: its four fields, and the counts one digit longer at most.
    const std::string n = std::to_string(sentRecords.size());
    const size_t more = ("21002=" + n + "\x01" "1003=" + all[left - 1].first + "\x01" "1036=" +
                         all[left - 1].second + "\x01" "21003=" + n + "\x01").size();
    EXPECT_GT(text.size() + more, 1023u);
    // The message names every code that did not go.
    std::string expected = "\n已上传" + n + "只自选股，以下" + std::to_string(left + 2) + "只未上传：\n服务端一次最多保存" + n +
                           "只，较早加入的" + std::to_string(left) + "只：";
    for (size_t i = 0; i < left; ++i) expected += (i ? "、" : "") + allCodes[i];
    expected += "\n服务端只保存沪深股票，其他市场的2只：ZJIF2601、HK00700";
    EXPECT_EQ(expected, alertMessage());
    EXPECT_EQ("提示信息", ui::AlertView::current()->title());
    advance(0.5);
    snapshot("upload_left_out");
    pressAlert("确定");
    EXPECT_EQ(0, frame->busy->m_waitCount);
    EXPECT_EQ(favourites, local("SelfSelectStock"));  // the device's list is not touched

    // What the server keeps comes back on a download: the codes that went, with their markets' prefixes.
    syncWithBroker(*l, "下载");
    std::vector<std::string> back;
    for (const auto& [type, code] : sentRecords) back.push_back((type == "0" ? "SZ" : "SH") + code);
    EXPECT_EQ(back, local("SelfSelectStock"));
    EXPECT_FALSE(ui::AlertView::current());
}

// A merge downloads the server's list (13075 with command 3) and, when the favourites changed, uploads the
// merged list whole; a short list goes without a message. A merge that changes nothing uploads nothing.
TEST_F(BrokerSync, AMergeThatChangesTheFavouritesUploadsThem) {
    setLocal("SelfSelectStock", {"SH600001", "sz000001"});
    auto l = openFavourites();
    syncWithBroker(*l, "上传");
    EXPECT_FALSE(ui::AlertView::current());
    ASSERT_EQ(1u, testsupport::requestsOf(server, 13080).size());
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"1", "600001"}, {"0", "000001"}}),
              uploaded(testsupport::requestsOf(server, 13080)[0]));

    // Same length, one code missing: the merged list goes up whole.
    setLocal("SelfSelectStock", {"SH600002", "SZ000001"});
    syncWithBroker(*l, "合并");
    EXPECT_EQ(1u, testsupport::requestsOf(server, 13074).size());
    const auto ups = testsupport::requestsOf(server, 13080);
    ASSERT_EQ(2u, ups.size());
    const std::vector<std::string> merged{"SH600002", "SZ000001", "SH600001"};
    EXPECT_EQ(merged, local("SelfSelectStock"));
    std::vector<std::string> file;
    const auto stored = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    for (const auto& v : *stored->arrayForKey("SelfSelectStock")) file.push_back(v.stringValue());
    EXPECT_EQ(merged, file);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"1", "600002"}, {"0", "000001"}, {"1", "600001"}}),
              uploaded(ups[1]));
    EXPECT_FALSE(ui::AlertView::current());

    // Again: nothing new and the same length, so nothing goes up.
    syncWithBroker(*l, "合并");
    EXPECT_EQ(2u, testsupport::requestsOf(server, 13074).size());
    EXPECT_EQ(2u, testsupport::requestsOf(server, 13080).size());
    EXPECT_EQ(0, frame->busy->m_waitCount);
}

// A download replaces the favourites with the list the server keeps, and the list asks for its rows again; a
// refusal is shown in the server's own words and changes nothing on the device.
TEST_F(BrokerSync, ADownloadReplacesTheFavouritesAndARefusalShowsTheServersWords) {
    setLocal("SelfSelectStock", {"SH600001", "SZ000001"});
    auto l = openFavourites();
    syncWithBroker(*l, "上传");
    EXPECT_FALSE(ui::AlertView::current());  // all went up: nothing to tell
    setLocal("SelfSelectStock", {"SZ000005"});
    sent.clear();
    syncWithBroker(*l, "下载");
    EXPECT_EQ((std::vector<std::string>{"SH600001", "SZ000001"}), local("SelfSelectStock"));
    ASSERT_EQ(1u, sentOfType(2955).size());  // its rows asked for
    EXPECT_THAT(sentOfType(2955)[0].codes(), testing::UnorderedElementsAre("SH600001", "SZ000001"));

    server.setFaults({{.kind = sim::TradeFaultKind::Refuse, .functions = {13080}, .message = "手机号码与账号不符"}});
    setLocal("SelfSelectStock", {"SH600002"});
    syncWithBroker(*l, "上传");
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ("提示信息", ui::AlertView::current()->title());
    EXPECT_EQ("手机号码与账号不符", alertMessage());
    EXPECT_EQ("返回", ui::AlertView::current()->buttonTitleAtIndex(0));
    EXPECT_EQ(std::vector<std::string>{"SH600002"}, local("SelfSelectStock"));
}

// The account last used on this device is another customer's (his own login today did not remember his account):
// the favourites go up and come down under the phone his session was verified with and his own account, never under
// the other customer's phone.
TEST_F(BrokerSync, TheListGoesUnderThePhoneOfHisSessionNotTheLastUsedAccounts) {
    const sim::trade::AccountBook& accounts = server.book();
    WTAccount other;
    other.phoneNumber = accounts.phones[2].cell;
    other.accountID = accounts.customers[2].capitalAccount;
    ASSERT_NE(other.phoneNumber, sim::trade::kDemoCell);
    ASSERT_TRUE(WTAccountManager::setLatestUsedAccount(other));
    setLocal("SelfSelectStock", {"SH600001", "SZ000001"});
    auto l = openFavourites();
    syncWithBroker(*l, "上传");
    EXPECT_FALSE(ui::AlertView::current()) << alertMessage();
    syncWithBroker(*l, "下载");
    for (int function : {13080, 13074}) {
        const auto texts = testsupport::requestsOf(server, function);
        ASSERT_EQ(1u, texts.size()) << function;
        EXPECT_EQ(sim::trade::kDemoCell, testsupport::tagValue(texts[0], "2002")) << function;
        EXPECT_EQ(engine.STR1017, testsupport::tagValue(texts[0], "1016")) << function;
    }
    EXPECT_EQ((std::vector<std::string>{"SH600001", "SZ000001"}), local("SelfSelectStock"));
}

// The phone of his session holds the field separator, followed by another customer's account: the upload and the
// download make no request text. Nothing of either reaches the server (which would have replaced or sent the other
// customer's list), he reads that the request could not be sent, the busy indicator ends, and the device's
// favourites stay as they were.
TEST_F(BrokerSync, APhoneWithTheSeparatorSendsNothingAndSaysSo) {
    const sim::trade::AccountBook& accounts = server.book();
    const std::string phone = std::string(sim::trade::kDemoCell) + "\x01" "1016=" + accounts.customers[2].capitalAccount;
    wtCopyField(g_head.f1203, sizeof g_head.f1203, phone);
    ASSERT_EQ(phone, WTFieldText(g_head.f1203, sizeof g_head.f1203));
    setLocal("SelfSelectStock", {"SH600001", "SZ000001"});
    auto l = openFavourites();
    for (const auto& [how, function, words] : {std::tuple{"上传", 13080, std::string(HQListCtrl::kUploadNotSent)},
                                               std::tuple{"下载", 13074, std::string("\n自选股下载请求无法发送。")},
                                               std::tuple{"合并", 13074, std::string("\n自选股下载请求无法发送。")}}) {
        SCOPED_TRACE(how);
        syncWithBroker(*l, how);
        EXPECT_EQ(testsupport::requestsOf(server, function).size(), 0u);
        EXPECT_EQ(alertText(), "提示信息|" + words + "|返回");
        pressAlert("返回");
        EXPECT_FALSE(ui::AlertView::current()) << alertMessage();
        EXPECT_EQ(0, frame->busy->m_waitCount);
        EXPECT_EQ((std::vector<std::string>{"SH600001", "SZ000001"}), local("SelfSelectStock"));
    }
    EXPECT_TRUE(testsupport::requestsOf(server, 13080).empty());
    wtCopyField(g_head.f1203, sizeof g_head.f1203, sim::trade::kDemoCell);
}

// No answer from the trade server (it has gone): the busy indicator ends with a message after a while. An upload
// went out and may have been kept by the server: its result is unknown, and the user learns where to look. A
// download left the device's list as it was.
TEST_F(BrokerSync, NoAnswerEndsTheBusyIndicatorWithAMessage) {
    setLocal("SelfSelectStock", {"SH600001"});
    auto l = openFavourites();
    // The messages shown, each dismissed.
    const auto told = [&] {
        std::vector<std::string> messages;
        for (int i = 0; i < 5 && ui::AlertView::current(); ++i) {
            messages.push_back(alertMessage());
            ui::AlertView::current()->dismissWithClickedButtonIndex(0, false);
            advance(0.5);
        }
        return messages;
    };
    using testing::Contains;
    using testing::AnyOf;
    // The server takes the upload and never answers: the list waits 20 seconds for it.
    server.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {13080}}});
    l->RunTopCommand("同 步");
    sync(*l, "上传");
    EXPECT_EQ(1, frame->busy->m_waitCount);
    // Written first, whatever the machine's load: a request its time-out finds unwritten is withdrawn, not unknown.
    ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(server, 13080).size() == 1; }));
    advance(21);
    EXPECT_EQ(0, frame->busy->m_waitCount);
    EXPECT_THAT(told(), Contains("\n自选股上传结果未知：服务器没有及时应答，服务端可能已经保存了这次上传，也可能没有。"
                                 "请稍后点“同 步”选“下载”，查看服务端保存的自选股。"));
    ASSERT_EQ(1u, testsupport::requestsOf(server, 13080).size());  // it did go out

    // The download goes unanswered: nothing changed on the device, and a late answer changes nothing either.
    setLocal("SelfSelectStock", {"SZ000002"});  // not what the server holds
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {13074}}});
    l->RunTopCommand("同 步");
    sync(*l, "下载");
    ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(server, 13074).size() == 1; }));  // written first
    advance(21);
    EXPECT_EQ(0, frame->busy->m_waitCount);
    EXPECT_THAT(told(), Contains("\n自选股下载没有完成：服务器没有及时应答，本机的自选股没有改变，请稍后重试。"));
    const uint64_t heard = TradeDataEngine::Instance().packetsHeard();
    server.releaseHeld();  // the late answer comes
    ASSERT_TRUE(runUntil([&] { return TradeDataEngine::Instance().packetsHeard() > heard; }));
    pumpAll();
    EXPECT_EQ(std::vector<std::string>{"SZ000002"}, local("SelfSelectStock"));
    server.setFaults({});

    // The server is gone: the upload cannot be written, and the user is told so as soon as the engine knows.
    server.stop();
    l->RunTopCommand("同 步");
    sync(*l, "上传");
    ASSERT_TRUE(runUntil([&] { return frame->busy->m_waitCount == 0; }));
    EXPECT_THAT(told(), Contains(AnyOf(std::string(kWTNotSentNoServer), std::string(kWTNotSentLinkLost))));
}

// The synchronisation speaks as a quote list does, not as a trade page: two uploads unanswered in a row are each
// told, and offer no trade login; a refusal of a session the server no longer knows shows the server's own words
// with "返回", as any refusal does.
TEST_F(BrokerSync, ARefusalIsTheServersOwnWordsAndTimeOutsOfferNoLogin) {
    setLocal("SelfSelectStock", {"SH600001"});
    auto l = openFavourites();
    for (int i = 0; i < 2; ++i) {
        server.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {13080}, .times = 1}});
        l->RunTopCommand("同 步");
        sync(*l, "上传");
        if (i > 0) advance(TradeEngineTiming{}.givenUpGraceSeconds + 1);  // the first's late answer could still come
        ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(server, 13080).size() == size_t(i + 1); }));
        advance(HQListCtrl::kTradeSyncTimeout + 1);
        EXPECT_EQ(std::string(HQListCtrl::kUploadUnanswered), alertMessage());
        EXPECT_EQ(1, ui::AlertView::current()->numberOfButtons());
        pressAlert("返回");
        EXPECT_FALSE(ui::AlertView::current()) << alertMessage();
        l->OnGroBtnDialogCancel(*dialog(*l));
    }
    server.restart();  // it forgets the session
    l->RunTopCommand("同 步");
    sync(*l, "上传");
    ASSERT_TRUE(runUntil([&] { return frame->busy->m_waitCount == 0; }));
    pumpAll();
    EXPECT_EQ("提示信息|交易会话已失效,请重新登录|返回", alertText());
}

// The customer's trade session ends while a synchronisation awaits its answer (he logs out, the application leaves
// the front, the idle count runs out: each ends in the engine's logout): the busy indicator ends at once, and he
// is told once what is left: an upload that went out may have been kept, a download changed nothing. The next
// customer's synchronisation goes in his own session.
TEST_F(BrokerSync, ALogoutWhileASynchronisationAwaitsEndsItInWords) {
    setLocal("SelfSelectStock", {"SH600001"});
    auto l = openFavourites();
    for (const auto& [how, function, words] :
         {std::tuple{"上传", 13080, HQListCtrl::kUploadLoggedOut}, std::tuple{"下载", 13074, HQListCtrl::kDownloadLoggedOut}}) {
        SCOPED_TRACE(how);
        if (!engine.isTradeLogin()) {
            ASSERT_EQ("", testsupport::loginDemoCustomer(engine));
        }
        server.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {function}, .times = 1}});
        const size_t asked = testsupport::requestsOf(server, function).size();
        l->RunTopCommand("同 步");
        sync(*l, how);
        ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(server, function).size() == asked + 1; }));
        EXPECT_EQ(1, frame->busy->m_waitCount);
        engine.tradeLogout();
        pumpAll();
        EXPECT_EQ(0, frame->busy->m_waitCount);
        EXPECT_EQ(std::string(words), alertMessage());
        pressAlert("确定");
        advance(HQListCtrl::kTradeSyncTimeout + 1);
        EXPECT_FALSE(ui::AlertView::current()) << alertMessage();  // told once
        l->OnGroBtnDialogCancel(*dialog(*l));
    }
    // The next customer: his own synchronisation goes, with his own login account.
    const sim::trade::AccountBook& accounts = server.book();
    ASSERT_EQ("", testsupport::loginCustomer(engine, accounts.phones[2], accounts.customers[2]));
    syncWithBroker(*l, "上传");
    EXPECT_EQ(testsupport::tagValue(testsupport::requestsOf(server, 13080).back(), "1016"), accounts.customers[2].capitalAccount);
    EXPECT_EQ(testsupport::tagValue(testsupport::requestsOf(server, 13080).back(), "2002"), accounts.phones[2].cell);
}

// The favourites' upload goes unanswered, then an order of the customer's does too: neither holds his next order
// back for good. The upload is given up at its time-out like every trade request; the order given up holds the
// next one of its function back only for the grace (its late answer could still come), then the link is
// renewed and the next order goes, and its outcome is told.
TEST_F(BrokerSync, AnUnansweredSyncAndAnUnansweredOrderHoldNoLaterOrderBackForGood) {
    using testing::Contains;
    setLocal("SelfSelectStock", {"SH600001"});
    auto l = openFavourites();
    server.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {13080}, .times = 1},
                      {.kind = sim::TradeFaultKind::Silence, .functions = {11116}, .times = 1}});
    l->RunTopCommand("同 步");
    sync(*l, "上传");
    ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(server, 13080).size() == 1; }));

    // Orders as the order pages send them, through the page kit's confirmed step.
    WTPageRequester trade;
    trade.appear();
    WTConfirmedStep<WTStockOrder> order(trade, WTStockOrder::kind(), [](const WTStockOrder& o) { return o.request(0); });
    auto buy = [](const char* quantity) {
        return WTStockOrder{.side = 0, .account = "A100000001", .name = "", .code = "600000", .price = "9.00",
                            .quantity = quantity, .market = "3", .exchange = "1"};
    };
    ASSERT_TRUE(order.sendAsConfirmed("委托", buy("100")));
    ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(server, 11116).size() == 1; }));
    advance(WTPageRequester::replyTimeout + 0.5);  // both time-outs pass
    std::vector<std::string> told;
    for (int i = 0; i < 5 && ui::AlertView::current(); ++i) {
        told.push_back(alertMessage());
        ui::AlertView::current()->dismissWithClickedButtonIndex(0, false);
        advance(0.1);
    }
    EXPECT_THAT(told, Contains(std::string(HQListCtrl::kUploadUnanswered)));
    EXPECT_THAT(told, Contains("服务器没有应答，委托结果未知，请到“当日委托”查看。"));
    EXPECT_EQ(0, frame->busy->m_waitCount);

    // The next order: the customer goes ahead knowing of the unknown one.
    ASSERT_TRUE(order.sendAsConfirmed("委托", buy("200")));
    ASSERT_NE(alertMessage().find("注意：上一笔委托结果未知"), std::string::npos) << alertMessage();
    pressAlert("确定");
    advance(TradeEngineTiming{}.givenUpGraceSeconds + 1);
    ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(server, 11116).size() == 2; }));
    EXPECT_EQ(testsupport::tagValue(testsupport::requestsOf(server, 11116)[1], "1040"), "200");
    ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }));
    const auto& orders = server.ledger(0).orders;
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(alertMessage(), "  委托请求提交成功。合同号为：" + orders.back().contract);
    EXPECT_EQ(orders.back().quantity, 200);
}

// Under the verified mobile number (message 1902 to the quote service): upload, download and merge go with
// modes 1, 2 and 3 (2 on the wire), the upload with the favourites; the next list reply ends the busy indicator.
TEST_F(Sync, TheQuoteServiceKeepsTheFavouritesUnderTheVerifiedNumber) {
    offline();
    brokerConfig(0);
    auto& engine = TradeDataEngine::Instance();
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>("13800000000", "654321", "示范证券")};
    engine.selectVerifiedPhone(engine.MobileAccountArray.front());
    setLocal("SelfSelectStock", {"SH600001", "SZ000001"});
    auto l = openList(3, 107);
    reply(sent.back(), stockListBody(107, 0, {}));
    struct Case {
        const char* how;
        int mode;
        ns::Data body;
    } cases[] = {
        {"上传", 1, sim::BodyWriter().str("13800000000").str("654321").u8(1).u16(2).str("SH600001").str("SZ000001").take()},
        {"下载", 2, sim::BodyWriter().str("13800000000").str("654321").u8(2).take()},
        {"合并", 3, sim::BodyWriter().str("13800000000").str("654321").u8(2).take()},
    };
    for (const auto& c : cases) {
        l->RunTopCommand("同 步");
        ASSERT_TRUE(dialog(*l)) << c.how;
        sent.clear();
        sync(*l, c.how);
        ASSERT_EQ(1u, sentOfType(1902).size()) << c.how;
        const Sent s = sentOfType(1902)[0];
        EXPECT_EQ(c.body, s.body) << c.how;
        EXPECT_EQ(c.mode, s.desc->reqParams->intForKey("mode"));
        EXPECT_EQ(1, frame->busy->m_waitCount) << c.how;
        reply(s, sim::BodyWriter().u8(0).u16(1).str("SH600009").take());
        l->UpdateNet();
        reply(sentOfType(2955).back(), stockListBody(107, 0, {}));
        EXPECT_EQ(0, frame->busy->m_waitCount) << c.how;
        l->OnGroBtnDialogCancel(*dialog(*l));
    }
    EXPECT_EQ((std::vector<std::string>{"SH600009"}), local("SelfSelectStock"));
    EXPECT_FALSE(ui::AlertView::current());

    // A download the settings file did not take is told as not kept.
    l->RunTopCommand("同 步");
    sent.clear();
    sync(*l, "下载");
    {
        testsupport::CutWrites cut;
        reply(sentOfType(1902).at(0), sim::BodyWriter().u8(0).u16(1).str("SH600008").take());
    }
    EXPECT_EQ(DataPool::UnsavedListMessage(ns::localizedString(DataPool::kFavouritesName)), alertMessage());
    engine.MobileAccountArray.clear();
}
