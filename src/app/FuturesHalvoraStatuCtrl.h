#pragma once
// The 28-point status bar above the bottom menu: the latest rolling news scrolling right to left, and the
// market-index ticker stepping through its rows. It refreshes both from the quote service itself. While the
// ticker's figures are not current (the quote link broke and no reply has come since), a note over the news
// says so and the ticker is greyed.
#include <string>

#include "quote/QuoteRequester.h"
#include "ui/VCtrlB.h"

namespace ns {
class Timer;
}
namespace ui {
class Label;
}

class FuturesHalvoraStatuCtrl : public VCtrlB {
public:
    static constexpr const char* kAppID = "winStatu";
    static constexpr double kTickerWidth = 340;
    static constexpr const char* kStaleNote = "行情连接中断，数据非实时";
    static constexpr double kStaleAlpha = 0.4;

    // Made and initialised (the timers hold a weak reference to the bar).
    static ns::Ref<FuturesHalvoraStatuCtrl> create();

    ns::Ref<ns::Timer> DPScrollKeeper;
    ns::Ref<ns::Timer> RNScrollKeeper;
    // Its requests under kAppID, and the data-refresh timer (user info "UDK", period "DaPanRefurbishTime").
    QuoteRequester m_quote{kAppID, [this](const QuoteReply& r) { OnNetDataBack(r); }};
    // The ticker's rows: the index list of the latest 2207 reply.
    ns::Ref<ns::Array> m_MarketIndex;
    int32_t NewUpdateLock = 0;
    ns::Ref<ui::View> NewsScrollView;
    ns::Ref<UIB> NewsView;
    std::optional<std::string> SaveNewsString;
    std::string NewsString;
    ns::Ref<ui::View> MarketIndexScrollView;
    ns::Ref<UIB> MarketIndexView;
    char MarketIndexScrollWay = 0;
    cg::Point MarketIndexScrollPos;
    ns::Ref<ui::Label> StaleNote;  // over the news while the figures are not current

    void init();
    void loadView() override;
    bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void viewDidUnload() override;
    void killObject() override;
    void StartUpdateKeeper();
    void UpDateCMD();
    void RedrawBackground(UIB& view, cg::Context& context);
    void RedrawNews(UIB& view, cg::Context& context);
    void RedrawMarketIndex(UIB& view, cg::Context& context);
    void OnNetDataBack(const QuoteReply& reply);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void OnTimer(const std::string& userInfo);
    // Sets the news text as a 2600 reply would.
    void TakeNews(const std::optional<std::string>& text);
    // Shows or takes away the note and the grey of the ticker.
    void ShowCurrency(bool current);
};
