// The detail page's requests and replies: the static quote once per instrument, then per kind of
// instrument the rise/fall counts, index contribution and index big orders, or the ticks or big orders of
// the side tab; each reply sets flags and headers or fills a table.
#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "detail/CJMXCtrl.h"
#include "detail/DetailSupport.h"
#include "detail/NewsCtrl.h"
#include "detail/StockDetailCtrl.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteRequests.h"
#include "toolkit/hq_util.h"
#include "ui/CenterCtrl.h"
#include "ui/LoadingCtrl.h"

void StockDetailCtrl::sendByStkCode(int32_t type) {
    m_quote.send(&NetDataCenter::RequestByStkCode, m_SBI->code, type, QuoteReq::Instrument(m_SBI));
}

void StockDetailCtrl::ReqStaticInf() {
    m_GXShown.reset();
    StkDDIDict->removeAllObjects();
    StkPKIDict->removeAllObjects();
    IndexGXDict->removeAllObjects();
    m_quote.send(&NetDataCenter::RequestStaticInfo, QuoteReq::Instrument(m_SBI));
}

void StockDetailCtrl::completeDDDict() { QuoteReq::CompleteBigOrders(*StkDDIDict, m_SBI, 30); }

void StockDetailCtrl::ReqDynamicInf() {
    if (HQUtil::belongToMarket("OF", m_SBI->code)) return;
    if (m_bIsIndex) {
        if (m_bSHSZ || m_bIsHK) sendByStkCode(QuoteMsg::RiseFallCount);
        if (!m_bSHSZ) return;
        QuoteReq::ResetIndexGX(*IndexGXDict, m_SBI, 30, 0);
        m_quote.send(&NetDataCenter::RequestIndexGX, IndexGXDict, m_SBI->code, int8_t(1), int16_t(20));
        completeDDDict();
        m_quote.send(&NetDataCenter::RequestIndexDDDetail, m_SBI->code, StkDDIDict);
        return;
    }
    // Big orders only where the side tabs show (stocks): a futures contract opened after a stock's "大 单"
    // has no tab to choose its ticks with, and its panel shows the tick table.
    if (m_PKDDMSID == 1 && m_PEditionT == 0) {
        completeDDDict();
        m_quote.send(&NetDataCenter::RequestStockDDDetail, m_SBI->code, StkDDIDict);
        return;
    }
    QuoteReq::ClearTicks(*StkPKIDict);
    QuoteReq::CompleteTicks(*StkPKIDict, m_SBI, 30);
    QuoteReq::SetTickPos(*StkPKIDict, 0);
    m_quote.send(&NetDataCenter::RequestStkStrikeDetail, StkPKIDict, std::string("StockDetailReq") + m_SBI->code);
}

void StockDetailCtrl::reqQuoteWhileChartIdle() {
    if (HQUtil::belongToMarket("OF", m_SBI->code)) return;
    const bool chartAsks = !theMinLineCtrl->UpdateLock && detail::onScreen(*theMinLineCtrl);
    if (!chartAsks) sendByStkCode(QuoteMsg::DynamicInfo);
}

// ---- the replies --------------------------------------------------------------------------------------------------

void StockDetailCtrl::fillTable(AidTable* table, void (StockDetailCtrl::*builder)(std::vector<std::string>&) const) {
    if (!table) return;
    std::vector<std::string> rows;
    (this->*builder)(rows);
    table->UpDate(std::nullopt, std::move(rows));
}

void StockDetailCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) {
    switch (reqType) {
    case QuoteMsg::StkBaseInfo:
    case QuoteMsg::FundBaseInfo:
        onStaticReply();
        break;
    case QuoteMsg::RiseFallCount:
        // The counts, averages and market values show at once rather than with the next dynamic quote.
        fillTable(m_PKBView.get(), &StockDetailCtrl::CreateIndexBasicShowArr);
        break;
    case QuoteMsg::DynamicInfo:
        if (m_TitleView) m_TitleView->setNeedsDisplay();
        fillTable(m_PKBView.get(), m_bIsIndex ? &StockDetailCtrl::CreateIndexBasicShowArr
                                              : &StockDetailCtrl::CreateBasicShowArr);
        if (m_5BSView) {
            std::vector<std::string> rows;
            CreateMMWDShowArr(rows);
            m_5BSView->UpDate(std::nullopt, std::move(rows));
        }
        break;
    case QuoteMsg::StkStrikeDetail:
        fillTable(m_FBScrollV.get(), &StockDetailCtrl::CreateFBLShowArr);
        break;
    case QuoteMsg::StockDDDetail:
    case QuoteMsg::IndexDDDetail:
        fillTable(m_DDBView.get(), &StockDetailCtrl::CreateDDBShowArr);
        fillTable(m_DDScrollV.get(), &StockDetailCtrl::CreateDDLShowArr);
        break;
    case QuoteMsg::IndexGX:
        fillTable(m_FBScrollV.get(), &StockDetailCtrl::CreateGXLShowArr);
        m_GXShown = QuoteReq::IndexGXMembers(*IndexGXDict);
        break;
    default:
        break;
    }
}

namespace {

// A new header and no rows: the rows of the instrument shown before go at once.
void setHeader(AidTable* table, std::vector<std::string> header) {
    if (table) table->UpDate(std::move(header), std::nullopt);
}

}  // namespace

void StockDetailCtrl::onStaticReply() {
    if (auto busy = theLoadingCtrl()) busy->AddWait(-1);
    const std::string& code = m_SBI->code;
    m_bIsQH = HQUtil::isQHType(m_SBI->type);
    m_bIsIndex = m_SBI->type == 0;
    m_bSHSZ = HQUtil::belongToMarket("SH", code) || HQUtil::belongToMarket("SZ", code);
    m_bIsHK = HQUtil::belongToMarket("HK", code);
    const bool fund = HQUtil::belongToMarket("OF", code);
    if (m_bIsIndex)
        m_PEditionT = m_bSHSZ ? 3 : 2;
    else
        m_PEditionT = m_bIsQH ? 1 : fund ? 2 : 0;

    if (m_FBScrollV) {
        // Ticks follow their newest at the end; the contribution ranking reads from its top, and a refresh
        // leaves it where the user scrolled.
        m_FBScrollV->AutoScroll = m_PEditionT != 3;
        if (m_bIsQH)
            setHeader(m_FBScrollV.get(), {"时|36|R", "价|50|R", "量|33|R", "增|34|R", "性质|33|R"});
        else if (m_PEditionT == 3)
            setHeader(m_FBScrollV.get(), {"名称|70|L|0", "涨幅%|59|R|0", "点数|59|R|0"});
        else
            setHeader(m_FBScrollV.get(), {"时|36|R|0", "价|75|R|0", "量|75|R|0"});
        m_FBScrollV->EventAble = !m_bIsQH && m_PEditionT == 3;
    }
    if (m_DDScrollV) {
        if (m_PEditionT == 3)
            setHeader(m_DDScrollV.get(), {"时|36|R", "名|55|R", "解|55|R", "量|42|R"});
        else
            setHeader(m_DDScrollV.get(), {"时|36|R", "解|75|R", "量|75|R"});
        m_DDScrollV->EventAble = m_PEditionT == 3;
    }
    if (!m_bIsIndex && !fund)
        setHeader(m_PKBView.get(), {"NAME|33|R", "VALUE|61|R", "NAME|33|R", "VALUE|61|R"});
    else
        setHeader(m_PKBView.get(), {"NAME|94|R", "VALUE|94|R"});
    if (fund && m_PKBView) {
        std::vector<std::string> rows;
        CreateOpenFunBasicShowArr(rows);
        m_PKBView->UpDate(std::nullopt, std::move(rows));
    }
    setHeader(m_DDBView.get(), {"NAME|62|R", "PRICE|63|R", "PERCENT|63|R"});
    // The order book's rows wait for the new instrument's dynamic quote too.
    if (m_5BSView) m_5BSView->UpDate(std::nullopt, std::vector<std::string>{});

    setPageTitle(detail::fmt("%s - %s", m_SBI->name.c_str(), code.c_str()));
    // The name and code show at once: a fund gets no dynamic quote to redraw the title bar.
    if (m_TitleView) m_TitleView->setNeedsDisplay();
    theKLineCtrl->ChangeStock(m_SBI);
    theMinLineCtrl->ChangeStock(m_SBI);
    theNewsCtrl->ChangeStock(m_SBI);
    theCJMXCtrl->ChangeStock(m_SBI);
    ChangePropertySub();
    DelayRefresh();
}

void StockDetailCtrl::setPageTitle(const std::string& text) {
    setTitle(text);
    // The page's own entry of the stack: the top entry may be another page by the time the reply comes.
    if (auto stack = theCenterCtrl()) {
        for (size_t i = 0; i < stack->AppCtrLib->count(); ++i) {
            auto entry = stack->AppCtrLib->dictionaryAtIndex(i);
            if (entry && entry->objectForKey("obj").object().get() == static_cast<ns::Object*>(this))
                entry->setObject("atitle", text);
        }
    }
    if (!m_shown) return;
    if (auto root = RootCtrl()) root->TopCtrl_SetTitle(text);
}
