// The system settings popup and its pages: the menu and its actions (upgrade check, restart, about text),
// the basic settings rows and what they store, the trade settings (account change, data wipe ending the
// process) and the quote-service account page.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "trade/WTTradeStore.h"
#include "common/cut_writes.h"
#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "ui/AidTxtBtn01.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "popups/AccountSettingView.h"
#include "popups/BasicSettingCtrl.h"
#include "popups/DelegateTradeSetting.h"
#include "popups/SysConfigPOPCtrl.h"
#include "popups_fixture.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "ui/AidTable.h"
#include "ui/AidTxtBtn.h"
#include "ui/HGroupTxtBtn.h"
#include "uikit/application.h"

namespace {

using popupstest::PopupsTest;

// Ends the child with status 5 when the application is told it terminates before `all` store operations were done.
struct EndingAfter : ui::ApplicationDelegate {
    const size_t* done = nullptr;
    size_t all = 0;
    void willTerminate(ui::Application&) override {
        if (*done != all) std::_Exit(5);
    }
};

class Settings : public PopupsTest {
protected:
    ns::Ref<SysConfigPOPCtrl> open103() { return open<SysConfigPOPCtrl>(103); }
    template <class T> T* page(SysConfigPOPCtrl& s) {
        return s.RightView->subviews().empty() ? nullptr : dynamic_cast<T*>(s.RightView->subviews().back().get());
    }
    std::vector<std::string> selectedMenu(SysConfigPOPCtrl& s) {
        std::vector<std::string> out;
        for (auto& v : s.LeftView->subviews())
            if (auto* b = dynamic_cast<AidTxtBtn*>(v.get()); b && b->IsSelected) out.push_back(*b->ShowTitle);
        return out;
    }
    template <class T> T* widget(ui::View& parent, int tag) { return dynamic_cast<T*>(parent.viewWithTag(tag)); }

    // The customer a wipe takes.
    const std::string phone = "13912345678", password = "pw775511", account = "880012345";
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // His data folder as he leaves it, with every copy the stores ever set aside of what a wipe takes: the phone
    // file, kept whole when it could not be read and again when it was read only in part, and a write of it cut
    // short; the settings file with his saved account (its broker's group holding his verified phone and code),
    // the last used account, saved accounts kept under a key of their own and the other trade keys, the settings
    // file kept whole when it could not be read, and a write of it cut short; and the pictures a host without a
    // display keeps of the screen.
    void layCustomerFolder() {
        const std::string phones = ns::documentPath("mobileaccount.qel");
        const std::string settings = ns::UserDefaults::standardPath();
        // What an earlier wipe left goes; the quote side's settings stay.
        const std::string quoteSettings = testsupport::readText(DataPool::userConfigPath());
        ASSERT_FALSE(quoteSettings.empty());
        std::filesystem::remove_all(root + "/Documents");
        std::filesystem::remove_all(root + "/Library");
        writeFile(DataPool::userConfigPath(), quoteSettings);
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
        const std::string phoneList = "<array><string>" + phone + "</string><string>" + password +
                                      "</string><string>演示证券</string></array>";
        writeFile(phones, head + phoneList + "</plist>\n");
        writeFile(phones + ".unreadable", head + "<array><string>" + phone + "</string><string>" + password);  // cut
        writeFile(phones + ".unreadable-2", head + "<array><string>" + phone + "</string><string>" + password +
                                                "</string><integer>7</integer></array></plist>\n");  // read in part
        writeFile(phones + ".tmp-a1B2c3", head + phoneList);

        ns::UserDefaults::resetStandard();
        auto& defaults = ns::UserDefaults::standard();
        WTAccountManager saved;
        auto group = std::make_shared<WTAccountGroup>("演示证券");
        group->phoneNumber = phone;
        group->verifyCode = password;
        saved.setCurrentGroup(group);
        WTAccount a;
        a.accountID = account;
        a.accountType = "上海A股";
        a.phoneNumber = phone;
        a.verifyCode = password;
        a.traderName = "演示证券";
        ASSERT_TRUE(saved.addNewAccount(a));
        ASSERT_TRUE(WTAccountManager::setLatestUsedAccount(a));
        auto aside = ns::Dictionary::create();
        aside->setObject("accountID", account);
        aside->setObject("phoneNumber", phone);
        aside->setObject("verifyCode", password);
        defaults.setObject(kWTAccountGroupsAsideKey, aside);
        defaults.setObject(kWTDepartmentCodeKey, "0101");
        defaults.setObject(kWTTraderCRCKey, 12345);
        defaults.setObject(kWTTraderListKey, ns::Array::create({"演示证券"}));
        defaults.setObject(kWTCurrentTraderKey, "演示证券");
        defaults.setObject(kWTTimeoutValueKey, 5);
        defaults.setObject(kWTCommonVersionKey, true);
        defaults.setObject(kWTEntrustTypeKey, 1);
        defaults.setObject("keptKey", "kept");
        ASSERT_TRUE(defaults.synchronize());
        ns::UserDefaults::resetStandard();
        const std::string accountText = "<dict><key>accountID</key><string>" + account +
                                        "</string><key>phoneNumber</key><string>" + phone +
                                        "</string><key>verifyCode</key><string>" + password + "</string></dict>";
        writeFile(settings + ".unreadable", "bplist00\x01" + accountText);
        writeFile(settings + ".tmp-Q9w8E7", head + "<dict><key>qelLatestUsedAccount</key>" + accountText);
        writeFile(ns::snapshotsFolder() + "/screen.png", "\x89PNG 资金 " + account);
        writeFile(ns::snapshotsFolder() + "/screen.png.tmp", "\x89PNG 持仓 " + account);
    }
    // Every file under the Documents and Library folders, by its path below the scratch root, with its bytes.
    std::map<std::string, std::string> dataFolder() const {
        std::map<std::string, std::string> files;
        for (const char* folder : {"/Documents", "/Library"}) {
            if (!std::filesystem::exists(root + folder)) continue;
            for (const auto& e : std::filesystem::recursive_directory_iterator(root + folder))
                if (e.is_regular_file())
                    files[std::filesystem::relative(e.path(), root).string()] = testsupport::readText(e.path());
        }
        return files;
    }
    // The data folder after a wipe: no byte of it holds his phone, password or account, and what stays is the
    // quote side's settings and the settings file with what is not the trade side's (the current broker's name
    // stays by design).
    void wipedThrough() {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : dataFolder()) {
            names.push_back(name);
            for (const std::string& secret : {phone, password, account})
                EXPECT_EQ(bytes.find(secret), std::string::npos) << name << " holds " << secret;
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Documents/UserConfig1.stk", "Library/Preferences/defaults.plist"}));
        ns::UserDefaults::resetStandard();
        EXPECT_EQ(ns::UserDefaults::standard().stringForKey(kCurrentGroupName), "演示证券");
        EXPECT_EQ(ns::UserDefaults::standard().stringForKey("keptKey"), "kept");
    }
    // What the login offers after this start: no saved account, last used account or verified phone of a broker,
    // and no phone of the trade engine made now.
    void offersNothing() {
        WTAccountManager saved;
        for (const auto& g : saved.allGroups()) {
            EXPECT_TRUE(g->accounts->empty()) << g->traderName;
            EXPECT_EQ(g->phoneNumber + g->verifyCode, "") << g->traderName;
        }
        EXPECT_FALSE(saved.lastAccount());
        EXPECT_FALSE(WTAccountManager::latestUsedAccount());
        EXPECT_TRUE(std::make_shared<TradeDataEngine>()->MobileAccountArray.empty());
    }
    // "确认" of the wipe's confirmation that shows. It ends the process: it runs in a child, which must end with
    // status 0, and this process reads what it left. The child is a fresh run of this test rather than a fork:
    // forking a process whose other threads may hold a lock (the allocator's, a resolver's) can leave the child
    // waiting for ever.
    void confirmWipeInAChild() {
        ASSERT_TRUE(ui::AlertView::current());
        const ui::Rect confirm = ui::AlertView::current()->buttonFrame(1);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                tap({confirm.midX(), confirm.midY()});
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
    }
};

TEST(SettingsRules, UpgradeComparesWholeVersionsAndTheAboutTextIsFilledIn) {
    struct Case {
        std::string newest;
        bool offered;
    } cases[] = {{"2", true}, {"2.10", true}, {"1.5", false}, {"1.00", false}, {"", false}, {"abc", false}};
    for (const Case& c : cases) EXPECT_EQ(c.offered, SysConfigPOPCtrl::IsNewerVersion(c.newest)) << c.newest;
    EXPECT_EQ("客户端\n版本：1.00\n完", SysConfigPOPCtrl::AboutText("客户端b.r版本：%@b.r完"));
}

TEST_F(Settings, OpensOnTheBasicPageOverTheWholeScreenAndSwitchesPages) {
    auto s = open103();
    ASSERT_TRUE(s);
    EXPECT_EQ("系统设置", s->title());
    EXPECT_EQ(cg::Size(610, 490), s->ContentView->bounds().size);
    EXPECT_EQ(cg::Rect(14, 42, 140, 434), s->LeftView->frame());
    EXPECT_EQ(cg::Rect(162, 50, 426, 418), s->RightView->frame());
    EXPECT_EQ(6u, s->LeftMenuData.size());
    EXPECT_EQ(std::vector<std::string>{"基本设置"}, selectedMenu(*s));
    ASSERT_TRUE(s->theBasicSettingCtrl);
    EXPECT_EQ(cg::Rect(0, 0, 426, 418), s->theBasicSettingCtrl->view()->frame());
    snapshot("settings_basic");

    s->OpenWin("委托设置");
    EXPECT_TRUE(page<DelegateTradeSetting>(*s));
    EXPECT_EQ(1u, s->RightView->subviews().size());
    // The two actions ask first and leave the selection and the page as they are.
    s->OpenWin("重启软件");
    EXPECT_EQ("\n您现在要重新启动本软件吗？", alertMessage());
    EXPECT_EQ(std::vector<std::string>{"委托设置"}, selectedMenu(*s));
    EXPECT_TRUE(page<DelegateTradeSetting>(*s));
    pressAlert("取 消");
    EXPECT_TRUE(app->restarts.empty());
    s->OpenWin("重启软件");
    pressAlert("确 定");
    EXPECT_EQ(std::vector<double>{0.3}, app->restarts);

    s->OpenWin("关于我们");
    auto* about = page<TextNoter>(*s);
    ASSERT_TRUE(about);
    EXPECT_EQ("客户端\n版本：1.00\n完", about->theTextView->text());
    EXPECT_EQ(cg::Rect(10, 0, 426, 418), about->frame());
    tapCentre(*about->theTextView);
    EXPECT_FALSE(about->theTextView->isFirstResponder());
    snapshot("settings_about");
    // A title missing from the menu opens nothing.
    s->OpenWin("不存在");
    EXPECT_TRUE(page<TextNoter>(*s));
    EXPECT_EQ(std::vector<std::string>{"关于我们"}, selectedMenu(*s));
    // The menu buttons open their pages.
    for (auto& v : s->LeftView->subviews())
        if (auto* b = dynamic_cast<AidTxtBtn*>(v.get()); b && *b->ShowTitle == "账号设置") tapCentre(*b);
    EXPECT_TRUE(page<AccountSettingView>(*s));
}

TEST_F(Settings, UpgradeOfferOpensTheDownloadAddress) {
    static std::vector<std::string> opened;
    opened.clear();
    SysConfigPOPCtrl::openURL = [](const std::string& url) { opened.push_back(url); };
    connect();
    auto s = open103();
    s->OpenWin("软件升级");
    EXPECT_EQ("没有发现新的版，软件不需要升级。", alertMessage());
    closeAlerts();
    pool->IO_IndexServerINF->newverno = "2.01";
    s->OpenWin("软件升级");
    EXPECT_EQ("有最新版本2.01,是否现在升级？", alertMessage());
    EXPECT_EQ(std::vector<std::string>{"基本设置"}, selectedMenu(*s));
    pressAlert("确 定");
    EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1/download"}, opened);
    SysConfigPOPCtrl::openURL = nullptr;
}

TEST_F(Settings, BasicRowsStoreTheirChoicesAndOfferARestartForServerAndColour) {
    auto s = open103();
    auto* page = s->theBasicSettingCtrl->view();
    auto* colour = widget<AidSelectBtn>(*page, BasicSettingCtrl::kTagColour);
    auto* server = widget<AidSelectBtn>(*page, BasicSettingCtrl::kTagServer);
    ASSERT_TRUE(colour && server);
    // Right-aligned 26 points from the edge, each row in its fixed place.
    EXPECT_EQ(426 - 26, colour->frame().maxX());
    EXPECT_EQ(BasicSettingCtrl::RowY(3), colour->frame().minY());
    EXPECT_EQ(6, colour->PosIndex);  // the default 0xFF110011, "红蓝色"
    EXPECT_EQ(std::vector<std::string>({"上证A股", "财经要闻"}), s->theBasicSettingCtrl->DefaultStartPageArr);

    server->SetStatus(2);
    s->theBasicSettingCtrl->OnAidSelectBtnChange(*server);
    EXPECT_EQ(2, storedConfig()->intForKey("DefaultStartIP"));
    EXPECT_EQ("\n服务器已修改为：备用二\n页面重新启动后生效，您现在要重新启动页面吗？", alertMessage());
    pressAlert("不重启");
    EXPECT_TRUE(app->restarts.empty());

    colour->SetStatus(1);
    s->theBasicSettingCtrl->OnAidSelectBtnChange(*colour);
    EXPECT_EQ(int64_t(0xFF110000), storedConfig()->longLongForKey("UImainBackColor"));
    EXPECT_EQ("修改成功", ui::AlertView::current()->title());
    pressAlert("重启生效");
    EXPECT_EQ(std::vector<double>{0.3}, app->restarts);

    for (int tag : {BasicSettingCtrl::kTagStartPage, BasicSettingCtrl::kTagNewsWay}) {
        auto* sel = widget<AidSelectBtn>(*page, tag);
        sel->SetStatus(1);
        s->theBasicSettingCtrl->OnAidSelectBtnChange(*sel);
        EXPECT_EQ(nullptr, ui::AlertView::current());
    }
    EXPECT_EQ("财经要闻", storedConfig()->stringForKey("DefaultStartPage"));
    EXPECT_EQ("弹出显示", storedConfig()->stringForKey("RealNewOpenWay"));

    // The 10-second button of the list row stores "10", with no alert, and stays lit.
    auto* list = widget<HGroupTxtBtn>(*page, BasicSettingCtrl::kTagListPeriod);
    ASSERT_TRUE(list);
    EXPECT_EQ(std::vector<std::string>({"1 秒", "2 秒", "5 秒", "10 秒"}), list->ButtonsTitle());
    const cg::Rect b = list->ButtonsRect()[3];
    tapView(*list, {b.midX(), b.midY()});
    EXPECT_EQ("10", storedConfig()->stringForKey("StockListRefurbishTime"));
    EXPECT_EQ(nullptr, ui::AlertView::current());
    EXPECT_EQ(1, list->statuSave[3]);
    snapshot("settings_basic_changed");

    // Opening the page again builds it anew from what is stored.
    s->OpenWin("委托设置");
    s->OpenWin("基本设置");
    auto* again = s->theBasicSettingCtrl->view();
    EXPECT_EQ(1, widget<AidSelectBtn>(*again, BasicSettingCtrl::kTagColour)->PosIndex);
    EXPECT_EQ(2, widget<AidSelectBtn>(*again, BasicSettingCtrl::kTagServer)->PosIndex);
    EXPECT_EQ(3, widget<HGroupTxtBtn>(*again, BasicSettingCtrl::kTagListPeriod)->SelectID);
}

// A change of a basic row that the settings file does not take (a full disk) would be gone at the next start, and
// the restart a new colour or server offers reads the file: the row goes back to what is stored, nothing is
// offered, and the customer is told. Each kind of row: a choice that offers a restart, one that does not, and a
// period button (whose lit button stays the stored one).
TEST_F(Settings, ABasicChangeTheSettingsFileDoesNotTakeIsUndoneAndTold) {
    const std::string file = DataPool::userConfigPath();
    auto s = open103();
    auto* page = s->theBasicSettingCtrl->view();
    const std::string notSaved = "\n设置未能保存（存储空间不足或无法写入），设置没有改变。请清理存储空间后重新设置。";
    for (int tag : {BasicSettingCtrl::kTagColour, BasicSettingCtrl::kTagServer, BasicSettingCtrl::kTagNewsWay}) {
        auto* sel = widget<AidSelectBtn>(*page, tag);
        ASSERT_TRUE(sel) << tag;
        const int before = sel->PosIndex;
        const std::string stored = testsupport::readText(file);
        {
            testsupport::CutWrites cut;
            sel->SetStatus(before == 1 ? 0 : 1);
            s->theBasicSettingCtrl->OnAidSelectBtnChange(*sel);
        }
        EXPECT_EQ("提示信息", ui::AlertView::current() ? ui::AlertView::current()->title() : "") << tag;
        EXPECT_EQ(notSaved, alertMessage()) << tag;
        pressAlert("确定");
        EXPECT_FALSE(ui::AlertView::current()) << tag;  // no restart offered
        EXPECT_EQ(before, sel->PosIndex) << tag;
        EXPECT_EQ(before, s->theBasicSettingCtrl->storedChoice(tag)) << tag;
        EXPECT_EQ(stored, testsupport::readText(file)) << tag;
    }
    EXPECT_TRUE(app->restarts.empty());

    auto* list = widget<HGroupTxtBtn>(*page, BasicSettingCtrl::kTagListPeriod);
    ASSERT_TRUE(list);
    const cg::Rect ten = list->ButtonsRect()[3];
    {
        testsupport::CutWrites cut;
        tapView(*list, {ten.midX(), ten.midY()});
    }
    EXPECT_EQ(notSaved, alertMessage());
    pressAlert("确定");
    EXPECT_EQ("5", pool->GetUserConfigByKey("StockListRefurbishTime").stringValue());
    EXPECT_EQ("5", storedConfig()->stringForKey("StockListRefurbishTime"));
    EXPECT_EQ(0, list->statuSave[3]);
    EXPECT_EQ(1, list->statuSave[2]);  // "5 秒" stays lit

    // With room again the same tap is stored.
    tapView(*list, {ten.midX(), ten.midY()});
    EXPECT_FALSE(ui::AlertView::current());
    EXPECT_EQ("10", storedConfig()->stringForKey("StockListRefurbishTime"));
    EXPECT_EQ(1, list->statuSave[3]);
}

// The settings file (favourites and the service login live in it too): a change whose write is cut half-way
// leaves the file as it was, and a file that cannot be read is set aside at start, not overwritten.
TEST_F(Settings, TheSettingsFileSurvivesACutWriteAndAnUnreadableFile) {
    const std::string file = DataPool::userConfigPath();
    auto s = open103();
    auto* list = widget<HGroupTxtBtn>(*s->theBasicSettingCtrl->view(), BasicSettingCtrl::kTagListPeriod);
    ASSERT_TRUE(list);
    const std::string before = testsupport::readText(file);
    {
        testsupport::CutWrites cut;
        const cg::Rect b = list->ButtonsRect()[3];
        tapView(*list, {b.midX(), b.midY()});
    }
    EXPECT_EQ(before, testsupport::readText(file));
    EXPECT_EQ(0600u, testsupport::fileMode(file));
    EXPECT_TRUE(testsupport::leftovers(file).empty());

    // A file cut elsewhere (another program, a disk fault) is kept aside whole when the application starts.
    const std::string cut = before.substr(0, before.size() / 2);
    { std::ofstream(file) << cut; }
    auto again = DataPool::create();
    EXPECT_EQ(cut, testsupport::readText(file + ".unreadable"));
    EXPECT_EQ("5", again->GetUserConfigByKey("StockListRefurbishTime").stringValue());
    EXPECT_TRUE(ns::readPropertyList(file).dictionary());
    again->EndMainData();
}

TEST_F(Settings, RowsFollowTheirKeywordsAndUnmatchedPeriods) {
    auto ctrl = std::make_shared<BasicSettingCtrl>();
    ctrl->setShowConfig("maincolor");
    ctrl->view()->setFrame(cg::Rect(0, 0, 426, 418));
    auto widgets = [&] {
        std::vector<int> tags;
        for (auto& v : ctrl->view()->subviews())
            if (v->tag()) tags.push_back(v->tag());
        return tags;
    };
    EXPECT_EQ(std::vector<int>{BasicSettingCtrl::kTagColour}, widgets());
    EXPECT_EQ(192, ctrl->view()->viewWithTag(BasicSettingCtrl::kTagColour)->frame().minY());

    // A stored period of 3 selects nothing in the list and trend rows, the 2-second button in the index row.
    for (const char* key : {"StockListRefurbishTime", "StockDetailRefurbishTime", "DaPanRefurbishTime"})
        userConfig()->setObject(key, "3");
    auto all = std::make_shared<BasicSettingCtrl>();
    all->setShowConfig("refurbishA refurbishB refurbishC");
    all->view();
    EXPECT_EQ(-1, widget<HGroupTxtBtn>(*all->view(), BasicSettingCtrl::kTagListPeriod)->SelectID);
    EXPECT_EQ(-1, widget<HGroupTxtBtn>(*all->view(), BasicSettingCtrl::kTagTrendPeriod)->SelectID);
    EXPECT_EQ(1, widget<HGroupTxtBtn>(*all->view(), BasicSettingCtrl::kTagIndexPeriod)->SelectID);

    // With no servers configured the server row has nothing to store: no widget.
    pool->IO_DDServersList->removeAllObjects();
    auto none = std::make_shared<BasicSettingCtrl>();
    none->setShowConfig("serverip");
    none->view();
    EXPECT_FALSE(none->view()->viewWithTag(BasicSettingCtrl::kTagServer));
}

TEST_F(Settings, ChangingTheTradeAccountLogsOutThenOpensTheTradeEntry) {
    auto s = open103();
    s->OpenWin("委托设置");
    auto* trade = page<DelegateTradeSetting>(*s);
    ASSERT_TRUE(trade);
    snapshot("settings_trade");
    int logouts = 0;
    ns::NotificationCenter::Default().addObserver(this, WTEntrustDidLogoutNotification, nullptr,
                                                  [&](const ns::Notification&) { ++logouts; });
    auto* change = widget<HGroupTxtBtn>(*trade, DelegateTradeSetting::kTagChangeAccount);
    ASSERT_TRUE(change);
    EXPECT_EQ(40, change->frame().minY());
    tapCentre(*change);
    EXPECT_EQ(1, logouts);
    EXPECT_TRUE(frame->calls.empty());
    // Even when the settings close meanwhile, the trade entry follows half a second later.
    frame->OnCancel(0);
    advance(0.45);
    EXPECT_TRUE(frame->calls.empty());
    advance(0.1);
    EXPECT_EQ(std::vector<std::string>{"CreateTraderView"}, frame->calls);
    ns::NotificationCenter::Default().removeObserver(this);
}

TEST_F(Settings, ClearingTradeDataAsksThenWipesTheTradeKeysAndEndsTheProcess) {
    auto& defaults = ns::UserDefaults::standard();
    for (const char* key : kWTTradeKeys) defaults.setObject(key, ns::Value("x"));
    defaults.setObject("keptKey", ns::Value("kept"));
    defaults.synchronize();
    {
        std::ofstream(ns::documentPath("mobileaccount.qel")) << "placeholder";
    }
    auto s = open103();
    s->OpenWin("委托设置");
    auto* trade = page<DelegateTradeSetting>(*s);
    tapCentre(*widget<HGroupTxtBtn>(*trade, DelegateTradeSetting::kTagClearData));
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ("数据清除", ui::AlertView::current()->title());
    EXPECT_NE(std::string::npos, alertMessage().find("是否清除？"));
    pressAlert("取消");
    EXPECT_EQ("x", ns::UserDefaults::standard().objectForKey("qelAccountGroups").stringValue());

    tapCentre(*widget<HGroupTxtBtn>(*trade, DelegateTradeSetting::kTagClearData));
    confirmWipeInAChild();
    ns::UserDefaults::resetStandard();
    for (const char* key : kWTTradeKeys)
        EXPECT_TRUE(ns::UserDefaults::standard().objectForKey(key).isNull()) << key;
    EXPECT_EQ("kept", ns::UserDefaults::standard().objectForKey("keptKey").stringValue());
    EXPECT_FALSE(std::filesystem::exists(ns::documentPath("mobileaccount.qel")));  // removed, not rewritten
}

// The wipe's store operations on this folder, in their order: the mark first; the phones and passwords, then the
// saved accounts with every other trade key in one write; the copies; the pictures; the mark last.
enum class Disk { Room, FolderAtTheMark, NoInode };
std::vector<std::string> wipeOperations(Disk disk) {
    std::vector<std::string> wipe = {
        "mark tradedata.wiping",
        "remove mobileaccount.qel",
        "remove mobileaccount.qel.unreadable",
        "remove mobileaccount.qel.unreadable-2",
        "write defaults.plist",
        "remove defaults.plist.unreadable",
        "remove mobileaccount.qel.tmp-a1B2c3",
        "remove defaults.plist.tmp-Q9w8E7",
        "remove screen.png",
        "remove screen.png.tmp",
        "remove tradedata.wiping"};
    // A folder at the mark's name: the mark takes its second name. No free inode: no mark can be made, and the
    // wipe removes nothing (the customer is told all stayed, in the wipe's alert).
    if (disk == Disk::FolderAtTheMark) {
        wipe.front() = "mark tradedata.wiping.1";
        wipe.back() = "remove tradedata.wiping.1";
    }
    // (The alert's "确定" takes the pictures of the screen behind it, as it ends the process.)
    if (disk == Disk::NoInode)
        wipe = {"mark tradedata.wiping", "mark tradedata.wiping.1", "remove screen.png", "remove screen.png.tmp"};
    return wipe;
}

struct WipeStop {
    Disk disk;
    size_t stop;  // the operation the wipe is stopped before; operations.size(): none
    bool fullDiskAtStart;
    std::string told;  // at the next start
    bool readOnlyAtStart = false;
};

// A test of its own for each case: the child that confirms the wipe is a fresh run of its test up to that point,
// which, the table in one test, went again through every case before its own.
class WipeStopped : public Settings, public testing::WithParamInterface<WipeStop> {};

std::string wipeStopName(const WipeStop& w) {
    static const char* disks[] = {"Room", "FolderAtTheMark", "NoInode"};
    std::string name = std::string(disks[int(w.disk)]) + "_";
    name += w.stop < wipeOperations(w.disk).size() ? "Before" + std::to_string(w.stop) : std::string("Never");
    if (w.fullDiskAtStart) name += "_FullDiskAtStart";
    if (w.readOnlyAtStart) name += "_ReadOnlyAtStart";
    return name;
}
void PrintTo(const WipeStop& w, std::ostream* os) { *os << wipeStopName(w); }

// The wipe stopped before each of its store operations, as a kill or a power cut stops it (the store layer's seam
// ends the process there), on a data folder with every copy the stores set aside in place. The next start finishes
// it before anything reads the stores: the data folder, read as bytes, then holds none of the customer's phone,
// communication password or account, the login offers none of them, and he is told nothing, the wipe being done.
// A stop before the mark leaves all as it was: nothing was taken. Stopped before the settings file was written, and
// the next start finding the disk full or read-only, he is told at that start what stayed and that the next start
// finishes it (the mark stands); the login offers nothing of it even then, and the start after, with room, finishes
// the wipe. The same table with a folder at the mark's name (the mark takes its second name), and with no free
// inode (no mark can be made: the wipe removes nothing, whatever the stop).
TEST_P(WipeStopped, AWipeStoppedBeforeAnyOfItsStoreOperationsIsFinishedAtTheNextStart) {
    const WipeStop& row = GetParam();
    const std::vector<std::string> operations = wipeOperations(row.disk);
    const std::string mark = ns::documentPath(kWTWipeMark);

    auto s = open103();
    s->OpenWin("委托设置");
    auto* trade = page<DelegateTradeSetting>(*s);
    ASSERT_TRUE(trade);
    TradeDataEngine::Instance();  // made first, as at the application's start: it has read the phone file
    SCOPED_TRACE("stopped before " + (row.stop < operations.size() ? operations[row.stop] : "nothing") +
                 (row.fullDiskAtStart ? ", the disk full at the next start" : "") +
                 (row.disk == Disk::NoInode ? ", no free inode" : row.disk == Disk::FolderAtTheMark ? ", a folder at the mark's name" : ""));
    layCustomerFolder();
    std::filesystem::remove_all(mark);
    if (row.disk == Disk::FolderAtTheMark) std::filesystem::create_directories(mark + "/in-use");
    const auto laid = dataFolder();
    tapCentre(*widget<HGroupTxtBtn>(*trade, DelegateTradeSetting::kTagClearData));
    ASSERT_TRUE(ui::AlertView::current());
    const ui::Rect confirm = ui::AlertView::current()->buttonFrame(1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            size_t done = 0;
            ns::setStoreOperationHook([&](const std::string& what) {
                if (done >= operations.size() || what != operations[done]) std::_Exit(4);  // not in its turn
                if (done++ == row.stop) std::_Exit(7);
            });
            // The process ends after the last operation only.
            auto ending = std::make_shared<EndingAfter>();
            ending->done = &done;
            ending->all = operations.size();
            ui::Application::shared().setDelegate(ending);
            if (row.disk == Disk::NoInode) ns::setStoreRefusal([](const std::string& what) { return what.rfind("remove ", 0) != 0; });
            tap({confirm.midX(), confirm.midY()});
            // Nothing could mark it: the wipe's alert says all stayed, and "确定" ends the process.
            if (row.disk == Disk::NoInode && alertMessage().find("仍保存在本手机上：保存的账号") != std::string::npos)
                pressAlert("确定");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(row.stop < operations.size() ? 7 : 0), "");
    closeAlerts();
    if (row.disk == Disk::NoInode) {
        // No mark: the next start has nothing to finish, and the stores are as they were, whatever the stop.
        ns::UserDefaults::resetStandard();
        DelegateTradeSetting::TellWhatStayed(wtFinishCutWipe());
        EXPECT_EQ(alertText(), "");
        auto stores = [](std::map<std::string, std::string> files) {
            std::erase_if(files, [](const auto& f) { return f.first.find("/snapshots/") != std::string::npos; });
            return files;
        };
        EXPECT_EQ(stores(dataFolder()), stores(laid));
        return;
    }

    // The next start.
    ns::UserDefaults::resetStandard();
    {
        std::optional<testsupport::CutWrites> full;
        if (row.fullDiskAtStart) full.emplace(0);
        if (row.readOnlyAtStart) ns::setStoreRefusal([](const std::string&) { return true; });
        DelegateTradeSetting::TellWhatStayed(wtFinishCutWipe());
        ns::setStoreRefusal(nullptr);
    }
    EXPECT_EQ(alertText(), row.told);
    closeAlerts();
    if (row.stop == 0) {
        EXPECT_EQ(dataFolder(), laid);
        std::filesystem::remove_all(mark);
        return;
    }
    offersNothing();
    if (row.fullDiskAtStart || row.readOnlyAtStart) {
        ns::UserDefaults::resetStandard();
        DelegateTradeSetting::TellWhatStayed(wtFinishCutWipe());
        EXPECT_EQ(alertText(), "");
        closeAlerts();
    }
    wipedThrough();
    offersNothing();
}

INSTANTIATE_TEST_SUITE_P(
    StoreOperations, WipeStopped, testing::ValuesIn([] {
        std::vector<WipeStop> rows;
        for (Disk disk : {Disk::Room, Disk::FolderAtTheMark, Disk::NoInode})
            for (size_t stop = 0; stop <= wipeOperations(disk).size(); ++stop) rows.push_back({disk, stop, false, ""});
        const size_t settingsWrite = 4;
        rows.push_back({Disk::Room, settingsWrite, true,
                        "数据清除|\n上次的委托数据清除未能完成。\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上："
                        "保存的账号（含其手机号码及通信密码）、验证过的手机号码及通信密码、委托设置。"
                        "\n请清理存储空间，程序下次启动时将再次清除。|确定"});
        // A read-only disk at the next start: nothing can be removed nor marked anew, but the mark stands on the
        // disk, so the start after finishes the wipe, and the words say so.
        rows.push_back({Disk::Room, settingsWrite, false,
                        "数据清除|\n上次的委托数据清除未能完成。\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上："
                        "保存的账号（含其手机号码及通信密码）、验证过的手机号码及通信密码、委托设置、程序保存的屏幕截图。"
                        "\n请清理存储空间，程序下次启动时将再次清除。|确定",
                        true});
        return rows;
    }()),
    [](const testing::TestParamInfo<WipeStop>& info) { return wipeStopName(info.param); });

// The files of a case that cannot be removed (a folder that is not empty stands at their name).
enum class Stuck { Phones, PhonesCopy, SettingsCopy, Picture, Mark, SecondMark };

struct PartlyStays {
    const char* what;
    bool fullDisk;
    std::vector<std::string> keys;  // the trade keys the settings file holds
    std::vector<Stuck> stuck;
    std::string told;                // the alert's title, message and button
    bool noInode = false;            // the disk makes no new file (no free inode)
    bool phoneOnlyGroup = false;     // the saved accounts are a real group holding a broker's phone alone
    bool picture = false;            // a picture of the screen is kept before the wipe
};
void PrintTo(const PartlyStays& c, std::ostream* os) { *os << c.what; }

std::vector<PartlyStays> partlyStaysCases() {
    const std::vector<std::string> allKeys(std::begin(kWTTradeKeys), std::end(kWTTradeKeys));
    // What every start writes: a customer who never logged in has these and no account.
    const std::vector<std::string> startKeys = {kWTTimeoutValueKey, kWTCommonVersionKey};
    const char* const nextStart = "\n请清理存储空间，程序下次启动时将再次清除。点击“确定”退出程序。|确定";
    const std::string head = "数据清除|\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上：";
    const std::string accountsLeft = head + "保存的账号（含其手机号码及通信密码）、委托设置。" + nextStart;
    const std::string phonesLeft = head + "验证过的手机号码及通信密码。" + nextStart;
    // Nothing could mark the wipe: it removed nothing, and the customer is told all stayed.
    const std::string allLeftButPictures = "\n程序下次启动时，保存的账号仍可不经手机验证直接登录。\n请清理存储空间后重新启动程序再次清除。"
                                           "点击“确定”退出程序。|确定";
    const std::string allLeft = head + "保存的账号（含其手机号码及通信密码）、验证过的手机号码及通信密码、委托设置。" + allLeftButPictures;
    const std::string allAndPicturesLeft =
        head + "保存的账号（含其手机号码及通信密码）、验证过的手机号码及通信密码、委托设置、程序保存的屏幕截图。" + allLeftButPictures;
    return {
        {"a full disk", true, allKeys, {}, accountsLeft},
        {"a full disk, the settings file holding no account", true, startKeys, {},
         "数据清除|\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上：委托设置。"
         "\n请清理存储空间，程序下次启动时将再次清除。点击“确定”退出程序。|确定"},
        {"a phone file that cannot be removed", false, allKeys, {Stuck::Phones}, phonesLeft},
        {"a copy of the phone file that cannot be removed", false, allKeys, {Stuck::PhonesCopy}, phonesLeft},
        {"a copy of the settings file that cannot be removed (whatever it holds)", false, allKeys,
         {Stuck::SettingsCopy},
         "数据清除|\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上：保存的账号（含其手机号码及通信密码）。"
         "\n请清理存储空间，程序下次启动时将再次清除。点击“确定”退出程序。|确定"},
        {"a picture of the screen that cannot be removed", false, allKeys, {Stuck::Picture},
         "数据清除|\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上：程序保存的屏幕截图。"
         "\n请清理存储空间，程序下次启动时将再次清除。点击“确定”退出程序。|确定"},
        {"a full disk and a phone file that cannot be removed", true, allKeys, {Stuck::Phones},
         "数据清除|\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上：保存的账号（含其手机号码及通信密码）、"
         "验证过的手机号码及通信密码、委托设置。\n请清理存储空间，程序下次启动时将再次清除。点击“确定”退出程序。|确定"},
        // A folder at the mark's name: the mark takes its second name, and the next start finishes the wipe.
        {"a full disk and a folder at the mark's name", true, allKeys, {Stuck::Mark}, accountsLeft},
        {"folders at both of the mark's names", false, allKeys, {Stuck::Mark, Stuck::SecondMark}, allLeft},
        {"no free inode", false, allKeys, {}, allLeft, true},
        {"no free inode, a picture of the screen kept", false, allKeys, {}, allAndPicturesLeft, true, false, true},
        {"a full disk, the saved accounts a broker's verified phone alone", true,
         {kWTAccountGroupsKey, kWTTimeoutValueKey, kWTCommonVersionKey}, {},
         "数据清除|\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上：验证过的手机号码及通信密码、委托设置。"
         "\n请清理存储空间，程序下次启动时将再次清除。点击“确定”退出程序。|确定",
         false, true}};
}

// A test of its own for each case, as for the stopped wipe: the child that confirms the wipe reruns its test.
class WipePartlyStays : public Settings, public testing::WithParamInterface<PartlyStays> {};

// A wipe the disk does not wholly take: a full disk cannot keep the settings file (removing files needs no room)
// but keeps it as it was; a phone file, a copy set aside of it or of the settings file, or a picture of the screen
// that cannot be removed stays. The customer, told the data would be gone, reads exactly what stayed (saved
// accounts only when the settings file that stayed holds one, with the phones and passwords they carry) and that
// the next start clears again; his "确定" ends the process. A folder at the mark's name leaves it its second name.
// Where no mark can be made (no free inode, folders at both names) the wipe removes nothing, so that a stop in it
// cannot leave him untold: he reads that all stayed, that he must clear again, and that a saved account still logs
// in.
TEST_P(WipePartlyStays, ClearingTradeDataThatPartlyStaysTellsWhatStayedBeforeTheProcessEnds) {
    TradeDataEngine::Instance();  // made first, as at the application's start: it has read the phone file
    const std::string phones = ns::documentPath("mobileaccount.qel");
    const std::string settings = ns::UserDefaults::standardPath();
    const std::string mark = ns::documentPath(kWTWipeMark);
    const std::vector<std::string> allKeys(std::begin(kWTTradeKeys),
                                           std::end(kWTTradeKeys));
    const PartlyStays& c = GetParam();
    auto pathOf = [&](Stuck f) -> std::string {
        switch (f) {
        case Stuck::Phones: return phones;
        case Stuck::PhonesCopy: return phones + ".unreadable";
        case Stuck::SettingsCopy: return settings + ".unreadable-2";
        case Stuck::Picture: return ns::snapshotsFolder() + "/screen.png";
        case Stuck::Mark: return mark;
        case Stuck::SecondMark: return mark + ".1";
        }
        return "";
    };
    std::vector<std::string> stuckFiles;
    for (Stuck f : c.stuck) stuckFiles.push_back(pathOf(f));
    auto s = open103();
    s->OpenWin("委托设置");
    auto* trade = page<DelegateTradeSetting>(*s);
    ASSERT_TRUE(trade);
    SCOPED_TRACE(c.what);
    ns::UserDefaults::resetStandard();
    auto& defaults = ns::UserDefaults::standard();
    defaults.removeObjectsForKeys(allKeys);
    for (const std::string& key : c.keys) defaults.setObject(key, ns::Value("13800000000"));
    if (c.phoneOnlyGroup) {
        WTAccountGroup group("演示证券");
        group.phoneNumber = "13800000000";
        group.verifyCode = "123456";
        defaults.setObject(kWTAccountGroupsKey, ns::Array::create({*ns::archivedData(group)}));
    }
    std::filesystem::remove_all(phones);
    ASSERT_TRUE(ns::writePropertyList(ns::Value(ns::Array::create({"13800000000", "123456", "演示证券"})), phones));
    for (const std::string& stuck : stuckFiles) {
        std::filesystem::remove_all(stuck);
        std::filesystem::create_directories(stuck + "/in-use");
    }
    if (c.picture) {
        std::filesystem::create_directories(ns::snapshotsFolder());
        std::ofstream(ns::snapshotsFolder() + "/screen.png") << "\x89PNG 账号 A100000001";
    }
    tapCentre(*widget<HGroupTxtBtn>(*trade, DelegateTradeSetting::kTagClearData));
    ASSERT_TRUE(ui::AlertView::current());
    const ui::Rect confirm = ui::AlertView::current()->buttonFrame(1);
    const std::string told = c.told;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The application is told it terminates as the process ends: only once the customer read it all.
            struct Ending : ui::ApplicationDelegate {
                bool read = false;
                void willTerminate(ui::Application&) override {
                    if (!read) std::_Exit(5);
                }
            };
            auto ending = std::make_shared<Ending>();
            ui::Application::shared().setDelegate(ending);
            std::optional<testsupport::CutWrites> full;
            if (c.fullDisk) full.emplace();
            if (c.noInode) ns::setStoreRefusal([](const std::string& what) { return what.rfind("remove ", 0) != 0; });
            tap({confirm.midX(), confirm.midY()});
            if (alertText() != told) std::_Exit(4);
            // A host without a display pictures the screen behind the alert: that picture goes too.
            std::filesystem::create_directories(ns::snapshotsFolder());
            std::ofstream(ns::snapshotsFolder() + "/behind.png") << "\x89PNG 数据清除";
            ending->read = true;
            pressAlert("确定");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    ns::UserDefaults::resetStandard();
    EXPECT_FALSE(std::filesystem::exists(ns::snapshotsFolder() + "/behind.png"));
    const bool unmarked = c.noInode || stuckFiles.size() == 2;  // nothing could mark it: nothing was removed
    for (const std::string& key : c.keys)
        EXPECT_EQ(ns::UserDefaults::standard().objectForKey(key).isNull(), !c.fullDisk && !unmarked) << key;
    EXPECT_EQ(std::filesystem::exists(phones), unmarked || stuckFiles == std::vector<std::string>{phones});
    // The mark stands for the next start, unless nothing could mark the wipe.
    EXPECT_EQ(ns::wipeBegun(kWTWipeMark), !unmarked);
    for (const std::string& stuck : stuckFiles) {
        EXPECT_TRUE(std::filesystem::exists(stuck));
        std::filesystem::remove_all(stuck);
    }
    std::filesystem::remove(mark);
    std::filesystem::remove(mark + ".1");
    closeAlerts();
    std::filesystem::remove_all(phones);
}

INSTANTIATE_TEST_SUITE_P(Disks, WipePartlyStays, testing::ValuesIn(partlyStaysCases()),
                         [](const testing::TestParamInfo<PartlyStays>& info) {
                             // Its words in one: "a full disk, ..." is AFullDisk...
                             std::string name;
                             bool up = true;
                             for (char ch : std::string(info.param.what)) {
                                 if (ch == '\'') continue;
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     up = true;
                                     continue;
                                 }
                                 name += up ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
                                 up = false;
                             }
                             return name;
                         });

// A logout the settings file does not take (a full disk) would be undone at the next start, the password still
// stored: the page stays logged in, the top bar is not told of a change, and the customer learns why. With room
// again the same tap logs out.
TEST_F(Settings, ALogoutTheSettingsFileDoesNotTakeIsUndoneAndTold) {
    auto inf = pool->GetUserConfigByKey("UserLoginInf").dictionary();
    inf->setObject("loginName", "test");
    inf->setObject("passWord", "123456");
    inf->setObject("loginStatu", "0");
    ASSERT_TRUE(pool->saveUserConfig());
    const std::string file = DataPool::userConfigPath();
    const std::string stored = testsupport::readText(file);
    auto s = open103();
    s->OpenWin("账号设置");
    auto* account = page<AccountSettingView>(*s);
    ASSERT_TRUE(account);
    {
        testsupport::CutWrites cut;
        tapCentre(*account->theAidTxtBtn);
    }
    EXPECT_EQ(std::string("提示信息|") + AccountSettingView::kLogoutNotSaved + "|确定", alertText());
    pressAlert("确定");
    EXPECT_EQ("注 销", *account->theAidTxtBtn->ShowTitle);
    auto kept = pool->GetUserConfigByKey("UserLoginInf").dictionary();
    EXPECT_EQ("test", kept->stringForKey("loginName"));
    EXPECT_EQ("123456", kept->stringForKey("passWord"));
    EXPECT_EQ("0", kept->stringForKey("loginStatu"));
    EXPECT_EQ(stored, testsupport::readText(file));
    EXPECT_TRUE(frame->calls.empty());

    tapCentre(*account->theAidTxtBtn);
    EXPECT_EQ("", alertText());
    EXPECT_EQ("登 录", *account->theAidTxtBtn->ShowTitle);
    EXPECT_EQ("游客", storedConfig()->dictionaryForKey("UserLoginInf")->stringForKey("loginName"));
}

TEST(AccountPage, CellsFollowTheLoginRecord) {
    EXPECT_EQ((std::vector<std::string>{"未登录|0xFF000000|L", "空位|0xFF000000|C"}),
              AccountSettingView::StateCells(nullptr));
    EXPECT_EQ("－|0xFF000000|R", AccountSettingView::UserCells(nullptr)[1]);
    for (auto& c : AccountSettingView::RightCells(nullptr)) EXPECT_TRUE(c.find("|L") != std::string::npos || c == "－|0xFF000000|R");

    struct Case {
        std::string status;
        bool in;
    } statuses[] = {{"0", true}, {"6", true}, {"7", true}, {"9", true}, {"1", false}, {"-1", false}};
    for (const Case& c : statuses) {
        auto inf = ns::Dictionary::create({{"loginStatu", c.status}});
        EXPECT_EQ(c.in, AccountSettingView::IsLoggedIn(inf)) << c.status;
    }

    // Rights 0 and 14 valid with end dates (bits 16-31: year 12, month 3, day 5 → 2012-03-05); right 1
    // holds dates but is not valid; rights past the dates have no date.
    const int64_t packed = 0x298C088C;
    std::vector<ns::Value> entries(15, ns::Value(int64_t(0)));
    entries[0] = entries[1] = entries[14] = ns::Value(packed);
    auto dates = ns::Array::create(entries);
    auto inf = ns::Dictionary::create({{"loginName", "张三"},
                                       {"loginStatu", "6"},
                                       {"powerPool", int64_t(1) | (int64_t(1) << 14)},
                                       {"powerDateArr", dates}});
    auto cells = AccountSettingView::RightCells(inf);
    ASSERT_EQ(30u, cells.size());
    EXPECT_EQ("[1]全球指数|0xFF000000|L", cells[0]);
    EXPECT_EQ("(2012-03-05)有效|0xFF000000|R", cells[1]);
    EXPECT_EQ("无效|0xFF000000|R", cells[3]);
    EXPECT_EQ("[15]投资顾问|0xFF000000|L", cells[28]);
    EXPECT_EQ("(2012-03-05)有效|0xFF000000|R", cells[29]);
    for (int n = 1; n < 14; ++n) EXPECT_EQ("无效|0xFF000000|R", cells[size_t(2 * n + 1)]) << n;
    EXPECT_EQ("已登录|0xFF000000|L", AccountSettingView::StateCells(inf)[0]);
    EXPECT_EQ("张三|0xFF000000|R", AccountSettingView::UserCells(inf)[1]);
    // A valid right whose end date has a zero part (day 0) shows no date; a short list leaves the rest
    // without one.
    inf->setObject("powerDateArr", ns::Array::create({int64_t(0x018C088C)}));
    cells = AccountSettingView::RightCells(inf);
    EXPECT_EQ("有效|0xFF000000|R", cells[1]);
    EXPECT_EQ("有效|0xFF000000|R", cells[29]);
}

TEST_F(Settings, AccountPageLogsOutToTheGuestAndAsksForTheLoginPopup) {
    auto inf = pool->GetUserConfigByKey("UserLoginInf").dictionary();
    inf->setObject("loginName", "test");
    inf->setObject("passWord", "123456");
    inf->setObject("loginStatu", "0");
    inf->setObject("powerPool", int64_t(0x13FF));
    inf->setObject("powerDateArr", ns::Array::create({int64_t(0x298C088C)}));
    auto s = open103();
    s->OpenWin("账号设置");
    auto* account = page<AccountSettingView>(*s);
    ASSERT_TRUE(account);
    EXPECT_EQ(cg::Rect(10, 176, 406, 238), account->table3->frame());
    EXPECT_EQ("注 销", *account->theAidTxtBtn->ShowTitle);
    EXPECT_EQ(15, account->table3->rowCount());
    snapshot("settings_account");
    tapCentre(*account->theAidTxtBtn);
    auto stored = storedConfig()->dictionaryForKey("UserLoginInf");
    EXPECT_EQ((std::vector<std::string>{"loginName", "loginStatu"}), stored->allKeys());
    EXPECT_EQ("游客", stored->stringForKey("loginName"));
    EXPECT_EQ("登 录", *account->theAidTxtBtn->ShowTitle);
    EXPECT_EQ(std::vector<std::string>{"TopCtrl_RefurbishLoginBTN"}, frame->calls);
    // "登 录" replaces the settings by the login popup from inside the page's own handler.
    ns::Weak<SysConfigPOPCtrl> weak = s;
    s.reset();
    tapCentre(*account->theAidTxtBtn);
    EXPECT_EQ(106, POPCtrlB::GetAppType());
    advance(0.1);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
