// The DataPool's configuration ("Config.xml") and user settings ("UserConfig1.stk").
#include <cstdio>
#include <utility>

#include "foundation/log.h"
#include "foundation/number.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/string_table.h"
#include "quote/DataPool.h"
#include "toolkit/xml_center.h"

namespace {

const char* const kConfigFolder = "res_FuturesHalvora";
const char* const kConfigFile = "Config.xml";
const char* const kUserConfigFile = "UserConfig1.stk";

}  // namespace

const char* const DataPool::kDefaultStartPage = "上证A股";

void DataPool::loadDataFromXML() {
    IO_XmlCenter = std::make_shared<XmlCenter>();
    std::string path = ns::bundlePath() + "/" + kConfigFolder + "/" + kConfigFile;
    IO_XmlCenter->start(path);
    auto markets = ns::Array::create();
    const std::pair<const char*, ns::Ref<ns::Array>> sections[] = {
        {"/ROOT/StockListMenu/item", IO_StockListMenu}, {"/ROOT/MainMenu/item", IO_MainMenuData},
        {"/ROOT/MarketCode/item", markets},             {"/ROOT/StockListConfig/item", IO_StockListConfig},
        {"/ROOT/DecisionMenu/item", IO_DecisionMenu},   {"/ROOT/DDServers/item", IO_DDServersList},
        {"/ROOT/SysSettingMenu/item", IO_SysSettingMenu},
    };
    for (auto& [section, list] : sections) IO_XmlCenter->GBPS(section, list);
    auto& lib = IO_NetDataCenter->IO_MktStockCodeLib;
    lib.clear();
    for (auto& v : *markets) {
        auto item = v.dictionary();
        if (!item) continue;
        auto m = std::make_shared<MarketCodeEntry>();
        m->title = item->stringForKey("title");
        m->value = item->stringForKey("value");
        m->item = item;
        lib.push_back(std::move(m));
    }
}

std::string DataPool::userConfigPath() { return ns::documentPath(kUserConfigFile); }

void DataPool::loadUserConfig() {
    auto stored = ns::readPropertyList(userConfigPath()).dictionary();
    // Settings that cannot be read (the favourites and the service login among them) are set aside, not
    // overwritten by the defaults saved below.
    if (!stored) ns::setAsideUnreadable(userConfigPath());
    // Nested dictionaries and lists are changed in place by callers, so the settings keep their own copies.
    IO_UserConfig = stored ? stored->deepCopy() : ns::Dictionary::create();
    auto& c = *IO_UserConfig;
    auto setDefault = [&](const char* key, ns::Value v) {
        if (!c.contains(key)) c.setObject(key, std::move(v));
    };
    setDefault("DefaultStartPage", kDefaultStartPage);
    setDefault("RealNewOpenWay", "滚动栏显示");
    setDefault("DaPanRefurbishTime", "5");
    setDefault("StockListRefurbishTime", "5");
    setDefault("StockDetailRefurbishTime", "5");
    setDefault("DefaultMarketID", "2");
    setDefault("SelfSelectStock", ns::Array::create({"SZ399001", "SH000001"}));
    setDefault("SelfOpenStock", ns::Array::create());
    setDefault("UImainBackColor", static_cast<int64_t>(0xff110011u));
    setDefault("sssAlertAble", 1);
    setDefault("DefaultStartIP", 0);
    setDefault("UserLoginInf",
               ns::Dictionary::create({{"loginName", "游客"}, {"passWord", "pz"}, {"loginStatu", "-1"}}));
    // Whether or not the defaults reach the file, these are the settings the next start reads.
    m_written = IO_UserConfig->deepCopy();
    m_listsNotKept.clear();
    saveUserConfig();
}

bool DataPool::writeUserConfig() {
    if (!IO_UserConfig) return false;
    auto out = IO_UserConfig->copy();
    for (const std::string& key : m_listsNotKept) {
        const ns::Value kept = m_written ? m_written->objectForKey(key) : ns::Value();
        if (kept.isNull()) out->removeObjectForKey(key);
        else out->setObject(key, kept);
    }
    // Written whole through a temporary file (a crash mid-write must not lose the favourites), and readable
    // by the owner only: it holds the quote-service password.
    if (!ns::writePrivatePropertyList(kUserConfigFile, ns::Value(out))) return false;
    // Callers change the lists and records in place: what the file holds is kept apart from them.
    m_written = out->deepCopy();
    return true;
}

bool DataPool::saveUserConfig() { return writeUserConfig(); }

bool DataPool::saveUserList(const std::string& key) {
    m_listsNotKept.erase(key);
    if (writeUserConfig()) {
        // The recently viewed list is kept again, whoever saved it (an instrument opened, its page's edit): its next
        // failure is told.
        if (key == "SelfOpenStock") m_recentUnsavedTold = false;
        return true;
    }
    m_listsNotKept.insert(key);
    return false;
}

bool DataPool::changeUserRecord(ns::Dictionary& record, const std::function<void(ns::Dictionary&)>& change) {
    const auto before = record.deepCopy();
    change(record);
    if (saveUserConfig()) return true;
    record.removeAllObjects();
    for (const auto& [key, value] : *before) record.setObject(key, value);
    return false;
}

void DataPool::MakeGuest(ns::Dictionary& login) {
    login.removeAllObjects();
    login.setObject("loginName", "游客");
    login.setObject("loginStatu", "-1");
}

ns::Value DataPool::GetUserConfigByKey(std::string_view key) const {
    return IO_UserConfig ? IO_UserConfig->objectForKey(key) : ns::Value();
}

std::string DataPool::UnsavedListMessage(const std::string& listName) {
    return "\n" + listName + "的修改未能保存，程序重新启动后将不再保留！";
}

bool DataPool::AddSelfStock(const std::string& code, const std::string& type, bool doable, bool autoWay,
                            uint32_t maxCount, const std::optional<std::string>& mestitle) {
    auto list = IO_UserConfig ? IO_UserConfig->arrayForKey(type) : nullptr;
    if (!list) return false;
    auto index = list->indexOfObject(ns::Value(code));
    if (!doable) return index.has_value();
    const int alertAble = GetUserConfigByKey("sssAlertAble").intValue();
    std::string message;
    bool result = false;
    bool full = false;
    char buf[512];
    // A change the settings file did not take is told as such, whatever the user chose about these messages:
    // the list holds it only until the program ends.
    bool unsaved = false;
    if (type == "SelfOpenStock") {
        if (index) list->removeObjectAtIndex(*index);
        list->addObject(code);
        while (list->count() > maxCount) list->removeObjectAtIndex(0);
        if (!saveUserList(type) && !std::exchange(m_recentUnsavedTold, true)) {
            const std::string notKept = UnsavedListMessage(ns::localizedString(kRecentName));
            if (alertPresenterRef()) alertPresenterRef()("提示信息", notKept, {"确 定"}, 0);
            else ns::Log("%s", notKept.c_str());
        }
        return true;
    } else if (type == "SelfSelectStock") {
        if (index && autoWay) {
            list->removeObjectAtIndex(*index);
            unsaved = !saveUserList(type);
            std::snprintf(buf, sizeof buf, "删除记录［%s］成功！\n还剩:%d只", code.c_str(), static_cast<int>(list->count()));
            result = false;
        } else if (index) {
            std::snprintf(buf, sizeof buf, "记录存在:%s:%d", code.c_str(), static_cast<int>(list->count()));
            result = true;
        } else if (list->count() < maxCount) {
            list->addObject(code);
            unsaved = !saveUserList(type);
            std::snprintf(buf, sizeof buf, "添加记录［%s］成功！\n系统支持最大数量:%d 已加入:%d只", code.c_str(),
                          static_cast<int>(maxCount), static_cast<int>(list->count()));
            result = true;
        } else {
            std::snprintf(buf, sizeof buf, "添加记录［%s］失败！\n支持最大数量:%d只", code.c_str(),
                          static_cast<int>(maxCount));
            full = true;
            result = false;
        }
        message = buf;
    } else {
        return false;
    }
    if (unsaved && mestitle) {
        const std::string notKept = UnsavedListMessage(ns::localizedString(kFavouritesName));
        if (alertPresenterRef())
            alertPresenterRef()(*mestitle, notKept, {"确 定"}, kSelfStockAlertTag);
        else
            ns::Log("%s", notKept.c_str());
    } else if ((alertAble == 1 || full) && !message.empty() && mestitle) {
        if (alertPresenterRef())
            alertPresenterRef()(*mestitle, message, {"确 定", "不再提示"}, kSelfStockAlertTag);
        else  // the message names the code: the developer's trace only
            ns::DebugLog("%s", message.c_str());
    }
    return result;
}

void DataPool::alertViewWillDismiss(int32_t alertTag, int32_t buttonIndex) {
    // Button 1 is "不再提示".
    if (alertTag == kSelfStockAlertTag && buttonIndex == 1) {
        IO_UserConfig->setObject("sssAlertAble", 0);
        saveUserConfig();
    }
}

std::optional<std::string> DataPool::CheckUserPower(int32_t n) const {
    auto inf = GetUserConfigByKey("UserLoginInf").dictionary();
    if (!inf) return std::nullopt;
    int statu = inf->intForKey("loginStatu");
    if (statu != 0 && statu != 6 && statu != 7 && statu != 9) return std::nullopt;
    uint64_t pool = static_cast<uint64_t>(inf->longLongForKey("powerPool"));
    if (n < 0 || (n < 64 && ((pool >> n) & 1u))) return inf->stringForKey("loginName");
    return std::nullopt;
}
