#pragma once
// The small detail window a quote list opens under a row: the instrument's minute-line chart in the left
// half and its K-line chart in the right half, on a lightly tinted panel. Its height follows its width.
//
// Use from a quote list (the list owns the window for its whole life and runs its animations):
//
//     m_small = SmallStockDetailCtrl::create();
//     m_small->setTheDelegate(weak_from_this());            // the list, a SmallStockDetailDelegate
//     listView->addSubview(m_small->viewRef());
//     const double h = SmallStockDetailCtrl::heightForWidth(width);
//     m_small->SetHorOrVer(cg::Rect(0, rowBottom, width, h));  // x kept, y and width taken
//     // opening a row:
//     m_small->setOpenStatus(true);
//     m_small->openStock(row.code);                          // the same code again refreshes both charts
//     // closing:
//     m_small->setOpenStatus(false);
//     m_small->ContentHiddened();                            // charts locked, cursors hidden
//     // tear-down:
//     m_small->killObject();
//
// A double tap on a chart reaches the list as EvtDblClick(window, tab): 2 minute line, 3 K-line; the list
// then sets StockDetailCtrl::STRMSID(tab) and opens the detail page. Swipes on the charts go nowhere.
#include <optional>
#include <string>

#include "chart/ChartDelegate.h"
#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "quote/StockBasicInf.h"
#include "ui/VCtrlB.h"

class KLineCtrl;
class MinLineCtrl;
class SmallStockDetailCtrl;

// The quote list's side of the window.
class SmallStockDetailDelegate {
public:
    virtual ~SmallStockDetailDelegate() = default;
    // A chart of the window was double-tapped: `tab` is the detail page's tab to open (2 minute line,
    // 3 K-line, -1 another).
    virtual void EvtDblClick(SmallStockDetailCtrl& window, int tab) = 0;
};

class SmallStockDetailCtrl : public VCtrlB, public ChartQuoteHost, public EvtDblClickTarget {
public:
    static constexpr double kMinHeight = 242, kMaxHeight = 360;

    static ns::Ref<SmallStockDetailCtrl> create();
    SmallStockDetailCtrl();  // use create()

    bool openStatus() const { return m_openStatus; }
    void setOpenStatus(bool open) { m_openStatus = open; }
    // Shows the instrument of `code`. The code shown already is not asked for again: its charts are
    // unlocked and refreshed (or, while its static quote is still missing, that is asked for again).
    void openStock(const std::optional<std::string>& code);
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params);
    // The minute chart asks for the dynamic quote through the window's requester.
    QuoteRequester& chartHostQuote() override { return m_quote; }
    void EvtDblClick(ns::Object* sender, ns::Object* obj) override;
    // The list is closing the window: cursors hidden, previous/next buttons of the top bar hidden, charts
    // locked.
    void ContentHiddened() override;
    void killObject() override;

    void loadView() override;
    // A rectangle with a width and height above 0 first becomes the frame (ResetRect); then the charts
    // take the two halves.
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    // Keeps the frame's x; takes rect's y and width; the height follows the width.
    void ResetRect(const cg::Rect& rect) override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    // The window's height for a width.
    static double heightForWidth(double width);

    ns::Ref<MinLineCtrl> theMinLineCtrl;
    ns::Ref<KLineCtrl> theKLineCtrl;
    ns::Ref<StockBasicInf> m_SBI;
    ns::Ref<ns::Dictionary> m_reqParams;
    // The window's request (the static quote) and the minute chart's dynamic quotes, which need nothing
    // more: they update the shared record.
    QuoteRequester m_quote{"SmallStockDetail", [this](const QuoteReply& r) { OnNetDataBack(r.reqType, r.params); }};

private:
    void requestStatic();
    void dropRequests();
    bool m_openStatus = false;
};
