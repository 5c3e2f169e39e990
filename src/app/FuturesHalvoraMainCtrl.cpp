/*
 * Builds the main frame from its bars, page area and busy indicator, and takes it from the
 * start-up screen to the working one. init makes the parts before they have views, loadView shows
 * the start-up pictures, and a progress report of 1 or more schedules StartCreateView, which fades
 * the parts in; animationFinished then drops the start-up objects. One popup at a time is held in
 * thePopWinCtrl_, and POPCtrlB's class-wide type (100 for none) and size code have to stay in step
 * with it. Network states drive the loading requests and the no-network popup, which OnNetState
 * recognises by its title.
 */
#include "app/FuturesHalvoraMainCtrl.h"

#include <cmath>
#include <map>

#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "app/FuturesHalvoraTopCtrl.h"
#include "app/FuturesHalvoraAppDelegate.h"
#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "toolkit/util.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTTradeStore.h"
#include "ui/AidTxtBtn01.h"
#include "ui/LoadingCtrl.h"
#include "ui/POPCtrlB.h"
#include "ui/ScreenRegistry.h"
#include "ui/TextPOPCtrl.h"
#include "ui/UIImage.h"
#include "ui/WaitingCtrl.h"
#include "uikit/image_view.h"
#include "uikit/text_view.h"

namespace {
const char* const kResFolder = "./res_FuturesHalvora";
const char* const kNetPopupTitle = "网络异常";
// Has to equal the default title of kSystemSettingsPopup in buildPopup: OnNetState compares the
// open popup's title with it, so changing only one of them would stop a state 1 from closing the
// settings popup.
const char* const kSettingsTitle = "系统设置";

// Null when the root delegate is of another class, so callers test the result before use.
ns::Ref<FuturesHalvoraAppDelegate> AppDelegate() {
    return std::dynamic_pointer_cast<FuturesHalvoraAppDelegate>(RootDelegate());
}
}  // namespace

// The 150 points taken off the height are 50 above and 72 + 28 below; a 1024 by 748 frame gives a
// page area at (0, 50) of 1024 by 598. The truncation keeps the height a whole number of points.
cg::Rect QELCenterCtrl::PageRect(const cg::Rect& rect) {
    return cg::Rect(0, 50, rect.width(), std::trunc(rect.height() - 72 - 50 - 28));
}

// Nothing is stored when the view is not loaded yet, so a rectangle given that early is lost and
// has to be given again later, as StartCreateView does.
void QELCenterCtrl::ResetRect(const cg::Rect& rect) {
    if (isViewLoaded()) view()->setFrame(PageRect(rect));
}

std::string FuturesHalvoraMainCtrl::ResPath(const std::string& file) { return std::string(kResFolder) + "/" + file; }

FuturesHalvoraMainCtrl::FuturesHalvoraMainCtrl() = default;
FuturesHalvoraMainCtrl::~FuturesHalvoraMainCtrl() = default;

// Two steps, because an object cannot hand out shared references to itself inside its constructor;
// init needs one for the parts' delegates, so it runs once make_shared owns the frame.
ns::Ref<FuturesHalvoraMainCtrl> FuturesHalvoraMainCtrl::create() {
    auto c = std::make_shared<FuturesHalvoraMainCtrl>();
    c->init();
    return c;
}

void FuturesHalvoraMainCtrl::init() {
    auto me = ns::self(this);
    theTopCtrl = std::make_shared<FuturesHalvoraTopCtrl>();
    theTopCtrl->setTitle("顶部菜单栏");
    theTopCtrl->bgimage = UIImageNamed(ResPath("topBg.png"));
    theCenterCtrl_ = std::make_shared<QELCenterCtrl>();
    theCenterCtrl_->setTitle("主窗口栏");
    theCenterCtrl_->setTheDelegate(me);
    theStatuCtrl = FuturesHalvoraStatuCtrl::create();
    theStatuCtrl->setTitle("状态栏");
    theStatuCtrl->setTheDelegate(me);
    theBottomCtrl = std::make_shared<FuturesHalvoraBottomCtrl>();
    theBottomCtrl->setTitle("底部菜单栏");
    theBottomCtrl->setTheDelegate(me);
    theBottomCtrl->bgimage = UIImageNamed(ResPath("bottomBg.png"));
    theLoadingCtrl_ = std::make_shared<LoadingCtrl>();
    theLoadingCtrl_->setTitle("等待者");
    theLoadingCtrl_->bgsrc = ResPath("loadBG.png");
    theLoadingCtrl_->frsrc = ResPath("loadICON.png");
    theCenterCtrl_->theLoadingCtrl = theLoadingCtrl_;
    POPCtrlB::SetAppType(100);
    // 100 means that no popup is open. The value is class-wide, so a new frame sets it back rather
    // than inherit what an earlier popup left there.
    POPCtrlB::SetBackColor(0xAA000000);
    m_NetStateMes = 1;
}

ns::Ref<CenterCtrl> FuturesHalvoraMainCtrl::theCenterCtrl() const { return theCenterCtrl_; }
ns::Ref<LoadingCtrl> FuturesHalvoraMainCtrl::theLoadingCtrl() const { return theLoadingCtrl_; }
ns::Ref<POPCtrlB> FuturesHalvoraMainCtrl::thePopWinCtrl() const { return thePopWinCtrl_; }

void FuturesHalvoraMainCtrl::ResetRect(const cg::Rect& rect) {
    if (!isViewLoaded()) return;
    bool hidden = ui::Application::shared().isStatusBarHidden();
    view()->setFrame(hidden ? cg::Rect(0, 0, rect.width(), rect.height())
                            : cg::Rect(0, 20, rect.width(), rect.height()));
}

void FuturesHalvoraMainCtrl::loadView() {
    VCtrlB::loadView();
    // The welcome picture goes to the application delegate as its background, not into this view,
    // so animationFinished has to clear it there.
    if (auto del = AppDelegate()) {
        auto img = UIImageNamed(ResPath("welcome.png"));
        auto iv = std::make_shared<ui::ImageView>(cg::Rect(0, 0, 1024, 1024));
        iv->setImage(img);
        del->SetBgImg(iv);
    }
    theWaitingCtrl = std::make_shared<WaitingCtrlC>();
    theWaitingCtrl->imgFile = ResPath("waitIconC.png");
    view()->addSubview(ns::self(theWaitingCtrl->view()));
    SetHorOrVer(view()->frame());
    m_adTopImg = std::make_shared<AidImgBtn_AD>(cg::Rect(), ResPath("ad_t.png"), cg::Point(1, 1));
    // The strips face the middle of the screen: the top banner has its strip along its lower edge,
    // the bottom banner along its upper edge.
    m_adTopImg->way = 1;
    m_adTopImg->MBColor = 0xFF7C199A;
    view()->addSubview(m_adTopImg);
    m_adButtonImg = std::make_shared<AidImgBtn_AD>(cg::Rect(), ResPath("ad_b.png"), cg::Point(1, 1));
    m_adButtonImg->way = 0;
    m_adButtonImg->MBColor = 0xFF7C199A;
    view()->addSubview(m_adButtonImg);
    // Runs the whole layout once with a duration of 0. The banners were made with empty frames
    // after the SetHorOrVer call above, and this is what gives them their size.
    willRotateToInterfaceOrientation(interfaceOrientation(), 0);
}

// Places the frame and the two banners only; the bars and the page area are placed by
// willRotateToInterfaceOrientation. The banners exist only between loadView and the end of the
// fade, hence the tests. For a height of 768 the bottom banner starts at 695.
void FuturesHalvoraMainCtrl::SetHorOrVer(const cg::Rect& r) {
    if (!isViewLoaded()) return;
    view()->setFrame(r);
    double w = view()->frame().width();
    if (m_adTopImg) {
        m_adTopImg->setFrame(cg::Rect(0, m_adTopImg->frame().minY(), w, 73));
        m_adTopImg->setNeedsDisplay();
    }
    if (m_adButtonImg) {
        m_adButtonImg->setFrame(cg::Rect(0, r.height() - 73, w, 73));
        m_adButtonImg->setNeedsDisplay();
    }
}

void FuturesHalvoraMainCtrl::willRotateToInterfaceOrientation(int o, double d) {
    cg::Rect r = Util::GetRealRect(o);
    // Done before the animation block opens, so the frame's own size and the banners are not part
    // of the animated changes below.
    SetHorOrVer(r);
    ui::View::beginAnimations("");
    ui::View::setAnimationDuration(d);
    ui::View::setAnimationBeginsFromCurrentState(true);
    theTopCtrl->SetHorOrVer(r);
    theCenterCtrl_->SetHorOrVer(r);
    theStatuCtrl->SetHorOrVer(r);
    theBottomCtrl->SetHorOrVer(r);
    theLoadingCtrl_->SetHorOrVer(r);
    // Has to follow the page area's layout, because for the size code (0, 0) PopupRect reads the
    // page area's current frame. The orientation is passed on since interfaceOrientation() still
    // gives the old one here.
    if (thePopWinCtrl_) thePopWinCtrl_->SetHorOrVer(PopupRect(o));
    if (auto del = RootDelegate()) del->WRTIO(o);
    if (theWaitingCtrl) theWaitingCtrl->SetHorOrVer(r);
    ui::View::commitAnimations();
    theCenterCtrl_->willRotateToInterfaceOrientation(o, d);
    if (thePopWinCtrl_) thePopWinCtrl_->willRotateToInterfaceOrientation(o, d);
}

void FuturesHalvoraMainCtrl::didRotateFromInterfaceOrientation(int from) {
    theCenterCtrl_->didRotateFromInterfaceOrientation(from);
    if (thePopWinCtrl_) thePopWinCtrl_->didRotateFromInterfaceOrientation(from);
}

void FuturesHalvoraMainCtrl::StartCreateView() {
    if (!isViewLoaded()) return;
    ui::View* v = view();
    for (VCtrlB* part : std::initializer_list<VCtrlB*>{theTopCtrl.get(), theCenterCtrl_.get(), theStatuCtrl.get(),
                                                      theBottomCtrl.get()}) {
        auto pv = ns::self(part->view());
        // The parts enter fully transparent and stay so while they are laid out and the start page
        // is opened; the animation below brings them to 1.
        pv->setAlpha(0);
        v->addSubview(pv);
    }
    // The bars were laid out before their views existed: place them for the frame's rectangle now.
    cg::Rect r = Util::GetRealRect(interfaceOrientation());
    theTopCtrl->SetHorOrVer(r);
    theCenterCtrl_->SetHorOrVer(r);
    theStatuCtrl->SetHorOrVer(r);
    theBottomCtrl->SetHorOrVer(r);
    theBottomCtrl->SetDataBegin();
    theBottomCtrl->SetHorOrVer(r);
    if (auto pool = m_quote.pool())
        theBottomCtrl->OpenBottomMenuByName(pool->GetUserConfigByKey("DefaultStartPage").stringValue());
    theStatuCtrl->StartUpdateKeeper();
    ns::Weak<ns::Object> weak = weak_from_this();
    // animationFinished acts on exactly this name; with another one the start-up objects would
    // never be released.
    ui::View::beginAnimations("Loading");
    ui::View::setAnimationBeginsFromCurrentState(true);
    ui::View::setAnimationDuration(0.6);
    // The callback holds only a weak reference, so it neither keeps the frame alive nor touches
    // one that is gone when the animation ends.
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void*) {
        if (auto me = std::static_pointer_cast<FuturesHalvoraMainCtrl>(weak.lock())) me->animationFinished(name, finished);
    });
    // Fades out over the same 0.6 seconds in which the parts fade in.
    if (theWaitingCtrl) theWaitingCtrl->view()->setAlpha(0);
    for (VCtrlB* part : std::initializer_list<VCtrlB*>{theTopCtrl.get(), theCenterCtrl_.get(), theStatuCtrl.get(),
                                                      theBottomCtrl.get()})
        part->view()->setAlpha(1);
    ui::View::commitAnimations();
}

void FuturesHalvoraMainCtrl::animationFinished(const std::string& animationID, bool) {
    if (animationID != "Loading") return;
    // The members are emptied as well as taken off the screen, so later layout passes and progress
    // reports skip them through their null tests.
    if (theWaitingCtrl) {
        theWaitingCtrl->killObject();
        if (theWaitingCtrl->isViewLoaded()) theWaitingCtrl->view()->removeFromSuperview();
        theWaitingCtrl.reset();
    }
    if (auto del = AppDelegate()) del->SetBgImg(nullptr);
    if (m_adTopImg) m_adTopImg->removeFromSuperview();
    if (m_adButtonImg) m_adButtonImg->removeFromSuperview();
    m_adTopImg.reset();
    m_adButtonImg.reset();
}

void FuturesHalvoraMainCtrl::killObject() {
    // Comes first so that a StartCreateView still waiting from ReportHQBP cannot run on parts that
    // are already shut down.
    ns::RunLoop::Main().cancelPerforms(this);
    theCenterCtrl_->killObject();
    theTopCtrl->killObject();
    theStatuCtrl->killObject();
    theBottomCtrl->killObject();
    theLoadingCtrl_->killObject();
    if (theWaitingCtrl) theWaitingCtrl->killObject();
    if (thePopWinCtrl_) thePopWinCtrl_->killObject();
    VCtrlB::killObject();
}

// --- relays -------------------------------------------------------------------------------------------------

void FuturesHalvoraMainCtrl::TopCtrl_SetTitle(const std::optional<std::string>& title) { theTopCtrl->SetTitle(title); }
void FuturesHalvoraMainCtrl::TopCtrl_ResetRightBtn(const std::optional<std::string>& titles,
                                                   ns::Weak<ns::Object> delegate) {
    theTopCtrl->ResetRightBtn(titles, std::move(delegate));
}
void FuturesHalvoraMainCtrl::TopCtrl_SetPrNeBtnTarget(ns::Weak<ns::Object> target) {
    theTopCtrl->SetPrNeBtnTarget(std::move(target));
}
bool FuturesHalvoraMainCtrl::TopCtrl_RefurbishLoginBTN() { return theTopCtrl->RefurbishLoginBTN(); }

// --- callbacks ----------------------------------------------------------------------------------------------

void FuturesHalvoraMainCtrl::AppCtrlAdded(const std::string&, const std::optional<std::string>& backTitle) {
    // A newly added page closes the open popup with its closing animation; without a popup this
    // does nothing.
    OnCancel(1);
    theTopCtrl->ResetLeftBtn(backTitle);
}

// Buttons are told apart by their shown text, which therefore has to match the texts given in
// OnNetState. Switching servers replaces the notice with the settings popup; the other button
// clears m_NetStateMes, which silences the notice until OnNetState sets it to 1 again.
void FuturesHalvoraMainCtrl::OnBtnEvent(UIB* btn) {
    auto* b = dynamic_cast<AidTxtBtn*>(btn);
    if (!b || !b->ShowTitle) return;
    if (*b->ShowTitle == "切换服务器") {
        PopWinCreate(kSystemSettingsPopup, std::nullopt);
    } else if (*b->ShowTitle == "不再提示") {
        m_NetStateMes = 0;
        OnCancel(1);
    }
}

void FuturesHalvoraMainCtrl::OnNetState(int32_t state) {
    const std::string openTitle = thePopWinCtrl_ ? thePopWinCtrl_->title() : std::string();
    if (state == 2) {
        auto pool = m_quote.pool();
        if (!pool) return;
        // Loading goes in two stages: without quote servers only their addresses are requested,
        // and the menu and code tables wait for a later state 2 that finds the servers present.
        // Once IO_IntProgress has reached 2, nothing more is requested.
        if (!pool->IO_IndexServerINF->hasQuoteServers()) {
            ns::Log("正在加载服务器配置信息...");
            m_quote.send(&NetDataCenter::RequestServerAddress,
                         ns::Dictionary::create({{"ServerINF", pool->IO_IndexServerINF}}));
        } else if (pool->IO_IntProgress < 2) {
            ns::Log("正在请求内置数据...");
            m_quote.send(&NetDataCenter::RequestMerchandiseMenu);
            m_quote.send(&NetDataCenter::RequestMarketStockList);
            if (!ns::UserDefaults::standard().boolForKey(kWTCommonVersionKey))
                TradeDataEngine::Instance().InitSockServerList();
        }
        m_NetStateMes = 1;
    } else if (state == 1) {
        if (openTitle == kNetPopupTitle || openTitle == kSettingsTitle) {
            OnCancel(1);
        }
        m_NetStateMes = 1;
    } else if (state == 0) {
        // Repeated reports of a lost network do not stack notices: it is skipped when silenced,
        // when already shown, or while the user is in the settings popup.
        if (m_NetStateMes != 1 || openTitle == kNetPopupTitle || openTitle == kSettingsTitle) return;
        // Only the origin (1, 1), which selects the full screen in PopupRect, lasts: PopWinCreate
        // changes the 400 by 200 size to 400 by 240 for the text popup.
        POPCtrlB::SetSizeType(cg::Rect(1, 1, 400, 200));
        auto pop = std::dynamic_pointer_cast<TextPOPCtrl>(PopWinCreate(kTextPopup, std::string(kNetPopupTitle)));
        // Null when the popup could not be made, for instance because the frame's view is not
        // loaded.
        if (!pop) return;
        if (pop->theTextView) pop->theTextView->setText("\n   无可用网络，请检查您的网络是否正确！");
        auto me = weak_from_this();
        auto b1 = AidTxtBtn::initWithFrame<AidTxtBtn01>(cg::Rect(22, 130, 100, 30), std::string("不再提示"));
        pop->AddBtn(me, b1);
        auto b2 = AidTxtBtn::initWithFrame<AidTxtBtn01>(cg::Rect(22, 130, 110, 30), std::string("切换服务器"));
        pop->AddBtn(me, b2);
    }
}

void FuturesHalvoraMainCtrl::ReportHQBP(float progress, const std::string&) {
    if (theWaitingCtrl) theWaitingCtrl->UpdateProgress(progress);
    if (progress >= 1) {
        if (theWaitingCtrl && theWaitingCtrl->isViewLoaded()) theWaitingCtrl->view()->setAlpha(1);
        ns::Weak<ns::Object> weak = weak_from_this();
        // Registered under this object so that killObject can cancel it; the weak reference covers
        // a frame that has gone by the time it fires.
        ns::RunLoop::Main().performAfter(0.3, this, "StartCreateView", [weak] {
            if (auto me = std::static_pointer_cast<FuturesHalvoraMainCtrl>(weak.lock())) me->StartCreateView();
        });
    }
}

// --- popups -------------------------------------------------------------------------------------------------

cg::Rect FuturesHalvoraMainCtrl::PopupRect() { return PopupRect(interfaceOrientation()); }

// The origin of the size code is a selector, not a position. (0, 0) gives the page area's frame,
// or an empty rectangle before its view is loaded; (1, 1) gives the whole screen for the
// orientation; other values are themselves the size, so (300, 200) yields a 300 by 200 rectangle
// at the origin. The code's width and height are not read here.
cg::Rect FuturesHalvoraMainCtrl::PopupRect(int orientation) const {
    cg::Rect code = POPCtrlB::GetSizeType();
    double x = code.minX(), y = code.minY();
    if (x == 0 && y == 0) return theCenterCtrl_->isViewLoaded() ? theCenterCtrl_->view()->frame() : cg::Rect();
    if (x == 1 && y == 1) return Util::GetRealRect(orientation);
    return cg::Rect(0, 0, x, y);
}

ns::Ref<POPCtrlB> FuturesHalvoraMainCtrl::buildPopup(int id, const std::optional<std::string>& atitle) {
    // Each id maps to a class name, used here only in the log line, and a default title, which a
    // title from the caller overrides. A null title leaves the popup's own untouched, and an id
    // not listed yields no popup.
    static const std::map<int, std::pair<const char*, const char*>> kPopups = {
        {kDecisionMenuPopup, {"DecisionMakerPOPCtrl", nullptr}},
        {kStockSearchPopup, {"SeachStockPOPCtrl", "搜索工具"}},
        {kSystemSettingsPopup, {"SysConfigPOPCtrl", "系统设置"}},
        {kTextPopup, {"TextPOPCtrl", "实时解盘"}},
        {kRecommendFriendPopup, {"ShareToFriendPOPCtrl", "好友推荐"}},
        {kServiceLoginPopup, {"UserLoginPOPCtrl", "用户登陆"}},
        {kServiceRegisterPopup, {"UserRegisterPOPCtrl", "用户注册"}},
        {kTradeLoginPopup, {"TradeLoginPOPCtrl", "委托交易"}},
        {kTradeQuickMenuPopup, {"SimpleTradeMenuPopController", nullptr}},
    };
    auto it = kPopups.find(id);
    if (it == kPopups.end()) return nullptr;
    // The text popup is the frame's own; the others come from the areas that provide them.
    ns::Ref<POPCtrlB> pop = id == kTextPopup ? std::make_shared<TextPOPCtrl>() : ScreenRegistry::MakePopup(id);
    if (!pop) {
        ns::Log("弹出窗口%d(%s)尚未提供,不创建", id, it->second.first);
        return nullptr;
    }
    if (!pop) return nullptr;
    if (atitle) pop->setTitle(*atitle);
    else if (it->second.second) pop->setTitle(it->second.second);
    return pop;
}

ns::Ref<POPCtrlB> FuturesHalvoraMainCtrl::PopWinCreate(int id, std::optional<std::string> atitle) {
    // Another open popup is removed at once to make room, which sets the type to 100. Asking for
    // the id that is already open starts its closing instead, so a second request works as a
    // toggle; if the type still equals the id after that, the closing popup is returned and no new
    // one is built.
    if (POPCtrlB::GetAppType() != 100) OnCancel(POPCtrlB::GetAppType() == id ? 1 : 0);
    if (POPCtrlB::GetAppType() == id) return thePopWinCtrl_;
    cg::Rect R = POPCtrlB::GetSizeType();
    // The origin is reset so that a popup covers the page area unless stated otherwise; the
    // settings popup takes the full screen, and the text popup gets back the caller's origin from
    // R. This has to be settled before PopupRect is called below.
    POPCtrlB::SetSizeType(cg::Rect(0, 0, R.width(), R.height()));
    if (id == kSystemSettingsPopup) POPCtrlB::SetSizeType(cg::Rect(1, 1, R.width(), R.height()));
    if (id == kTextPopup) POPCtrlB::SetSizeType(cg::Rect(R.minX(), R.minY(), 400, 240));
    thePopWinCtrl_ = buildPopup(id, atitle);
    if (thePopWinCtrl_ && isViewLoaded()) {
        view()->addSubview(ns::self(thePopWinCtrl_->view()));
        thePopWinCtrl_->SetHorOrVer(PopupRect());
        // Set only once a popup really exists, so a failed creation does not leave its id marked
        // as open.
        POPCtrlB::SetAppType(id);
        thePopWinCtrl_->setTheDelegate(weak_from_this());
        thePopWinCtrl_->ActPlayForOpen();
    } else {
        thePopWinCtrl_.reset();
    }
    return thePopWinCtrl_;
}

// Below 1 the popup is removed immediately; from 1 on only the closing animation starts. In that
// case thePopWinCtrl_ and the type are kept until the animation's end calls for the removal, so
// the popup still counts as open meanwhile.
void FuturesHalvoraMainCtrl::OnCancel(int n) {
    if (!thePopWinCtrl_) return;
    if (n < 1) {
        if (thePopWinCtrl_->isViewLoaded()) thePopWinCtrl_->view()->removeFromSuperview();
        // Removed while its close animation runs, it is no longer the open popup: the animation's end, which asks
        // for this removal, must not remove the next one.
        thePopWinCtrl_->setTheDelegate({});
        thePopWinCtrl_.reset();
        POPCtrlB::SetAppType(100);
    } else {
        thePopWinCtrl_->ActPlayForClose();
    }
}

// Pressed while the settings popup is open, it starts that popup's closing, through the same-id
// case of PopWinCreate.
int FuturesHalvoraMainCtrl::OnConfigBtnClick(ns::Object*) {
    PopWinCreate(kSystemSettingsPopup, std::nullopt);
    return 1;
}
