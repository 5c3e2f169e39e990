/*
 * Paints one table row from a shared list of cells and a matching list of columns, and passes its
 * touches on to the owner. A drawing walks the columns of the row's own part from left to right,
 * painting texts directly and placing images as subviews that later drawings reuse. It also
 * records what it drew, which the next drawing uses to find changed texts and showsAlready uses to
 * spare a redraw. Touches and button events share singleLock, which keeps a button click from also
 * selecting the row.
 */
#include "lists/RowView.h"

#include <algorithm>
#include <cmath>

#include "foundation/number.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "ui/AidImgBtn.h"
#include "ui/AidImgStatu.h"

namespace {

// "w*h" as two integers.
cg::Size declaredSize(const std::string& size) {
    // "20*30" gives 20 by 30; without a star, "20" gives 20 by 0.
    size_t star = size.find('*');
    if (star == std::string::npos) return cg::Size(ns::intValue(size), 0);
    return cg::Size(ns::intValue(size.substr(0, star)), ns::intValue(size.substr(star + 1)));
}

}  // namespace

// Redraw mode makes a change of size draw the row again instead of stretching the old picture.
RowView::RowView(const cg::Rect& frame) : UIB(frame) { setContentMode(ui::ContentMode::Redraw); }

// drawn_ keeps the row last painted, so showsAlready can still compare with it. It is shared and
// not copied, so new data must come as a new Row object: one changed in place would compare equal
// to itself.
void RowView::SetRowData(RowRef data, ColumnsRef config) {
    rowData_ = std::move(data);
    rowConfig_ = std::move(config);
}

bool RowView::showsAlready(const Row& next) const {
    if (!drawn_ || boxed_ || !rowConfig_ || drawnSpan_ != shownSpan_ || drawnLeftOut_ != leftOut_ || next.size() != drawn_->size() || next.size() != rowConfig_->size())
        return false;
    const Row& now = *drawn_;
    for (size_t i = 0; i < next.size(); ++i) {
        // Cells of the other parts are not painted here, so their changes do not call for a
        // drawing.
        if ((*rowConfig_)[i].showLR != AppTitle) continue;
        if (next[i].text != now[i].text || next[i].color != now[i].color || next[i].tag != now[i].tag) return false;
    }
    return true;
}

UIB* RowView::GetObject(int tag) const {
    for (const auto& v : subviews())
        if (v->tag() == tag) return dynamic_cast<UIB*>(v.get());
    return nullptr;
}

void RowView::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    // A row out of view with data it has not drawn waits until the table brings it into view (a new row is
    // marked for drawing when it is made, wherever it is).
    if (dataPending || !rowData_ || !rowConfig_ || rowData_->size() != rowConfig_->size())
        return ui::View::drawRect(ctx, rect);
    const Row& row = *rowData_;
    const Columns& columns = *rowConfig_;
    ctx.setShouldAntialias(true);
    // Every image is hidden first and placeImage shows those the present cells ask for, so a
    // button whose cell is gone stays hidden but can be reused.
    for (const auto& v : subviews()) v->setHidden(true);
    drawn_ = rowData_;
    drawnSpan_ = shownSpan_;
    drawnLeftOut_ = leftOut_;
    boxed_ = false;
    const double H = frame().height();
    // x is the left edge of the current column within this part. Each column of the part must
    // advance it, even when nothing is painted, or the later cells would shift left.
    double x = 0;
    cg::FontRef font;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnRecord& col = columns[i];
        if (col.showLR.empty() || col.showLR != AppTitle) continue;
        const double W = col.widthNumber();
        const RowCell& cell = row[i];
        if (std::find(leftOut_.begin(), leftOut_.end(), i) != leftOut_.end()) {
            x += W;
            continue;
        }
        if (cell.isImage()) {
            placeImage(cell, x, W, H);
        } else if (cell.text.find('$') == std::string::npos) {
            if (!font || font->pointSize() != col.size) font = cg::Font::withName(kFont, col.size);
            // One layout measures and draws the text (measured and drawn on one line alike).
            const cg::Size ts = cg::measureText(cell.text, *font);
            double from = x + 4, to = x + W - 4;
            // A cell at x 100 and 80 wide has 104 to 176 for its text. If the shown stretch ends
            // at 150, 46 points remain: a text 40 wide is drawn there, one 50 wide is left out. A
            // cell wholly on screen skips this test, and its long text is clipped below.
            if (shownSpan_ && (from < shownSpan_->from || to > shownSpan_->to)) {
                from = std::max(from, shownSpan_->from);
                to = std::min(to, shownSpan_->to);
                if (to - from < ts.width) {
                    x += W;
                    continue;
                }
            }
            const cg::Rect box(from, (H - ts.height) / 2, to - from, ts.height);
            if (bakRowData_ && i < bakRowData_->size() && (*bakRowData_)[i] != cell.text) {
                const cg::Rect mark(x + 2, box.origin.y - 2, W - 4, ts.height + 4);
                boxed_ = true;
                ctx.setFillColor(0x0DFFFFFF);
                ctx.fillRect(mark);
                ctx.setStrokeColor(0x33FFFFFF);
                ctx.setLineWidth(1);
                ctx.strokeRect(mark);
            }
            const double room = box.width() - ts.width;
            // A text wider than its box starts at the left edge whatever the alignment, so its
            // beginning is what shows.
            const double tx = room <= 0 ? box.minX() : box.minX() + (col.align == "R" ? room : col.align == "C" ? room / 2 : 0);
            ctx.setFillColor(cell.color);
            if (room < 0) {
                ctx.save();
                ctx.clipToRect(box);
                cg::drawText(ctx, cell.text, cg::Point(tx, box.minY()), *font);
                ctx.restore();
            } else {
                cg::drawText(ctx, cell.text, cg::Point(tx, box.minY()), *font);
            }
        }
        x += W;
    }
    ctx.setShouldAntialias(false);
    DrawTool::PRTL(ctx, cg::Rect(0, H, rect.width(), H), kSeparator, 1, cg::Size());
    // The texts of all cells are kept, including those of other parts and columns left out, so
    // that index i means the same cell next time. Drawing the same data again finds no difference
    // and so removes the boxes.
    std::vector<std::string> texts;
    texts.reserve(row.size());
    for (const auto& c : row) texts.push_back(c.text);
    bakRowData_ = std::move(texts);
}

void RowView::placeImage(const RowCell& cell, double x, double W, double H) {
    const bool isButton = cell.text.find("button_") != std::string::npos;
    if (!isButton && cell.text.find("statu_") == std::string::npos) return;
    const cg::Size size = declaredSize(cell.size);
    const cg::Point P(x + (W - size.width) / 2, (H - size.height) / 2);
    const int tag = ns::intValue(cell.tag);
    // The tag identifies the image within the row. One already made is only shown and moved,
    // keeping its size; path and flag are read just once, when it is made.
    if (UIB* existing = GetObject(tag)) {
        existing->setHidden(false);
        cg::Rect f = existing->frame();
        existing->setFrame(cg::Rect(P, f.size));
        if (auto* btn = dynamic_cast<AidImgBtn*>(existing)) btn->SuperEventAble = false;
        return;
    }
    const std::string path = std::string(kResFolder) + "/" + cell.text;
    ns::Ref<UIB> made;
    if (isButton) {
        auto btn = std::make_shared<AidImgBtn>(cg::Rect(P, cg::Size(0, 0)), path, cg::Point(1, 1));
        btn->ESTSC = cg::Rect(1, 1, 1, 1);
        // The row owns the button as a subview, so a strong reference in its handlers would keep
        // both alive for good.
        ns::Weak<RowView> weak = ns::self<RowView>(this);
        btn->addTarget([weak](UIB* b) { auto me = weak.lock(); return me ? me->OnItemBtnClick(b) : 0; }, 1);
        btn->addTarget([weak](UIB* b) { auto me = weak.lock(); return me ? me->OnItemBtnPressTO(b) : 0; }, 2);
        btn->SuperEventAble = false;
        made = btn;
    } else {
        made = std::make_shared<AidImgStatu>(P, path, ns::intValue(cell.flag));
    }
    made->setTag(tag);
    // The cell's tag serves twice: as a number it finds the view, as text it is the command the
    // owner receives.
    made->AppTitle = cell.tag;
    made->setTheDelegate(weak_from_this());
    addSubview(made);
}

void RowView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    singleLock = true;
    auto keep = shared_from_this();
    UIB::touchesBegan(touches, event);
    if (auto t = event.anyTouch()) startTouchPos = t->locationInView(this);
    if (auto owner = delegateAs<RowViewDelegate>()) owner->OnRowOvered(rowIndex());
}

void RowView::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    auto keep = shared_from_this();
    UIB::touchesMoved(touches, event);
    auto t = event.anyTouch();
    if (!t) return;
    cg::Point p = t->locationInView(this);
    // Fractions are dropped towards zero: 10.9 gives 10 and -3.7 gives -3. The position is taken
    // in the row's own coordinates, so when the row follows the finger the offset is only what it
    // still lags behind.
    cg::Point d(std::trunc(p.x - startTouchPos.x), std::trunc(p.y - startTouchPos.y));
    if (auto owner = delegateAs<RowViewDelegate>()) owner->OnRowMoved(d);
}

void RowView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    auto keep = shared_from_this();
    UIB::touchesEnded(touches, event);
    for (const auto& v : subviews())
        if (auto* b = dynamic_cast<AidImgBtn*>(v.get())) b->SuperEventAble = false;
    // Cleared by OnItemBtnClick, so a click does not select the row as well. After a press the
    // owner took it is still set, and OnRowSelected is how the owner hears the drop.
    if (!singleLock) return;
    if (auto owner = delegateAs<RowViewDelegate>()) owner->OnRowSelected(rowIndex());
}

int RowView::OnItemBtnClick(UIB* btn) {
    singleLock = false;
    if (auto owner = delegateAs<RowViewDelegate>()) owner->OnRowBtnEvent(btn ? btn->AppTitle : std::string(), rowIndex());
    return 1;
}

int RowView::OnItemBtnPressTO(UIB* btn) {
    auto owner = delegateAs<RowViewDelegate>();
    const int taken = owner ? owner->OnRowPressTimeOut(rowIndex(), btn ? btn->AppTitle : std::string()) : 0;
    // A press the owner took (a row drag) ends on the row: the button hands this touch's end to it, so the
    // owner hears the drop.
    if (auto* b = dynamic_cast<AidImgBtn*>(btn); b && taken != 0) b->SuperEventAble = true;
    return taken;
}
