#pragma once
// The intraday minute chart of the security being ordered, embedded in the stock order pages: it asks
// the quote service for the instrument's static quote (2939, or 2310 for a fund of market "OF") and hands
// the filled record to the minute chart, which then fetches and refreshes its minutes by itself.
#include <string>

#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "quote/StockBasicInf.h"
#include "ui/VCtrlB.h"

class MinLineCtrl;

class WTKLinePopoverController : public VCtrlB, public DataPoolProtocol {
public:
    static ns::Ref<WTKLinePopoverController> create();
    WTKLinePopoverController();
    ~WTKLinePopoverController() override;

    // Shows the instrument of a market-prefixed code; nothing for no code or the code shown.
    void openStock(const std::optional<std::string>& code);
    void resetFrame(const cg::Rect& rect);
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) override;
    // Stops the chart: cursor hidden, updates locked, queued requests dropped, chart torn down.
    void viewWillDisappear(bool animated) override;
    void setStockCode(const std::string&) {}
    void reqInfo() {}

    void loadView() override;

    ns::Ref<StockBasicInf> m_SBI;
    ns::Ref<MinLineCtrl> theMinLineCtrl;

private:
    void installChart();
    QuoteRequester m_quote{"WTKLinePopover", [this](const QuoteReply& r) { OnNetDataBack(r.reqType, r.params); }};
    void layoutChart();
};
