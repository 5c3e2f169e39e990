/*
 * Helpers shared by the popups and settings pages: access to the data pool, a simple alert,
 * ready-styled fields and labels, and the painting of titles and menu panels. They keep no state
 * of their own.
 */
#include "popups/PopupSupport.h"

#include "graphics/font.h"
#include "graphics/text.h"
#include "graphics/path.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "quote/AppDataPool.h"
#include "ui/POPCtrlB.h"
#include "uikit/alert_view.h"

namespace popups {

std::string ResPath(const char* folder, const std::string& file) { return std::string(folder) + "/" + file; }

ns::Ref<DataPool> Pool() { return AppDataPool(); }

void Notice(const std::string& title, const std::string& message, const std::string& button) {
    auto alert = std::make_shared<ui::AlertView>(title, message, ns::Weak<ui::AlertViewDelegate>(), button);
    alert->show();
}

// Zero is one of the logged-in codes, so a status must go through this test and not be taken as a
// truth value.
bool IsLoggedInStatus(int status) { return status == 0 || status == 6 || status == 7 || status == 9; }

void DrawSettingsTitle(cg::Context& c, const POPCtrlB& pop, const UIB& window) {
    if (pop.title().empty()) return;
    const double W = window.bounds().width();
    const double x = pop.WorkArea.origin.x, B = pop.borderSize, T = pop.titleHeight;
    cg::FontRef font = cg::Font::boldSystemFont(16);
    const double th = cg::measureText(pop.title(), *font).height;
    c.save();
    c.setShouldAntialias(true);
    c.setShadow(window.ShadowV, 0, cg::kBlack);
    c.setFillColor(cg::RGBA{0.8, 0.8, 0.8, 1});
    // Centred in height within the title bar: with T = 30 and text 18 high the top is B + (28 -
    // 18) / 2 - 1 = B + 4. The width assumes that the work area has the same margin x on both
    // sides.
    cg::drawText(c, pop.title(), cg::Rect(x - 1, B + ((T - 2) - th) / 2 - 1, W - 2 * x, T - 2), *font,
                 cg::LineBreakMode::WordWrap, cg::TextAlignment::Center);
    c.restore();
}

// Text is shown as typed, so a caller that wants it hidden must switch secure entry on itself.
ns::Ref<ui::TextField> InputField(const cg::Rect& frame, ns::Weak<ui::TextFieldDelegate> delegate) {
    auto f = std::make_shared<ui::TextField>(frame);
    f->setDelegate(std::move(delegate));
    f->setTextColor(0xFF333333);
    f->setFont(cg::Font::withName("Arial", 20));
    f->setTextAlignment(cg::TextAlignment::Left);
    f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    f->setSecureTextEntry(false);
    f->setAutocorrectionEnabled(false);
    f->setAutocapitalizationEnabled(false);
    return f;
}

// The left margin of 26 matches the right margin that the settings pages leave beside their
// buttons.
ns::Ref<ui::Label> RowLabel(const std::string& text, double y) {
    auto label = std::make_shared<ui::Label>(cg::Rect(26, y, 150, 29));
    label->setBackgroundColor(cg::kClear);
    label->setTextColor(cg::fromRGBA(0, 0, 0, 0.6));
    label->setFont(cg::Font::systemFont(18));
    label->setTextAlignment(cg::TextAlignment::Left);
    label->setText(text);
    return label;
}

void DrawMenuPanel(cg::Context& c, const cg::Rect& bounds) {
    auto rounded = [](const cg::Rect& r) {
        cg::Path path;
        DrawTool::CreateRectRoundedBtnPath(path, r, cg::Rect(6, 6, 6, 6));
        return path;
    };
    auto vertical = [&](const cg::Rect& r, cg::Color top, cg::Color bottom) {
        // The gradient rectangle has no width, so the colours change from top to bottom only.
        DrawTool::FPTCL(c, rounded(r), cg::Rect(r.minX(), r.minY(), 0, r.height()), top, bottom, true, 0);
    };
    // The layers go from the outside in and each is painted over the one before, so their order
    // matters. For a 650 by 170 panel the face starts at 24, 15 and measures 602 by 140.
    vertical(bounds, 0xff696969, 0xffb0b0b0);
    DrawTool::FPOCL(c, rounded(cg::inset(bounds, 22, 13)), 0x33000000);
    DrawTool::FPOCL(c, rounded(cg::inset(bounds, 23, 14)), 0xaaffffff);
    const cg::Rect face = cg::inset(bounds, 24, 15);
    vertical(face, 0xff1a232c, 0xff687480);
    DrawTool::ShadowRectByColor(c, face, cg::Rect(6, 6, 6, 6), cg::Rect(8, 6, 9, 9), 0xff000000, 0x00000000, 1);
}

}  // namespace popups
