/*
 * Lays out and serves a top bar with a back button at the left, a button group at the right, and a
 * logo, title and previous/next buttons in the middle. Whatever changes the visible parts leads to
 * setCenterViewPos, which places the middle group from the other buttons' frames and hidden flags.
 * The setters load the view first if needed, so they may be called before the bar is on screen.
 * Taps go to receivers held weakly or to the root controller, and a receiver that is gone makes
 * the tap do nothing.
 */
#include "app/FuturesHalvoraTopCtrl.h"

#include <algorithm>
#include <cmath>

#include "app/FuturesHalvoraMainCtrl.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "ui/AidImgBtn.h"
#include "ui/ArrowBtn.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenProtocols.h"
#include "uikit/label.h"

namespace {
constexpr double kMaxTitleWidth = 215;
constexpr double kBarGap = 8;  // between the middle group and the buttons at either side

cg::Color BackColor() {
    auto pool = AppDataPool();
    return pool ? static_cast<cg::Color>(pool->GetUserConfigByKey("UImainBackColor").longLongValue()) : 0xFF110011;
}

ui::Transition MoveInFromBottom() {
    ui::Transition t;
    t.type = ui::Transition::Type::MoveIn;
    t.subtype = ui::Transition::Subtype::FromBottom;
    t.duration = 0.5;
    return t;
}
}  // namespace

FuturesHalvoraTopCtrl::FuturesHalvoraTopCtrl() { WinHeight = 50; }

void FuturesHalvoraTopCtrl::loadView() {
    VCtrlB::loadView();
    UIB* v = rootView();
    v->setBackgroundColor(BackColor());
    const double W = v->bounds().width(), H = v->bounds().height();
    ns::Weak<ns::Object> weak = weak_from_this();
    // Each tap locks the weak reference afresh. The bar owns the buttons and the buttons keep
    // these callbacks, so a strong capture would stop the bar from ever being freed.
    auto me = [weak] { return std::static_pointer_cast<FuturesHalvoraTopCtrl>(weak.lock()); };

    LeftBtn = AidTxtBtn::initWithFrame<ArrowBtn>(cg::Rect(12, 7, 100, 36), std::nullopt);
    LeftBtn->setHidden(true);
    LeftBtn->setTheDelegate(weak);
    LeftBtn->touchesEndedSEL = [me](UIB* b) { auto m = me(); return m ? m->OnCtrlGoBack(b) : 0; };
    v->addSubview(LeftBtn);

    // This place is provisional: ResetRightBtn moves the group to the right edge once its titles,
    // and so its width, are known.
    RightBtn = std::make_shared<HGroupTxtBtn>(cg::Point(W - 120, 7), std::nullopt, 36);
    RightBtn->setTheDelegate(weak);
    RightBtn->touchesEndedSEL = [me](UIB* b) {
        auto m = me();
        if (!m) return 0;
        // The receiver is looked up at the time of the tap, so ResetRightBtn can change it without
        // touching the button. If it is gone or does not implement TopRightBtnTarget, the cast
        // gives null and the tap returns 0.
        auto target = std::dynamic_pointer_cast<TopRightBtnTarget>(m->rightDelegate.lock());
        return target ? target->OnTRBtnClick(static_cast<HGroupTxtBtn*>(b)) : 0;
    };
    RightBtn->setHidden(true);
    RightBtn->isAutoResize = true;
    v->addSubview(RightBtn);

    ComLogoBtn = std::make_shared<AidImgBtn>(cg::Rect(0, std::trunc((H - 40) / 2), 0, 0),
                                             FuturesHalvoraMainCtrl::ResPath("topLogo.png"), cg::Point(1, 1));
    ComLogoBtn->setTheDelegate(weak);
    ComLogoBtn->addTarget([me](UIB* b) { auto m = me(); return m ? m->OnComLogoBtnClick(b) : 0; }, 1);
    ComLogoBtn->ShadowColor = 0x88000000;
    v->addSubview(ComLogoBtn);

    MainTitleView = std::make_shared<ui::Label>(cg::Rect(0, 0, W, H));
    MainTitleView->setBackgroundColor(0);
    MainTitleView->setTextAlignment(cg::TextAlignment::Center);
    MainTitleView->setLineBreakMode(cg::LineBreakMode::TailTruncation);
    MainTitleView->setFont(cg::Font::withName("Arial-BoldMT", 20));
    MainTitleView->setTextColor(cg::fromRGBA(1, 1, 1, 0.7));
    MainTitleView->setText("未定义");
    MainTitleView->setHidden(true);
    v->addSubview(MainTitleView);

    // Both buttons report to the same prNeTarget, which gets the tapped button as argument. Their
    // x of 0 is replaced by setCenterViewPos.
    auto prne = [&](const char* img, const char* text) {
        auto b = std::make_shared<AidImgBtn>(cg::Rect(0, std::trunc((H - 36) / 2), 42, 36),
                                             FuturesHalvoraMainCtrl::ResPath(img), cg::Point(1, 1), std::string(text));
        b->setHidden(true);
        b->addTarget(
            [me](UIB* btn) {
                auto m = me();
                auto t = m ? std::dynamic_pointer_cast<PrNeBtnTarget>(m->prNeTarget.lock()) : nullptr;
                return t ? t->OnPRNEClick(static_cast<AidImgBtn*>(btn)) : 0;
            },
            1);
        v->addSubview(b);
        return b;
    };
    btnPriorStock = prne("priorstock.png", "$$PR");
    btnNextStock = prne("nextstock.png", "$$NE");
    // Has to stay last: setCenterViewPos tests only MainTitleView for null but also reads the
    // logo, the left and right buttons and both stock buttons.
    setCenterViewPos();
}

void FuturesHalvoraTopCtrl::ResetRect(const cg::Rect& rect) {
    if (!isViewLoaded()) return;
    cg::Rect f = view()->frame();
    // Only the width comes from the rect; the origin is kept and the height stays WinHeight
    // whatever the rect's height.
    view()->setFrame(cg::Rect(f.minX(), f.minY(), rect.width(), WinHeight));
}

void FuturesHalvoraTopCtrl::SetHorOrVer(const cg::Rect& rect) {
    ResetRect(rect);
    if (!isViewLoaded() || !RightBtn) return;
    const double W = view()->bounds().width();
    cg::Rect f = RightBtn->frame();
    // The group is moved before the middle is laid out, because setCenterViewPos reads its left
    // edge as the right-hand limit. At W = 768 a group 150 wide starts at 606.
    RightBtn->SetSelfFrame(cg::Rect(W - f.width() - 12, f.minY(), f.width(), f.height()));
    setCenterViewPos();
}

void FuturesHalvoraTopCtrl::setCenterViewPos() {
    if (!isViewLoaded() || !MainTitleView) return;
    const double W = view()->bounds().width();
    double t = 0;
    // A hidden or empty title takes no room, and a long one is capped at 215 points before the
    // free space is considered.
    if (!MainTitleView->isHidden() && !MainTitleView->text().empty())
        t = std::min(kMaxTitleWidth, cg::measureText(MainTitleView->text(), *MainTitleView->font()).width);
    double g = ComLogoBtn->isHidden() ? 0 : std::trunc(ComLogoBtn->frame().width());
    // Logo and title sit in the middle, the previous and next buttons 10 points outside them; where the back
    // button or the right-hand group leaves less room, the group moves aside and then the title shortens
    // (cut at its tail), so no text lies under a button.
    const double lo = LeftBtn->isHidden() ? 0 : LeftBtn->frame().maxX() + kBarGap;
    const double hi = RightBtn->isHidden() ? W : RightBtn->frame().minX() - kBarGap;
    // Asking one stock button is enough, as SetPrNeBtnTarget shows or hides both together and they
    // are made with the same width.
    const double side = btnPriorStock->isHidden() ? 0 : btnPriorStock->frame().width() + 10;
    // The outer max keeps the width from going negative when the buttons leave no room. With lo =
    // 120, hi = 400, side = 52 and no logo, 400 - 120 - 104 leaves 176, so a 215-point title
    // shrinks to 176.
    t = std::max(0.0, std::min(t, std::trunc(hi - lo - 2 * side - g)));
    double a = std::trunc((W - t - g) / 2);
    // Example with W = 768, t = 215, no logo, side = 52 and hi = 492: centring gives a = 276, but
    // 276 + 215 + 52 = 543 passes hi, so a becomes 225 and the next button ends exactly at 492.
    if (a + g + t + side > hi) a = std::trunc(hi - side - t - g);
    // Tested after the right side, so if both limits cannot be met the group stays clear of the
    // back button. Rounding up here and down above moves the group away from the button concerned.
    if (a - side < lo) a = std::ceil(lo + side);
    cg::Rect tf = MainTitleView->frame();
    MainTitleView->setFrame(cg::Rect(a + g, tf.minY(), t, tf.height()));
    cg::Rect lf = ComLogoBtn->frame();
    ComLogoBtn->setFrame(cg::Rect(a, lf.minY(), lf.width(), lf.height()));
    cg::Rect pf = btnPriorStock->frame();
    btnPriorStock->setFrame(cg::Rect(a - pf.width() - 10, pf.minY(), pf.width(), pf.height()));
    cg::Rect nf = btnNextStock->frame();
    btnNextStock->setFrame(cg::Rect(a + g + t + 10, nf.minY(), nf.width(), nf.height()));
}

void FuturesHalvoraTopCtrl::SetTitle(const std::optional<std::string>& title) {
    // Called for its effect of loading the view; the label used below does not exist before that.
    if (!isViewLoaded()) rootView();
    MainTitleView->setHidden(false);
    MainTitleView->setText(title.value_or(""));
    setCenterViewPos();
}

void FuturesHalvoraTopCtrl::SetPrNeBtnTarget(ns::Weak<ns::Object> target) {
    if (!isViewLoaded()) rootView();
    prNeTarget = target;
    // An empty or expired target brings back the logo, a live one replaces it with the two stock
    // buttons. This is checked only here: if the target goes away later the buttons stay until the
    // next call, and their taps return 0.
    bool none = target.expired();
    btnPriorStock->setHidden(none);
    btnNextStock->setHidden(none);
    ComLogoBtn->setHidden(!none);
    setCenterViewPos();
}

void FuturesHalvoraTopCtrl::ResetRightBtn(const std::optional<std::string>& titles, ns::Weak<ns::Object> delegate) {
    if (!isViewLoaded()) rootView();
    std::string t = "日 志:查 询";
    RightBtn->setTransform(cg::AffineTransform());
    RightBtn->setHidden(false);
    if (!titles) {
        // Without titles the bar itself becomes the receiver and the delegate argument is ignored.
        rightDelegate = weak_from_this();
    } else {
        t = *titles;
        rightDelegate = std::move(delegate);
    }
    // The receiver has already been replaced above, so a new screen using the same titles still
    // gets the taps; only the title change and the animation are skipped.
    if (RightBtn->ShowTitle && *RightBtn->ShowTitle == t) return setCenterViewPos();
    RightBtn->SetTitle(t);
    const double W = view()->bounds().width();
    cg::Rect f = RightBtn->frame();
    // The frame is read after SetTitle so that the width belongs to the new titles. At W = 1024 a
    // group 150 wide goes to x = 858.
    RightBtn->SetSelfFrame(cg::Rect(W - (f.width() + 16), f.minY(), f.width(), f.height()));
    RightBtn->addTransition(MoveInFromBottom());
    setCenterViewPos();
}

void FuturesHalvoraTopCtrl::ResetLeftBtn(const std::optional<std::string>& title) {
    if (!isViewLoaded()) rootView();
    if (title) {
        // The same title already on show needs nothing, and returning here avoids playing the
        // entry animation again.
        if (!LeftBtn->isHidden() && LeftBtn->ShowTitle && *LeftBtn->ShowTitle == *title) return;
        if (!LeftBtn->ShowTitle || *LeftBtn->ShowTitle != *title) LeftBtn->ResetData(*title);
        LeftBtn->setTransform(cg::AffineTransform());
        LeftBtn->setHidden(false);
        LeftBtn->addTransition(MoveInFromBottom());
        return setCenterViewPos();
    }
    // An alpha other than 1 means the fade-out below has begun, so a second call does not start
    // another; a hidden button has nothing to fade.
    if (LeftBtn->alpha() != 1 || LeftBtn->isHidden()) return;
    LeftBtn->setTransform(cg::AffineTransform());
    ns::Weak<ns::Object> weak = weak_from_this();
    ui::View::beginAnimations("LeftBtnOut");
    ui::View::setAnimationDuration(0.6);
    ui::View::setAnimationBeginsFromCurrentState(true);
    ui::View::setAnimationDidStop([weak](const std::string&, bool, void*) {
        if (auto m = std::static_pointer_cast<FuturesHalvoraTopCtrl>(weak.lock())) m->AnimationDidStop();
    });
    LeftBtn->setAlpha(0);
    LeftBtn->setTransform(cg::AffineTransform::makeTranslation(-LeftBtn->frame().width(), 0));
    ui::View::commitAnimations();
}

void FuturesHalvoraTopCtrl::AnimationDidStop() {
    if (!LeftBtn) return;
    // Hidden first, then alpha and transform are put back, so the button does not flash up at its
    // old place. The alpha of 1 is also what lets ResetLeftBtn fade it out next time. The middle
    // group is laid out only now because a fading button still counts as visible.
    LeftBtn->setHidden(true);
    LeftBtn->setAlpha(1);
    LeftBtn->setTransform(cg::AffineTransform());
    setCenterViewPos();
}

int FuturesHalvoraTopCtrl::OnCtrlGoBack(UIB*) {
    if (auto root = RootCtrl()) root->theCenterCtrl()->CtrlGoBack();
    return 0;
}

namespace {
// The system settings popup on its page of that title. A tap while the settings are open closes them
// instead, and the closing popup is left alone.
void OpenSettingsPage(const std::string& page) {
    auto root = RootCtrl();
    auto pop = root ? root->PopWinCreate(kSystemSettingsPopup, std::nullopt) : nullptr;
    if (auto settings = std::dynamic_pointer_cast<SysConfigProtocol>(pop); settings && !pop->Closing)
        settings->OpenWin(page);
}
}  // namespace

int FuturesHalvoraTopCtrl::OnComLogoBtnClick(UIB*) {
    OpenSettingsPage("关于我们");
    return 0;
}

int FuturesHalvoraTopCtrl::OnLoginBtnClick(HGroupTxtBtn* group) {
    // A negative SelectID means no button is chosen. Ruling it out here also keeps the casts to
    // size_t below from turning it into a huge index.
    if (!group || group->SelectID < 0) return 0;
    const auto& titles = group->ButtonsTitle();
    const std::string title =
        static_cast<size_t>(group->SelectID) < titles.size() ? titles[static_cast<size_t>(group->SelectID)] : "";
    auto root = RootCtrl();
    if (title == "登 陆") {
        if (root) root->PopWinCreate(kServiceLoginPopup, std::nullopt);
    } else if (title == "注 册") {
        if (root) root->PopWinCreate(kServiceRegisterPopup, std::nullopt);
    } else {
        // Any other title ends here, including the empty one used when SelectID lies beyond the
        // list.
        OpenSettingsPage("账号设置");
    }
    return 0;
}

bool FuturesHalvoraTopCtrl::UIB_drawRect(UIB& view, cg::Context& ctx) {
    // Only the bar's own background is painted here; another view that asks gets true with nothing
    // drawn.
    if (&view != rootView()) return true;
    const double W = view.bounds().width(), H = view.bounds().height();
    cg::Path path;
    DrawTool::CreateRectRoundedBtnPath(path, cg::Rect(0, 0, W, H), cg::Rect());
    DrawTool::FPTCL(ctx, path, cg::Rect(0, 0, 0, H), 0x66FFFFFF, 0x33FFFFFF, true, 0);
    ctx.setShouldAntialias(false);
    DrawTool::PRTL(ctx, cg::Rect(0, H - 1, W, H - 1), 0x18FFFFFF, 1, cg::Size());
    DrawTool::PRTL(ctx, cg::Rect(0, H, W, H), 0x77000000, 1, cg::Size());
    return true;
}
