/*
 * Fills the bottom bar with a centred row of buttons from the data pool's main menu and opens the
 * screen behind each. A press, a lookup by title and a lookup by position all end in OpenAppWin,
 * which chooses the screen by the item's cmdid. Each button's tag is kTagBase plus its menu
 * position, which lets SetHorOrVer place it again when the width changes. AidImgBtn_AD, at the
 * end, separately draws a button whose picture is one cell of a sheet of states.
 */
#include "app/FuturesHalvoraBottomCtrl.h"

#include <cmath>

#include "app/FuturesHalvoraMainCtrl.h"
#include "foundation/encoding.h"
#include "foundation/number.h"
#include "graphics/path.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "ui/QELMainCtrlProtocol.h"

const char* const FuturesHalvoraBottomCtrl::kNewsIndexURL = "http://news.qel.local/staticize/index.html";
const char* const FuturesHalvoraBottomCtrl::kDomesticNewsURL = "http://news.qel.local/wap/news/news/ipad/gncj/1.html";
const char* const FuturesHalvoraBottomCtrl::kExchangeMarket = "上证A股";

FuturesHalvoraBottomCtrl::FuturesHalvoraBottomCtrl() { WinHeight = 72; }

// Null without a pool, so callers check before reading the menu.
ns::Ref<ns::Array> FuturesHalvoraBottomCtrl::menu() const {
    auto pool = AppDataPool();
    return pool ? pool->IO_MainMenuData : nullptr;
}

double FuturesHalvoraBottomCtrl::SlotLeft(double width, size_t count) {
    // Truncation keeps the row on a whole coordinate: slots taking 701 of a width of 1024 leave
    // 161.5 on the left, which becomes 161.
    return std::trunc((width - kSlot * static_cast<double>(count)) / 2);
}

void FuturesHalvoraBottomCtrl::loadView() {
    VCtrlB::loadView();
    if (auto pool = AppDataPool())
        rootView()->setBackgroundColor(
            static_cast<cg::Color>(pool->GetUserConfigByKey("UImainBackColor").longLongValue()));
}

void FuturesHalvoraBottomCtrl::ResetRect(const cg::Rect& rect) {
    // Only the size of rect counts. With the constructor's WinHeight of 72, a height of 1024 puts
    // the bar's top at 952.
    if (isViewLoaded()) view()->setFrame(cg::Rect(0, rect.height() - WinHeight, rect.width(), WinHeight));
}

void FuturesHalvoraBottomCtrl::SetHorOrVer(const cg::Rect& rect) {
    // Must come first: the centring below reads the width this sets.
    ResetRect(rect);
    if (!isViewLoaded()) return;
    auto items = menu();
    double a = SlotLeft(view()->bounds().width(), items ? items->count() : 0);
    for (auto& sub : view()->subviews()) {
        cg::Rect f = sub->frame();
        sub->setFrame(cg::Rect((sub->tag() - kTagBase) * kSlot + a, f.minY(), f.width(), f.height()));
    }
}

// Adds buttons without removing earlier ones, so it expects a bar that has none yet.
void FuturesHalvoraBottomCtrl::SetDataBegin() {
    auto items = menu();
    if (!items) return;
    UIB* v = rootView();
    const double H = v->bounds().height();
    double a = SlotLeft(v->bounds().width(), items->count());
    ns::Weak<ns::Object> weak = weak_from_this();
    for (size_t i = 0; i < items->count(); ++i) {
        auto item = items->dictionaryAtIndex(i);
        if (!item) continue;
        std::string value = item->stringForKey("value");
        // An item whose picture name has four UTF-16 units or fewer gets no button, but its slot
        // stays empty because i and the count still include it.
        if (ns::utf16Length(value) <= 4) continue;
        // The whole menu item travels with the button as its command data, so a press needs no
        // second look at the menu.
        auto btn = std::make_shared<AidImgBtn>(cg::Rect(a + kSlot * static_cast<double>(i), (H - 57) / 2, 0, 0),
                                               FuturesHalvoraMainCtrl::ResPath(value), cg::Point(2, 1), std::nullopt,
                                               ns::Value(item));
        btn->setTag(kTagBase + static_cast<int>(i));
        btn->setTheDelegate(weak);
        // The bar's view holds the button, so a strong capture of the controller here could keep
        // both alive for good.
        btn->addTarget(
            [weak](UIB* b) {
                auto me = std::static_pointer_cast<FuturesHalvoraBottomCtrl>(weak.lock());
                return me ? me->OnItemBtnClick(b) : 0;
            },
            1);
        btn->SetStatus(0);
        v->addSubview(btn);
    }
}

int FuturesHalvoraBottomCtrl::OnItemBtnClick(UIB* btn) {
    if (auto* b = dynamic_cast<AidImgBtn*>(btn)) OpenAppWin(b->CmdData.dictionary());
    return 0;
}

// The first item with this title wins; an unknown title does nothing.
void FuturesHalvoraBottomCtrl::OpenBottomMenuByName(const std::string& name) {
    auto items = menu();
    if (!items) return;
    for (size_t i = 0; i < items->count(); ++i) {
        auto item = items->dictionaryAtIndex(i);
        if (item && item->stringForKey("title") == name) {
            OpenAppWin(item);
            return;
        }
    }
}

// Takes the zero-based menu position, so it also reaches items that got no button; a position
// outside the menu is ignored.
void FuturesHalvoraBottomCtrl::OpenBottomMenuByID(int32_t index) {
    auto items = menu();
    if (!items || index < 0 || static_cast<size_t>(index) >= items->count()) return;
    OpenAppWin(items->dictionaryAtIndex(static_cast<size_t>(index)));
}

void FuturesHalvoraBottomCtrl::OpenAppWin(const ns::Ref<ns::Dictionary>& item) {
    if (!item) return;
    auto root = RootCtrl();
    if (!root) return;
    // A news item's address may come with the item ("url"); else the news host's page.
    auto news = [&](const char* page) {
        std::string url = item->stringForKey("url");
        return url.empty() ? std::string(page) : url;
    };
    // The menu data decides the screen, not the item's position; an unlisted cmdid opens nothing.
    switch (ns::intValue(item->stringForKey("cmdid"))) {
    case 0: root->CreateWebView(std::nullopt, item->stringForKey("title"), std::nullopt, news(kNewsIndexURL)); break;
    case 1: root->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string(kExchangeMarket)); break;
    case 2: root->CreateTraderView(); break;
    case 3: root->CreateWebView(std::nullopt, item->stringForKey("title"), std::nullopt, news(kDomesticNewsURL)); break;
    case 4: root->PopWinCreate(kSystemSettingsPopup, std::nullopt); break;
    default: break;
    }
}

bool FuturesHalvoraBottomCtrl::UIB_drawRect(UIB& view, cg::Context& ctx) {
    // The buttons name this controller as their delegate too, so any view other than the bar
    // itself is passed over.
    if (!isViewLoaded() || &view != rootView()) return true;
    const double W = view.bounds().width(), H = view.bounds().height();
    cg::Path path;
    DrawTool::CreateRectRoundedBtnPath(path, cg::Rect(0, 0, W, H), cg::Rect());
    DrawTool::FPTCL(ctx, path, cg::Rect(0, 0, 0, H), 0x33FFFFFF, 0x66FFFFFF, true, 0);
    // Switched off only after the rounded shape is filled, so the dark line at y 1 and the light
    // one at y 2 stay sharp.
    ctx.setShouldAntialias(false);
    DrawTool::PRTL(ctx, cg::Rect(0, 1, W, 1), 0x77000000, 1, cg::Size());
    DrawTool::PRTL(ctx, cg::Rect(0, 2, W, 2), 0x18FFFFFF, 1, cg::Size());
    return true;
}

double AidImgBtn_AD::PictureY(char way, double h, double ch) {
    // The 9 is the strip and its gap. With h 69 and ch 40, way 1 gives (60 - 40) / 2 = 10, and any
    // other way gives 1.
    return way == 1 ? ((h - 9) - ch) / 2 : ((h - 9) - ch) / 2 - 9;
}

void AidImgBtn_AD::drawRect(cg::Context& ctx, const cg::Rect&) {
    const double w = bounds().width(), h = bounds().height();
    ctx.clearRect(cg::Rect(0, 0, w, h));
    // Also keeps the divisions below from a zero count of states.
    if (!BtnBit || AllStatu.x <= 0 || AllStatu.y <= 0) return;
    // The size of one cell: a 120 x 80 sheet with AllStatu (2, 1) has cells of 60 x 80, and a
    // NowStatu x of 1 reads from x 60.
    const double cw = BtnBit->width() / AllStatu.x, ch = BtnBit->height() / AllStatu.y;
    cg::Path path;
    DrawTool::CreateRectRoundedBtnPath(path, way == 0 ? cg::Rect(0, 9, w, h - 9) : cg::Rect(0, 0, w, h - 9), cg::Rect());
    DrawTool::FPOCL(ctx, path, MBColor);
    // The strip is 8 high and the main shape stops 9 short of the edge, which leaves a gap of 1
    // between them.
    path.addRect(way == 0 ? cg::Rect(0, 0, w, 8) : cg::Rect(0, h - 8, w, 8));
    // Keeps the colour and sets alpha to about half: 0xFF336699 becomes 0x7F336699.
    DrawTool::FPOCL(ctx, path, (MBColor & 0x00FFFFFF) | 0x7F000000);
    DrawTool::DIAW(ctx, BtnBit, cg::Rect((w - cw) / 2, PictureY(way, h, ch), cw, ch),
                   cg::Rect(cw * NowStatu().x, ch * NowStatu().y, cw, ch), nullptr, false);
}
