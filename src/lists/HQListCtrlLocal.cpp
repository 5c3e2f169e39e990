// The lists kept on the device (favourites 107, recently viewed 106): clearing, deleting, moving and
// dragging entries, and the favourites' synchronisation with the quote service or the broker's trade server.
// Entries are stored oldest first and shown newest first. A row is mapped to its stored entry by its code: the
// server's page of the list leaves out codes it does not know, so a row's position does not name the entry.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "foundation/user_defaults.h"
#include "lists/HQListCtrl.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/StockBasicInf.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTTradeStore.h"
#include "trade/WTConfigLoader.h"
#include "trade/records.h"
#include "trade/session.h"
#include "quote/WTTrader.h"
#include "ui/AidImgBtn.h"
#include "trade_kit/WTEngineText.h"
#include "ui/LoadingCtrl.h"

namespace {

constexpr size_t kMostFavourites = 100;
constexpr const char* kRes = "./res_FuturesHalvora";

std::string format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Moves the entry at `from` to index `to`, the entries between sliding one place towards `from`.
void moveEntry(ns::Array& list, int from, int to) {
    const int step = to > from ? 1 : -1;
    for (int at = from; at != to; at += step) list.exchangeObjectAtIndex(size_t(at), size_t(at + step));
}

bool sameCode(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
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
    return ns::localizedString(MarketTye == ListNumber::Recent ? DataPool::kRecentName : DataPool::kFavouritesName);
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
        if (ns::UserDefaults::standard().boolForKey(kWTCommonVersionKey)) runSync(which == 0 ? 1 : which == 1 ? 0 : -1);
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
    // The selected entry's place in the list as shown (newest first), from the entry itself: a row's number
    // says nothing when the page leaves out codes the server does not know.
    const int stored = storedIndexOfRow(ListSelectIndex());
    if (stored < 0) return;
    const int a = n - 1 - stored;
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

// Rows are mapped to stored entries by their codes: in edit mode the server's page leaves out codes it does
// not know (a delisted code), so a row's position is no guide to the entry it shows.
int HQListCtrl::storedIndexOfRow(int row) const {
    auto local = GetLocalData();
    auto record = recordAt(row);
    if (!local || !record || record->code.empty()) return -1;
    const int n = int(local->count());
    // Where the page stands in the list first (the newest-first stretch from RecordPos), then anywhere; the exact
    // spelling first, then in either case (a code kept in small letters comes back in capitals).
    const int top = std::clamp(n - 1 - RecordPos, -1, n - 1);
    for (bool exact : {true, false}) {
        auto same = [&](int i) {
            const std::string code = local->stringAtIndex(size_t(i));
            return exact ? code == record->code : sameCode(code, record->code);
        };
        for (int i = top; i >= 0; --i)
            if (same(i)) return i;
        for (int i = n - 1; i > top; --i)
            if (same(i)) return i;
    }
    return -1;
}

bool HQListCtrl::saveLocal() {
    auto pool = AppDataPool();
    const char* key = LocalDataKey();
    if (pool && key && pool->saveUserList(key)) return true;
    // Told once for each change the user makes: a drag saves at every slot it passes, and one message waiting
    // to be read is enough.
    if (!m_saveAlert.lock()) {
        auto alert = std::make_shared<ui::AlertView>(
            "提示信息", DataPool::UnsavedListMessage(LocalListName()),
            ns::Weak<ui::AlertViewDelegate>(), "确 定");
        alert->show();
        m_saveAlert = alert;
    }
    return false;
}

bool HQListCtrl::DataMoveTo(int step) {
    auto local = GetLocalData();
    if (!local || step == 0) return false;
    const int last = int(local->count()) - 1;
    const int sel = ListSelectIndex();
    const int s = storedIndexOfRow(sel);
    if (s < 0) return false;
    const int a = last - s;  // the entry's place as shown
    if (step < 0 && s == last) {
        showAlert("移动提示", "移到顶了", {"确 定"}, kMoveAlert, false);
        return false;
    }
    if (step > 0 && s < 1) {
        showAlert("移动提示", "移到底了", {"确 定"}, kMoveAlert, false);
        return false;
    }
    const int shownLast = int(ListData->size()) - 1;
    const int row = sel + step;
    const bool inPage = row >= 0 && row <= shownLast;
    // Up the screen is towards the end of the stored list. Within the page the entry takes the place of the row
    // it moves to; beyond it, it moves |step| places.
    const int target = inPage ? storedIndexOfRow(row) : std::clamp(s - step, 0, last);
    if (target < 0) return false;
    ns::DebugLog("[MaxIndex:%d,ListSelectIndex:%d,RecordPos:%d,AbsoluteIndex:%d,zl:%d,reverse:%d,moveid:%d,movetoid:%d]",
                 last, sel, RecordPos, a, step, s, s, target);
    moveEntry(*local, s, target);
    saveLocal();
    if (!inPage) {
        const int now = last - target;  // the entry's new place as shown
        const bool up = step < 0;
        const bool paged = SetRecordPos(false, up ? (now == 0 ? -2 : -1) : (now == last ? 2 : 1));
        setListSelectIndex(up ? PageSize - 1 : 0);
        isUpdateToAutoScrollSelectBar = true;
        // When the entry stays on the page already shown (the page left out codes), that page comes again.
        if (!paged) {
            showWait();
            UpdateNet();
        }
        return true;
    }
    const int rowDir = step < 0 ? -1 : 1;
    for (int k = 0, r = sel; k < std::abs(step); ++k, r += rowDir) {
        if (m_pageRecords) m_pageRecords->exchangeObjectAtIndex(size_t(r), size_t(r + rowDir));
        std::swap((*ListData)[size_t(r)], (*ListData)[size_t(r + rowDir)]);
    }
    if (theMarketList) theMarketList->ChangeRowPos(row);
    return false;
}

void HQListCtrl::DelLocalData() {
    auto local = GetLocalData();
    const int sel = ListSelectIndex();
    if (!local || !recordAt(sel) || sel >= int(ListData->size())) return;
    const int stored = storedIndexOfRow(sel);
    if (stored < 0) {
        ns::DebugLog("删除自选: %s 不在列表中", recordAt(sel)->code.c_str());
        return;
    }
    if (theMarketList) theMarketList->DeleteSelectRow(sel);
    else ListData->erase(ListData->begin() + sel);
    local->removeObjectAtIndex(size_t(stored));
    if (AllRecord > 0) --AllRecord;
    saveLocal();
    m_pageRecords->removeObjectAtIndex(size_t(sel));
}

void HQListCtrl::ClearLocalData() {
    auto local = GetLocalData();
    if (!local) return;
    local->removeAllObjects();
    saveLocal();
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
    const int sa = storedIndexOfRow(a), sb = storedIndexOfRow(b);
    if (sa < 0 || sb < 0) return;
    local->exchangeObjectAtIndex(size_t(sa), size_t(sb));
    saveLocal();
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
    // A download the settings file did not take is in the list only until the program ends: said with the
    // result (of a merge, after its upload).
    if (mode <= 0) m_syncUnsaved = params->boolForKey("unsaved");
    if (mode < 0) {
        runSync(2);  // the upload half of a merge
    } else if (mode <= 2) {
        static const char* const kNames[] = {"下载", "上传", "合并"};
        const bool ok = params->objectForKey("sendStatu").intValue() == 0;
        const std::string result = ok ? format("成功，操作数%d条", params->intForKey("AllRecord")) : "失败";
        std::string message = format("\n%s自选股%s！", kNames[mode], result.c_str());
        if (mode != 1 && std::exchange(m_syncUnsaved, false)) message += DataPool::UnsavedListMessage(LocalListName());
        showAlert("提示", message, {"确定"}, 0, false);
    }
    UpdateNet();
}

// ---- synchronisation with the broker ---------------------------------------------------------------------

void HQListCtrl::managedInterestedStock(int command) {
    showWait();
    interestedStockCmd = command;
    WTConfigLoader config;
    auto& engine = TradeDataEngine::Instance();
    if (config.intrestedStockType() == 1) {
        // The phone his session was verified with: the account last used on the device may be another customer's
        // (a login that did not remember its account), or his own saved without the phone held for this run.
        const std::string phone = WTFieldText(g_head.f1203, sizeof g_head.f1203);
        if (command == 1) uploadIntrestStocks(engine.STR1017, phone);
        else if (command == 2 || command == 3) downloadIntrestStocks(engine.STR1017, phone);
        else removeWait();
        return;
    }
    if (engine.MobileAccountArray.empty()) {
        auto trader = config.configTrader();
        engine.selectPhoneOf(trader ? trader->name : "");
    }
    const auto phone = engine.verifiedPhone();
    if (!phone) {
        ns::Log("没有选定的手机号码,无法同步自选股");
        removeWait();
        return;
    }
    const auto& entry = *phone;
    // The reply's list is applied by the quote client; the next list reply takes the wait away.
    m_quote.send(&NetDataCenter::RequestCrmSellStock, entry.mobile, entry.password, int32_t(command));
}

void HQListCtrl::uploadIntrestStocks(const std::string& account, const std::string& phone) {
    auto pool = AppDataPool();
    auto favourites = pool ? pool->GetUserConfigByKey("SelfSelectStock").array() : nullptr;
    WTTextList types, codes, kept, otherMarkets;
    if (favourites) {
        for (const auto& v : *favourites) {
            const std::string code = v.stringValue();
            const std::string market = code.size() > 2 ? code.substr(0, 2) : "";
            if (market == "SZ" || market == "sz") types.push_back("0");
            else if (market == "SH" || market == "sh") types.push_back("1");
            else {
                if (!code.empty()) otherMarkets.push_back(code);
                continue;
            }
            codes.push_back(code.substr(2));
            kept.push_back(code);
        }
    }
    // Each upload replaces the list the server keeps, so the list goes up in one request: the newest codes
    // that its text holds. What is left out is told when the upload is done.
    const std::string phone20 = field20(phone), account20 = field20(account);
    const size_t fit = TradeDataEngine::fit13080(phone20, account20, types, codes);
    const size_t from = types.size() - fit;
    const WTTextList upTypes(types.begin() + long(from), types.end()), upCodes(codes.begin() + long(from), codes.end());
    m_uploadNotice.clear();
    if (from > 0 || !otherMarkets.empty()) {
        auto join = [](const WTTextList& list, size_t n) {
            std::string out;
            for (size_t i = 0; i < n; ++i) out += (i ? "、" : "") + list[i];
            return out;
        };
        m_uploadNotice = format("\n已上传%d只自选股，以下%d只未上传：", int(fit), int(from + otherMarkets.size()));
        if (from > 0)
            m_uploadNotice += format("\n服务端一次最多保存%d只，较早加入的%d只：", int(fit), int(from)) + join(kept, from);
        if (!otherMarkets.empty())
            m_uploadNotice += format("\n服务端只保存沪深股票，其他市场的%d只：", int(otherMarkets.size())) +
                              join(otherMarkets, otherMarkets.size());
    }
    const bool sent = sendTradeSync(
        13080, [=] { return TradeDataEngine::Instance().request13080(phone20, account20, upTypes, upCodes); }, true,
        [this] {
            endTradeSync();
            if (!m_uploadNotice.empty())
                showAlert(ns::localizedString("提示信息"), m_uploadNotice, {ns::localizedString("确定")}, 0, false);
            m_uploadNotice.clear();
        });
    if (!sent) {
        endTradeSync();
        m_uploadNotice.clear();
        showAlert(ns::localizedString("提示信息"), kUploadNotSent, {ns::localizedString("返回")}, 0, false);
    }
}

void HQListCtrl::downloadIntrestStocks(const std::string& account, const std::string& phone) {
    const bool sent = sendTradeSync(
        13074, [phone = field20(phone), account = field20(account)] { return TradeDataEngine::Instance().request13074(phone, account); },
        false, [this] {
            if (interestedStockCmd == 3) {
                if (mergeStockList()) managedInterestedStock(1);  // the upload half of a merge
                else endTradeSync();
            } else if (interestedStockCmd == 2) {
                downLoadStockList();
                endTradeSync();
            }
            UpdateNet();
        });
    if (!sent) {
        endTradeSync();
        showAlert(ns::localizedString("提示信息"), "\n自选股下载请求无法发送。", {ns::localizedString("返回")}, 0,
                  false);
    }
}

// A request to the trade server is answered, refused (the server's words), not sent (why), or told unanswered
// after kTradeSyncTimeout: the synchronisation ends each time, so the busy indicator never stays. An upload
// that got no answer went out and may have been kept by the server, so its result is unknown; a download
// changes nothing on the device unless its answer comes while its synchronisation lasts.
bool HQListCtrl::sendTradeSync(int function, WTMakeRequest send, bool upload, std::function<void()> replied) {
    const uint64_t sync = ++m_tradeSync;
    m_trade.setReplyTimeout(kTradeSyncTimeout);
    m_trade.setWatchesSession(false);  // a refusal is the server's own words, with "返回"
    m_trade.setTimeoutText(ns::localizedString(upload ? kUploadUnanswered : kDownloadUnanswered));
    m_trade.appear();
    ns::Weak<HQListCtrl> weak = ns::self<HQListCtrl>(this);
    auto ended = [weak, sync] {
        auto me = weak.lock();
        if (!me || me->m_tradeSync != sync) return;
        me->endTradeSync();
        me->m_uploadNotice.clear();
    };
    // The customer logged out before the answer: the synchronisation ends, and what it left is told.
    auto loggedOut = [weak, sync, ended, upload](const WTOutcome& o) {
        auto me = weak.lock();
        if (!me || me->m_tradeSync != sync) return;
        ended();
        const bool unknown = o.kind == WTOutcome::Kind::LinkLost;
        const char* words = !upload ? kDownloadLoggedOut : unknown ? kUploadLoggedOut : kUploadNotSent;
        me->showAlert(ns::localizedString("提示信息"), ns::localizedString(words), {ns::localizedString("确定")}, 0, false);
    };
    return m_trade.send({.send = std::move(send),
                         .onReply =
                             [weak, sync, replied = std::move(replied)](const WTOutcome&) {
                                 auto me = weak.lock();
                                 if (me && me->m_tradeSync == sync) replied();
                             },
                         .onRefusal = [ended](const WTOutcome&) { ended(); },
                         .onNoAnswer = ended,
                         .onLoggedOut = loggedOut});
}

void HQListCtrl::endTradeSync() {
    ++m_tradeSync;
    removeWait();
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
    saveLocal();
    return changed;
}

bool HQListCtrl::downLoadStockList() {
    auto pool = AppDataPool();
    auto favourites = pool ? pool->GetUserConfigByKey("SelfSelectStock").array() : nullptr;
    if (!favourites) return false;
    favourites->removeAllObjects();
    return mergeStockList();
}

