/*
 * Draws a dialog window and turns presses on it into calls to the owner. The window is a plain UIB
 * whose delegate is the dialog, so its drawing and touches arrive in the UIB_ methods here.
 * StartApp places the buttons by the WorkArea stored at that moment: after a change of titleHeight
 * or borderSize, computeWorkArea must run before it, as the drawing recomputes the area but does
 * not move buttons.
 */
#include "ui/GroBtnDialog.h"

#include <cmath>

#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"

GroBtnDialog::GroBtnDialog(const cg::Rect& frame, const cg::Rect& winINF) : UIB(frame), WinInfRect(winINF) {
    setBackgroundColor(cg::fromRGBA(0, 0, 0, 0.4));
    setTag(kTag);
    ContentView = std::make_shared<UIB>(winINF);
    centreWindow();
    addSubview(ContentView);
    computeWorkArea();
}

ns::Ref<GroBtnDialog> GroBtnDialog::create(const cg::Rect& frame, const cg::Rect& winINF) {
    auto d = std::make_shared<GroBtnDialog>(frame, winINF);
    // Set here and not in the constructor, because no shared pointer to the dialog exists until
    // make_shared returns.
    d->ContentView->setTheDelegate(d);
    return d;
}

void GroBtnDialog::centreWindow() {
    cg::Rect f = frame();
    ContentView->setCenter(cg::Point(std::trunc(f.width() / 2), std::trunc(f.height() / 2)));
}

void GroBtnDialog::computeWorkArea() {
    const cg::Rect b = ContentView->bounds();
    // A 300 by 200 window with border 6 and title height 28 gives origin (6, 34) and size 288 by
    // 160.
    WorkArea = cg::Rect(borderSize, borderSize + titleHeight, b.width() - 2 * borderSize,
                        b.height() - 2 * borderSize - titleHeight);
}

void GroBtnDialog::StartApp(const std::string& items, cg::Size btnSize, cg::Point btnInf, int HorSpace) {
    std::vector<std::string> list = ns::split(items, ",");
    const double n = double(list.size());
    // A button takes up its width plus HorSpace, half of that on its left. Three buttons 60 wide
    // with HorSpace 10 in a 288 wide area at x 6 give x0 = (288 - 210) / 2 + 6 = 45, so they start
    // at 50, 120 and 190.
    const double x0 = (WorkArea.width() - n * (btnSize.width + HorSpace)) / 2 + WorkArea.origin.x;
    const double y = (WorkArea.height() - btnSize.height) / 2 + WorkArea.origin.y;
    // The dialog owns the window, which holds the buttons; a strong capture in their actions would
    // close an ownership cycle.
    ns::Weak<GroBtnDialog> weak = ns::self<GroBtnDialog>(this);
    double offset = 0;
    for (const std::string& item : list) {
        std::vector<std::string> fields = ns::split(item, "|");
        ns::Value data = fields.size() > 1 ? ns::Value(fields[1]) : ns::Value();
        auto btn = std::make_shared<AidImgBtn>(
            cg::Rect(x0 + offset + HorSpace / 2, y, btnSize.width, btnSize.height), fields[0], btnInf,
            std::nullopt, data);
        ContentView->addSubview(btn);
        btn->setTheDelegate(weak);
        btn->addTarget(
            [weak](UIB* b) {
                if (auto d = weak.lock()) return d->OnItemBtnClick(b);
                return 0;
            },
            1);
        offset = std::trunc(offset + btnSize.width + HorSpace);
    }
}

int GroBtnDialog::OnItemBtnClick(UIB* b) {
    auto* btn = dynamic_cast<AidImgBtn*>(b);
    if (auto owner = delegateAs<GroBtnDialogDelegate>(); owner && btn) owner->OnGroBtnDialogEvent(*btn, *this);
    return 1;
}

void GroBtnDialog::SetSelfFrame(const cg::Rect& f) {
    setFrame(f);
    // WorkArea needs no update, being in window coordinates while the window keeps its size.
    centreWindow();
}

cg::Rect GroBtnDialog::closeTarget() const {
    const double w = ContentView->bounds().width();
    const int b = borderSize, t = titleHeight;
    // Wider and higher than the drawn mark and laid around it: at width 300, border 6 and title
    // height 28 the target spans x 259 to 295 and y 5 to 35, the mark x 268 to 283 and y 17 to 23.
    return cg::Rect(w - b - 36 - (t - 30) / 2, b + (t - 30) / 2, 36, 30);
}

bool GroBtnDialog::UIB_drawRect(UIB& view, cg::Context& ctx) {
    if (&view != ContentView.get()) return true;
    computeWorkArea();
    const double w = view.bounds().width(), h = view.bounds().height();
    const int b = borderSize, t = titleHeight;
    const cg::Rect r6(6, 6, 6, 6);
    struct Shape {
        double inset;
        cg::Color top, bottom;
    } shapes[] = {{0, 0xFF6B6B6B, 0xFFBCBCBC},
                  {double(b - 2), 0x33000000, 0x33000000},
                  {double(b - 1), 0x55FFFFFF, 0x55FFFFFF},
                  {double(b), 0xFF7B7B7B, 0xFFBCBCBC}};
    // The order matters: painted from the outside in, with insets 0, 4, 5 and 6 for border 6, so a
    // later shape leaves the rim of the earlier one showing.
    for (const Shape& s : shapes) {
        cg::Rect r(s.inset, s.inset, w - 2 * s.inset, h - 2 * s.inset);
        cg::Path p;
        DrawTool::CreateRectRoundedBtnPath(p, r, r6);
        DrawTool::FPTCL(ctx, p, cg::Rect(r.origin.x, r.origin.y, 0, r.height()), s.top, s.bottom, true, 0);
    }
    ctx.setShouldAntialias(false);
    const double wy = WorkArea.origin.y, wx = WorkArea.origin.x;
    DrawTool::PRTL(ctx, cg::Rect(wx, wy - 1, w - wx, wy - 1), 0x30FFFFFF, 1, cg::Size(0, 0));
    DrawTool::PRTL(ctx, cg::Rect(wx, wy, w - wx, wy), 0x50000000, 1, cg::Size(0, 0));
    ctx.save();
    ctx.setFillColor(cg::fromRGBA(1, 1, 1, 0.4));
    ctx.setStrokeColor(cg::fromRGBA(0, 0, 0, 0.4));
    ctx.addRect(cg::Rect(w - b - 15 - (t - 6) / 2, b + (t - 6) / 2, 15, 6));
    ctx.drawPath(cg::PathDrawingMode::FillStroke);
    ctx.restore();
    std::string title = !winTitle.empty() ? winTitle : !AppTitle.empty() ? AppTitle : kUntitled;
    auto font = cg::Font::boldSystemFont(16);
    double th = cg::measureText(title, *font).height;
    ctx.save();
    ctx.setShouldAntialias(true);
    ctx.setShadow(ShadowV, 0, 0xFF000000);
    ctx.setFillColor(cg::fromRGBA(0.8, 0.8, 0.8, 1));
    cg::drawText(ctx, title, cg::Rect(b, b + (t - 2 - th) / 2, w - 2 * b, t - 2), *font, cg::LineBreakMode::WordWrap,
                 cg::TextAlignment::Center);
    ctx.restore();
    return true;
}

void GroBtnDialog::cancel() {
    if (auto owner = delegateAs<GroBtnDialogDelegate>()) owner->OnGroBtnDialogCancel(*this);
}

bool GroBtnDialog::UIB_touchesBegan(const ui::TouchSet&, const ui::Event& event, UIB&) {
    auto touch = event.anyTouch();
    if (!touch) return false;
    // The owner may release the dialog inside cancel; this reference keeps it alive until the
    // method returns.
    auto keep = shared_from_this();
    ui::View* v = touch->view();
    if (v == this) {
        if (TouchCancelAble) cancel();
    } else if (v == ContentView.get()) {
        if (cg::contains(closeTarget(), touch->locationInView(v))) cancel();
    }
    return false;
}
