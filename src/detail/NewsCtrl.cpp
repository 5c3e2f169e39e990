/*
 * Turns a menu choice and an instrument code into a page address and shares the space below the
 * menus between two web views. ChangeStock and the menu events end in AutoLoad, which picks a
 * template; LoadWebUrl fills it and remembers the result in m_NowUrl. The load check compares
 * against that address to tell the chosen page from a followed link. Layout and drawing both
 * depend on m_MainMenuSID through pageTop. loadView must have built the menus before SetHorOrVer
 * or a menu event runs.
 */
#include "detail/NewsCtrl.h"

#include <cstdlib>

#include "chart/ChartCommon.h"
#include "chart/ChartDelegate.h"
#include "detail/DetailSupport.h"
#include "detail/KlineBtnA.h"
#include "detail/KlineBtnC.h"
#include "graphics/context.h"
#include "quote/AppDataPool.h"
#include "toolkit/hq_util.h"
#include "uikit/gesture.h"

namespace {

// The function-local static is built on first use, so the host can be set or read at any point of
// start-up.
std::string& newsHostRef() {
    static std::string host = "http://news.qel.local";
    return host;
}

// Each "%@" of the template in turn takes the next of the values.
std::string fill(const std::string& tmpl, const std::string& first, const std::string& second) {
    // Inserted values are not scanned again, so a "%@" inside one would stay as text. With "AB"
    // and "12", "/%@/%@/p" becomes "/AB/12/p". A third placeholder is dropped, and a template
    // without placeholders comes back unchanged.
    const std::string values[2] = {first, second};
    std::string out;
    size_t used = 0;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl.compare(i, 2, "%@") == 0) {
            if (used < 2) out += values[used];
            ++used;
            // Steps over the "@"; the loop's own increment has only passed the "%".
            ++i;
        } else {
            out += tmpl[i];
        }
    }
    return out;
}

}  // namespace

// The constructor copies the host into its templates, so a new host reaches only panels created
// afterwards.
void NewsCtrl::setNewsHost(std::string host) { newsHostRef() = std::move(host); }
const std::string& NewsCtrl::newsHost() { return newsHostRef(); }

NewsCtrl::NewsCtrl() {
    m_BackColor = cg::Color(chart::userSetting(AppDataPool().get(), "UImainBackColor", m_BackColor));
    const std::string& h = newsHost();
    // The order must match the titles given to makeMenu in loadView, because the sub-menu's sid
    // indexes this array directly. The last template has no placeholders, so its page is the same
    // for every instrument.
    m_ZXUrlArr = {h + "/wap/news/stock/%@/%@/ipad2_gg.html", h + "/wap/news/stock/%@/%@/ipad2_news.html",
                  h + "/wap/news/stock/%@/%@/ipad2_dl.html", h + "/wap/news/ssgc/ipad/ipad2_ssgc.html"};
    m_CWUrlArr = {h + "/wap/news/stock/%@/%@/ipad2_kxcwsj.html"};
    m_BDUrlArr = {h + "/wap/news/stock/%@/%@/ipad2_kxgsgk.html", h + "/wap/news/stock/%@/%@/ipad2_kxgntc.html",
                  h + "/wap/news/stock/%@/%@/ipad2_kxkpqk.html", h + "/wap/news/stock/%@/%@/ipad2_kxcjhb.html",
                  h + "/wap/news/stock/%@/%@/ipad2_kxylyc.html"};
}

// ---- pages ------------------------------------------------------------------------------------------------------

void NewsCtrl::ChangeStock(const ns::Ref<StockBasicInf>& stock) {
    m_basicInf = stock;
    AutoLoad();
}

// The second view is hidden before SetWebSize so that the first one gets the whole page area back.
// A sub-menu index outside its array leaves the template empty, and LoadWebUrl then keeps the page
// already loaded.
void NewsCtrl::AutoLoad() {
    if (m_SecWeb) m_SecWeb->setHidden(true);
    SetWebSize();
    std::optional<std::string> tmpl;
    if (m_MainMenuSID == 1) tmpl = m_CWUrlArr[0];
    if (m_MainMenuSID == 0 && m_ZXMenuSID >= 0 && m_ZXMenuSID < int(m_ZXUrlArr.size()))
        tmpl = m_ZXUrlArr[size_t(m_ZXMenuSID)];
    if (m_MainMenuSID == 2 && m_BDMenuSID >= 0 && m_BDMenuSID < int(m_BDUrlArr.size()))
        tmpl = m_BDUrlArr[size_t(m_BDMenuSID)];
    LoadWebUrl(tmpl);
}

void NewsCtrl::LoadWebUrl(const std::optional<std::string>& tmpl) {
    if (!tmpl) return;
    const std::string code = m_basicInf ? m_basicInf->code : "";
    // Must be set before loadRequest: webViewShouldStartLoad lets the first view load only this
    // address, and with an old value the menu's own page would be sent to the second view.
    m_NowUrl = fill(*tmpl, HQUtil::getMarketCode(code), HQUtil::getNumCode(code));
    // An http(s) address is fetched; anything else is a local file.
    if (m_FstWeb) m_FstWeb->loadRequest(m_NowUrl);
}

// The comparison is an exact string match. Loads in the second view pass straight through, so
// links followed there stay there.
bool NewsCtrl::webViewShouldStartLoad(ui::WebView& web, const std::string& url, ui::NavigationType) {
    if (url != m_NowUrl && &web == m_FstWeb.get() && m_SecWeb) {
        // The chosen page stays; whatever it leads to opens beside it.
        m_SecWeb->setHidden(false);
        // Runs after the second view is unhidden, because SetWebSize splits the area only when
        // that view is visible.
        SetWebSize();
        m_SecWeb->loadRequest(url);
        return false;
    }
    return true;
}

void NewsCtrl::SetWebSize() {
    if (!isViewLoaded() || !m_FstWeb || !m_SecWeb) return;
    const double T = pageTop();
    const cg::Rect f = view()->frame();
    // The page area keeps a 6-point margin. A 500 x 600 panel with T = 70 gives x 6, y 76, width
    // 488 and height 518.
    const cg::Rect A(6, T + 6, f.width() - 12, f.height() - 12 - T);
    if (m_SecWeb->isHidden()) {
        m_FstWeb->setFrame(A);
    } else if (A.width() <= A.height()) {
        m_FstWeb->setFrame(cg::Rect(A.minX(), A.minY(), A.width(), 330));
        m_SecWeb->setFrame(cg::Rect(A.minX(), A.minY() + 334, A.width(), A.height() - 334));
    } else {
        // Side by side otherwise. An 800 x 400 panel with T = 70 has an area 788 wide, so the
        // second page starts at x 290 and is 504 wide.
        m_FstWeb->setFrame(cg::Rect(A.minX(), A.minY(), 280, A.height()));
        m_SecWeb->setFrame(cg::Rect(A.minX() + 284, A.minY(), A.width() - 284, A.height()));
    }
}

// ---- menus --------------------------------------------------------------------------------------------------------

AidTxtBtn* NewsCtrl::OnGroAidTxtBtnCreate(GroAidTxtBtn& group, const std::string& title, int, int index, cg::Point*) {
    ns::Ref<AidTxtBtn> btn;
    if (&group == m_MainMenu.get())
        btn = AidTxtBtn::initWithFrame<KlineBtnA>(cg::Rect(20 + index * 95, -2, 90, 28), title);
    else
        btn = AidTxtBtn::initWithFrame<KlineBtnC>(cg::Rect(20 + index * 105, 4, 90, 25), title);
    btn->MBColor = m_BackColor;
    btn->ResetData(std::nullopt);
    group.addSubview(btn);
    // The local reference ends here, so the returned pointer relies on the group keeping its new
    // subview.
    return btn.get();
}

// Each sub-menu keeps its own sid, so returning to a main group reopens the page last chosen in
// it.
bool NewsCtrl::OnGroAidTxtBtnEvent(GroAidTxtBtn& group, AidTxtBtn&, int sid) {
    if (&group == m_MainMenu.get()) {
        m_ZXMenu->setHidden(sid != 0);
        m_BDMenu->setHidden(sid != 2);
        view()->setNeedsDisplay();
        // Set before SetWebSize and AutoLoad, which both read it: pageTop for the layout, AutoLoad
        // for the template.
        m_MainMenuSID = sid;
        SetWebSize();
        AutoLoad();
    } else if (&group == m_ZXMenu.get()) {
        m_ZXMenuSID = sid;
        AutoLoad();
    } else if (&group == m_BDMenu.get()) {
        m_BDMenuSID = sid;
        AutoLoad();
    }
    return true;
}

// ---- swipes -------------------------------------------------------------------------------------------------------

void NewsCtrl::handlePanFrom(ui::PanGestureRecognizer& recognizer) {
    ui::View* v = recognizer.view();
    if (!v || (v != m_FstWeb.get() && v != m_SecWeb.get())) return;
    panOnPage(recognizer.state(), recognizer.locationInView(v));
}

// Reports at most one swipe per drag. From x 300, a step to 260 gives dx 40 and nothing happens;
// 245 gives 55 and is reported; later steps are ignored until the next Began. A positive dx means
// a move to the left.
void NewsCtrl::panOnPage(ui::GestureState state, cg::Point p) {
    if (state == ui::GestureState::Began) {
        m_touchPos = p;
        m_lockMove = 0;
        return;
    }
    if (state != ui::GestureState::Changed) return;
    const int dx = int(m_touchPos.x - p.x);
    if (std::abs(dx) > 50 && m_lockMove == 0) m_lockMove = 1;
    if (m_lockMove == 1) {
        // Without a target m_lockMove stays 1, so the next step tries again with its own dx.
        if (auto target = delegateAs<OnMCETarget>()) {
            target->OnMCE(this, dx);
            m_lockMove = 3;
        }
    }
}

// ---- views ----------------------------------------------------------------------------------------------------------

void NewsCtrl::makeMenu(ns::Ref<GroAidTxtBtn>& menu, double y, const std::string& titles, int* sid) {
    // The field is set before the buttons are made: their skin depends on which menu asks.
    menu = std::make_shared<GroAidTxtBtn>(cg::Rect(1, y, view()->frame().width() - 2, kMenuHeight));
    menu->setTheDelegate(weak_from_this());
    menu->isAutoResize = true;
    view()->addSubview(menu);
    menu->StartApp(titles);
    // The menu holds a pointer to this controller's field, so the choice outlives the menu and is
    // selected again when the view is rebuilt.
    menu->sid = sid;
    menu->SetSelectIndex(*sid);
}

void NewsCtrl::loadView() {
    VCtrlB::loadView();
    makeMenu(m_MainMenu, 1, "资讯,财务信息,操盘必读", &m_MainMenuSID);
    makeMenu(m_ZXMenu, 36, "个股公告,公司新闻,信息地雷,实时解盘", &m_ZXMenuSID);
    m_ZXMenu->setHidden(m_MainMenuSID != 0);
    makeMenu(m_BDMenu, 36, "公司概况,概念题材,控盘情况,成交回报,盈利预测", &m_BDMenuSID);
    m_BDMenu->setHidden(m_MainMenuSID != 2);
    const cg::Rect all(0, 0, view()->frame().width(), view()->frame().height());
    // The web views' delegate and the pan target need the derived type. shared_from_this requires
    // that a shared pointer owns the panel, as create() ensures.
    auto self = std::dynamic_pointer_cast<NewsCtrl>(shared_from_this());
    // Both views start with the full frame; SetWebSize gives them their real places later.
    for (auto* web : {&m_FstWeb, &m_SecWeb}) {
        *web = std::make_shared<ui::WebView>(all);
        (*web)->setBackgroundColor(cg::kClear);
        (*web)->setOpaque(false);
        (*web)->setWebDelegate(self);
        Util::addPan(web->get(), self, 1);
        view()->addSubview(*web);
    }
    m_SecWeb->setHidden(true);
}

void NewsCtrl::ResetRect(const cg::Rect& rect) { view()->setFrame(rect); }

// An empty rectangle keeps the current frame and only lays the contents out again.
void NewsCtrl::SetHorOrVer(const cg::Rect& rect) {
    if (rect.width() > 0 && rect.height() > 0) ResetRect(rect);
    view()->setNeedsDisplay();
    const double w = view()->frame().width() - 2;
    const cg::Rect mf = m_MainMenu->frame(), zf = m_ZXMenu->frame();
    m_MainMenu->SetSelfFrame(cg::Rect(mf.minX(), mf.minY(), w, mf.height()));
    m_ZXMenu->SetSelfFrame(cg::Rect(zf.minX(), zf.minY(), w, zf.height()));
    // Both sub-menus occupy the same row, since no more than one of them is visible at a time.
    m_BDMenu->SetSelfFrame(m_ZXMenu->frame());
    SetWebSize();
}

bool NewsCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    const double w = v.bounds().width(), h = v.bounds().height();
    if (isViewLoaded() && &v == view()) {
        const double T = pageTop();
        // The layers go from back to front: the body is inset by one point, which leaves a rim of
        // the first fill visible, and the page area is tinted last.
        detail::fillRounded(c, cg::Rect(0, 0, w, h), cg::Rect(6, 6, 6, 6), 0x26FFFFFF);
        detail::fillRounded(c, cg::Rect(1, 1, w - 2, h - 2), cg::Rect(6, 6, 6, 6), m_BackColor);
        detail::fillRounded(c, cg::Rect(2, T + 1, w - 4, h - 3 - T), cg::Rect(0, 6, 0, 6), 0x38FFFFFF);
    } else if (&v == m_MainMenu.get()) {
        detail::gradientRounded(c, cg::Rect(0, 0, w, h), cg::Rect(6, 0, 6, 0), cg::Rect(0, 0, 0, 1.5 * h), 0x13FFFFFF,
                                0x33FFFFFF);
        detail::hairline(c, 0, h, w, h, 0x12FFFFFF);
    } else if (&v == m_ZXMenu.get() || &v == m_BDMenu.get()) {
        detail::gradientRounded(c, cg::Rect(1, 0, w - 2, h), cg::Rect(0, 0, 0, 0), cg::Rect(0, 0, 0, 1.5 * h),
                                0x20FFFFFF, 0x10FFFFFF);
        detail::hairline(c, 0, h, w - 2, h, 0x10FFFFFF);
    }
    return false;
}

// ---- tear-down ------------------------------------------------------------------------------------------------------

void NewsCtrl::killObject() {
    // The delegate is removed before loading stops, so stopping cannot call back into the panel.
    // The null checks allow this to run before loadView or a second time.
    for (auto* web : {&m_FstWeb, &m_SecWeb}) {
        if (!*web) continue;
        (*web)->setWebDelegate({});
        (*web)->stopLoading();
        (*web)->removeFromSuperview();
        web->reset();
    }
    for (auto* menu : {m_MainMenu.get(), m_ZXMenu.get(), m_BDMenu.get()})
        if (menu) menu->setTheDelegate({});
    VCtrlB::killObject();
}

// Drops only the views; the menu indices and the instrument stay for the next loadView.
void NewsCtrl::viewDidUnload() {
    m_MainMenu.reset();
    m_ZXMenu.reset();
    m_BDMenu.reset();
    m_FstWeb.reset();
    m_SecWeb.reset();
    VCtrlB::viewDidUnload();
}
