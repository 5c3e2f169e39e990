// K-line chart: the per-instrument cache of bars, the requests (first page, refresh, older bars,
// ex-rights events), the refresh timer and the rebuild of the shown bars and lines.
#include "chart/KLineCtrl.h"

#include <algorithm>

#include "chart/ChartMath.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteRequests.h"
#include "toolkit/hq_util.h"
#include "ui/AidTxtBtn.h"
#include "ui/VGroupTxtBtn.h"

// One colour per line index. The drawing code wraps the index with % 6, so a seventh indicator
// line takes the first colour again, while the legend of the averages uses entries 0 to 3
// directly.
const std::array<cg::Color, 6> KLineCtrl::m_maColors = {0xFFEEEEEE, 0xFFFEE772, 0xFFD31995,
                                                        0xFF23FF83, 0xFF00A0EE, 0xFFE47C48};
const std::array<int, 9> KLineCtrl::m_TechTypes = {1, 2, 3, 6, 4, 5, 13, 14, 12};

KLineCtrl::KLineCtrl() : m_klineList(std::make_shared<KLineBars>()), StkKLineDict(ns::Dictionary::create()) {}

KLineCtrl::~KLineCtrl() = default;

int KLineCtrl::secondsPerBar(int ktype) {
    switch (ktype) {
        case 1: return 60;
        case 2: return 300;
        case 3: return 900;
        case 4: return 1800;
        case 5: return 3600;
        case 6: return 14400;
        case 7: return 86400;
        case 8: return 604800;
        default: return 0;
    }
}

// The table leaves out period 6, so positions and periods part from item 5 on: item 4 is period 5,
// but item 5 is period 7.
int KLineCtrl::periodOfItem(int item) {
    static constexpr int periods[] = {1, 2, 3, 4, 5, 7, 8, 9};
    return item >= 0 && item < 8 ? periods[item] : -1;
}

int KLineCtrl::itemOfPeriod(int ktype) {
    for (int i = 0; i < 8; ++i)
        if (periodOfItem(i) == ktype) return i;
    // Period 6 ends here as well, since it has seconds per bar but no item in the list.
    return -1;
}

bool KLineCtrl::isFund() const { return m_basicInf && HQUtil::belongToMarket("OF", m_basicInf->code); }

ns::Ref<ns::Array> KLineCtrl::cachedList(int ktype) const { return QuoteReq::KLineBars(*StkKLineDict, ktype); }

void KLineCtrl::sendByStkCode(int32_t type, const ns::Ref<ns::Dictionary>& params) {
    if (m_basicInf) m_quote.send(&NetDataCenter::RequestByStkCode, m_basicInf->code, type, params);
}

void KLineCtrl::ChangeStock(const ns::Ref<StockBasicInf>& stock) {
    m_basicInf = stock;
    m_offset = 0;
    m_maList.cleanup();
    m_volmaList.cleanup();
    m_bollList.cleanup();
    m_bollList.setTechType(TechIndex::BOLL);  // the clean-up drops the line names the legend shows
    m_techIndex.cleanup();
    StkKLineDict->removeAllObjects();
    m_klineList = std::make_shared<KLineBars>();
    // With the times gone, each period of the new instrument counts as never asked for.
    m_UDSTime.clear();
    OnMoveWinBtnClick(nullptr);
    hideCursor();
    UpdateLock = false;
    // The cache has just been emptied, so this skips the rebuild and only redisplays. Drawing then
    // finds the new, empty bar list and leaves out the old instrument's bars until a reply comes.
    RedrawView(true);
    m_ksize[0] = m_ksize[1] = m_ksize[2] = 8.0f;

    const int item = isFund() ? 1 : 0;
    m_MainTechIndex = isFund() ? 2 : 1;
    m_techIndex.setTechType(m_MainTechIndex);
    if (m_TIMBtn) {
        m_TIMBtn->SelectID = item;
        if (m_TIBtn && item < int(m_TIMBtn->ButtonsTitle().size())) m_TIBtn->ResetData(m_TIMBtn->ButtonsTitle()[size_t(item)]);
        m_TIMBtn->SetTitle(std::nullopt);
    }
    if (!m_basicInf) return;

    RetrenchReqKline(false);
    if (m_exrightType > 0) ReqExright();
    // The timer outlives a change of instrument: its action reads m_basicInf and KLineType afresh
    // on each run, so one start serves all later instruments.
    if (!m_quote.refreshing()) m_quote.startRefresh(double(m_RefurbishTime), [this] { UpdateNet(); });
}

void KLineCtrl::UpdateNet() {
    if (UpdateLock || !m_basicInf) return;
    if (isViewLoaded() && view()->isHidden()) return;
    RetrenchReqKline(true);
    // Asks again on every refresh until the events are in the cache, which covers a lost reply to
    // the first request.
    if (m_exrightType >= 1 && !QuoteReq::HasExrights(*StkKLineDict)) ReqExright();
}

void KLineCtrl::RetrenchReqKline(bool refresh) {
    if (!m_basicInf) return;
    const double now = ns::clock().wallTime();
    auto last = m_UDSTime.find(KLineType);
    // A period never asked for has no elapsed time: its refresh asks for a full page.
    const double elapsed = last == m_UDSTime.end() ? 1e12 : now - last->second;
    // Set when asking, not when the reply arrives, so the next refresh counts its bars from this
    // moment.
    m_UDSTime[KLineType] = now;

    auto list = cachedList(KLineType);
    if (!list) {
        list = ns::Array::create();
        QuoteReq::SetKLineBars(*StkKLineDict, KLineType, list);
    }
    QuoteReq::CompleteKLineInfo(*StkKLineDict, KLineType, m_basicInf->code, isFund());
    if (isFund()) {
        // A fund request has no page or count. The cached list is emptied first, but RedrawView
        // skips its rebuild on an empty list, so the bars already on screen stay until the reply.
        list->removeAllObjects();
        sendByStkCode(QuoteMsg::FundKLine, StkKLineDict);
        return;
    }
    int32_t date = 0;
    if (list->count() > 1) {
        date = list->objectAtIndex(1).objectAs<KLineItem>()->time;
    } else {
        // With fewer than two cached bars there is nothing to refresh, so the request becomes a
        // first page: date 0 and the full count.
        refresh = false;
    }
    int32_t count = kMaxBarsPerRequest;
    if (refresh) {
        date = 0;
        const int per = secondsPerBar(KLineType);
        count = per > 0 ? chart::truncSat(elapsed / per) : 1;
        // Two bars is the least a refresh asks for. With one-minute bars and 50 seconds elapsed,
        // 50 / 60 is under one bar and is raised to 2; with five-minute bars and 1500 seconds it
        // stays at 5.
        count = std::clamp(count, 2, kMaxBarsPerRequest);
    }
    QuoteReq::SetKLinePage(*StkKLineDict, KLineType, count, date);
    m_quote.send(&NetDataCenter::RequestKLine, StkKLineDict);
}

void KLineCtrl::ReqExright() {
    QuoteReq::CompleteExrights(*StkKLineDict);
    sendByStkCode(QuoteMsg::StockExright, QuoteReq::ExrightRequest(StkKLineDict, KLineType));
}

// The parameters are not needed because the rebuild reads StkKLineDict; the reply has to be stored
// there before this is called.
void KLineCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) {
    if (reqType == QuoteMsg::KLine || reqType == QuoteMsg::FundKLine || reqType == QuoteMsg::StockExright)
        RedrawView(true);
}

std::vector<ns::Ref<NewExrightItem>> KLineCtrl::exrightEvents() const {
    std::vector<ns::Ref<NewExrightItem>> out;
    if (auto list = QuoteReq::Exrights(*StkKLineDict)) {
        for (const auto& v : *list)
            if (auto e = v.objectAs<NewExrightItem>()) out.push_back(std::move(e));
    }
    return out;
}

void KLineCtrl::RedrawView(bool recalc) {
    auto list = recalc ? cachedList(KLineType) : nullptr;
    if (list && !list->empty()) {
        auto bars = std::make_shared<KLineBars>();
        bars->reserve(list->count());
        for (const auto& v : *list)
            if (auto k = v.objectAs<KLineItem>()) bars->push_back(std::move(k));
        const auto events = exrightEvents();
        // Runs before the indicators are calculated, so that the averages and bands follow the
        // adjusted prices shown on the chart.
        if (!events.empty() && !bars->empty())
            calcKLineExrightData(*bars, events, m_exrightType, KLineType, m_basicInf ? m_basicInf->decimal : 2);
        // The cursor keeps its bar by date: older bars arrive in front of it and move its position.
        const auto& old = *m_klineList;
        const bool onBar = cursorShown() && m_CurIndex >= 0 && m_CurIndex < int(old.size());
        // Has to be read before m_klineList is replaced below, because `old` refers to the list
        // that the assignment may free.
        const int32_t cursorTime = onBar ? old[size_t(m_CurIndex)]->time : 0;
        m_klineList = bars;
        if (!cursorShown()) {
            m_CurIndex = int(bars->size()) - 1;
        } else if (onBar) {
            // If 150 older bars arrive in front, a cursor on index 10 moves to 160 and stays on
            // the same date. When the date is gone, the old index is kept, cut to the last bar.
            auto same = std::find_if(bars->begin(), bars->end(), [&](const auto& k) { return k->time == cursorTime; });
            m_CurIndex = same != bars->end() ? int(same - bars->begin()) : std::min(m_CurIndex, int(bars->size()) - 1);
        }
        const int decimal = m_basicInf ? m_basicInf->decimal : 2;
        for (TechIndex* t : {static_cast<TechIndex*>(&m_bollList), static_cast<TechIndex*>(&m_maList),
                             static_cast<TechIndex*>(&m_volmaList), &m_techIndex}) {
            t->setDecimal(decimal);
            t->setM_klines(m_klineList);
            t->calculate();
        }
        // The range in view comes first, since the volume extremes below are taken from
        // m_nIndexFrom to m_nIndexTo.
        calcKlineFrTo();
        calcPriceMaxMin();
        m_volmaList.getMaxMinInfo(m_nIndexFrom, m_nIndexTo, &m_nMaxVol, &m_nMinVol);
    }
    if (m_frView) m_frView->setNeedsDisplay();
    if (m_cursorView && cursorShown()) m_cursorView->setNeedsDisplay();
}

void KLineCtrl::killObject() {
    // Closed before the views are detached, so that the timer and replies stop calling into the
    // chart first.
    m_quote.close();
    resignFirstResponder();
    for (UIB* v : std::initializer_list<UIB*>{m_frView.get(), m_cursorView.get(), m_KLPBtn.get(), m_KLPMBtn.get(),
                                              m_KLCQBtn.get(), m_KLCQMBtn.get(), m_TIBtn.get(), m_TIMBtn.get()}) {
        // Entries are null when the view was never loaded or viewDidUnload has already released
        // them.
        if (v) {
            v->setTheDelegate({});
            v->touchesEndedSEL = nullptr;
        }
    }
    VCtrlB::killObject();
}

void KLineCtrl::viewDidUnload() {
    m_frView.reset();
    m_cursorView.reset();
    m_KLPBtn.reset();
    m_KLPMBtn.reset();
    m_KLCQBtn.reset();
    m_KLCQMBtn.reset();
    m_TIBtn.reset();
    m_TIMBtn.reset();
    VCtrlB::viewDidUnload();
}
