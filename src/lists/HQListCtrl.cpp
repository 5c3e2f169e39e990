// The quote list's model: what it shows, the request of each list kind, refreshes and their locks, paging,
// sorting and the list replies; and the table built from the columns and the records of a page.
#include "lists/HQListCtrl.h"

#include <algorithm>

#include "foundation/log.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/SortContent.h"
#include "quote/StockBasicInf.h"
#include "ui/LoadingCtrl.h"

// init is a separate step because it takes a weak reference to the list itself, which exists only
// once make_shared has handed out the owner; the constructor could not do it.
ns::Ref<HQListCtrl> HQListCtrl::create() {
    auto list = std::make_shared<HQListCtrl>();
    list->init();
    return list;
}

HQListCtrl::HQListCtrl() : ListConfig(std::make_shared<Columns>()), ListData(std::make_shared<Rows>()) {}

HQListCtrl::~HQListCtrl() = default;

void HQListCtrl::init() {
    // The small window gets only a weak reference: the list owns that window, and a strong one
    // back would keep both alive forever.
    ns::Weak<HQListCtrl> weak = ns::self<HQListCtrl>(this);
    if (auto& make = SmallDetailHooks::maker()) theSmallStockDetailCtrl = make(weak);
    m_quote.startRefresh("StockListRefurbishTime", [this] { UpdateNet(); });
    m_quote.setCurrencyHandler([this](bool current) {
        if (theMarketList) theMarketList->SetFiguresCurrent(current);
    });
}

std::string HQListCtrl::describe() const { return description() + "[" + title() + "]"; }

ns::Ref<StockBasicInf> HQListCtrl::recordAt(int row) const {
    // Negative rows are turned away before the cast, which would make -1 a huge index.
    if (!m_pageRecords || row < 0) return nullptr;
    return m_pageRecords->objectAtIndex(size_t(row)).objectAs<StockBasicInf>();
}

// ---- what the list shows ----------------------------------------------------------------------------------

void HQListCtrl::ChangeCMDType(int kind, int market, const std::string& parentTitle) {
    if (kind < 0 || market < 0) return;
    // Choosing the same kind and market again returns before the resets below, so the current
    // sort, page size and edit mode survive.
    if (kind == ReqType && market == MarketTye) return;
    ReqType = kind;
    MarketTye = market;
    PageSize = 26;
    ShowAppTitle = parentTitle;
    IsEditModel = false;
    OrderID = defOrderID;
    OrderStatu = 0;
    // A locked head type keeps what the caller put in TableHeadType. It also skips the OrderID = 0
    // of funds and local lists, so these then keep defOrderID.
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

// Any other number has no stored list: the null key makes GetLocalData return null, and UpdateNet
// then sends nothing for a local list outside edit mode.
const char* HQListCtrl::LocalDataKey() const {
    return MarketTye == ListNumber::Recent       ? "SelfOpenStock"
           : MarketTye == ListNumber::Favourites ? "SelfSelectStock"
                                                 : nullptr;
}

ns::Ref<ns::Array> HQListCtrl::GetLocalData() const {
    auto pool = AppDataPool();
    const char* key = LocalDataKey();
    return pool && key ? pool->GetUserConfigByKey(key).array() : nullptr;
}

// ---- refresh ------------------------------------------------------------------------------------------------

void HQListCtrl::UpdateNet() {
    // The checks run from the strongest hold to the weakest: a locked page sends nothing, frozen
    // codes replace the normal request, and only then does the list kind decide.
    if (updateLock) {
        ns::DebugLog("行情更新被锁定[updateLock]%s", describe().c_str());
        return;
    }
    // The flag reads the other way round from its name: it is true at rest, and false is what
    // holds refreshes back.
    if (!LockMoveRow) {
        ns::DebugLog("行情更新被锁定[LockMoveRow]%s", describe().c_str());
        return;
    }
    if (!m_PauseListArr.empty()) {
        // While the small window is open the shown codes are asked for, so the rows keep their places.
        m_frozen.send(&NetDataCenter::RequestPauseList, std::string(kAppID), int16_t(ReqModel), m_PauseListArr);
        ns::DebugLog("行情更新被锁定[PauseChange]%s", describe().c_str());
        return;
    }
    if (ReqType == ListKind::Local && !IsEditModel) {
        auto local = GetLocalData();
        if (!local) return;
        // No request goes out for an empty list, so no reply will come to take the busy indicator
        // down; it is done here.
        if (local->empty()) {
            removeWait();
            return;
        }
        startLocalCycle(local);
    } else {
        sendPage();
    }
    ns::DebugLog("-->发出行情列表 PageSize:%d TableHeadType:%s", PageSize, TableHeadType.c_str());
}

// Asks the server for one page from the current fields, so callers set position and order first.
// RecordPos is the index of the page's first record, not a page number: with 26 rows a page, the
// third page starts at 52.
void HQListCtrl::sendPage() {
    const std::string app = kAppID;
    switch (ReqType) {
    case ListKind::Market:
        m_quote.send(&NetDataCenter::RequestStockListCom, app, int16_t(MarketTye), int16_t(ReqModel), int8_t(OrderID),
                     int8_t(OrderStatu), int16_t(RecordPos), int16_t(PageSize));
        break;
    case ListKind::Futures:
        m_quote.send(&NetDataCenter::RequestMerchandiseList, app, int16_t(MarketTye), int8_t(OrderID),
                     int8_t(OrderStatu), int16_t(RecordPos), int16_t(PageSize));
        break;
    case ListKind::Fund:
        m_quote.send(&NetDataCenter::RequestFundList, app, int32_t(MarketTye), int8_t(OrderID), int8_t(OrderStatu),
                     int16_t(RecordPos), int16_t(PageSize));
        break;
    case ListKind::Local:  // edit mode: the server pages the list in its stored order
        m_quote.send(&NetDataCenter::RequestSelfStockList, app, int16_t(MarketTye), int16_t(ReqModel),
                     int16_t(RecordPos), int16_t(PageSize), int32_t(1));
        break;
    default: break;
    }
}

// A local list is fetched whole (at most 100 codes in two requests) in every cycle, then sorted and paged here.
// A cycle starts empty, and only once the previous one has come back: replies are known by the cycle's own
// requester, so no record is counted twice. A cycle still unfinished at the second refresh after it began
// has lost a reply; it is dropped with what it gathered and a new one starts.
void HQListCtrl::startLocalCycle(const ns::Ref<ns::Array>& local) {
    // Every UpdateNet counts as a refresh here, page turns and sort changes included. One that is
    // skipped is not lost: onCycleReply reads RecordPos, OrderName and OrderStatu when the last
    // reply arrives, so the open cycle already shows the new page or order.
    if (m_cycle && m_localReqCount > 0 && m_cycleWaits == 0) {
        ++m_cycleWaits;
        ns::DebugLog("本地列表请求未完成,本次刷新跳过%s", describe().c_str());
        return;
    }
    // The old cycle's requester goes, with its queued requests and any reply still due to it.
    m_cycle.reset();
    m_cycle = std::make_unique<QuoteRequester>(kAppID);
    // The requester's address is captured after the new one is stored, and serves onCycleReply
    // only as the mark of this cycle.
    m_cycle->setReplyHandler([this, cycle = m_cycle.get()](const QuoteReply& r) { onCycleReply(r, cycle); });
    m_cycleWaits = 0;
    localOrderArr.clear();
    m_localReqCount = 1;
    m_cycle->send(&NetDataCenter::RequestSelfStockList, std::string(kAppID), int16_t(MarketTye), int16_t(ReqModel),
                  int16_t(0), int16_t(kLocalBatch), int32_t(1));
    // For 70 stored codes the first request covers positions 0 to 49 and the second starts at 50;
    // with exactly 50 codes one request is enough.
    if (local->count() > size_t(kLocalBatch)) {
        ++m_localReqCount;
        m_cycle->send(&NetDataCenter::RequestSelfStockList, std::string(kSecondHalfAppID), int16_t(MarketTye),
                      int16_t(ReqModel), int16_t(kLocalBatch), int16_t(kLocalBatch), int32_t(1));
    }
}

// ---- paging and sorting ------------------------------------------------------------------------------------

bool HQListCtrl::SetRecordPos(bool absolute, int pos) {
    // At least 1, so the divisions below cannot divide by zero. With 60 records and 26 a page
    // there are 3 pages and lastStart is 52; a step forward from 52 aims at 78 and is refused, a
    // step back from 0 aims at -26 and is refused too.
    const int size = std::max(PageSize, 1);
    const int pages = AllRecord / size + (AllRecord % size ? 1 : 0);
    const int lastStart = (pages - 1) * size;
    int target = RecordPos;
    bool move = true;
    if (absolute) {
        // An absolute position is taken even when it is the current one, so ReCreateTable can load
        // the first page again; the jumps to the first and last page refuse when already there.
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
    // Before the first reply AllRecord is 0 and lastStart is negative; the upper bound is then
    // left out, or position 0 could not be asked for.
    if (!move || target < 0 || (target > lastStart && lastStart > 0)) return false;
    RecordPos = target;
    // Shown before UpdateNet, which takes the indicator down again at once when a local list is
    // empty.
    showWait();
    if (theMarketList) theMarketList->UpdateItemPos();
    UpdateNet();
    return true;
}

// Marks the sorting column: 0 means unsorted, and OrderStatu 0 or 1 becomes mark 1 or 2. OrderID 0
// stands for no sorting column, so no column matches it. OrderName is what onCycleReply sorts a
// local list by.
void HQListCtrl::SetListOrder() {
    for (auto& c : *ListConfig) {
        if (OrderID != 0 && c.orderNumber() == OrderID) {
            c.setStatu(OrderStatu + 1);
            OrderName = c.title;
        } else {
            c.setStatu(0);
        }
    }
}

void HQListCtrl::OnOrderChange(int order, int statu) {
    // In edit mode the rows stand in their stored order, so a sort is refused.
    if (IsEditModel) return;
    RecordPos = 0;
    OrderID = order;
    OrderStatu = statu;
    SetListOrder();
    showWait();
    UpdateNet();
}

// Freezing notes the codes of the shown page, and a non-empty m_PauseListArr is what makes
// UpdateNet ask for them alone. Calling with false empties it and resumes paging; fund lists are
// never frozen.
void HQListCtrl::RememberList(bool freeze) {
    m_PauseListArr.clear();
    if (!freeze || ReqType == ListKind::Fund || !m_pageRecords) return;
    for (const auto& v : *m_pageRecords)
        if (auto s = v.objectAs<StockBasicInf>()) m_PauseListArr.push_back(s->code);
}

// ---- replies -----------------------------------------------------------------------------------------------

namespace {

bool isListReply(int32_t t) {
    return t == QuoteMsg::StockListCom || t == QuoteMsg::MerchandiseList || t == QuoteMsg::FundList ||
           t == QuoteMsg::MoneyFundList;
}

// The records of the last list reply: a new array the list may change in place.
ns::Ref<ns::Array> replyRecords(const NetDataCenter& ndc) {
    auto data = ndc.IO_StockListData ? ndc.IO_StockListData->arrayForKey("data") : nullptr;
    return data ? data : ns::Array::create();
}

}  // namespace

void HQListCtrl::onPageReply(const QuoteReply& r) {
    if (r.reqType == QuoteMsg::SYNSelfStock) return onSyncReply(r.params);
    // A download under the verified number the settings file did not take: tried once more, else told.
    if (r.reqType == QuoteMsg::CrmSellStock && r.params && r.params->boolForKey("unsaved")) saveLocal();
    if (!isListReply(r.reqType) || !r.center.IO_StockListData) return;
    // The total is set before the rows are shown, because UpDateStockList passes it to the table
    // for its paging.
    AllRecord = r.center.IO_StockListData->intForKey("allRecord");
    showRecords(replyRecords(r.center));
}

// The frozen codes' reply brings the shown rows again; the list's total and paging stay as they were.
void HQListCtrl::onFrozenReply(const QuoteReply& r) {
    if (isListReply(r.reqType)) showRecords(replyRecords(r.center));
}

void HQListCtrl::onCycleReply(const QuoteReply& r, const QuoteRequester* cycle) {
    // A reply from a cycle other than the current one must not lower the count, or the current
    // cycle would finish with records still due.
    if (!isListReply(r.reqType) || cycle != m_cycle.get() || !r.center.IO_StockListData) return;
    auto local = GetLocalData();
    --m_localReqCount;
    for (const auto& v : *replyRecords(r.center))
        if (auto s = v.objectAs<StockBasicInf>()) localOrderArr.push_back(s);
    AllRecord = local ? int(local->count()) : 0;
    // Nothing is shown until both halves are in, since sorting one half would put wrong rows on
    // the page.
    if (m_localReqCount > 0) {
        ns::DebugLog("<--返回行情列表 PageCount:%d:%d", 0, int(localOrderArr.size()));
        return;
    }
    SortContent sort;
    sort.title = OrderName;
    sort.orderStatu = OrderStatu;
    // Records that compare equal keep the order in which they arrived.
    std::stable_sort(localOrderArr.begin(), localOrderArr.end(),
                     [&](const ns::Ref<StockBasicInf>& a, const ns::Ref<StockBasicInf>& b) {
                         return stockBasicInfLess(*a, *b, sort);
                     });
    auto page = ns::Array::create();
    // Cuts the shown page out of the sorted list: with 60 records, RecordPos 52 and 26 a page, it
    // takes the 8 records 52 to 59. A position past the end gives an empty page.
    for (size_t i = size_t(std::max(RecordPos, 0)); i < localOrderArr.size() && page->count() < size_t(PageSize); ++i)
        page->addObject(localOrderArr[i]);
    localOrderArr.clear();
    // The page replaces the last batch in the shared reply data, so a later reader finds the rows
    // shown.
    r.center.IO_StockListData->setObject("data", page);
    showRecords(page);
}

void HQListCtrl::showRecords(const ns::Ref<ns::Array>& records) {
    m_pageRecords = records;
    // UpDateStockList only appends, so the old rows must go first.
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

// Null records leave the rows as they are and only bring the table up to date.
void HQListCtrl::UpDateStockList(const ns::Ref<ns::Array>& records) {
    if (records) {
        RowBuilder builder(*ListConfig, ReqType, MarketTye);
        for (const auto& v : *records)
            if (auto s = v.objectAs<StockBasicInf>()) ListData->push_back(std::make_shared<const Row>(builder.build(*s)));
    }
    const int rows = int(ListData->size());
    // The unsigned comparison catches both ends: with 5 rows, index 7 and index -1 both become 4.
    // An empty page leaves the index alone.
    if (rows > 0 && unsigned(m_listSelectIndex) > unsigned(rows - 1)) m_listSelectIndex = rows - 1;
    if (!theMarketList) return;
    theMarketList->TableBodyUpdate(RecordPos, rows, AllRecord, PageSize);
    theMarketList->SetUIEdge(0);
    // While the small window is open the cursor is not moved, and a pending automatic scroll stays
    // pending until an update after it closes.
    if (!smallWindowOpen()) {
        theMarketList->UpdateCursorPos(isUpdateToAutoScrollSelectBar);
        isUpdateToAutoScrollSelectBar = false;
    }
}

// The order matters: new columns carry no sort mark until SetListOrder, and the head is drawn
// after both. The small window is closed before the first page is asked for, because UpdateNet
// asks only for the frozen codes while there are any.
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
    // A sorted list names its parent too: parent "A" and title "B" give "A-B"; with OrderID 0 the
    // title is just "B".
    std::string t = OrderID > 0 ? ShowAppTitle + "-" + title() : title();
    if (auto root = RootCtrl()) root->TopCtrl_SetTitle(t);
}

// ---- busy indicator ------------------------------------------------------------------------------------------

void HQListCtrl::showWait() {
    // The indicator is placed on this page's view, so nothing happens before the view is loaded;
    // asking for view() earlier is avoided.
    if (auto busy = theLoadingCtrl.lock(); busy && isViewLoaded()) busy->CreateWait(view(), 1);
}

// Runs after every page shown, timer refreshes included, so a call need not follow a showWait.
void HQListCtrl::removeWait() {
    if (auto busy = theLoadingCtrl.lock()) busy->AddWait(-1);
}
