#pragma once
// The trade login's test bed: a window on the manual clock, a scratch bundle (the test Config.xml, the bundle
// images, a trade configuration) and Documents, a data pool in the registry connected to the quote test
// server, the trade test server that the quote server's broker directory points at, the process-wide
// trade engine, and a stand-in main frame that opens popup 108 as the real one does and records the trade
// entry. Network waits are bounded by real time; the manual clock drives animations and time-outs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "trade/WTTradeStore.h"
#include "../quote/quote_test_support.h"
#include "../ui/main_frame_stub.h"
#include "common/cut_writes.h"
#include "common/scratch_app.h"
#include "common/screen_bed.h"
#include "common/trade_engine.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/user_defaults.h"
#include "net/proxy.h"
#include "quote/DataPool.h"
#include "quote/WTTrader.h"
#include "sim/quote/quote_sim.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "toolkit/global.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/session.h"
#include "trade/socket_thread.h"
#include "trade_login/RegisterTradeLoginScreens.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTraderDirectory.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenRegistry.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

namespace logintest {

namespace fs = std::filesystem;
namespace st = sim::trade;

// Opens popup 108 over the page area as the main frame does; records the trade entry and closes.
class FakeFrame : public uifwtest::MainFrameStub {
public:
    ns::Weak<ui::View> host;
    ns::Ref<POPCtrlB> popup;
    std::vector<std::string> calls;

    ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string> atitle) override {
        calls.push_back("PopWinCreate:" + std::to_string(id));
        popup = ScreenRegistry::MakePopup(id);
        auto view = host.lock();
        if (!popup || !view) return popup = nullptr;
        popup->setTitle(atitle.value_or("委托交易"));
        view->addSubview(popup->viewRef());
        popup->SetHorOrVer(cg::Rect(0, 50, 768, 854));
        POPCtrlB::SetAppType(id);
        popup->setTheDelegate(weak_from_this());
        popup->ActPlayForOpen();
        return popup;
    }
    void OnCancel(int n) override {
        calls.push_back("OnCancel:" + std::to_string(n));
        if (!popup) return;
        if (n < 1) {
            popup->killObject();
            if (popup->isViewLoaded()) popup->view()->removeFromSuperview();
            popup.reset();
            POPCtrlB::SetAppType(100);
        } else {
            popup->ActPlayForClose();
        }
    }
    void CreateTraderView() override { calls.push_back("CreateTraderView"); }
    void StartCreateView() override { calls.push_back("StartCreateView"); }
    ns::Ref<POPCtrlB> thePopWinCtrl() const override { return popup; }
    bool entered() const { return std::find(calls.begin(), calls.end(), "CreateTraderView") != calls.end(); }
};

using testsupport::hasTag;
using testsupport::tagValue;

class LoginTest : public testsupport::WindowBed {
protected:
    TradeDataEngine& engine = TradeDataEngine::Instance();
    sim::TradeSim trade;
    uint16_t tradePort = 0;
    sim::QuoteSim quote;
    sim::QuoteSimPorts ports;
    std::string root;
    ns::Ref<DataPool> pool;
    ns::Ref<FakeFrame> frame;
    ns::Ref<quotetest::MainFrame> poolFrame;

    // Options for the trade server, set before SetUp runs (in a constructor).
    sim::TradeSimOptions tradeOptions;
    // The quote server's broker list: trade servers ("host:port") of a broker's own in place of the trade server's
    // (none: its record names no trade server), set before connectQuotes.
    std::map<std::string, std::vector<std::string>> brokerServers;
    // The trade configuration written into the bundle ("@TRADEPORT@" becomes the trade server's port); the
    // common version unless a test changes it.
    std::string wtConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>WTCheckCodeType</key><array>
    <dict><key>id</key><integer>0</integer><key>title</key><string>随机校验码</string></dict>
    <dict><key>id</key><integer>1</integer><key>title</key><string>动态口令</string></dict>
  </array>
</dict></plist>)";

    void SetUp() override {
        WindowBed::SetUp();
        snapshots = LOGIN_SNAPSHOTS;
        const testsupport::ScratchApp scratch = testsupport::enterScratchApp("trade_login", {"Config.xml", "WTConfig.plist"});
        root = scratch.root;
        const std::string& res = scratch.resources;
        tradePort = trade.start(tradeOptions);
        std::ofstream(res + "/EntrustTrade/WTConfig.plist")
            << testsupport::replaceAll(wtConfig, "@TRADEPORT@", std::to_string(tradePort));
        ns::UserDefaults::standard().setObject(kWTCommonVersionKey, WTConfigLoaderIsCommon());
        testsupport::prepareTradeEngine(engine);
        waitForTheServerBeforeClockSteps([this] { return testsupport::tradeSimOwes(trade, engine); });
        std::memset(PARAM12057, 0, sizeof PARAM12057);
        // The quote test server starts only for the tests that connect (connectQuotes gives the pool its port).
        std::ofstream(res + "/Config.xml")
            << testsupport::replaceAll(testsupport::readText(LOGIN_FIXTURES "/Config.xml"), "@NAVPORT@", "1");
        pool = DataPool::create();
        frame = std::make_shared<FakeFrame>();
        frame->host = window;
        auto g = Global::Instance();
        g->IO_AppDPool = pool;
        g->IO_RootCtrl = frame;
        POPCtrlB::SetBackColor(0xAA000000);
        POPCtrlB::SetSizeType(cg::Rect());
        POPCtrlB::SetAppType(100);
        RegisterTradeLoginScreens();
    }
    void TearDown() override {
        stopWaitingForTheServer();
        dismissAlerts();
        if (frame->popup) frame->OnCancel(0);
        pumpAll();
        testsupport::releaseTradeEngine(engine);
        dismissAlerts();  // what the release told of requests left open
        if (pool) pool->EndMainData();
        Global::Instance(true);
        pool.reset();
        quote.stop();
        trade.stop();
        testsupport::leaveScratchApp();
        WindowBed::TearDown();
    }

    bool WTConfigLoaderIsCommon() const { return wtConfig.find("WTTraderCode") == std::string::npos; }

    // Connects the pool to the quote test server (whose brokers trade on the trade test server) and loads
    // every code table.
    void connectQuotes(std::vector<sim::Fault> faults = {}) {
        sim::QuoteSimOptions o;
        o.clock = [] { return int64_t(1767231000); };
        o.tradeServers = {"127.0.0.1:" + std::to_string(tradePort)};
        o.brokerTradeServers = brokerServers;
        o.faults = std::move(faults);
        // As the application's main frame: a reconnection does not load the code tables again.
        ASSERT_TRUE(quotetest::connectPool(quote, o, pool, ports, poolFrame, true));
        pumpAll();
    }

    // Connects as connectQuotes does, the quote server keeping its broker list (1003) until letTheListGo().
    void connectWithTheListHeld() { connectQuotes({{.kind = sim::FaultKind::Hold, .types = {1003}, .times = 1}}); }
    // The list comes late: once the quote server keeps it, it is let go. The server reads the login's request on its
    // own thread, on a busy machine well after the test got here; the list let go is then the one the login asked for
    // and waited for.
    void letTheListGo() {
        ASSERT_TRUE(runUntil([&] { return quote.held() == 1; })) << "the quote server keeps no broker list";
        quote.releaseHeld();
    }

    // Opens the trade login and lets its opening animation end; unless told not to, waits until the quote
    // server's broker list has come (the saved-account login configures its broker then).
    ns::Ref<TradeLoginPOPCtrl> openLogin(bool waitForDirectory = true) {
        auto p = std::dynamic_pointer_cast<TradeLoginPOPCtrl>(frame->PopWinCreate(108, std::nullopt));
        advance(0.5);
        if (waitForDirectory && p) runUntil([&] { return p->brokerDirectorySettled(); });
        return p;
    }
    ns::Ref<TradeLoginPOPCtrl> popup() const { return std::dynamic_pointer_cast<TradeLoginPOPCtrl>(frame->popup); }
    template <class T> ns::Ref<T> shown() const {
        auto p = popup();
        return p ? std::dynamic_pointer_cast<T>(p->_ContentViewCtrl) : nullptr;
    }
    template <class T> ns::Ref<T> waitForScreen(double seconds = 10) {
        ns::Ref<T> s;
        runUntil([&] { return (s = shown<T>()) != nullptr; }, seconds);
        advance(0.35);  // the screen unfolds
        return s;
    }

    // Taps the middle of the view once a tap there reaches it (no veil or alert over it).
    void tapView(const ui::View& v) { tapThroughNotices(v); }
    // Types into a field as the keyboard does.
    void type(ui::TextField& field, const std::string& text) {
        tapView(field);
        if (!field.isEditing()) field.becomeFirstResponder();
        field.insertText(text);
    }
    // The message of the alert that shows within the time, or "".
    std::string waitForAlert(double seconds = 10) {
        alertShows(seconds);
        return alertMessage();
    }
    // The protocol texts of one function the trade server received, in order.
    std::vector<std::string> requestsOf(int function) const { return testsupport::requestsOf(trade, function); }
    size_t handshakes() const {
        size_t n = 0;
        for (auto& p : trade.requests()) n += p.function == st::kHandshakeFunction;
        return n;
    }
    size_t quoteRequestsOf(uint16_t type) const {
        size_t n = 0;
        for (auto& r : quote.requests()) n += r.type == type;
        return n;
    }
    // "mobileaccount.qel" as stored: its entry of a broker (phone number, communication password), if any.
    std::optional<std::pair<std::string, std::string>> storedPhoneOf(const std::string& broker) const {
        auto a = ns::readPropertyList(root + "/Documents/mobileaccount.qel").array();
        for (size_t i = 0; a && i + 2 < a->count(); i += 3)
            if (a->stringAtIndex(i + 2) == broker) return std::make_pair(a->stringAtIndex(i), a->stringAtIndex(i + 1));
        return std::nullopt;
    }
};

}  // namespace logintest

#include "trade_login/WTDepartmentSelecterController.h"
#include "trade_login/WTLoginViewController.h"
#include "trade_login/WTNewAccountLoginController.h"
#include "trade_login/WTTraderSelecterController.h"
#include "trade_login/WTVerifyType1ViewController.h"
#include "trade_login/WTVerifyType2ViewController.h"
#include "trade_login/WTVerifyType3ViewController.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTWaitingView.h"
#include "uikit/segmented_control.h"

namespace logintest {

// While it lives, the disk has no free inode: every write that makes a file is refused, removals go through.
struct NoFreeInode {
    NoFreeInode() { ns::setStoreRefusal([](const std::string& what) { return what.rfind("remove ", 0) != 0; }); }
    ~NoFreeInode() { ns::setStoreRefusal(nullptr); }
};

// The saved account groups and the last used account as the settings file on the disk holds them, each with its
// broker and the phone and code it carries: what the next start reads.
inline std::set<std::string> accountsOnDisk() {
    std::set<std::string> held;
    auto stored = ns::readPropertyList(ns::UserDefaults::standardPath()).dictionary();
    if (!stored) return held;
    auto text = [](const WTAccount& a) { return a.traderName + " " + a.accountID + " " + a.phoneNumber + " " + a.verifyCode; };
    if (auto groups = stored->arrayForKey(kWTAccountGroupsKey))
        for (const ns::Value& item : *groups) {
            auto group = item.data() ? WTAccountGroup::initWithCoder(ns::unarchiveDictionary(*item.data(), "WTAccountGroup"))
                                     : nullptr;
            if (!group) continue;
            held.insert("group " + group->traderName + " " + group->phoneNumber + " " + group->verifyCode);
            for (const auto& a : *group->accounts) held.insert("saved " + text(*a));
        }
    const ns::Value latest = stored->objectForKey(kWTLatestUsedAccountKey);
    if (latest.data())
        if (auto a = WTAccount::initWithCoder(ns::unarchiveDictionary(*latest.data(), "WTAccount")))
            held.insert("last used " + text(*a));
    return held;
}

// A saved account (and its broker group) as an earlier new-account login leaves it, of the type named.
inline void saveAccount(const std::string& broker, const std::string& verifyCode, const std::string& account = st::kDemoAccount,
                        const std::string& phone = st::kDemoCell, const std::string& type = "资金账户",
                        const std::string& typeCode = "0") {
    WTAccount a;
    a.accountID = account;
    a.accountType = type;
    a.accountTypeCode = typeCode;
    a.phoneNumber = phone;
    a.verifyCode = verifyCode;
    a.traderName = broker;
    a.departmentName = "总部营业部";
    a.departmentCode = st::kDemoBranch;
    WTAccountManager().addNewAccount(a);
    WTAccountManager::setLatestUsedAccount(a);
}

// A phone verified as a verification leaves it: the account check and the account types its own chain was
// answered with.
struct VerifiedPhone : WTVerifyViewController {
    VerifiedPhone(WTRecordList<JudgeNewAccountList> check, WTTextList types) {
        accountCheck_ = std::move(check);
        accountTypes_ = std::move(types);
    }
};

// The steps of the road from broker choice to the trade window, as a customer takes them.
class RoadTest : public LoginTest {
protected:
    // The saved-account login's offer when its code no longer opens a session, and when its account has no phone.
    static constexpr const char* kStaleCodeOffer = "  通信密码错误。\n是否重新验证手机号码？";
    static constexpr const char* kNoPhoneOffer = "手机号码未经验证,请先获取短信验证码\n是否重新验证手机号码？";
    // Connects, opens the trade login and waits until the broker directory is stored.
    ns::Ref<TradeLoginPOPCtrl> start() {
        connectQuotes();
        auto p = openLogin();
        EXPECT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; })) << "no broker directory";
        return p;
    }
    // A tap on a segment of the popup's title button.
    void titleSegment(int index) {
        auto& seg = *popup()->_LeftTitleBtn;
        const ui::Rect r = seg.rectForSegmentAtIndex(index);
        tapThroughNotices(seg, {r.midX(), r.midY()});
        advance(0.35);
    }
    // "添加账号", then the broker's row in the broker list.
    void chooseBroker(const std::string& name) {
        titleSegment(0);
        auto list = waitForScreen<WTTraderSelecterController>();
        ASSERT_TRUE(list);
        for (size_t s = 0; s < list->_TraderLists.size(); ++s) {
            const auto& traders = list->_TraderLists[s]->traders;
            for (size_t r = 0; r < traders.size(); ++r)
                if (traders[r]->name == name) {
                    ui::IndexPath path{int(s), int(r)};
                    list->_TraderTable->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
                    window->layoutAndDisplay();
                    auto* cell = list->_TraderTable->cellForRowAtIndexPath(path);
                    ASSERT_TRUE(cell) << name;
                    tapView(*cell);
                    advance(0.35);
                    return;
                }
        }
        FAIL() << "no broker " << name;
    }
    bool waiting() const { return popup() && popup()->isWaitingViewShown(); }
    // The screen a verification leads to, settled: the new-account login, or the branch screen once the areas it
    // asks for on its way in have come (its loading notice is no message to him).
    bool settledAfterTheVerification() {
        return runUntil([&] {
            if (shown<WTNewAccountLoginController>()) return true;
            auto branches = shown<WTDepartmentSelecterController>();
            return branches && !branches->message && !branches->_Areas.empty();
        });
    }
    // The messages shown from now until none shows for half a second, each closed with its first button.
    std::vector<std::string> toldUntilQuiet() {
        std::vector<std::string> told;
        for (int i = 0; i < 8 && alertShows(0.5); ++i) {
            told.push_back(alertMessage());
            ui::AlertView::current()->dismissWithClickedButtonIndex(0, false);
        }
        return told;
    }
    // His trade password typed into the saved-account login and 登录 tapped while the disk takes no write: the trade
    // window opens, and what he is told of what was not kept.
    std::vector<std::string> logInOnACutDisk(WTLoginViewController& login) {
        type(*login._PasswordTextField, st::kDemoTradePassword);
        testsupport::CutWrites cut;
        tapView(*login._LoginBtn);
        EXPECT_TRUE(enteredTrade());
        return toldUntilQuiet();
    }
    // A broker's record as a list holds it: its trade server on loopback at `port` (none when 0), and its own quote
    // server (address type 2) at `quotePort` when that is given.
    static ns::Ref<WTTrader> brokerRecord(const std::string& name, uint16_t port, uint16_t quotePort = 0) {
        auto t = WTTrader::initWithName(name);
        for (auto [at, type] : {std::pair{port, 1}, std::pair{quotePort, 2}}) {
            if (at == 0) continue;
            auto a = std::make_shared<WTTraderAddress>();
            a->address = "127.0.0.1";
            a->port = at;
            a->addressType = type;
            t->addressList.push_back(a);
        }
        return t;
    }
    // An earlier run's broker list, stored as a start finds it: the brokers named, in that order, on the trade test
    // server, or on the port `ports` gives a broker.
    void storeBrokerList(const std::vector<std::string>& names, const std::map<std::string, uint16_t>& ports = {}) {
        auto list = ns::Array::create();
        for (const std::string& name : names) {
            const auto own = ports.find(name);
            list->addObject(brokerRecord(name, own == ports.end() ? tradePort : own->second));
        }
        ASSERT_TRUE(wtlogin::StoreDirectory(0x0BAD, list));
    }
    // The SMS-code verification of a phone: the code asked for and typed, then confirmed.
    void smsVerify(const std::string& cell) {
        auto v = smsCodeTyped(cell);
        ASSERT_TRUE(v);
        tapView(*v->_VerifyBtn);
    }
    // The same up to the confirmation: the screen, or null. An empty cell takes the phone the screen offers.
    // `whileAsked` runs once the code is asked for, before its answer is awaited.
    ns::Ref<WTVerifyType1ViewController> smsCodeTyped(const std::string& cell,
                                                      const std::function<void()>& whileAsked = nullptr) {
        auto v = waitForScreen<WTVerifyType1ViewController>();
        if (!v) return nullptr;
        if (!cell.empty()) type(*v->_PhoneNumTextField, cell);
        tapView(*v->_GetCodeBtn);
        if (whileAsked) whileAsked();
        const bool codeSent = runUntil([] {
            return ui::AlertView::current() && alertMessage().find("验证码") != std::string::npos &&
                   alertMessage() != "正在申请手机验证码……";
        });
        EXPECT_TRUE(codeSent) << alertMessage();
        if (!codeSent) return nullptr;
        pressAlert("确定");
        const std::string phone = cell.empty() ? v->_PhoneNumTextField->text() : cell;
        // The code the server sent, else the one the server's book holds for the phone.
        const st::Phone* known = trade.book().phone(phone);
        type(*v->_VerifyDataTextField, trade.verificationCode(phone).value_or(known ? known->password : st::kDemoPhonePassword));
        return v;
    }
    // The new-account login: the account and password typed, "登录" tapped.
    void newAccountLogin(const std::string& account, const std::string& password) {
        auto login = waitForScreen<WTNewAccountLoginController>();
        ASSERT_TRUE(login);
        type(*login->_AccountTextField, account);
        type(*login->_PasswordTextField, password);
        tapView(*login->_LoginBtn);
    }
    bool enteredTrade() { return runUntil([&] { return frame->entered(); }); }
    // The demo customer's new-account login to the trade window, what it told him closed, then back to the login.
    void demoLogsInAndBackToTheLogin() {
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        toldUntilQuiet();
        logOutToTheLogin();
    }
    // He logs out and closes the trade window; the login opens anew, the frame's calls counted afresh.
    ns::Ref<TradeLoginPOPCtrl> logOutToTheLogin() {
        engine.tradeLogout();
        frame->OnCancel(0);
        frame->calls.clear();
        return openLogin();
    }
    // Picks an entry of a drop-down as he does: the field's button, then the entry's row.
    void pick(ui::TextField& field, const wtlogin::StringList& list, const std::string& entry) {
        auto* dropDown = dynamic_cast<WTTextField*>(&field);
        ASSERT_TRUE(dropDown);
        window->layoutAndDisplay();
        tapThroughNotices(*dropDown->rightButton());
        advance(0.5);
        ASSERT_TRUE(list.popover->isPopoverVisible()) << entry;
        const auto& entries = list.list->contentData();
        auto at = std::find(entries.begin(), entries.end(), entry);
        ASSERT_NE(at, entries.end()) << entry;
        ui::TableView* rows = list.list->tableView();
        const cg::Rect row = rows->rectForRowAtIndexPath(ui::IndexPath{0, int(at - entries.begin())});
        tapThroughNotices(*rows, {row.midX(), row.midY()});
        advance(0.5);
        ASSERT_FALSE(list.popover->isPopoverVisible());
    }
    // The saved-account login opened anew on the last used account, whose code no longer opens a session (or which
    // has no phone: `offer` says what the server answered), and its offer to verify taken: the verification screen, or
    // null.
    ns::Ref<WTVerifyType1ViewController> verificationOfAStaleCode(const std::string& offer = kStaleCodeOffer) {
        frame->OnCancel(0);
        openLogin();
        EXPECT_TRUE(shown<WTLoginViewController>());
        EXPECT_EQ(waitForAlert(), offer);
        pressAlert("验证");
        return waitForScreen<WTVerifyType1ViewController>();
    }
    // The same, and the phone verified by SMS; returns once the screen after the verification shows.
    void verifyAfterAStaleCode(const std::string& cell, const std::string& offer = kStaleCodeOffer) {
        auto v = verificationOfAStaleCode(offer);
        ASSERT_TRUE(v);
        v->_PhoneNumTextField->setText("");
        smsVerify(cell);
        ASSERT_TRUE(settledAfterTheVerification());
    }
};

}  // namespace logintest
