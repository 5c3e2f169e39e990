/*
 * Shows one search result as a row: text cells are painted in drawRect, while image cells become
 * button subviews made in Refresh. Both walk the columns in step with the cells and add up the
 * column widths to find each x, so text and buttons share one grid. After new data or columns are
 * set, Refresh has to be called, since the setters neither update the buttons nor redraw. Taps on
 * the row or its buttons go to the delegate.
 */
#include "popups/RowViewA.h"

#include "foundation/number.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "popups/PopupSupport.h"
#include "toolkit/draw_tool.h"
#include "ui/AidImgBtn.h"

namespace {

// "a*b[*c]" as numbers.
std::vector<int> starParts(const std::string& s) {
    std::vector<int> out;
    for (const std::string& p : ns::split(s, "*")) out.push_back(ns::intValue(p));
    return out;
}

cg::TextAlignment alignmentOf(char a) {
    return a == 'C' ? cg::TextAlignment::Center : a == 'R' ? cg::TextAlignment::Right : cg::TextAlignment::Left;
}

}  // namespace

RowViewA::RowViewA(const cg::Rect& frame) : UIB(frame) {}

// Equal sizes let Refresh and drawRect use one index for both lists; on a mismatch neither touches
// the cells.
bool RowViewA::hasContent() const { return rowData && rowConfig && rowData->size() == rowConfig->size(); }

void RowViewA::Refresh() {
    if (hasContent()) {
        // The buttons are views of their own: made here, not while drawing, and shown in the row's state.
        const double H = bounds().height();
        double x = 0;
        int k = 0;
        for (size_t i = 0; i < rowConfig->size(); ++i) {
            const SearchColumn& col = (*rowConfig)[i];
            const SearchCell& cell = (*rowData)[i];
            if (cell.isImage() && cell.parts.size() == 3 && cell.parts[0].find("button_") != std::string::npos) {
                std::vector<int> size = starParts(cell.parts[1]), grid = starParts(cell.parts[2]);
                // Counts image-button cells only, so a cell keeps its tag from one refresh to the
                // next and its button is found again instead of made twice.
                const int tag = kButtonTagBase + k++;
                auto* btn = dynamic_cast<AidImgBtn*>(viewWithTag(tag));
                if (!btn && size.size() >= 2 && grid.size() >= 2) {
                    // Centres the button: a 52*40 image in a 52 wide column of a 42 high row lands
                    // at x + 0, y 1.
                    auto made = std::make_shared<AidImgBtn>(
                        cg::Rect(x + (col.width - size[0]) / 2, (H - size[1]) / 2, 0, 0),
                        popups::ResPath(popups::kResFolder, cell.parts[0]), cg::Point(grid[0], grid[1]));
                    made->setTag(tag);
                    made->AppTitle = col.title;
                    made->setTheDelegate(weak_from_this());
                    // A strong pointer would form a cycle, since the row owns the button as a
                    // subview and the button holds this handler.
                    ns::Weak<RowViewA> weak = ns::self(this);
                    made->addTarget([weak](UIB* b) { auto me = weak.lock(); return me ? me->OnItemBtnClick(b) : 0; },
                                    1);
                    made->SuperEventAble = false;
                    addSubview(made);
                    btn = made.get();
                }
                // Runs for reused buttons too: "2*1*1" gives status 1, so the star follows the new
                // data.
                if (btn && grid.size() >= 3) btn->SetStatus(grid[2]);
            }
            x += col.width;
        }
    }
    setNeedsDisplay();
}

void RowViewA::drawRect(cg::Context& c, const cg::Rect& rect) {
    if (!hasContent()) return;
    c.clearRect(rect);
    const double H = bounds().height();
    double x = 0;
    for (size_t i = 0; i < rowConfig->size(); ++i) {
        const SearchColumn& col = (*rowConfig)[i];
        const SearchCell& cell = (*rowData)[i];
        if (!cell.isImage() && !cell.parts.empty()) {
            cg::FontRef font = cg::Font::withName("Arial-BoldMT", col.size);
            const std::string& text = cell.parts[0];
            const double th = cg::measureText(text, *font).height;
            c.setFillColor(cell.color);
            cg::drawText(c, text, cg::Rect(x, (H - th) / 2, col.width, th), *font, cg::LineBreakMode::TailTruncation,
                         alignmentOf(col.align));
        }
        x += col.width;
    }
    c.setShouldAntialias(false);
    DrawTool::PRTL(c, cg::Rect(0, H - 1, rect.width(), H - 1), kSeparator, 1, cg::Size());
    c.setShouldAntialias(true);
}

int RowViewA::OnItemBtnClick(UIB* b) {
    auto* btn = dynamic_cast<AidImgBtn*>(b);
    if (auto owner = delegateAs<RowViewADelegate>(); owner && btn) owner->OnRowViewABtnClick(*this, *btn);
    return 1;
}

void RowViewA::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    if (auto owner = delegateAs<RowViewADelegate>()) owner->OnRowViewASelected(*this);
    UIB::touchesEnded(touches, event);
}
