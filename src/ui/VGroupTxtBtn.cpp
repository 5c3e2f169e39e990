/*
 * Nests three views: the list draws the frame, a scroll view sits inside it by borderSize, and
 * buttonsView within that draws its rows through the list as delegate. SetTitle fills titles_ and
 * rects_ in step; drawing reads the first, tapping the second, and SelectID indexes both. Rows and
 * taps share buttonsView's coordinates, so scrolling needs no correction.
 */
#include "ui/VGroupTxtBtn.h"

#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "toolkit/draw_tool.h"

int VGroupTxtBtn::CreateCount = 0;

VGroupTxtBtn::VGroupTxtBtn(const cg::Rect& frame) : UIB(frame) {
    ++CreateCount;
    setAlpha(0);
    ShowTitle = "按钮" + std::to_string(CreateCount);
    const double b = borderSize;
    theUIScrollView = std::make_shared<ui::ScrollView>(
        cg::Rect(b, b, frame.width() - 2 * b, frame.height() - 2 * b));
    theUIScrollView->bounces = false;
    addSubview(theUIScrollView);
    cg::Rect sf = theUIScrollView->frame();
    buttonsView = std::make_shared<UIB>(cg::Rect(0, 0, sf.width(), sf.height()));
    buttonsView->isAutoResize = true;
    theUIScrollView->addSubview(buttonsView);
}

// Wiring waits until make_shared has returned, because during construction no owning pointer
// exists from which to hand out references.
ns::Ref<VGroupTxtBtn> VGroupTxtBtn::create(const cg::Rect& frame) {
    auto list = std::make_shared<VGroupTxtBtn>(frame);
    list->theUIScrollView->setDelegate(ns::Weak<ui::ScrollViewDelegate>(list));
    list->buttonsView->setTheDelegate(list);
    list->buttonsView->addTap();
    return list;
}

void VGroupTxtBtn::SetTitle(std::optional<std::string> title) {
    if (title) ShowTitle = *title;
    titles_ = ns::split(ShowTitle, ":");
    rects_.clear();
    // "a:b:c" with ItemHeight 30 gives rows at y 0, 30 and 60. SelectID is left alone, so the mark
    // keeps its row number under new titles.
    for (size_t i = 0; i < titles_.size(); ++i)
        rects_.emplace_back(0, double(i) * ItemHeight, frame().width(), ItemHeight);
    SetSelfFrame(cg::Rect::zero());
}

void VGroupTxtBtn::SetSelfFrame(const cg::Rect& f) {
    if (f != cg::Rect::zero()) setFrame(f);
    const cg::Rect fr = frame();
    const double b = borderSize;
    theUIScrollView->setFrame(cg::Rect(b, b, fr.width() - 2 * b, fr.height() - 2 * b));
    // A 200 by 150 panel with border 10 and five items of 30 shows 180 by 130 of a 180 by 150
    // content, leaving 20 to scroll.
    cg::Size items(fr.width() - 2 * b, double(titles_.size()) * ItemHeight);
    buttonsView->setFrame(cg::Rect(cg::Point(0, 0), items));
    theUIScrollView->setContentSize(items);
    buttonsView->setNeedsDisplay();
    setNeedsDisplay();
}

bool VGroupTxtBtn::UIB_drawRect(UIB& view, cg::Context& ctx) {
    if (&view == this) {
        const double W = bounds().width(), H = bounds().height();
        DrawTool::FPOCL(ctx, RoundedButtonPath(cg::Rect(0, 0, W, H)), 0x55FFFFFF);
        DrawTool::FPOCL(ctx, RoundedButtonPath(cg::Rect(1, 1, W - 2, H - 2)), BackColor);
        DrawTool::FPTCL(ctx, RoundedButtonPath(cg::Rect(2, 2, W - 4, H - 4)), cg::Rect(0, 0, 2 * W, 2 * H), 0x26FFFFFF,
                        0x46000000, true, 0);
    } else if (&view == buttonsView.get()) {
        const double w = view.bounds().width();
        const int h = ItemHeight, n = int(titles_.size());
        ctx.save();
        ctx.setShouldAntialias(false);
        for (int i = 1; i < n; ++i)
            DrawTool::PRTL(ctx, cg::Rect(0, i * h, w, i * h), 0x33FFFFFF, 1, cg::Size(1, 3));
        ctx.restore();
        ctx.setShouldAntialias(true);
        auto font = cg::Font::withName("Helvetica-Bold", 16);
        cg::Point pos(3, (h - 20) / 2);
        for (const std::string& t : titles_)
            DrawTool::PRTT(ctx, pos, cg::Point(0, h), t, 0x99FFFFFF, 0, *font, false);
        // Drawn after the titles, so the mark lies over its row: SelectID 2 with rows of 30 gives
        // y 61 and height 27.
        cg::Path mark;
        mark.addRect(cg::Rect(1, double(SelectID) * h + 1, w - 2, h - 3));
        DrawTool::FPTCL(ctx, mark, cg::Rect(1, double(SelectID) * h + 1, 0, h - 3), 0x44FFFFFF, 0x22FFFFFF, true, 0);
    }
    return true;
}

void VGroupTxtBtn::handleTapFrom_(ui::GestureRecognizer* recognizer) {
    if (!recognizer || recognizer->view() != buttonsView.get()) return;
    // The action may drop the last outside reference to the list, which is still used after it
    // returns.
    auto keep = shared_from_this();
    const cg::Point p = buttonsView->m_tapPoint;
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (!cg::contains(rects_[i], p)) continue;
        // SelectID is set first so that the action reads the new choice; with no action set, a tap
        // leaves the choice unchanged.
        if (touchesEndedSEL && SelectID != int(i)) {
            SelectID = int(i);
            auto action = touchesEndedSEL;
            action(this);
        }
        buttonsView->setNeedsDisplay();
    }
}

void VGroupTxtBtn::SHPlay(int mode) {
    if (animationLock) return;
    bool hide = isHidden();
    if (mode == 0) hide = true;
    else if (mode == 1) hide = false;
    else if (mode == -1) hide = !isHidden();
    if (hide == isHidden()) return;
    // A closing list counts as not hidden until its fade ends, so a toggle in mid-fade would
    // misread the state; the lock keeps it out.
    animationLock = true;
    setAlpha(hide ? 1 : 0);
    setHidden(false);
    ns::Weak<VGroupTxtBtn> weak = ns::self<VGroupTxtBtn>(this);
    ui::View::beginAnimations(hide ? kClose : kOpen);
    ui::View::setAnimationDuration(hide ? 0.3 : 0.2);
    // Held weakly, as the list may be gone by then. The finished flag is ignored, so a fade cut
    // short also unlocks.
    ui::View::setAnimationDidStop([weak](const std::string& name, bool, void*) {
        auto self = weak.lock();
        if (!self) return;
        if (name == kClose) self->setHidden(true);
        self->animationLock = false;
    });
    setAlpha(hide ? 0 : 1);
    ui::View::commitAnimations();
}
