/*
 * Shows "|"-separated strings as a scrolling table in which the background, the title strip and
 * the body rows are separate views drawn and handled by one set of UIB_ methods. UpDate stores the
 * strings, LayRows matches the row views to them, and CalcSize then places the scroll view and the
 * header. A row view holds no text: its tag is the row number from which drawing finds its cells,
 * and its AppTitle carries the touch state from touch to drawing.
 */
#include "ui/AidTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/number.h"
#include "foundation/run_loop.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"

namespace {

// The result is 0 for left, 1 for centre and 2 for right, read from the third field. The match is
// exact, so "Ok|0xFFFFFFFF", which has two fields, and a lower-case "l" both give 1.
int alignOf(const std::vector<std::string>& fields) {
    if (fields.size() < 3) return 1;
    if (fields[2] == "L") return 0;
    if (fields[2] == "R") return 2;
    return 1;
}

std::string field(const std::vector<std::string>& fields, size_t i) { return i < fields.size() ? fields[i] : ""; }

// Base 16 with an optional "0x"; anything else reads as 0 (transparent).
cg::Color hexColor(const std::string& s) { return cg::Color(std::strtoul(s.c_str(), nullptr, 16)); }

}  // namespace

// The scroll view is added after the header view and so lies above it; rows later go into m_textV,
// which moves with the scrolled content.
AidTable::AidTable(const cg::Rect& frame) : UIB(frame) {
    const cg::Rect all(0, 0, frame.width(), frame.height());
    m_headV = std::make_shared<UIB>(all);
    m_headV->isAutoResize = true;
    addSubview(m_headV);
    m_scrollV = std::make_shared<ui::ScrollView>(all);
    addSubview(m_scrollV);
    m_textV = std::make_shared<UIB>(all);
    m_scrollV->addSubview(m_textV);
}

ns::Ref<AidTable> AidTable::create(const cg::Rect& frame) {
    auto t = std::make_shared<AidTable>(frame);
    // The delegate is set here and not in the constructor because no shared pointer to the table
    // exists until make_shared returns.
    t->m_headV->setTheDelegate(t);
    return t;
}

cg::FontRef AidTable::font() const { return cg::Font::withName(IsBold ? "Helvetica-Bold" : "Helvetica", FontSize); }

// The pointers are borrowed: m_textV owns the rows, so don't keep the list across a LayRows call
// that may remove some.
std::vector<UIB*> AidTable::rowViews() const {
    std::vector<UIB*> rows;
    for (const auto& v : m_textV->subviews())
        if (auto* u = dynamic_cast<UIB*>(v.get())) rows.push_back(u);
    return rows;
}

// The header is handled first because it resets the body, so a call with both ends up with the new
// body. A body without any header is ignored and only the layout runs.
void AidTable::UpDate(std::optional<std::vector<std::string>> header, std::optional<std::vector<std::string>> body) {
    if (header) {
        DataPoolH = std::move(header);
        DataPoolB.reset();
        m_ColWidthArr.clear();
        // One width per header entry, in the same order: "Name|80|L" stores 80. A stored 0 makes
        // drawing measure each text instead.
        for (const std::string& e : *DataPoolH) m_ColWidthArr.push_back(ns::intValue(field(ns::split(e, "|"), 1)));
        m_headV->setNeedsDisplay();
        // The old body went with the old header: its rows go too, so no empty row stays to be tapped or scrolled.
        if (!body) LayRows(0);
        // A table that does not follow its end starts the new content at its top.
        if (!AutoScroll) m_scrollV->setContentOffset(cg::Point(0, 0));
    }
    if (body && DataPoolH) {
        DataPoolB = std::move(body);
        const size_t cols = DataPoolH->size();
        // Cells are counted in whole rows: 7 cells under 3 headers give 2 rows, and the seventh is
        // not shown. An empty header gives 0 rows and avoids the division by zero.
        LayRows(cols ? int(DataPoolB->size() / cols) : 0);
    }
    // This must follow LayRows, since scrolling to the end needs the new content height.
    CalcSize();
}

// Existing row views are reused and only the difference is added or removed. With ItemHeight 20,
// three rows make the content 60 high and new rows start at 0, 20 and 40, each 19 high to leave a
// gap of one.
void AidTable::LayRows(int count) {
    m_RowCount = count;
    const double contentH = double(m_RowCount) * ItemHeight;
    cg::Rect tf = m_textV->frame();
    m_textV->setFrame(cg::Rect(tf.origin.x, tf.origin.y, tf.width(), contentH));
    m_scrollV->setContentSize(cg::Size(m_scrollV->frame().width(), contentH));
    const int existing = int(rowViews().size());
    ns::Weak<AidTable> weak = ns::self<AidTable>(this);
    for (int i = 0; i < m_RowCount - existing; ++i) {
        auto row = std::make_shared<UIB>(
            cg::Rect(0, double(existing + i) * ItemHeight, m_scrollV->frame().width(), ItemHeight - 1));
        row->setTheDelegate(weak);
        m_textV->addSubview(row);
    }
    // Rows leave from the back, so row i stays at i * ItemHeight and the others need no move.
    while (int(m_textV->subviews().size()) > m_RowCount) {
        ns::Ref<ui::View> last = m_textV->subviews().back();
        last->removeFromSuperview();
    }
    // New rows have no number yet, and reused ones may now stand for other cells, so all are
    // numbered from 0 and redrawn.
    int tag = 0;
    for (UIB* row : rowViews()) {
        row->setTag(tag++);
        row->setNeedsDisplay();
    }
}

void AidTable::CalcSize() {
    if (!m_scrollV) return;  // during construction
    const cg::Rect f = frame();
    // With WritePos (5, 5), ItemHeight 20 and the title shown, top is 25; a 200 x 100 table then
    // gets a scroll view of 190 x 70 at (5, 25).
    const double top = std::trunc(WritePos.y + (ShowTitle ? ItemHeight : 0));
    m_scrollV->setFrame(cg::Rect(WritePos.x, top, f.width() - 2 * WritePos.x, f.height() - top - WritePos.y));
    m_headV->SetSelfFrame(cg::Rect(0, 0, f.width(), f.height()));
    m_headV->setNeedsDisplay();
    if (AutoScroll) {
        // Content 200 high in a 70 high scroll view scrolls to 130; shorter content gives a
        // negative value, which is held at 0.
        double over = m_scrollV->contentSize().height - m_scrollV->frame().height();
        m_scrollV->setContentOffset(cg::Point(0, std::max(0.0, over)));
    }
}

void AidTable::setFrame(const cg::Rect& f) {
    // CalcSize reads frame(), so the new rectangle has to be stored before it runs.
    if (f != cg::Rect::zero()) UIB::setFrame(f);
    CalcSize();
    setNeedsDisplay();
}

void AidTable::delayClean(UIB* row) {
    row->AppTitle = kUntouched;
    row->setNeedsDisplay();
}

bool AidTable::UIB_drawRect(UIB& view, cg::Context& ctx) {
    const cg::Rect r6(6, 6, 6, 6);
    auto rounded = [&](const cg::Rect& r) {
        cg::Path p;
        DrawTool::CreateRectRoundedBtnPath(p, r, r6);
        return p;
    };
    if (&view == this) {
        const double w = bounds().width(), h = bounds().height();
        // Three shapes are stacked, each one point further in, so a thin light rim stays visible
        // around BackColor and the gradient comes last.
        DrawTool::FPOCL(ctx, rounded(cg::Rect(0, 0, w, h)), 0x22FFFFFF);
        DrawTool::FPOCL(ctx, rounded(cg::Rect(1, 1, w - 2, h - 2)), BackColor);
        DrawTool::FPTCL(ctx, rounded(cg::Rect(2, 2, w - 4, h - 4)), cg::Rect(0, 0, 2 * w, 2 * h), 0x11FFFFFF,
                        0x20000000, true, 0);
        return true;
    }
    auto f = font();
    if (&view == m_headV.get()) {
        if (!DataPoolH || DataPoolH->empty() || !ShowTitle) return true;
        double x = WritePos.x;
        for (const std::string& e : *DataPoolH) {
            auto fields = ns::split(e, "|");
            std::string title = field(fields, 0);
            double width = ns::intValue(field(fields, 1));
            if (width == 0) width = cg::measureText(title, *f).width;
            DrawTool::PRTT(ctx, cg::Rect(x, WritePos.y, width, ItemHeight), title, HeadColor, alignOf(fields), *f,
                           IsShadow);
            x += width;
        }
        ctx.setShouldAntialias(false);
        // With the defaults this is 5 + 20 - 1 = 24, the last line of the title strip, just above
        // the scroll view at 25.
        const double y = WritePos.y + ItemHeight - 1;
        DrawTool::PRTL(ctx, cg::Rect(1, y, view.bounds().width() - 1, y), 0x11FFFFFF, 1, cg::Size(0, 0));
        return true;
    }
    if (!isRow(view)) return true;
    if (!DataPoolH || !DataPoolB || m_ColWidthArr.empty()) return true;
    // The height of one fixed character serves all cells, so texts line up across a row whatever
    // they contain. A height of 18 in a row of 20 gives y0 = 1.
    const double th = cg::measureText("海", *f).height;
    const double y0 = std::trunc((ItemHeight - th) / 2);
    const int r = view.tag();
    const double w = view.bounds().width(), h = view.bounds().height();
    const size_t cols = DataPoolH->size();
    double x = 0;
    for (size_t c = 0; c < cols && c < m_ColWidthArr.size(); ++c) {
        // Cells are stored row after row: row 2, column 1 of 3 columns is cell 2 * 3 + 1 = 7.
        size_t index = size_t(r) * cols + c;
        // A negative tag would turn into a huge or wrapped index, so it is tested before the index
        // is used.
        if (r < 0 || index >= DataPoolB->size()) break;
        auto fields = ns::split((*DataPoolB)[index], "|");
        std::string text = field(fields, 0);
        double width = m_ColWidthArr[c];
        if (width == 0) width = cg::measureText(text, *f).width;
        if (view.AppTitle == kTouched) {
            ctx.setFillColor(cg::fromRGBA(1, 1, 1, 1.0 / 15));
            ctx.fillRect(cg::Rect(0, 1, w, h - 2));
        }
        // The underline drawn for the column before may have switched antialiasing off.
        ctx.setShouldAntialias(true);
        DrawTool::PRTT(ctx, cg::Rect(x, y0, width, th), text, hexColor(field(fields, 1)), alignOf(fields), *f,
                       IsShadow);
        if (IsUnderLine && r < m_RowCount - 1) {
            ctx.setShouldAntialias(false);
            DrawTool::PRTL(ctx, cg::Rect(0, h, w, h), 0x12000000, 1, cg::Size(3, 1));
        }
        x += width;
    }
    return true;
}

// Only body rows react: the header view covers the margins and the title strip, and a touch there is no row.
bool AidTable::UIB_touchesBegan(const ui::TouchSet&, const ui::Event&, UIB& obj) {
    if (EventAble && isRow(obj)) {
        obj.AppTitle = kTouched;
        obj.setNeedsDisplay();
    }
    return false;
}

bool AidTable::UIB_touchesMoved(const ui::TouchSet&, const ui::Event&, UIB& obj) {
    // Movement of any length clears the mark, and touchesEnded then finds no kTouched and reports
    // nothing.
    if (EventAble && isRow(obj)) {
        obj.AppTitle = kUntouched;
        obj.setNeedsDisplay();
    }
    return true;
}

bool AidTable::UIB_touchesEnded(const ui::TouchSet&, const ui::Event&, UIB& obj) {
    if (EventAble && isRow(obj) && obj.AppTitle == kTouched) {
        // The owner may release the table inside OnRowSelect; this reference keeps it alive until
        // the method ends.
        auto keep = shared_from_this();
        if (auto owner = delegateAs<AidTableProtocol>()) owner->OnRowSelect(*this, obj.tag());
        // Weak references let the table or the row go away during the delay; the cleaning is then
        // skipped.
        ns::Weak<AidTable> weak = ns::self<AidTable>(this);
        ns::Weak<UIB> row = ns::self<UIB>(&obj);
        // The highlight stays for kCleanDelay after the callback, so even a quick tap can be seen.
        ns::RunLoop::Main().performAfter(kCleanDelay, &obj, "delayClean", [weak, row] {
            auto t = weak.lock();
            auto r = row.lock();
            if (t && r) t->delayClean(r.get());
        });
    }
    return true;
}
