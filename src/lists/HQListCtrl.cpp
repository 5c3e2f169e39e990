// The quote list's model: what it shows, the request of each list kind, refreshes and their locks, paging,
// sorting and the list replies; and the table built from the columns and the records of a page.
#include "lists/HQListCtrl.h"

#include <algorithm>

#include "foundation/log.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/SortContent.h"
#include "quote/StockBasicInf.h"
#include "ui/LoadingCtrl.h"

// One of the list's requesters: the quote queue tells requests apart by their requester, so the frozen codes
// and each cycle of a local list get their own, and a reply is known by the requester it comes back to.
class HQListCtrl::Channel : public ns::Object, public DataPoolProtocol {
public:
    std::function<void(int32_t, const ns::Ref<ns::Dictionary>&)> onReply;
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) override {
        if (auto f = onReply) f(reqType, params);
    }
    ns::Weak<DataPoolProtocol> weak() { return std::static_pointer_cast<Channel>(shared_from_this()); }
};

ns::Ref<HQListCtrl> HQListCtrl::create() {
    auto list = std::make_shared<HQListCtrl>();
    list->init();
    return list;
}

HQListCtrl::HQListCtrl() : ListConfig(std::make_shared<Columns>()), ListData(std::make_shared<Rows>()) {}

HQListCtrl::~HQListCtrl() {
    if (UpDateKeeper) UpDateKeeper->invalidate();
}

void HQListCtrl::init() {
    ns::Weak<HQListCtrl> weak = ns::self<HQListCtrl>(this);
    using Reply = std::function<void(int32_t, const ns::Ref<ns::Dictionary>&)>;
    auto channel = [](Reply onReply) {
        auto c = std::make_shared<Channel>();
        c->onReply = std::move(onReply);
        return c;
    };
    m_page = channel([weak](int32_t t, const ns::Ref<ns::Dictionary>& p) {
        if (auto me = weak.lock()) me->onPageReply(t, p);
    });
    m_frozen = channel([weak](int32_t t, const ns::Ref<ns::Dictionary>&) {
        if (auto me = weak.lock()) me->onFrozenReply(t);
    });
    if (auto& make = SmallDetailHooks::maker()) theSmallStockDetailCtrl = make(weak);
    auto pool = AppDataPool();
    double seconds = pool ? pool->GetUserConfigByKey("StockListRefurbishTime").doubleValue() : 5;
    // A period of 0 or less would spin the run loop.
    if (!(seconds > 0)) seconds = 5;
    UpDateKeeper = ns::Timer::scheduled(seconds, true, [weak](ns::Timer&) {
        if (auto me = weak.lock()) me->UpdateNet();
    });
}

ns::Weak<DataPoolProtocol> HQListCtrl::pageRequester() const { return m_page ? m_page->weak() : ns::Weak<DataPoolProtocol>(); }

void HQListCtrl::cancelRequests() {
    auto pool = AppDataPool();
    if (!pool) return;
    for (const auto& c : {m_page, m_frozen, m_cycle})
        if (c) pool->DelRequestByAppID(std::nullopt, c.get());
}

std::string HQListCtrl::describe() const { return description() + "[" + title() + "]"; }

ns::Ref<NetDataCenter> HQListCtrl::center() const {
    auto pool = AppDataPool();
    return pool ? pool->IO_NetDataCenter : nullptr;
}

ns::Ref<StockBasicInf> HQListCtrl::recordAt(int row) const {
    if (!m_pageRecords || row < 0) return nullptr;
    return m_pageRecords->objectAtIndex(size_t(row)).objectAs<StockBasicInf>();
}

// ---- what the list shows ----------------------------------------------------------------------------------

void HQListCtrl::ChangeCMDType(int kind, int market, const std::string& parentTitle) {
    if (kind < 0 || market < 0) return;
    if (kind == ReqType && market == MarketTye) return;
    ReqType = kind;
    MarketTye = market;
    PageSize = 26;
    ShowAppTitle = parentTitle;
    IsEditModel = false;
    OrderID = defOrderID;
    OrderStatu = 0;
    if (LuckHeadType) return;
    switch (kind) {
    case ListKind::Market: TableHeadType = market == ListNumber::Members ? "CMDH" : "CMDA"; break;
    case ListKind::Futures: TableHeadType = "CMDB"; break;
    case ListKind::Fund:
        if (market == ListNumber::OpenFunds) TableHeadType = "CMDD";
        else if (market == ListNumber::MoneyFunds) TableHeadType = "CMDE";
        OrderID = 0;
        break;
    case ListKind::Local:
        TableHeadType = kLocalHeadType;
        OrderID = 0;
        break;
    default: break;
    }
}

ns::Ref<ns::Array> HQListCtrl::GetLocalData() const {
    auto pool = AppDataPool();
    if (!pool) return nullptr;
    if (MarketTye == ListNumber::Recent) return pool->GetUserConfigByKey("SelfOpenStock").array();
    if (MarketTye == ListNumber::Favourites) return pool->GetUserConfigByKey("SelfSelectStock").array();
    return nullptr;
}

// ---- refresh ------------------------------------------------------------------------------------------------

void HQListCtrl::UpdateNet() {
    if (updateLock) {
        ns::DebugLog("行情更新被锁定[updateLock]%s", describe().c_str());
        return;
    }
    if (!LockMoveRow) {
        ns::DebugLog("行情更新被锁定[LockMoveRow]%s", describe().c_str());
        return;
    }
    auto ndc = center();
    if (!m_PauseListArr.empty()) {
        // While the small window is open the shown codes are asked for, so the rows keep their places.
        if (ndc) ndc->RequestPauseList(m_frozen->weak(), std::string(kAppID), int16_t(ReqModel), m_PauseListArr);
        ns::DebugLog("行情更新被锁定[PauseChange]%s", describe().c_str());
        return;
    }
    if (ReqType == ListKind::Local && !IsEditModel) {
        auto local = GetLocalData();
        if (!local) return;
        if (local->empty()) {
            removeWait();
            return;
        }
        startLocalCycle(local);
    } else if (ndc) {
        sendPage();
    }
    ns::DebugLog("-->发出行情列表 PageSize:%d TableHeadType:%s", PageSize, TableHeadType.c_str());
}

void HQListCtrl::sendPage() {
    auto ndc = center();
    if (!ndc) return;
    const std::string app = kAppID;
    const auto me = m_page->weak();
    switch (ReqType) {
    case ListKind::Market:
        ndc->RequestStockListCom(me, app, int16_t(MarketTye), int16_t(ReqModel), int8_t(OrderID), int8_t(OrderStatu),
                                 int16_t(RecordPos), int16_t(PageSize));
        break;
    case ListKind::Futures:
        ndc->RequestMerchandiseList(me, app, int16_t(MarketTye), int8_t(OrderID), int8_t(OrderStatu),
                                    int16_t(RecordPos), int16_t(PageSize));
        break;
    case ListKind::Fund:
        ndc->RequestFundList(me, app, MarketTye, int8_t(OrderID), int8_t(OrderStatu), int16_t(RecordPos),
                             int16_t(PageSize));
        break;
    case ListKind::Local:  // edit mode: the server pages the list in its stored order
        ndc->RequestSelfStockList(me, app, int16_t(MarketTye), int16_t(ReqModel), int16_t(RecordPos),
                                  int16_t(PageSize), 1);
        break;
    default: break;
    }
}

// A local list is fetched whole (at most 100 codes in two requests) in every cycle, then sorted and paged here.
// A cycle starts empty, and only once the previous one has come back: replies are known by the cycle's own
// requester, so no record is counted twice. A cycle still unfinished at the second refresh after it began
// has lost a reply; it is dropped with what it gathered and a new one starts.
void HQListCtrl::startLocalCycle(const ns::Ref<ns::Array>& local) {
    auto ndc = center();
    if (!ndc) return;
    if (m_cycle && m_localReqCount > 0 && m_cycleWaits == 0) {
        ++m_cycleWaits;
        ns::DebugLog("本地列表请求未完成,本次刷新跳过%s", describe().c_str());
        return;
    }
    if (m_cycle)
        if (auto pool = AppDataPool()) pool->DelRequestByAppID(std::nullopt, m_cycle.get());
    m_cycle = std::make_shared<Channel>();
    ns::Weak<HQListCtrl> weak = ns::self<HQListCtrl>(this);
    const Channel* cycle = m_cycle.get();
    m_cycle->onReply = [weak, cycle](int32_t t, const ns::Ref<ns::Dictionary>&) {
        if (auto me = weak.lock()) me->onCycleReply(t, cycle);
    };
    m_cycleWaits = 0;
    localOrderArr.clear();
    m_localReqCount = 1;
    ndc->RequestSelfStockList(m_cycle->weak(), std::string(kAppID), int16_t(MarketTye), int16_t(ReqModel), 0,
                              kLocalBatch, 1);
    if (local->count() > size_t(kLocalBatch)) {
        ++m_localReqCount;
        ndc->RequestSelfStockList(m_cycle->weak(), std::string(kSecondHalfAppID), int16_t(MarketTye),
                                  int16_t(ReqModel), kLocalBatch, kLocalBatch, 1);
    }
}

// ---- paging and sorting ------------------------------------------------------------------------------------

bool HQListCtrl::SetRecordPos(bool absolute, int pos) {
    const int size = std::max(PageSize, 1);
    const int pages = AllRecord / size + (AllRecord % size ? 1 : 0);
    const int lastStart = (pages - 1) * size;
    int target = RecordPos;
    bool move = true;
    if (absolute) {
        target = pos;
    } else {
        switch (pos) {
        case -2: target = 0, move = RecordPos != 0; break;
        case -1: target = RecordPos - size; break;
        case 1: target = RecordPos + size; break;
        case 2: target = lastStart, move = RecordPos != lastStart; break;
        default: move = false; break;
        }
    }
    if (!move || target < 0 || (target > lastStart && lastStart > 0)) return false;
    RecordPos = target;
    showWait();
    if (theMarketList) theMarketList->UpdateItemPos();
    UpdateNet();
    return true;
}

void HQListCtrl::SetListOrder() {
    for (auto& c : *ListConfig) {
        if (OrderID != 0 && c.orderNumber() == OrderID) {
            c.statu = std::to_string(OrderStatu + 1);
            OrderName = c.title;
        } else {
            c.statu = "0";
        }
    }
}

void HQListCtrl::OnOrderChange(int order, int statu) {
    if (IsEditModel) return;
    RecordPos = 0;
    OrderID = order;
    OrderStatu = statu;
    SetListOrder();
    showWait();
    UpdateNet();
}

void HQListCtrl::RememberList(bool freeze) {
    m_PauseListArr.clear();
    if (!freeze || ReqType == ListKind::Fund || !m_pageRecords) return;
    for (const auto& v : *m_pageRecords)
        if (auto s = v.objectAs<StockBasicInf>()) m_PauseListArr.push_back(s->code);
}

// ---- replies -----------------------------------------------------------------------------------------------

void HQListCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) {
    onPageReply(reqType, params);
}

namespace {

bool isListReply(int32_t t) { return t == 2955 || t == 2938 || t == 2300 || t == 2301; }

// The records of the last list reply: a new array the list may change in place.
ns::Ref<ns::Array> replyRecords(const NetDataCenter& ndc) {
    auto data = ndc.IO_StockListData ? ndc.IO_StockListData->arrayForKey("data") : nullptr;
    return data ? data : ns::Array::create();
}

}  // namespace

void HQListCtrl::onPageReply(int32_t reqType, const ns::Ref<ns::Dictionary>& params) {
    if (reqType == 2912) return onSyncReply(params);
    auto ndc = center();
    if (!isListReply(reqType) || !ndc) return;
    AllRecord = ndc->IO_StockListData->intForKey("allRecord");
    showRecords(replyRecords(*ndc));
}

// The frozen codes' reply brings the shown rows again; the list's total and paging stay as they were.
void HQListCtrl::onFrozenReply(int32_t reqType) {
    auto ndc = center();
    if (!isListReply(reqType) || !ndc) return;
    showRecords(replyRecords(*ndc));
}

void HQListCtrl::onCycleReply(int32_t reqType, const Channel* cycle) {
    auto ndc = center();
    if (!isListReply(reqType) || !ndc || cycle != m_cycle.get()) return;
    auto local = GetLocalData();
    --m_localReqCount;
    for (const auto& v : *replyRecords(*ndc))
        if (auto s = v.objectAs<StockBasicInf>()) localOrderArr.push_back(s);
    AllRecord = local ? int(local->count()) : 0;
    if (m_localReqCount > 0) {
        ns::DebugLog("<--返回行情列表 PageCount:%d:%d", 0, int(localOrderArr.size()));
        return;
    }
    SortContent sort;
    sort.title = OrderName;
    sort.orderStatu = OrderStatu;
    std::stable_sort(localOrderArr.begin(), localOrderArr.end(),
                     [&](const ns::Ref<StockBasicInf>& a, const ns::Ref<StockBasicInf>& b) {
                         return stockBasicInfLess(*a, *b, sort);
                     });
    auto page = ns::Array::create();
    for (size_t i = size_t(std::max(RecordPos, 0)); i < localOrderArr.size() && page->count() < size_t(PageSize); ++i)
        page->addObject(localOrderArr[i]);
    localOrderArr.clear();
    ndc->IO_StockListData->setObject("data", page);
    showRecords(page);
}

void HQListCtrl::showRecords(const ns::Ref<ns::Array>& records) {
    m_pageRecords = records;
    ListData->clear();
    UpDateStockList(records);
    removeWait();
    ns::DebugLog("<--返回行情列表 PageCount:%d:%d", int(records->count()), int(localOrderArr.size()));
}

// ---- columns, rows and title --------------------------------------------------------------------------------

void HQListCtrl::CreateConfig() {
    auto pool = AppDataPool();
    *ListConfig = CreateColumns(pool ? pool->IO_StockListConfig.get() : nullptr, TableHeadType, MarketTye, IsEditModel);
}

void HQListCtrl::UpDateStockList(const ns::Ref<ns::Array>& records) {
    if (records) {
        RowBuilder builder(*ListConfig, ReqType, MarketTye);
        for (const auto& v : *records)
            if (auto s = v.objectAs<StockBasicInf>()) ListData->push_back(std::make_shared<const Row>(builder.build(*s)));
    }
    const int rows = int(ListData->size());
    if (rows > 0 && unsigned(m_listSelectIndex) > unsigned(rows - 1)) m_listSelectIndex = rows - 1;
    if (!theMarketList) return;
    theMarketList->TableBodyUpdate(RecordPos, rows, AllRecord, PageSize);
    theMarketList->SetUIEdge(0);
    if (!smallWindowOpen()) {
        theMarketList->UpdateCursorPos(isUpdateToAutoScrollSelectBar);
        isUpdateToAutoScrollSelectBar = false;
    }
}

void HQListCtrl::ReCreateTable(bool config, bool order, bool restart, bool title) {
    if (config) CreateConfig();
    if (order) SetListOrder();
    if (theMarketList) {
        if (restart) theMarketList->StartApp();
        theMarketList->TableHeadUpdate(true);
    }
    SetSmallWinStatu(false);
    SetRecordPos(true, 0);
    if (title) ResetListTitle();
    CreateAppMenu();
}

void HQListCtrl::ResetListTitle() {
    std::string t = OrderID > 0 ? ShowAppTitle + "-" + title() : title();
    if (auto root = RootCtrl()) root->TopCtrl_SetTitle(t);
}

// ---- busy indicator ------------------------------------------------------------------------------------------

void HQListCtrl::showWait() {
    if (auto busy = theLoadingCtrl.lock(); busy && isViewLoaded()) busy->CreateWait(view(), 1);
}

void HQListCtrl::removeWait() {
    if (auto busy = theLoadingCtrl.lock()) busy->AddWait(-1);
}
