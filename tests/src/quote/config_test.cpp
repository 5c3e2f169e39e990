// "Config.xml", the user settings file and the services on top of the settings.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "common/cut_writes.h"
#include "foundation/plist.h"
#include "quote/DataPool.h"
#include "quote_test_support.h"

using quotetest::ScratchEnv;

namespace {

struct Shown {
    std::string title, message;
    std::vector<std::string> buttons;
    int32_t tag = 0;
};

struct AlertCapture {
    std::vector<Shown> shown;
    AlertCapture() {
        DataPool::setAlertPresenter([this](const std::string& t, const std::string& m,
                                           const std::vector<std::string>& b, int32_t tag) {
            shown.push_back({t, m, b, tag});
        });
    }
    ~AlertCapture() { DataPool::setAlertPresenter(nullptr); }
};

}  // namespace

TEST(Config, SectionsOfConfigXmlAreRead) {
    ScratchEnv env(7001, 7002);
    auto pool = DataPool::create();
    auto& markets = pool->IO_NetDataCenter->IO_MktStockCodeLib;
    ASSERT_EQ(5u, markets.size());
    EXPECT_EQ("SH", markets[0]->title);
    EXPECT_EQ("上海", markets[0]->value);
    EXPECT_EQ("SF", markets[4]->title);
    ASSERT_EQ(2u, pool->IO_DDServersList->count());
    EXPECT_EQ("127.0.0.1:7002", pool->IO_DDServersList->dictionaryAtIndex(1)->stringForKey("value"));
    EXPECT_EQ(2u, pool->IO_MainMenuData->count());
    EXPECT_EQ("1", pool->IO_MainMenuData->dictionaryAtIndex(0)->stringForKey("cmdid"));
    EXPECT_EQ(1u, pool->IO_SysSettingMenu->count());
    EXPECT_EQ("news.png", pool->IO_DecisionMenu->dictionaryAtIndex(0)->stringForKey("value"));
    EXPECT_GE(pool->IO_StockListMenu->count(), 3u);
}

TEST(Config, MissingConfigGivesEmptyLists) {
    ScratchEnv env;
    std::filesystem::remove(env.root + "/bundle/res_FuturesHalvora/Config.xml");
    auto pool = DataPool::create();
    EXPECT_TRUE(pool->IO_NetDataCenter->IO_MktStockCodeLib.empty());
    EXPECT_EQ(0u, pool->IO_DDServersList->count());
}

TEST(UserSettings, FirstStartWritesEveryDefault) {
    ScratchEnv env;
    auto pool = DataPool::create();
    auto saved = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    ASSERT_TRUE(saved);
    EXPECT_EQ(12u, saved->count());
    // It holds the quote-service password: owner only.
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              std::filesystem::status(DataPool::userConfigPath()).permissions());
    EXPECT_EQ("滚动栏显示", saved->stringForKey("RealNewOpenWay"));
    EXPECT_EQ("5", saved->stringForKey("DaPanRefurbishTime"));
    EXPECT_EQ("5", saved->stringForKey("StockListRefurbishTime"));
    EXPECT_EQ("5", saved->stringForKey("StockDetailRefurbishTime"));
    EXPECT_EQ("2", saved->stringForKey("DefaultMarketID"));
    EXPECT_EQ(0xff110011LL, saved->longLongForKey("UImainBackColor"));
    EXPECT_EQ(1, saved->intForKey("sssAlertAble"));
    EXPECT_EQ(0, saved->intForKey("DefaultStartIP"));
    EXPECT_EQ(DataPool::kDefaultStartPage, saved->stringForKey("DefaultStartPage"));
    auto self = saved->arrayForKey("SelfSelectStock");
    ASSERT_TRUE(self);
    EXPECT_EQ("SZ399001", self->stringAtIndex(0));
    EXPECT_EQ("SH000001", self->stringAtIndex(1));
    EXPECT_EQ(0u, saved->arrayForKey("SelfOpenStock")->count());
    auto login = saved->dictionaryForKey("UserLoginInf");
    EXPECT_EQ("游客", login->stringForKey("loginName"));
    EXPECT_EQ("pz", login->stringForKey("passWord"));
    EXPECT_EQ("-1", login->stringForKey("loginStatu"));
}

TEST(UserSettings, PresentKeysKeepTheirValuesAndUnreadableFilesGiveDefaults) {
    ScratchEnv env;
    ASSERT_TRUE(ns::ensureDocumentsFolder());
    ASSERT_TRUE(ns::writePropertyList(ns::Value(ns::Dictionary::create({{"DefaultStartIP", 2}})),
                                      DataPool::userConfigPath()));
    auto pool = DataPool::create();
    EXPECT_EQ(2, pool->GetUserConfigByKey("DefaultStartIP").intValue());
    auto saved = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    EXPECT_EQ(12u, saved->count());
    EXPECT_EQ(2, saved->intForKey("DefaultStartIP"));

    ASSERT_TRUE(ns::writeFileAtomically(DataPool::userConfigPath(), ns::dataFrom("<plist><dict><key>")));
    auto again = DataPool::create();
    EXPECT_EQ(0, again->GetUserConfigByKey("DefaultStartIP").intValue());
    EXPECT_TRUE(again->GetUserConfigByKey("nothing").isNull());
}

TEST(UserSettings, FavouritesAddRemoveAndTheFullListMessage) {
    ScratchEnv env;
    AlertCapture alerts;
    auto pool = DataPool::create();
    auto list = pool->IO_UserConfig->arrayForKey("SelfSelectStock");
    EXPECT_TRUE(pool->AddSelfStock("SH000001", "SelfSelectStock", false, false, 100, "t"));  // query only
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_TRUE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, false, 100, "自选股"));
    ASSERT_EQ(1u, alerts.shown.size());
    EXPECT_EQ("添加记录［SH600000］成功！\n系统支持最大数量:100 已加入:3只", alerts.shown[0].message);
    EXPECT_EQ((std::vector<std::string>{"确 定", "不再提示"}), alerts.shown[0].buttons);
    EXPECT_EQ(40, alerts.shown[0].tag);
    EXPECT_TRUE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, false, 100, "自选股"));
    EXPECT_EQ("记录存在:SH600000:3", alerts.shown[1].message);
    EXPECT_FALSE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, true, 100, "自选股"));
    EXPECT_EQ("删除记录［SH600000］成功！\n还剩:2只", alerts.shown[2].message);

    // "不再提示" turns the messages off, except the one for a full list.
    pool->alertViewWillDismiss(40, 1);
    EXPECT_EQ(0, ns::readPropertyList(DataPool::userConfigPath()).dictionary()->intForKey("sssAlertAble"));
    for (int i = 0; i < 98; ++i) pool->AddSelfStock("SZ" + std::to_string(300000 + i), "SelfSelectStock", true, false, 100, "t");
    EXPECT_EQ(3u, alerts.shown.size());
    EXPECT_EQ(100u, list->count());
    EXPECT_FALSE(pool->AddSelfStock("SZ000999", "SelfSelectStock", true, false, 100, "自选股"));
    ASSERT_EQ(4u, alerts.shown.size());
    EXPECT_EQ("添加记录［SZ000999］失败！\n支持最大数量:100只", alerts.shown[3].message);
    EXPECT_FALSE(pool->AddSelfStock("SZ000999", "SelfSelectStock", true, false, 100, std::nullopt));
    EXPECT_EQ(4u, alerts.shown.size());  // no title, no alert
    EXPECT_FALSE(pool->AddSelfStock("SZ000999", "NoSuchList", true, false, 100, "t"));
}

// A favourite added or removed while the settings file cannot be written is told as not kept (in the words
// of the favourites screen), even with the messages turned off; the file keeps what it held.
TEST(UserSettings, AFavouriteChangeTheFileDidNotTakeIsToldAsNotKept) {
    ScratchEnv env;
    AlertCapture alerts;
    auto pool = DataPool::create();
    pool->alertViewWillDismiss(40, 1);  // "不再提示"
    auto saved = [] { return ns::readPropertyList(DataPool::userConfigPath()).dictionary()->arrayForKey("SelfSelectStock"); };
    const size_t before = saved()->count();
    {
        testsupport::CutWrites cut;
        EXPECT_TRUE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, false, 100, "自选股"));
        EXPECT_FALSE(saved()->containsObject(ns::Value("SH600000")));
        EXPECT_FALSE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, true, 100, "自选股"));
    }
    ASSERT_EQ(2u, alerts.shown.size());
    for (const Shown& a : alerts.shown) {
        EXPECT_EQ("自选股", a.title);
        EXPECT_EQ("\n我的自选的修改未能保存，程序重新启动后将不再保留！", a.message);
        EXPECT_EQ(std::vector<std::string>{"确 定"}, a.buttons);
    }
    EXPECT_EQ(before, saved()->count());
    // Saved again, an addition is quiet as the user asked.
    EXPECT_TRUE(pool->AddSelfStock("SH600001", "SelfSelectStock", true, false, 100, "自选股"));
    EXPECT_EQ(2u, alerts.shown.size());
    EXPECT_TRUE(saved()->containsObject(ns::Value("SH600001")));
}

TEST(UserSettings, RecentListMovesToTheEndAndDropsTheOldest) {
    ScratchEnv env;
    AlertCapture alerts;
    auto pool = DataPool::create();
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(pool->AddSelfStock("C" + std::to_string(i), "SelfOpenStock", true, false, 50, "t"));
    auto list = pool->IO_UserConfig->arrayForKey("SelfOpenStock");
    EXPECT_TRUE(pool->AddSelfStock("C0", "SelfOpenStock", true, false, 50, "t"));
    EXPECT_EQ("C1", list->stringAtIndex(0));
    EXPECT_EQ("C0", list->stringAtIndex(49));
    EXPECT_TRUE(pool->AddSelfStock("C50", "SelfOpenStock", true, false, 50, "t"));
    EXPECT_EQ(50u, list->count());
    EXPECT_EQ("C2", list->stringAtIndex(0));
    EXPECT_TRUE(alerts.shown.empty());
    auto saved = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    EXPECT_EQ("C50", saved->arrayForKey("SelfOpenStock")->stringAtIndex(49));
}

// Each instrument opened goes to the recently viewed list: while the settings file does not take it, the
// customer is told once that the list's changes are not kept (not at every instrument), and again only after a
// save of the list went through (an instrument opened, or the list's own page: a deletion, a move) and another
// failed. A save of anything else keeps the list as the file holds it: the next failure is not told again.
TEST(UserSettings, ARecentListTheFileDoesNotTakeIsToldOnceWhileItLasts) {
    ScratchEnv env;
    AlertCapture alerts;
    auto pool = DataPool::create();
    auto fail = [&](const std::string& code) {
        testsupport::CutWrites cut;
        EXPECT_TRUE(pool->AddSelfStock(code, "SelfOpenStock", true, false, 50, std::nullopt));
    };
    fail("SH600000");
    fail("SH600001");
    ASSERT_EQ(1u, alerts.shown.size());
    EXPECT_EQ("提示信息", alerts.shown[0].title);
    EXPECT_EQ("\n最新浏览的修改未能保存，程序重新启动后将不再保留！", alerts.shown[0].message);
    EXPECT_EQ(std::vector<std::string>{"确 定"}, alerts.shown[0].buttons);
    EXPECT_EQ(0u, ns::readPropertyList(DataPool::userConfigPath()).dictionary()->arrayForKey("SelfOpenStock")->count());
    EXPECT_TRUE(pool->AddSelfStock("SH600002", "SelfOpenStock", true, false, 50, std::nullopt));
    EXPECT_EQ(1u, alerts.shown.size());
    fail("SH600003");
    EXPECT_EQ(2u, alerts.shown.size());
    ASSERT_TRUE(pool->saveUserConfig());
    fail("SH600004");
    EXPECT_EQ(2u, alerts.shown.size());
    // The list's page deletes an entry and saves the list.
    pool->IO_UserConfig->arrayForKey("SelfOpenStock")->removeObjectAtIndex(0);
    ASSERT_TRUE(pool->saveUserList("SelfOpenStock"));
    fail("SH600005");
    EXPECT_EQ(3u, alerts.shown.size());
}

// A list change he was told is not kept stays in the list for the run, and out of every save of something else: a
// setting, the service login's record, "不再提示", the other list. The file and the next start hold the list as it
// was; a save of the list itself takes it along, as the screen shows it.
TEST(UserSettings, AListChangeToldAsNotKeptStaysOutOfSavesOfAnythingElse) {
    const struct Later {
        const char* what;
        std::function<bool(DataPool&)> save;
        const char* key;  // what it stores
        ns::Value stored;
    } laters[] = {
        {"a setting",
         [](DataPool& p) {
             p.IO_UserConfig->setObject("StockListRefurbishTime", "10");
             return p.saveUserConfig();
         },
         "StockListRefurbishTime", ns::Value("10")},
        {"the service login",
         [](DataPool& p) {
             auto login = p.IO_UserConfig->dictionaryForKey("UserLoginInf");
             return p.changeUserRecord(*login, [](ns::Dictionary& r) { r.setObject("loginName", "张三"); });
         },
         "UserLoginInf", ns::Value(ns::Dictionary::create({{"loginName", "张三"}, {"passWord", "pz"}, {"loginStatu", "-1"}}))},
        {"不再提示",
         [](DataPool& p) {
             p.alertViewWillDismiss(DataPool::kSelfStockAlertTag, 1);
             return true;
         },
         "sssAlertAble", ns::Value(0)},
    };
    for (const char* list : {"SelfSelectStock", "SelfOpenStock"}) {
        const char* other = std::string_view(list) == "SelfSelectStock" ? "SelfOpenStock" : "SelfSelectStock";
        std::vector<const Later*> cases;
        for (const Later& l : laters) cases.push_back(&l);
        cases.push_back(nullptr);  // the other list's change
        for (const Later* later : cases) {
            SCOPED_TRACE(std::string(list) + " then " + (later ? later->what : other));
            ScratchEnv env;
            AlertCapture alerts;
            auto pool = DataPool::create();
            auto file = [] { return ns::readPropertyList(DataPool::userConfigPath()).dictionary(); };
            const auto before = file()->arrayForKey(list)->deepCopy();
            {
                testsupport::CutWrites cut;
                EXPECT_TRUE(pool->AddSelfStock("SH600000", list, true, false, 50, "自选股"));
            }
            ASSERT_EQ(1u, alerts.shown.size());
            EXPECT_NE(std::string::npos, alerts.shown[0].message.find("未能保存"));
            if (later) {
                ASSERT_TRUE(later->save(*pool));
                EXPECT_EQ(later->stored, file()->objectForKey(later->key));
            } else {
                EXPECT_TRUE(pool->AddSelfStock("SZ000002", other, true, false, 50, "自选股"));
                EXPECT_TRUE(file()->arrayForKey(other)->containsObject(ns::Value("SZ000002")));
            }
            EXPECT_EQ(*before, *file()->arrayForKey(list));
            EXPECT_TRUE(pool->GetUserConfigByKey(list).array()->containsObject(ns::Value("SH600000")));  // this run
            EXPECT_EQ(*before, *DataPool::create()->GetUserConfigByKey(list).array());                  // the next start
            if (later) continue;
            // His next change of the list is saved with what he sees of it.
            EXPECT_TRUE(pool->AddSelfStock("SH600001", list, true, false, 50, "自选股"));
            auto kept = file()->arrayForKey(list);
            EXPECT_TRUE(kept->containsObject(ns::Value("SH600000")) && kept->containsObject(ns::Value("SH600001")));
        }
    }
}

TEST(UserSettings, CheckUserPower) {
    ScratchEnv env;
    auto pool = DataPool::create();
    EXPECT_FALSE(pool->CheckUserPower(-1));  // guest
    EXPECT_FALSE(pool->CheckUserPower(14));
    auto login = pool->IO_UserConfig->dictionaryForKey("UserLoginInf");
    login->setObject("loginName", "张三");
    login->setObject("powerPool", int64_t(1) << 40 | (int64_t(1) << 14));
    for (const char* st : {"0", "6", "7", "9"}) {
        login->setObject("loginStatu", st);
        EXPECT_EQ("张三", pool->CheckUserPower(-1).value_or("")) << st;
        EXPECT_EQ("张三", pool->CheckUserPower(40).value_or("")) << st;
        EXPECT_EQ("张三", pool->CheckUserPower(14).value_or("")) << st;
        EXPECT_FALSE(pool->CheckUserPower(13)) << st;
        EXPECT_FALSE(pool->CheckUserPower(64)) << st;
    }
    login->setObject("loginStatu", "5");
    EXPECT_FALSE(pool->CheckUserPower(-1));
}
