// The detail page's views: the tree built by loadView, the layout for a frame, the drawing of the
// background, the title bar and the panels, and the buttons of the two tab rows.
#include <algorithm>
#include <cmath>

#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "detail/CJMXCtrl.h"
#include "detail/DetailSupport.h"
#include "detail/KlineBtnB.h"
#include "detail/NewsCtrl.h"
#include "detail/StockDetailCtrl.h"
#include "foundation/text.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "toolkit/util.h"
#include "ui/AidTxtBtn.h"

namespace {

constexpr cg::Rect kSquare(0, 0, 0, 0);
constexpr cg::Rect kRound6(6, 6, 6, 6);

// A null owner leaves the table without a delegate, which suits the tables that only display
// figures.
ns::Ref<AidTable> makeTable(UIB& parent, const cg::Rect& frame, cg::Color back, const ns::Ref<ns::Object>& owner) {
    auto table = AidTable::create(frame);
    table->BackColor = back;
    if (owner) table->setTheDelegate(owner);
    parent.addSubview(table);
    return table;
}

// The largest font size from `start` down (never below 8) at which the bold text fits `width`, capped at
// `height`.
int fittedSize(const std::string& text, int width, int start, double height) {
    // GetTextAutoSize writes the fitted size back into its last argument. The cap then applies and
    // the fraction is dropped, so 26 against a height of 25.2 gives 25.
    int size = start;
    Util::GetTextAutoSize(text, width, size);
    return int(std::min<double>(size, height));
}

}  // namespace

// Builds the tree from back to front: title bar, side panel, then the main view over the panel.
// The layout runs only when all views exist, because ChangeProperty and ChangePropertySub use the
// child pages and tables without checking each one. A stock the page already holds is opened last,
// when there are views to show it.
void StockDetailCtrl::loadView() {
    VCtrlB::loadView();
    auto self = ns::self(this);
    UIB* root = rootView();
    root->setBackgroundColor(m_BackColor);
    const double W = root->frame().width(), H = root->frame().height();
    const double m = m_MainVMargin, P = kSidePanelWidth, T = kTitleHeight;

    m_TitleView = std::make_shared<UIB>(cg::Rect(0, 0, W, T));
    m_TitleView->isAutoResize = true;
    m_TitleView->setTheDelegate(self);
    root->addSubview(m_TitleView);
    m_TRMView = std::make_shared<GroAidTxtBtn>(cg::Rect(0, 0, W, T));
    m_TRMView->setTheDelegate(self);
    m_TitleView->addSubview(m_TRMView);
    // The member and the delegate are set before the tabs are started, since OnGroAidTxtBtnCreate
    // recognises a row by comparing it with m_TRMView or m_PKDDMView.
    m_TRMView->StartApp(kMainTabs);
    m_TRMView->sid = GTRMSID();
    m_TRMView->SetSelectIndex(TRMSID);
    m_SelfSelectBtn = AidTxtBtn::initWithFrame<KlineBtnB>(cg::Rect(0, 0, 32, T - 2), std::string("+"));
    m_SelfSelectBtn->setTheDelegate(self);
    m_SelfSelectBtn->setBgWay(1);
    m_SelfSelectBtn->backColor1 = 0x12FFFFFF;
    m_SelfSelectBtn->backColor2 = 0x00FFFFFF;
    m_SelfSelectBtn->backColor3 = 0x22FFFFFF;
    m_SelfSelectBtn->backColor4 = 0x00FFFFFF;
    m_SelfSelectBtn->FontSize = 28;
    m_SelfSelectBtn->textSpace = 0;
    m_SelfSelectBtn->ResetData(std::nullopt);
    // The page owns this button, so a strong reference in the handler would form a cycle and keep
    // both alive. If the page is gone, the handler returns 0.
    ns::Weak<StockDetailCtrl> weak = self;
    m_SelfSelectBtn->touchesEndedSEL = [weak](UIB* b) {
        if (auto page = weak.lock()) return page->OnKLPClick(b);
        return 0;
    };
    m_TitleView->addSubview(m_SelfSelectBtn);

    m_PropertyView = std::make_shared<UIB>(cg::Rect(W - P, T, P, H - T));
    m_PropertyView->isAutoResize = true;
    m_PropertyView->setTheDelegate(self);
    root->addSubview(m_PropertyView);
    // Only the left edge and width of this slot last. ChangePropertySub gives each visible table
    // its real top and height.
    const cg::Rect slot(m, 0, P - 2 * m, 58);
    m_5BSView = makeTable(*m_PropertyView, slot, m_BackColor, self);
    m_5BSView->EventAble = true;
    m_5BSView->ShowTitle = false;
    m_5BSView->UpDate(std::vector<std::string>{"NAME|36|R", "PRICE|76|R", "VOLUME|76|R"}, std::nullopt);
    // The height of 26 matters: ChangePropertySub reads it back from the frame when it stacks the
    // areas.
    m_PKDDMView = std::make_shared<GroAidTxtBtn>(cg::Rect(1, 0, P - 1, 26));
    m_PKDDMView->isAutoResize = true;
    m_PKDDMView->setTheDelegate(self);
    m_PropertyView->addSubview(m_PKDDMView);
    m_PKDDMView->StartApp(kSideTabs);
    // The row gets the address of the page's own m_PKDDMSID, so both work on one variable, which
    // must live as long as the row uses it.
    m_PKDDMView->sid = &m_PKDDMSID;
    m_PKDDMView->SetSelectIndex(m_PKDDMSID);
    m_PKBView = makeTable(*m_PropertyView, slot, m_BackColor, nullptr);
    m_PKBView->ShowTitle = false;
    m_DDBView = makeTable(*m_PropertyView, slot, m_BackColor, nullptr);
    m_DDBView->ShowTitle = false;
    m_DDScrollV = makeTable(*m_PropertyView, slot, m_BackColor, self);
    m_DDScrollV->FontSize = 13;
    m_FBScrollV = makeTable(*m_PropertyView, slot, m_BackColor, self);
    m_FBScrollV->FontSize = 14;

    m_MainView = std::make_shared<UIB>(cg::Rect(0, T, W, H - T));
    m_MainView->isAutoResize = true;
    // ChangeMainSub shifts pages a full width to the side; without clipping they would be drawn
    // over the side panel during a slide.
    m_MainView->setClipsToBounds(true);
    m_MainView->setTheDelegate(self);
    root->addSubview(m_MainView);
    // The casts give the list a single element type. Each page starts hidden, and ChangeMainSub,
    // reached through ResetViewStatu below, reveals the one TRMSID names.
    for (VCtrlB* child : {static_cast<VCtrlB*>(theMinLineCtrl.get()), static_cast<VCtrlB*>(theKLineCtrl.get()),
                          static_cast<VCtrlB*>(theNewsCtrl.get()), static_cast<VCtrlB*>(theCJMXCtrl.get())}) {
        auto v = child->viewRef();
        v->setHidden(true);
        m_MainView->addSubview(v);
    }

    theCJMXCtrl->setTheLoadingCtrl(theLoadingCtrl_);
    createQuickTradePopoverView();
    // With no direction set, the first ChangeMainSub puts the page in place without a slide.
    PlayerLR = 0;
    ResetViewStatu();
    ShowCurrency(m_quote.figuresCurrent());
    if (!m_SBI->code.empty()) {
        m_SBI->name.clear();
        openStock(m_SBI->code, m_indexAtList);
    }
}

void StockDetailCtrl::ResetRect(const cg::Rect& rect) {
    // Only the size of the rectangle counts; the page always sits at the origin of its parent.
    if (isViewLoaded()) view()->setFrame(cg::Rect(0, 0, rect.width(), rect.height()));
}

// Fits a loaded page to a new size, as after a rotation. The root takes its parent's size when it
// has one, while the title bar, panel and main view are measured from r.
void StockDetailCtrl::SetHorOrVer(const cg::Rect& r) {
    UIB* root = rootView();
    ResetRect(root->superview() ? root->superview()->frame() : r);
    const double T = m_TitleView->frame().height();
    const cg::Rect tf = m_TitleView->frame();
    m_TitleView->SetSelfFrame(cg::Rect(tf.minX(), tf.minY(), r.width(), tf.height()));
    const cg::Rect pf = m_PropertyView->frame();
    // The panel keeps its width and stays on the right edge: with r 1000 wide and a panel of 200,
    // it starts at 800.
    m_PropertyView->SetSelfFrame(cg::Rect(r.width() - pf.width(), pf.minY(), pf.width(), r.height() - T));
    const cg::Rect mf = m_MainView->frame();
    m_MainView->SetSelfFrame(
        cg::Rect(mf.minX(), mf.minY(), m_PropertyShow ? r.width() - pf.width() : r.width(), r.height() - T));
    const cg::Rect gf = m_TRMView->frame();
    m_TRMView->setFrame(cg::Rect(r.width() - gf.width(), gf.minY(), gf.width(), gf.height()));
    // This comes last because it reads the frames just set to size the child pages and stack the
    // panel's areas.
    ResetViewStatu();
}

// Makes one button for either tab row and returns null for any other group. The side row divides
// its width evenly, while the main row gives each button its own width and uses hcpos to carry the
// next free position from one call to the next.
AidTxtBtn* StockDetailCtrl::OnGroAidTxtBtnCreate(GroAidTxtBtn& group, const std::string& title, int count, int index,
                                                 cg::Point* hcpos) {
    if (&group == m_PKDDMView.get()) {
        // Whole-point widths keep the edges sharp. In a row 239 wide with two tabs each is 119
        // wide, and the second starts at 119 + 1 = 120, leaving a one-point gap.
        const double w = std::trunc(group.frame().width() / count);
        auto btn = AidTxtBtn::initWithFrame(
            cg::Rect(index * w + (index > 0 ? 1 : 0), 1, w, group.frame().height() - 2), title);
        btn->borderColor1 = btn->borderColor2 = AidTxtBtn::kNoBorder;
        btn->fontColor1 = 0x55FFFFFF;
        btn->fontColor2 = 0xAAFFFFFF;
        btn->backColor1 = 0x18FFFFFF;
        btn->backColor2 = 0x04FFFFFF;
        btn->backColor3 = 0x28FFFFFF;
        btn->backColor4 = 0x04FFFFFF;
        btn->Conners = kSquare;
        btn->ResetData(std::nullopt);
        group.addSubview(btn);
        return btn.get();
    }
    if (&group == m_TRMView.get()) {
        // The first button resets the position, so the buttons must be made in index order or they
        // would overlap.
        if (index == 0) *hcpos = cg::Point(0, 0);
        // A title carries its width after a colon: "News:60" gives the text "News" and a width of
        // 60. Without a second part the width is 0.
        const auto fields = ns::split(title, ":");
        const std::string text = fields.empty() ? "" : fields[0];
        const double width = fields.size() > 1 ? std::atoi(fields[1].c_str()) : 0;
        auto btn = AidTxtBtn::initWithFrame<KlineBtnB>(
            cg::Rect(hcpos->x, hcpos->y, width, group.frame().height() - 2), text);
        btn->FontSize = 18;
        btn->setBgWay(-1);
        btn->textSpace = 0;
        btn->ResetData(std::nullopt);
        hcpos->x += width;
        group.addSubview(btn);
        // Only after the last button is the total width known. The row then shrinks to it and
        // moves to the right edge: five buttons of 60 on a page 1000 wide put it at 700.
        if (index == count - 1) {
            const cg::Rect gf = group.frame();
            const double rootW = isViewLoaded() ? view()->frame().width() : gf.width();
            group.setFrame(cg::Rect(rootW - hcpos->x, gf.minY(), hcpos->x, gf.height()));
        }
        return btn.get();
    }
    return nullptr;
}

// Draws for several views, telling them apart by address, in each view's own coordinates. Only the
// order book's branch returns true.
bool StockDetailCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    const double w = v.frame().width(), h = v.frame().height();
    if (isViewLoaded() && &v == view()) {
        c.setFillColor(cg::fromRGBA(1, 1, 1, 1.0 / 15));
        c.fillRect(cg::Rect(0, 0, w, h));
        return false;
    }
    if (&v == m_TitleView.get()) {
        detail::gradientRounded(c, cg::Rect(0, 0, w, h), kSquare, cg::Rect(0, 0, 0, h), 0x13FFFFFF, 0x28FFFFFF);
        detail::hairline(c, 0, h - 1, w, h - 1, 0x55000000);
        detail::hairline(c, 0, h, w, h, 0x11FFFFFF);
        // Two points are left at the bottom for the hairlines. The name gets the upper 60 percent
        // of the band and the code the lower 40, so a band of 50 splits into 30 and 20.
        const double band = h - 2;
        // The fallback of 35 equals the button's initial width of 32 plus the gap of 3, so the
        // text starts at the same place without it.
        double x0 = m_SelfSelectBtn ? m_SelfSelectBtn->frame().width() + 3 : 35;
        // Name and number code, each shrunk to fit its box.
        int size = fittedSize(m_SBI->name, 116, 26, band * 0.6);
        // The text is taken to be size + 4 high and is centred on that: size 26 in a height of 30
        // starts at 0, size 20 at 3.
        DrawTool::PRTT(c, cg::Rect(x0, (band * 0.6 - (size + 4)) / 2, 116, band * 0.6), m_SBI->name, 0xFFFFFF52, 1,
                       *cg::Font::withName("Helvetica-Bold", size), true);
        const std::string number = HQUtil::getNumCode(m_SBI->code);
        size = fittedSize(number, 116, 18, band * 0.4);
        DrawTool::PRTT(c, cg::Rect(x0, band * 0.6 - 2, 116, band * 0.4), number, 0xFF52FFFF, 1,
                       *cg::Font::withName("Helvetica-Bold", size), true);
        // Latest price, narrower in portrait.
        x0 += 116 + 10;
        const bool portrait = isViewLoaded() && view()->frame().width() < view()->frame().height();
        const double pw = portrait ? 100 : 150;
        const auto [now, before] = titlePrices();
        const std::string latest = HQUtil::FormatPrice(now, 8, m_SBI->decimal);
        size = fittedSize(latest, int(pw), 48, band);
        DrawTool::PRTT(c, cg::Rect(x0, (band - (size + 4)) / 2, pw, band), latest,
                       HQUtil::getColorFromPrice(before, now), 1, *cg::Font::withName("Helvetica-Bold", size), true);
        // The quote summary between the price and the tab row.
        x0 += pw + 10;
        const double tabs = m_TRMView ? m_TRMView->frame().width() : 0;
        c.save();
        // The clip keeps a long summary from running under the tab row. On a narrow page the space
        // left can be negative, hence the floor of 0. The save and restore around it confine the
        // clip to the summary.
        c.clipToRect(cg::Rect(x0, 0, std::max(0.0, w - x0 - tabs), band));
        std::vector<std::string> cells;
        CreateTitleShowArr(cells);
        DrawTool::PRTT(c, cg::Point(x0, 5.0), cells, 22, *cg::Font::withName("Helvetica-Bold", 16.0), true);
        c.restore();
        return false;
    }
    if (&v == m_PropertyView.get()) {
        cg::Path body;
        DrawTool::CreateRectRoundedBtnPath(body, cg::Rect(0, 0, w, h), kSquare);
        DrawTool::FPTCL(c, body, cg::Rect(0, 0, w, 0), 0x11FFFFFF, 0x08FFFFFF, true, 0);
        detail::hairline(c, 0, 0, 0, h, 0x14FFFFFF);
        return false;
    }
    if (&v == m_MainView.get()) {
        // Opaque black goes down first, so the side panel beneath cannot show through when the
        // main view covers it.
        for (cg::Color fill : {cg::Color(0xFF000000), m_BackColor, cg::Color(0x14FFFFFF)})
            detail::fillRounded(c, cg::Rect(0, 0, w, h), kSquare, fill);
        return false;
    }
    if (&v == m_5BSView.get()) {
        // The second fill is inset by one point on each side, which leaves the first visible as a
        // thin border.
        detail::fillRounded(c, cg::Rect(0, 0, w, h), kRound6, 0x22FFFFFF);
        detail::fillRounded(c, cg::Rect(1, 1, w - 2, h - 2), kRound6, m_BackColor);
        cg::Path inner;
        DrawTool::CreateRectRoundedBtnPath(inner, cg::Rect(2, 2, w - 4, h - 4), kRound6);
        DrawTool::FPTCL(c, inner, cg::Rect(0, 0, w * 1.1, h * 1.1), 0x11FFFFFF, 0x20000000, true, 0);
        // The line halfway down parts the sell levels above from the buy levels below, the same
        // split OnRowSelect makes at bookLevels().
        detail::hairline(c, 2, h / 2, w - 2, h / 2, 0x14FFFFFF);
        return true;
    }
    if (&v == m_PKDDMView.get()) {
        detail::hairline(c, 0, 1, w, 1, 0xFF000000);
        detail::hairline(c, 0, h, w, h, 0xFF000000);
        return false;
    }
    return false;
}
