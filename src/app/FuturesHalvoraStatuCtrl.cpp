/*
 * Runs a bar with two moving panels, news text and market-index rows, each an inner view sliding
 * inside a clipping outer view. The timers all enter through OnTimer and are told apart by a
 * string: "UDK" sends requests, "MIS" steps the index rows and "RNS" slides the news. Replies
 * reach OnNetDataBack, which stores the data, resizes the inner view and marks it for drawing;
 * UIB_drawRect later paints from what was stored. Objects must come from create, StartUpdateKeeper
 * begins the requests, and killObject ends both requests and timers.
 */
#include "app/FuturesHalvoraStatuCtrl.h"

#include <cmath>

#include "foundation/encoding.h"
#include "foundation/timer.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteItems.h"
#include "quote/QuoteMessages.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/TextPOPCtrl.h"
#include "uikit/label.h"
#include "uikit/text_view.h"

namespace {
const char* const kFont = "Arial-BoldMT";
constexpr double kFontSize = 16;
}  // namespace

ns::Ref<FuturesHalvoraStatuCtrl> FuturesHalvoraStatuCtrl::create() {
    // weak_from_this in init needs a shared owner to exist already, so init runs after make_shared
    // and cannot move into the constructor.
    auto c = std::make_shared<FuturesHalvoraStatuCtrl>();
    c->init();
    return c;
}

void FuturesHalvoraStatuCtrl::init() {
    NewUpdateLock = 0;
    ns::Weak<ns::Object> weak = weak_from_this();
    // The bar owns the timers, so a strong reference in this callback would form a cycle and keep
    // the bar alive until killObject. The user info string is what OnTimer branches on.
    auto fire = [weak](ns::Timer& t) {
        if (auto me = std::static_pointer_cast<FuturesHalvoraStatuCtrl>(weak.lock())) me->OnTimer(t.userInfo());
    };
    DPScrollKeeper = ns::Timer::scheduled(4.0, true, fire, "MIS");
    // One point per tick at 0.03 seconds moves the news about 33 points a second.
    RNScrollKeeper = ns::Timer::scheduled(0.03, true, fire, "RNS");
    MarketIndexScrollWay = 0;
    MarketIndexScrollPos = cg::Point(0, 0);
    m_quote.setCurrencyHandler([this](bool current) { ShowCurrency(current); });
}

void FuturesHalvoraStatuCtrl::ShowCurrency(bool current) {
    // A change can arrive while there is no view. It is not lost, because loadView ends by asking
    // m_quote for the present state. Testing StaleNote covers the ticker view too, as both are
    // made and dropped together.
    if (!isViewLoaded() || !StaleNote) return;
    StaleNote->setHidden(current);
    MarketIndexScrollView->setAlpha(current ? 1.0 : kStaleAlpha);
}

void FuturesHalvoraStatuCtrl::loadView() {
    VCtrlB::loadView();
    UIB* v = rootView();
    if (auto pool = m_quote.pool())
        v->setBackgroundColor(static_cast<cg::Color>(pool->GetUserConfigByKey("UImainBackColor").longLongValue()));
    const double W = v->bounds().width(), H = v->bounds().height();
    ns::Weak<ns::Object> weak = weak_from_this();
    // The 350 is the left margin of 10 plus kTickerWidth. At W = 1024 the news spans 10 to 684 and
    // the ticker starts at 684. SetHorOrVer works out the same split, so change both together.
    NewsScrollView = std::make_shared<ui::View>(cg::Rect(10, 1, W - 350, H - 2));
    NewsScrollView->setClipsToBounds(true);
    v->addSubview(NewsScrollView);
    NewsView = std::make_shared<UIB>(cg::Rect(0, 0, W - kTickerWidth, H));
    NewsView->setExclusiveTouch(true);
    NewsView->setTheDelegate(weak);
    NewsScrollView->addSubview(NewsView);
    MarketIndexScrollView = std::make_shared<ui::View>(cg::Rect(W - kTickerWidth, 1, kTickerWidth, H - 2));
    MarketIndexScrollView->setClipsToBounds(true);
    v->addSubview(MarketIndexScrollView);
    MarketIndexView = std::make_shared<UIB>(cg::Rect(0, 0, kTickerWidth, H));
    MarketIndexView->setTheDelegate(weak);
    MarketIndexScrollView->addSubview(MarketIndexView);
    // Takes the news area's frame and is added last, so it lies above the news. SetHorOrVer has to
    // copy the frame again whenever the news area changes.
    StaleNote = std::make_shared<ui::Label>(NewsScrollView->frame());
    StaleNote->setBackgroundColor(0xFF401010);
    StaleNote->setTextColor(0xFFFFC040);
    StaleNote->setFont(cg::Font::boldSystemFont(15));
    StaleNote->setText(kStaleNote);
    v->addSubview(StaleNote);
    ShowCurrency(m_quote.figuresCurrent());
}

void FuturesHalvoraStatuCtrl::ResetRect(const cg::Rect& rect) {
    // Placed from the bottom edge: in a rect 768 high the bar covers 668 to 696, leaving 72 points
    // below it.
    if (isViewLoaded()) view()->setFrame(cg::Rect(0, rect.height() - 100, rect.width(), 28));
}

void FuturesHalvoraStatuCtrl::SetHorOrVer(const cg::Rect& rect) {
    // Must come first, since the width read below is that of the resized bar. The ticker keeps its
    // width and the news takes up the difference: at W = 768 the news is 418 wide and the ticker
    // starts at 428.
    ResetRect(rect);
    if (!isViewLoaded() || !NewsScrollView) return;
    const double W = view()->bounds().width();
    cg::Rect n = NewsScrollView->frame();
    NewsScrollView->setFrame(cg::Rect(n.minX(), n.minY(), W - n.minX() - kTickerWidth, n.height()));
    cg::Rect m = MarketIndexScrollView->frame();
    MarketIndexScrollView->setFrame(cg::Rect(W - kTickerWidth, m.minY(), m.width(), m.height()));
    if (StaleNote) StaleNote->setFrame(NewsScrollView->frame());
}

void FuturesHalvoraStatuCtrl::viewDidUnload() {
    // The timers keep running after an unload. Scroll ticks and currency changes find no views and
    // do nothing until loadView makes new ones, while "UDK" ticks still send requests.
    NewsScrollView.reset();
    NewsView.reset();
    MarketIndexScrollView.reset();
    MarketIndexView.reset();
    StaleNote.reset();
    VCtrlB::viewDidUnload();
}

void FuturesHalvoraStatuCtrl::killObject() {
    m_quote.close();
    for (auto* t : {&DPScrollKeeper, &RNScrollKeeper}) {
        // Invalidated before the reference is dropped, so that the repeating timer is told to stop
        // and not merely let go. The null test covers a timer that was never made or is already
        // gone.
        if (*t) (*t)->invalidate();
        t->reset();
    }
    VCtrlB::killObject();
}

void FuturesHalvoraStatuCtrl::StartUpdateKeeper() {
    // Both requests go out at once so the bar need not wait for the first refresh period.
    // NewUpdateLock is left alone, so if it is still 0 the first "UDK" tick asks for news again.
    m_quote.send(&NetDataCenter::RequestMarketIndex, m_quote.appID());
    m_quote.send(&NetDataCenter::RequestRealInformation, m_quote.appID());
    m_quote.startRefresh("DaPanRefurbishTime", [this] { OnTimer("UDK"); });
}

void FuturesHalvoraStatuCtrl::UpDateCMD() {
    m_quote.send(&NetDataCenter::RequestMarketIndex, m_quote.appID());
    // The index is requested on every tick, the news on every fourth. From 0 the lock sends and
    // becomes 1, then counts 2, 3, 4 without sending; on the fifth tick 4 is above 3, so it sends
    // and restarts at 1. A negative lock would stay as it is and hold back the news requests.
    if (NewUpdateLock == 0 || NewUpdateLock > 3) {
        m_quote.send(&NetDataCenter::RequestRealInformation, m_quote.appID());
        NewUpdateLock = 0;
    }
    if (NewUpdateLock >= 0) ++NewUpdateLock;
}

void FuturesHalvoraStatuCtrl::OnNetDataBack(const QuoteReply& reply) {
    // Replies that come before the view is loaded are dropped, not stored.
    if (!isViewLoaded()) return;
    if (reply.reqType == QuoteMsg::MarketIndex) {
        m_MarketIndex = reply.center.IO_MarketIndex;
        size_t n = m_MarketIndex ? m_MarketIndex->count() : 0;
        const double H = view()->bounds().height();
        cg::Rect f = MarketIndexView->frame();
        // The view is made one bar height tall per row, so five rows in a 28-point bar give 140.
        // OnTimer takes its scroll range from this height and RedrawMarketIndex its row height; no
        // list gives height 0.
        MarketIndexView->setFrame(cg::Rect(f.minX(), f.minY(), f.width(), H * static_cast<double>(n)));
        MarketIndexView->setNeedsDisplay();
    } else if (reply.reqType == QuoteMsg::RealInformation) {
        if (auto news = reply.center.IO_RealNewsJP) TakeNews(news->content);
    }
}

void FuturesHalvoraStatuCtrl::TakeNews(const std::optional<std::string>& text) {
    // Missing, empty and repeated texts stop here. Without the repeat test, each news reply
    // carrying the same text would redraw the bar and could open the popup again. SaveNewsString
    // keeps the text as received for the popup, while NewsString holds the form drawn in the bar.
    if (!text || text->empty() || (SaveNewsString && *SaveNewsString == *text)) return;
    SaveNewsString = *text;
    auto pool = m_quote.pool();
    if (pool && pool->GetUserConfigByKey("RealNewOpenWay").stringValue() == "弹出显示") {
        if (auto root = RootCtrl()) {
            // A news text arriving while the news popup is open updates it; asking for the open id again
            // would close it.
            ns::Ref<POPCtrlB> open = root->thePopWinCtrl();
            ns::Ref<POPCtrlB> pop = POPCtrlB::GetAppType() == kTextPopup && open && !open->Closing
                                        ? open
                                        : root->PopWinCreate(kTextPopup, std::nullopt);
            if (auto tp = std::dynamic_pointer_cast<TextPOPCtrl>(pop); tp && tp->theTextView)
                tp->theTextView->setText(*SaveNewsString);
        }
    }
    std::string m = *text;
    if (auto p = m.find('\n'); p != std::string::npos) m.erase(p, 1);
    m += " \xE2\x88\xB7 ";
    if (!isViewLoaded() || !NewsView) return;
    double w = cg::measureText(m, *cg::Font::withName(kFont, kFontSize)).width;
    cg::Rect f = NewsView->frame();
    if (w <= NewsScrollView->frame().width()) {
        NewsString = m;
        NewsView->setFrame(cg::Rect(f.minX(), f.minY(), w, f.height()));
    } else {
        // Text wider than the window is stored twice so that it can scroll in a loop. For w = 800
        // the view is 1600 wide, and when x would reach -800 the "RNS" branch sets it to 0; the
        // second copy then stood where the first one starts, so no jump shows. The present x is
        // kept here, and if it lies beyond half the new width the next tick returns it to 0.
        NewsString = m + m;
        NewsView->setFrame(cg::Rect(f.minX(), f.minY(), 2 * w, f.height()));
    }
    NewsView->setNeedsDisplay();
}

void FuturesHalvoraStatuCtrl::OnTimer(const std::string& info) {
    // Handled before the view test, because requests go out whether or not a view is loaded.
    if (info == "UDK") {
        UpDateCMD();
        return;
    }
    if (!isViewLoaded() || !MarketIndexView) return;
    const double H = view()->bounds().height();
    if (info == "MIS") {
        const double V = MarketIndexView->frame().height();
        // With one row or none there is nothing to step through.
        if (V <= H) return;
        if (MarketIndexScrollWay == 0) {
            // Way 0 moves the rows up by one bar height, way 1 moves them down, and each end turns
            // the direction round. With H = 28 and three rows (V = 84) the offset runs 0, -28,
            // -56, -28, 0; at -56 the way becomes 1 and at 0 it becomes 0 again.
            MarketIndexScrollPos.y -= H;
            if (MarketIndexScrollPos.y <= -(V - H)) {
                MarketIndexScrollWay = 1;
                MarketIndexScrollPos.y = -(V - H);
            }
        } else {
            MarketIndexScrollPos.y += H;
            if (MarketIndexScrollPos.y >= 0) {
                MarketIndexScrollWay = 0;
                MarketIndexScrollPos.y = 0;
            }
        }
        ui::View::beginAnimations("MIS");
        ui::View::setAnimationDuration(0.6);
        ui::View::setAnimationBeginsFromCurrentState(true);
        // MarketIndexScrollPos is the whole offset from the start, not the size of this step, so
        // the transform is replaced and not added to.
        MarketIndexView->setTransform(cg::AffineTransform::makeTranslation(MarketIndexScrollPos.x, MarketIndexScrollPos.y));
        ui::View::commitAnimations();
    } else if (info == "RNS") {
        cg::Rect f = NewsView->frame();
        double x = f.minX() - 1;
        // Half the width is the length of one copy of a doubled text, so the return to 0 falls
        // where the second copy begins.
        if (std::trunc(std::fabs(x)) >= f.width() / 2) x = 0;
        NewsView->setFrame(cg::Rect(x, f.minY(), f.width(), f.height()));
    }
}

bool FuturesHalvoraStatuCtrl::UIB_drawRect(UIB& v, cg::Context& ctx) {
    // One delegate serves several views, so the view's address decides which painter runs. The
    // result is true in every case, even for a view that matches none.
    if (&v == MarketIndexView.get()) RedrawMarketIndex(v, ctx);
    else if (&v == NewsView.get()) RedrawNews(v, ctx);
    else if (isViewLoaded() && &v == rootView()) RedrawBackground(v, ctx);
    return true;
}

void FuturesHalvoraStatuCtrl::RedrawBackground(UIB& v, cg::Context& ctx) {
    const double W = v.bounds().width(), H = v.bounds().height();
    cg::Path path;
    DrawTool::CreateRectRoundedBtnPath(path, cg::Rect(0, 0, W, H), cg::Rect());
    DrawTool::FPTCL(ctx, path, cg::Rect(0, 0, 0, H), 0x33FFFFFF, 0x22FFFFFF, true, 0);
    ctx.setShouldAntialias(false);
    DrawTool::PRTL(ctx, cg::Rect(0, 1, W, 1), 0x77000000, 1, cg::Size());
    DrawTool::PRTL(ctx, cg::Rect(0, 2, W, 2), 0x18FFFFFF, 1, cg::Size());
}

void FuturesHalvoraStatuCtrl::RedrawNews(UIB& v, cg::Context& ctx) {
    if (NewsString.empty()) return;
    ctx.setShouldAntialias(true);
    ctx.setFillColor(cg::fromRGBA(1, 1, 1, 0.4));
    auto font = cg::Font::withName(kFont, kFontSize);
    const double W = v.bounds().width(), H = v.bounds().height();
    double th = cg::measureText(NewsString, *font).height;
    // The top is set so that one line is centred: text 18 high in a 28-point view starts at 5.
    cg::drawText(ctx, NewsString, cg::Rect(0, (H - th) / 2, W, H), *font, cg::LineBreakMode::WordWrap,
                 cg::TextAlignment::Left);
}

void FuturesHalvoraStatuCtrl::RedrawMarketIndex(UIB& v, cg::Context& ctx) {
    const auto& list = m_MarketIndex;
    if (!list || list->count() == 0) return;
    ctx.setShouldAntialias(true);
    auto font = cg::Font::withName(kFont, kFontSize);
    const double h = cg::measureText("HI", *font).height;
    // An empty list has already returned, so the division has a count above zero. As OnNetDataBack
    // gave the view one bar height per row, r equals the bar height and each scroll step shows one
    // whole row.
    const double r = std::trunc(v.bounds().height() / static_cast<double>(list->count()));
    double y = 0;
    for (size_t i = 0; i < list->count(); ++i) {
        auto item = list->objectAtIndex(i).objectAs<DPIndexItem>();
        // An entry of another type leaves its row blank but still takes its height, which keeps
        // the later rows in line with the scroll steps.
        if (!item) {
            y += r;
            continue;
        }
        cg::Color pc = HQUtil::getColorFromPrice(item->closeprice, item->price);
        // The widths add up to 325, so starting at x = 10 the last cell ends at 335, inside the
        // 340-point ticker. A wider column must take its room from another. Price, change and
        // percentage share the colour worked out from the last close.
        const struct {
            std::string text;
            cg::Color color;
            double width;
            cg::TextAlignment align;
        } cells[] = {
            {"[" + item->stockName + "]", HQUtil::getNameColor(), 51, cg::TextAlignment::Left},
            {HQUtil::FormatPrice(item->price, 8, item->dot), pc, 72, cg::TextAlignment::Right},
            {HQUtil::FormatZDString(item->price, item->closeprice, item->dot), pc, 65, cg::TextAlignment::Right},
            {HQUtil::FormatZAFString(item->price, item->closeprice, true), pc, 65, cg::TextAlignment::Right},
            {HQUtil::FormatAmount(item->amount, 5, 2), HQUtil::getMountColor(), 72, cg::TextAlignment::Right},
        };
        double x = 10;
        for (auto& c : cells) {
            ctx.setFillColor(c.color);
            cg::drawText(ctx, c.text, cg::Rect(x, y + (r - h) / 2, c.width, r), *font, cg::LineBreakMode::WordWrap,
                         c.align);
            x += c.width;
        }
        y += r;
    }
}

bool FuturesHalvoraStatuCtrl::UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event&, UIB&) {
    auto root = RootCtrl();
    if (!root) return false;
    for (const auto& t : touches) {
        ui::View* tv = t->view();
        if (tv == NewsView.get()) {
            auto tp = std::dynamic_pointer_cast<TextPOPCtrl>(root->PopWinCreate(kTextPopup, std::nullopt));
            // The popup gets the text as received, without the separator or the second copy that
            // NewsString may hold.
            if (tp && tp->theTextView) tp->theTextView->setText(SaveNewsString.value_or(""));
            return false;
        }
        if (tv == MarketIndexView.get()) {
            root->CreateHQList(std::nullopt, std::nullopt, std::string("大盘指数"), std::string("101"));
            return false;
        }
    }
    return false;
}
