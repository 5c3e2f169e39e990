/*
 * Builds, places and moves the bars of the three progress screens. Each loadView puts a track and
 * a moving part into contentView, and UpdateProgress clamps the value, makes sure the view is
 * loaded and animates the moving part's frame. In two of the screens both parts are plain views
 * drawn by the controller, which tells them apart by address in UIB_drawRect; the third uses image
 * views. SetHorOrVer later moves contentView without resizing it.
 */
#include "ui/WaitingCtrl.h"

#include <algorithm>

#include "graphics/path.h"
#include "toolkit/draw_tool.h"
#include "ui/UIImage.h"

namespace {

// Clamped progress, or nothing for a negative value or not a number.
bool clampProgress(float& p) {
    // Comparisons with NaN are false, so the negated test refuses NaN along with negative values.
    if (!(p >= 0)) return false;
    if (p > 1) p = 1;
    return true;
}

ns::Ref<UIB> barView(const cg::Rect& frame, const ns::Weak<ns::Object>& owner) {
    auto v = std::make_shared<UIB>(frame);
    v->isAutoResize = true;
    v->setTheDelegate(owner);
    return v;
}

// The track (the container's size) and the fill (70 wide), both drawn by the owner.
void addBars(ui::View& content, const ns::Weak<ns::Object>& owner, ns::Ref<UIB>& track, ns::Ref<UIB>& fill) {
    cg::Size c = content.bounds().size;
    track = barView(cg::Rect(0, 0, c.width, c.height), owner);
    content.addSubview(track);
    fill = barView(cg::Rect(0, 0, 70, c.height), owner);
    content.addSubview(fill);
}

// The bar's container, centred on an image of width imageWidth, `bottom` above the root's bottom edge.
ns::Ref<ui::View> addContainer(ui::View& root, double imageWidth, double bottom, double width, double height) {
    // Here bottom is measured to the container's top edge: root height 768 and bottom 200 give y
    // 568. In a root 1024 wide, an image of 300 puts x at 362; SetHorOrVer then centres by the
    // container's own width, so 500 gives 262.
    cg::Size s = root.bounds().size;
    auto content = std::make_shared<ui::View>(cg::Rect((s.width - imageWidth) / 2, s.height - bottom, width, height));
    content->setTag(WaitingCtrlC::kContentTag);
    root.addSubview(content);
    return content;
}

void animateSelfFrame(UIB& bar, float p, int barWidth, double duration) {
    // With barWidth 500, progress 0 gives 20, 0.5 gives 260 and 1 gives 500. Starting from the
    // current state lets a report that arrives in mid-animation carry on from the width on screen.
    float width = p * float(barWidth - 20) + 20;
    cg::Rect f = bar.frame();
    ui::View::beginAnimations("");
    ui::View::setAnimationBeginsFromCurrentState(true);
    ui::View::setAnimationDuration(duration);
    bar.SetSelfFrame(cg::Rect(f.origin.x, f.origin.y, width, f.height()));
    ui::View::commitAnimations();
}

}  // namespace

// ---- all three ----------------------------------------------------------------------------------------

void WaitingCtrlBase::SetHorOrVer(const cg::Rect& rect) {
    // Must come first: the position below is worked out from the root's new bounds.
    ResetRect(rect);
    ui::View& root = *view();
    if (!contentView) return;
    cg::Rect f = contentView->frame();
    contentView->setFrame(cg::Rect((root.bounds().width() - f.width()) / 2, root.bounds().height() - containerBottom(),
                                   f.width(), f.height()));
}

void WaitingCtrlBase::ResetRect(const cg::Rect& rect) {
    view()->setFrame(cg::Rect(0, 0, rect.width(), rect.height()));
}

// ---- WaitingCtrlC ---------------------------------------------------------------------------------------

void WaitingCtrlC::loadView() {
    VCtrlB::loadView();
    // These assignments replace whatever the owner set before the view loaded. The container takes
    // its width from BarWidth once, here, while UpdateProgress reads it at each call.
    BarWidth = 500;
    BottomMarge = 200;
    ImgMapInf = cg::Rect(4, 4, 0, 0);
    loadIMG = UIImageNamed(imgFile);
    double iw = loadIMG ? loadIMG->width() : 0, ih = loadIMG ? loadIMG->height() : 0;
    contentView = addContainer(*view(), iw, BottomMarge, BarWidth, ih / 2);
    addBars(*contentView, weak_from_this(), loadbgView, loadfrView);
}

void WaitingCtrlC::UpdateProgress(float p) {
    if (!clampProgress(p)) return;
    // Loads the view if needed, since loadfrView is null until loadView has run.
    view();
    animateSelfFrame(*loadfrView, p, BarWidth, kProgressDuration);
}

bool WaitingCtrlC::UIB_drawRect(UIB& v, cg::Context& c) {
    bool track = &v == loadbgView.get(), fill = &v == loadfrView.get();
    if ((!track && !fill) || !loadIMG) {
        UIBDelegate::UIB_drawRect(v, c);
        return true;
    }
    double w = v.bounds().width();
    double iw = loadIMG->width(), h2 = loadIMG->height() / 2.0;
    double L = ImgMapInf.origin.x, R = ImgMapInf.origin.y;
    cg::Path middle;
    DrawTool::CreateRectRoundedBtnPath(middle, cg::Rect(L, 0, w - L - R, h2), cg::Rect());
    // For an image 60 by 40 with caps of 4, the tile is 52 by 20. On a 500 wide track it repeats
    // from x 4 to 496; the fill takes the same columns from the lower row and draws no caps.
    cg::Rect tile(L, 0, iw - L - R, h2);
    if (track) {
        DrawTool::DIAW(c, loadIMG, cg::Rect(0, 0, 4, h2), cg::Rect(0, 0, 4, h2), nullptr, false);
        DrawTool::DIAW(c, loadIMG, tile, cg::Rect(L, 0, iw - L - R, h2), &middle, true);
        DrawTool::DIAW(c, loadIMG, cg::Rect(w - R, 0, 4, h2), cg::Rect(iw - R, 0, 4, h2), nullptr, false);
    } else {
        DrawTool::DIAW(c, loadIMG, tile, cg::Rect(L, h2, iw - L - R, h2), &middle, true);
    }
    return true;
}

// ---- WaitingCtrlA ---------------------------------------------------------------------------------------

void WaitingCtrlA::loadView() {
    VCtrlB::loadView();
    BarWidth = 500;
    loadbgIMG = UIImageNamed(bgsrc);
    loadfrIMG = UIImageNamed(frsrc);
    double tw = loadbgIMG ? loadbgIMG->width() : 0, th = loadbgIMG ? loadbgIMG->height() : 0;
    // The 100 has to agree with containerBottom(), or the bar would jump at the first SetHorOrVer.
    contentView = addContainer(*view(), tw, 100, BarWidth, th);
    addBars(*contentView, weak_from_this(), loadbgView, loadfrView);
    // Dims the track alone: the fill is its sibling, not its child, and keeps full opacity.
    loadbgView->setAlpha(0.4);
}

void WaitingCtrlA::UpdateProgress(float p) {
    if (!clampProgress(p)) return;
    view();
    animateSelfFrame(*loadfrView, p, BarWidth, kProgressDuration);
}

bool WaitingCtrlA::UIB_drawRect(UIB& v, cg::Context& c) {
    // The nullptr branch makes the whole expression a temporary; binding it to a const reference
    // keeps it alive to the end of the function.
    const cg::ImageRef& image = &v == loadbgView.get() ? loadbgIMG : &v == loadfrView.get() ? loadfrIMG : nullptr;
    if (!image) {
        UIBDelegate::UIB_drawRect(v, c);
        return true;
    }
    cg::Rect f(0, 0, v.bounds().width(), v.bounds().height());
    double r = f.height() / 2;
    cg::Path pill;
    DrawTool::CreateRectRoundedBtnPath(pill, f, cg::Rect(r, r, r, r));
    // One tile of the view's size: the image stretched to the view.
    DrawTool::DIAW(c, image, f, cg::Rect(0, 0, image->width(), image->height()), &pill, true);
    return true;
}

// ---- WaitingCtrlB ---------------------------------------------------------------------------------------

void WaitingCtrlB::loadView() {
    VCtrlB::loadView();
    cg::ImageRef track = UIImageNamed(bgsrc), marker = UIImageNamed(frsrc);
    double tw = track ? track->width() : 0, th = track ? track->height() : 0;
    // The container is exactly as wide as the track image, so SetHorOrVer centres it at the same
    // x.
    contentView = addContainer(*view(), tw, 100, tw, th);
    loadbgIMG = std::make_shared<ui::ImageView>(cg::Rect(0, 0, tw, th));
    if (track) loadbgIMG->setImage(track);
    contentView->addSubview(loadbgIMG);
    loadfrIMG = std::make_shared<ui::ImageView>(
        cg::Rect(0, 0, marker ? marker->width() : 0, marker ? marker->height() : 0));
    if (marker) loadfrIMG->setImage(marker);
    contentView->addSubview(loadfrIMG);
}

void WaitingCtrlB::UpdateProgress(float p) {
    if (!clampProgress(p)) return;
    view();
    cg::Rect f = loadfrIMG->frame();
    // The marker's own width is taken off so that it ends flush with the track: 400 and 40 give x
    // 180 at 0.5 and 360 at 1.
    double x = (loadbgIMG->frame().width() - f.width()) * p;
    ui::View::beginAnimations("");
    ui::View::setAnimationBeginsFromCurrentState(true);
    ui::View::setAnimationDuration(kProgressDuration);
    loadfrIMG->setFrame(cg::Rect(x, f.origin.y, f.width(), f.height()));
    ui::View::commitAnimations();
}
