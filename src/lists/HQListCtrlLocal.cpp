// The lists kept on the device (favourites 107, recently viewed 106): clearing, deleting, moving and
// dragging entries, and the favourites' synchronisation with the quote service or the broker's trade server.
// Entries are stored oldest first and shown newest first: shown absolute row r is stored entry count - 1 - r.
#include <algorithm>
#include <cstdio>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/string_table.h"
#include "foundation/user_defaults.h"
#include "lists/HQListCtrl.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/StockBasicInf.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/WTConfigLoader.h"
#include "trade/records.h"
#include "quote/WTTrader.h"
#include "ui/AidImgBtn.h"
#include "ui/LoadingCtrl.h"

namespace {

constexpr size_t kMostFavourites = 100;
constexpr const char* kRes = "./res_FuturesHalvora";

std::string format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

void save() {
    if (auto pool = AppDataPool()) pool->saveUserConfig();
}

// A text cut into a 20-byte field of the trade request (whole characters only).
std::string field20(const std::string& text) {
    char field[20];
    ns::writeCString(text, ns::Encoding::UTF8, field, sizeof field);
    return ns::readCString(field, sizeof field, ns::Encoding::UTF8).value_or("");
}

// A code the favourites can hold: a two-letter market and a number code, nothing that reads as a pattern.
bool validCode(const std::string& code) {
    return code.size() > 2 && code.find_first_of("*? ") == std::string::npos;
}

}  // namespace

std::string HQListCtrl::LocalListName() const {
    return MarketTye == ListNumber::Recent ? "最新浏览" : ns::localizedString("我的自选");
}

void HQListCtrl::showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                           int tag, bool withDelegate) {
    ns::Weak<ui::AlertViewDelegate> delegate;
    if (withDelegate) delegate = std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this());
    auto alert = std::make_shared<ui::AlertView>(title, message, delegate, "", buttons);
    alert->tag = tag;
    alert->show();
}

void HQListCtrl::showDialog(const std::string& appTitle, const cg::Rect& window, const std::string& winTitle,
                            const std::string& items, cg::Size btnSize) {
    if (!isViewLoaded()) return;
    ui::View* v = view();
    for (const auto& sub : v->subviews())
        if (sub->tag() == GroBtnDialog::kTag) return;
    auto dialog = GroBtnDialog::create(v->bounds(), window);
    dialog->setTheDelegate(weak_from_this());
    dialog->AppTitle = appTitle;
    dialog->winTitle = winTitle;
    dialog->StartApp(items, btnSize, cg::Point(1, 1), 20);
    v->addSubview(dialog);
}

// ---- commands that ask first ------------------------------------------------------------------------------

void HQListCtrl::AskClear() {
    auto local = GetLocalData();
    if (!local) return;
    const std::string name = LocalListName();
    if (local->count() > 0)
        showAlert("清空提示", format("\n您确定删除%s中%d条数据吗？", name.c_str(), int(local->count())),
                  {"确 定", "取 消"}, kClearAlert, true);
    else
        showAlert("清空提示", format("\n%s中没有可数据可以清空！", name.c_str()), {"确 定"}, kClearAlert, true);
}

void HQListCtrl::AskDelete() {
    auto record = recordAt(ListSelectIndex());
    if (!record) return;
    showAlert("删除提示", format("\n您确定删除“%s”吗？", record->name.c_str()), {"确 定", "取 消"}, kDeleteAlert, true);
}

void HQListCtrl::OpenMoveDialog() {
    auto record = recordAt(ListSelectIndex());
    if (!record) return;
    const std::string title = format("调整%s位置：%s", MarketTye == ListNumber::Favourites ? "自选股" : "最近浏览",
                                     record->name.c_str());
    const std::string items = format("%s/button_b1.png|置顶,%s/button_b2.png|上移,%s/button_b3.png|下移,%s/button_b4.png|置底",
                                     kRes, kRes, kRes, kRes);
    showDialog(kMoveDialog, cg::Rect(0, 0, 380, 140), title, items, cg::Size(68, 60));
}

void HQListCtrl::OpenSyncDialog() {
    const std::string items =
        format("%s/button_b5.png|上传,%s/button_b6.png|下载,%s/button_b7.png|合并", kRes, kRes, kRes);
    showDialog(kSyncDialog, cg::Rect(0, 0, 320, 140), "", items, cg::Size(68, 68));
}

void HQListCtrl::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) {
    if (alert.buttonTitleAtIndex(index) != "确 定") return;
    auto keep = shared_from_this();
    switch (alert.tag) {
    case kClearAlert: ClearLocalData(); break;
    case kDeleteAlert: DelLocalData(); break;
    case kUploadAlert:
    case kDownloadAlert:
    case kMergeAlert: {
        const int which = alert.tag - kUploadAlert;  // 0 upload, 1 download, 2 merge
        if (ns::UserDefaults::standard().boolForKey("QelIsCommonVersion")) runSync(which == 0 ? 1 : which == 1 ? 0 : -1);
        else managedInterestedStock(which + 1);
        break;
    }
    default: break;
    }
}

void HQListCtrl::OnGroBtnDialogEvent(AidImgBtn& btn, GroBtnDialog& dialog) {
    auto keep = shared_from_this();
    const std::string title = btn.CmdData.stringValue();
    if (dialog.AppTitle == kSyncDialog) {
        static const struct {
            const char* title;
            int tag;
            const char* message;
        } kinds[] = {
            {"上传", kUploadAlert, "\n该方式将您目前手机上设置的自选股进行上传替换服务端所保存的自选股，您确定上传自选数据吗？"},
            {"下载", kDownloadAlert, "\n该方式将您以前在服务端保存的自选股下载并替换手机上原有的自选列表，您确定下载自选数据吗？"},
            {"合并", kMergeAlert, "\n该方式将您目前的自选列表与原来在服务端保持的自选列表合并，您确定合并自选数据吗？"},
        };
        for (const auto& k : kinds)
            if (title == k.title) showAlert(title + "提示", k.message, {"确 定", "取 消"}, k.tag, true);
        return;
    }
    if (dialog.AppTitle != kMoveDialog) return;
    auto local = GetLocalData();
    const int n = local ? int(local->count()) : 0;
    const int a = RecordPos + ListSelectIndex();
    if (title == "置顶") {
        if (a == 0) return showAlert("移动提示", "已经置顶", {"确 定"}, 0, false);
        DataMoveTo(-a);
        setListSelectIndex(0);
    } else if (title == "上移") {
        DataMoveTo(-1);
    } else if (title == "下移") {
        DataMoveTo(1);
    } else if (title == "置底") {
        const int d = n - 1 - a;
        if (d == 0) return showAlert("移动提示", "已经置底", {"确 定"}, 0, false);
        DataMoveTo(d);
        setListSelectIndex(int(ListData->size()) - 1);
    }
}

void HQListCtrl::OnGroBtnDialogCancel(GroBtnDialog& dialog) {
    auto keep = dialog.shared_from_this();
    if (dialog.AppTitle == kMoveDialog) updateLock = false;
    ns::DebugLog("Cancel:%s", dialog.AppTitle.c_str());
    dialog.removeFromSuperview();
}

// ---- editing ------------------------------------------------------------------------------------------------

bool HQListCtrl::DataMoveTo(int step) {
    auto local = GetLocalData();
    if (!local || step == 0) return false;
    const int last = int(local->count()) - 1;
    const int sel = ListSelectIndex();
    const int a = sel + RecordPos;
    const int s = last - a;
    if (s < 0 || s > last) return false;
    if (step < 0 && s == last) {
        showAlert("移动提示", "移到顶了", {"确 定"}, kMoveAlert, false);
        return false;
    }
    if (step > 0 && s < 1) {
        showAlert("移动提示", "移到底了", {"确 定"}, kMoveAlert, false);
        return false;
    }
    // Up the screen is towards the end of the stored list.
    const int dir = step < 0 ? 1 : -1;
    int at = s;
    for (int k = 0; k < std::abs(step) && at + dir >= 0 && at + dir <= last; ++k, at += dir) {
        ns::DebugLog("[MaxIndex:%d,ListSelectIndex:%d,RecordPos:%d,AbsoluteIndex:%d,zl:%d,reverse:%d,moveid:%d,movetoid:%d]",
                     last, sel, RecordPos, a, step, s, at, at + dir);
        local->exchangeObjectAtIndex(size_t(at), size_t(at + dir));
    }
    save();
    const int shownLast = int(ListData->size()) - 1;
    if (sel + step < 0) {
        SetRecordPos(false, a + step == 0 ? -2 : -1);
        setListSelectIndex(PageSize - 1);
        isUpdateToAutoScrollSelectBar = true;
        return true;
    }
    if (sel + step > shownLast) {
        SetRecordPos(false, a + step == last ? 2 : 1);
        setListSelectIndex(0);
        isUpdateToAutoScrollSelectBar = true;
        return true;
    }
    const int rowDir = step < 0 ? -1 : 1;
    for (int k = 0, r = sel; k < std::abs(step); ++k, r += rowDir) {
        if (m_pageRecords) m_pageRecords->exchangeObjectAtIndex(size_t(r), size_t(r + rowDir));
        std::swap((*ListData)[size_t(r)], (*ListData)[size_t(r + rowDir)]);
    }
    if (theMarketList) theMarketList->ChangeRowPos(sel + step);
    return false;
}

void HQListCtrl::DelLocalData() {
    auto local = GetLocalData();
    const int sel = ListSelectIndex();
    if (!local || !recordAt(sel) || sel >= int(ListData->size())) return;
    const int stored = int(local->count()) - 1 - (sel + RecordPos);
    if (theMarketList) theMarketList->DeleteSelectRow(sel);
    else ListData->erase(ListData->begin() + sel);
    if (stored >= 0 && stored < int(local->count())) local->removeObjectAtIndex(size_t(stored));
    save();
    m_pageRecords->removeObjectAtIndex(size_t(sel));
}

void HQListCtrl::ClearLocalData() {
    auto local = GetLocalData();
    if (!local) return;
    local->removeAllObjects();
    save();
    ListData->clear();
    m_pageRecords = ns::Array::create();
    UpDateStockList(m_pageRecords);
}

int HQListCtrl::OnDelBtnClick(UIB* btn) {
    auto* b = dynamic_cast<AidImgBtn*>(btn);
    if (b && b->CmdData.stringValue() == "删除") DelLocalData();
    return 0;
}

void HQListCtrl::OnExchangeRow(int a, int b) {
    auto local = GetLocalData();
    if (!local) return;
    const int n = int(local->count());
    const int sa = n - 1 - (a + RecordPos), sb = n - 1 - (b + RecordPos);
    if (sa < 0 || sb < 0 || sa >= n || sb >= n) return;
    local->exchangeObjectAtIndex(size_t(sa), size_t(sb));
    save();
    if (m_pageRecords && size_t(std::max(a, b)) < m_pageRecords->count())
        m_pageRecords->exchangeObjectAtIndex(size_t(a), size_t(b));
    if (size_t(std::max(a, b)) < ListData->size()) std::swap((*ListData)[size_t(a)], (*ListData)[size_t(b)]);
}

// ---- synchronisation with the quote service -----------------------------------------------------------------

void HQListCtrl::runSync(int mode) {
    auto pool = AppDataPool();
    auto login = pool ? pool->GetUserConfigByKey("UserLoginInf").dictionary() : nullptr;
    if (!login) return;
    m_quote.send(&NetDataCenter::RequestSYNSelfStock, login->stringForKey("loginName"), login->stringForKey("passWord"),
                 int8_t(mode));
}

void HQListCtrl::onSyncReply(const ns::Ref<ns::Dictionary>& params) {
    if (!params) return;
    const int mode = params->intForKey("mode");
    if (mode < 0) {
        runSync(2);  // the upload half of a merge
    } else if (mode <= 2) {
        static const char* const kNames[] = {"下载", "上传", "合并"};
        const bool ok = params->objectForKey("sendStatu").intValue() == 0;
        const std::string result = ok ? format("成功，操作数%d条", params->intForKey("AllRecord")) : "失败";
        showAlert("提示", format("\n%s自选股%s！", kNames[mode], result.c_str()), {"确定"}, 0, false);
    }
    UpdateNet();
}

// ---- synchronisation with the broker ---------------------------------------------------------------------

void HQListCtrl::attachToTradeEngine() {
    auto& engine = TradeDataEngine::Instance();
    if (!engine.observer) return;
    engine.observer->attachObserver(std::dynamic_pointer_cast<WTDataEngineOberverInterface>(shared_from_this()));
    m_attached = true;
}

void HQListCtrl::detachFromTradeEngine() {
    if (!m_attached) return;
    m_attached = false;
    auto& engine = TradeDataEngine::Instance();
    if (engine.observer) engine.observer->deatchObserver(this);
}

void HQListCtrl::managedInterestedStock(int command) {
    showWait();
    interestedStockCmd = command;
    WTConfigLoader config;
    auto& engine = TradeDataEngine::Instance();
    if (config.intrestedStockType() == 1) {
        auto account = WTAccountManager::latestUsedAccount();
        const std::string phone = account ? account->phoneNumber : "";
        if (command == 1) uploadIntrestStocks(engine.STR1017, phone);
        else if (command == 2 || command == 3) downloadIntrestStocks(engine.STR1017, phone);
        else removeWait();
        return;
    }
    if (engine.MobileAccountArray.empty()) {
        auto trader = config.configTrader();
        engine.MobileAccountArray.push_back(std::make_shared<MobileAccountList>("", "", trader ? trader->name : ""));
        engine.entrustIndex = 0;
    }
    const int index = engine.entrustIndex;
    if (index < 0 || size_t(index) >= engine.MobileAccountArray.size()) {
        ns::Log("没有选定的手机号码,无法同步自选股");
        removeWait();
        return;
    }
    const auto& entry = *engine.MobileAccountArray[size_t(index)];
    // The reply's list is applied by the quote client; the next list reply takes the wait away.
    m_quote.send(&NetDataCenter::RequestCrmSellStock, entry.mobile, entry.password, int32_t(command));
}

void HQListCtrl::uploadIntrestStocks(const std::string& account, const std::string& phone) {
    auto pool = AppDataPool();
    auto favourites = pool ? pool->GetUserConfigByKey("SelfSelectStock").array() : nullptr;
    WTTextList types, codes;
    if (favourites) {
        for (const auto& v : *favourites) {
            const std::string code = v.stringValue();
            if (code.size() <= 2) continue;
            const std::string market = code.substr(0, 2);
            if (market == "SZ" || market == "sz") types.push_back("0");
            else if (market == "SH" || market == "sh") types.push_back("1");
            else continue;
            codes.push_back(code.substr(2));
        }
    }
    attachToTradeEngine();
    TradeDataEngine::Instance().request13080(field20(phone), field20(account), types, codes);
}

void HQListCtrl::downloadIntrestStocks(const std::string& account, const std::string& phone) {
    attachToTradeEngine();
    TradeDataEngine::Instance().request13074(field20(phone), field20(account));
}

bool HQListCtrl::mergeStockList() {
    auto pool = AppDataPool();
    auto favourites = pool ? pool->GetUserConfigByKey("SelfSelectStock").array() : nullptr;
    if (!favourites) return false;
    const auto& server = TradeDataEngine::Instance().DemandArray;
    bool changed = favourites->count() != server.size();
    // Codes the server gives that the device cannot hold (empty, malformed) are passed over, and the list keeps
    // its limit.
    for (const auto& code : server) {
        if (!validCode(code) || favourites->containsObject(code)) continue;
        if (favourites->count() >= kMostFavourites) break;
        favourites->addObject(code);
        changed = true;
    }
    save();
    return changed;
}

bool HQListCtrl::downLoadStockList() {
    auto pool = AppDataPool();
    auto favourites = pool ? pool->GetUserConfigByKey("SelfSelectStock").array() : nullptr;
    if (!favourites) return false;
    favourites->removeAllObjects();
    return mergeStockList();
}

void HQListCtrl::responseC(int32_t function, void*) {
    auto keep = shared_from_this();
    switch (function) {
    case 13074:
    case 13080:
        removeWait();
        detachFromTradeEngine();
        showAlert(ns::localizedString("提示信息"), ns::localizedString(TradeDataEngine::Instance().Str21009),
                  {ns::localizedString("返回")}, 0, false);
        break;
    case 13075:
        if (interestedStockCmd == 3) {
            if (mergeStockList()) {
                managedInterestedStock(1);  // the upload half of a merge
            } else {
                removeWait();
                detachFromTradeEngine();
            }
        } else if (interestedStockCmd == 2) {
            downLoadStockList();
            removeWait();
            detachFromTradeEngine();
        }
        UpdateNet();
        break;
    case 13081:
        removeWait();
        detachFromTradeEngine();
        break;
    default: break;
    }
}

void HQListCtrl::responseD(int32_t, void*) {}
