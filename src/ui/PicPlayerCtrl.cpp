/*
 * Shows one picture of a list and slides to its neighbours. Loading builds the picture layer and
 * side tabs, and a delayed call then shows the picture at currentID. A paging press takes lockNPP
 * and slides the new picture in and the old one out; the end of the slide drops the oldest picture
 * and runs the default command, whose own end frees the lock. The list must be filled before the
 * view loads, since an empty one gets no tabs.
 */
#include "ui/PicPlayerCtrl.h"

#include <cmath>

#include "foundation/run_loop.h"

cg::Size PicPlayerCtrl::pageSize() { return view()->bounds().size; }

void PicPlayerCtrl::loadView() {
    VCtrlB::loadView();
    ui::View* page = view();
    page->setBackgroundColor(0xFF000000);
    page->setOpaque(true);
    page->setClipsToBounds(true);
    currentID = 0;
    lockNPP = false;
    ns::Weak<PicPlayerCtrl> weak = ns::self<PicPlayerCtrl>(this);
    disrootV = std::make_shared<UIB>(page->bounds());
    disrootV->isAutoResize = true;
    disrootV->setTheDelegate(weak);
    page->addSubview(disrootV);
    disrootV->addTap();
    if (!items.empty()) {
        leftBtn = SideBtn::makePale(cg::Rect(0, 0, 30, 140), 1, 3);
        rightBtn = SideBtn::makePale(cg::Rect(0, 0, 30, 140), 3, 1);
        for (const auto& b : {leftBtn, rightBtn}) {
            b->setTheDelegate(weak);
            page->addSubview(b);
        }
    }
    refurbishLRB();
    // Held weakly because the page may be gone before the 0.3 s pass.
    ns::RunLoop::Main().performAfter(0.3, this, "FirstPlay", [weak] {
        if (auto self = weak.lock()) self->FirstPlay();
    });
}

void PicPlayerCtrl::viewDidUnload() {
    theImgShow.reset();
    leftBtn.reset();
    rightBtn.reset();
    VCtrlB::viewDidUnload();
}

void PicPlayerCtrl::FirstPlay() {
    CreateImgPlay();
    Commond(DefaultModel);
}

void PicPlayerCtrl::CreateImgPlay() {
    // An index out of range leaves theImgShow as it was; a null entry gives an empty image name.
    if (currentID < 0 || size_t(currentID) >= items.size()) return;
    std::string name = items[size_t(currentID)] ? items[size_t(currentID)]->stringForKey("value") : "";
    auto show = std::make_shared<ImgShow>(cg::Rect(0, 0, 99, 99));
    show->ChangeImg(name);
    show->RotateAble = true;
    show->setTheDelegate(weak_from_this());
    cg::Size page = pageSize();
    show->setCenter(cg::Point(page.width / 2, page.height / 2));
    // Goes behind the older pictures in the subview list; animationFinished relies on this order
    // to find the one to drop.
    disrootV->addSubview(show);
    theImgShow = show;
}

void PicPlayerCtrl::SetHorOrVer(const cg::Rect& rect) {
    view()->setFrame(rect);
    const double w = rect.width(), h = rect.height();
    disrootV->setFrame(cg::Rect(0, 0, w, h));
    if (theImgShow) theImgShow->setCenter(cg::Point(w / 2, h / 2));
    if (leftBtn) {
        cg::Size bs = leftBtn->frame().size;
        // A 30 by 140 tab on a page 768 high lands at (-3, 314), its outer 3 points beyond the
        // page edge.
        leftBtn->setFrame(cg::Rect(-3.0, std::trunc((h - bs.height) / 2), bs.width, bs.height));
    }
    if (rightBtn) {
        cg::Size bs = rightBtn->frame().size;
        rightBtn->setFrame(cg::Rect(w - bs.width + 3.0, std::trunc((h - bs.height) / 2), bs.width, bs.height));
    }
}

int PicPlayerCtrl::OnTRBtnClick(HGroupTxtBtn& group) {
    if (group.SelectID >= 0 && size_t(group.SelectID) < group.ButtonsTitle().size())
        Commond(group.ButtonsTitle()[size_t(group.SelectID)]);
    return 0;
}

void PicPlayerCtrl::beginAnimation(const char* name, double duration) {
    ns::Weak<PicPlayerCtrl> weak = ns::self<PicPlayerCtrl>(this);
    ui::View::beginAnimations(name);
    // A command given while a picture still moves carries on from where it is on screen.
    ui::View::setAnimationBeginsFromCurrentState(true);
    ui::View::setAnimationDuration(duration);
    ui::View::setAnimationDidStop([weak](const std::string& n, bool, void*) {
        if (auto self = weak.lock()) self->animationFinished(n);
    });
}

void PicPlayerCtrl::Commond(const std::string& command) {
    beginAnimation(kCommand, 0.3);
    if (theImgShow) {
        const cg::Size page = pageSize();
        const cg::Rect all(cg::Point(0, 0), page);
        if (command == "适屏")
            theImgShow->FitingIn(all, 0);
        else if (command == "满屏")
            theImgShow->FitingIn(all, 1);
        else if (command == "缩小")
            theImgShow->zoomInOut(0.9f);
        else if (command == "放大")
            theImgShow->zoomInOut(1.1f);
        else if (command == "原图")
            theImgShow->resetTransform();
        else if (command == "右上")
            theImgShow->goDULR(page);
    }
    ui::View::commitAnimations();
}

void PicPlayerCtrl::refurbishLRB() {
    if (leftBtn) leftBtn->setHidden(currentID < 1);
    // The size is cast before 1 is taken off, so an empty list gives -1 and hides the tab; the
    // unsigned value would wrap.
    if (rightBtn) rightBtn->setHidden(!(currentID < int(items.size()) - 1));
}

void PicPlayerCtrl::OnBtnEvent(UIB* btn) {
    if (lockNPP) return;
    const int old = currentID;
    const bool back = btn == leftBtn.get();
    if (back && currentID > 0) --currentID;
    if (btn == rightBtn.get() && currentID < int(items.size()) - 1) ++currentID;
    refurbishLRB();
    // Must come before the lock is taken: no slide starts in this case, so nothing would free it.
    if (currentID == old) return;
    lockNPP = true;
    // CreateImgPlay replaces theImgShow, and the old picture is still needed for its way out.
    ns::Ref<ImgShow> previous = theImgShow;
    CreateImgPlay();
    if (!theImgShow) {
        lockNPP = false;
        return;
    }
    const double W = pageSize().width, w = theImgShow->frame().width();
    // Set outside the animation, so the picture jumps to its start. With W 1024 and w 500, paging
    // forward starts it 1524 to the right and sends the old one 500 to the left; paging back
    // mirrors this.
    theImgShow->setTransform(cg::AffineTransform::makeTranslation(back ? -w : W + w, 0));
    beginAnimation(kSlide, 0.5);
    theImgShow->setTransform(cg::AffineTransform::identity());
    // The shift is joined after the picture's own transform, so the user's scaling does not scale
    // the distance.
    if (previous)
        previous->setTransform(
            cg::concat(previous->transform(), cg::AffineTransform::makeTranslation(back ? W + w : -w, 0)));
    ui::View::commitAnimations();
}

void PicPlayerCtrl::animationFinished(const std::string& name) {
    if (name == kSlide) {
        if (disrootV && !disrootV->subviews().empty()) {
            // The local reference keeps the view alive while it leaves its parent.
            ns::Ref<ui::View> oldest = disrootV->subviews().front();
            oldest->removeFromSuperview();
        }
        Commond(DefaultModel);
    } else if (name == kCommand) {
        lockNPP = false;
    }
}

void PicPlayerCtrl::handleTapFrom_(ui::GestureRecognizer*) { OnSelfClick(nullptr); }
