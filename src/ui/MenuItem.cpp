/*
 * Paints a row afresh from its dictionary on each draw, so whoever changes "openStatu" or "love"
 * must ask the row to redraw. The icon cell's side sets both the indent per level and the start of
 * the title, which ties the two layout methods to the sheet's size. The dictionary is held weakly
 * and locked at each use; once it is gone, nothing is drawn.
 */
#include "ui/MenuItem.h"

#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "ui/UIImage.h"

namespace {

cg::ImageRef sheetOf(const ns::Ref<ns::Dictionary>& d) {
    auto box = d ? d->objectForKey("IconBIT").objectAs<UIImage>() : nullptr;
    return box ? box->image : nullptr;
}

const cg::Font& titleFont() { return *cg::Font::boldSystemFont(17); }

}  // namespace

MenuItem::MenuItem(const cg::Rect& frame, const ns::Ref<ns::Dictionary>& data) : UIB(frame), m_ItemData(data) {}

int MenuItem::cellSide() const {
    cg::ImageRef sheet = sheetOf(m_ItemData.lock());
    // Without a sheet the side is 0, which also removes the indent.
    return sheet ? sheet->height() / 2 : 0;
}

cg::Rect MenuItem::IconRect() const {
    auto d = m_ItemData.lock();
    double c = cellSide(), H = bounds().height();
    int D = d ? d->intForKey("deep") : 0;
    // With side 20, depth 2 and height 45 the icon sits at x = 8 + 40 = 48, y = (46 - 20) / 2 =
    // 13.
    return cg::Rect(8 + D * c, (H + 1 - c) / 2, c, c);
}

cg::Rect MenuItem::TitleRect() const {
    auto d = m_ItemData.lock();
    double c = cellSide(), W = bounds().width(), H = bounds().height();
    int D = d ? d->intForKey("deep") : 0;
    double x0 = 8 + D * c + c;
    std::string title = d ? d->stringForKey("title") : "";
    cg::Size size = cg::measureText(title, titleFont());
    double width = W - x0 - 6;
    // A title that fits on one line is centred; a wider one starts at the top to leave room for
    // wrapped lines. The width ends 3 points before the row's right edge.
    double y = width < size.width ? 0 : ((H - 1) - size.height) / 2;
    return cg::Rect(x0 + 3, y, width, H - 2);
}

void MenuItem::drawRect(cg::Context& c, const cg::Rect&) {
    auto d = m_ItemData.lock();
    if (!d) return;
    int S = d->intForKey("subCount"), L = d->intForKey("love"), O = d->intForKey("openStatu");
    double W = bounds().width(), H = bounds().height();
    bool selectedLeaf = S == 0 && O == 1;
    bool pinned = !(S < 1 || L < 1);

    cg::Path whole, veil;
    DrawTool::CreateRectRoundedBtnPath(whole, cg::Rect(0, 0, W, H), cg::Rect());
    // Painted first over the whole row, since this colour is what hides rows parked beneath it.
    DrawTool::FPOCL(c, whole, BackColor);
    // One point shorter than the row, which leaves the last line to the separator.
    DrawTool::CreateRectRoundedBtnPath(veil, cg::Rect(0, 0, W, H - 1), cg::Rect());
    DrawTool::FPOCL(c, veil, 0x33FFFFFF);
    c.setShouldAntialias(false);
    DrawTool::PRTL(c, cg::Rect(0, H - 1, W, H - 1), 0x16FFFFFF, 1, cg::Size());

    cg::Path body;
    body.addRect(cg::Rect(1, 1, W - 2, H - 3));
    if (selectedLeaf) {
        DrawTool::FPTCR(c, body, cg::Rect(W / 2, 140, W / 2, 140), cg::Point(0, 150), 0xFF00FFFF, 0x00FFFFFF, 0);
        cg::Path upper;
        upper.addRect(cg::Rect(1, 1, W - 2, (H - 3) / 2));
        DrawTool::FPTCL(c, upper, cg::Rect(0, -60, 0, 85), 0xFFFFFFFF, 0x00FFFFFF, true, 0);
    } else if (!pinned) {
        DrawTool::FPTCR(c, body, cg::Rect(W / 2, H / 2, W / 2, H / 2), cg::Point(0, 2 * W), 0x44000000, 0x00FFFFFF, 0);
    } else {
        DrawTool::FPTCL(c, body, cg::Rect(0, -100, 0, H - 3 + 100), 0xFFFFFF00, 0x00FFFFFF, true, 0);
    }

    if (cg::ImageRef sheet = sheetOf(d)) {
        int side = cellSide();
        // An open branch (S = 3, O = 1) takes the cell at (0, side), an unselected leaf (S = 0, O
        // = 0) the one at (side, 0).
        cg::ImageRef cell = sheet->crop(cg::Rect(S < 1 ? side : 0, O > 0 ? side : 0, side, side));
        if (cell) c.drawImageUpright(IconRect(), *cell);
    }

    c.setShouldAntialias(true);
    // White marks a selected leaf, yellow a pinned branch, and translucent white the remaining
    // rows, open branches included.
    cg::Color color = selectedLeaf || (S == 0 && O > 0) ? cg::kWhite : !pinned ? 0x99FFFFFF : 0xFFFFFF00;
    c.setFillColor(color);
    cg::drawText(c, d->stringForKey("title"), TitleRect(), titleFont(), cg::LineBreakMode::WordWrap,
                 cg::TextAlignment::Left);
}

void MenuItem::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    if (auto menu = delegateAs<MenuItemDelegate>()) menu->OnItemSelected(this);
}
