/*
 * Builds a row of buttons through its owner and turns their taps into a selection: StartApp asks
 * the owner for a button per title, and a tap returns through OnKLPClick, which selects the button
 * if the owner agrees.
 */
#include "ui/GroAidTxtBtn.h"

#include "foundation/text.h"

GroAidTxtBtn::GroAidTxtBtn(const cg::Rect& frame) : UIB(frame) {}

void GroAidTxtBtn::StartApp(const std::string& titles) {
    std::vector<std::string> pieces = ns::split(titles, ",");
    ns::Weak<GroAidTxtBtn> weak = ns::self<GroAidTxtBtn>(this);
    int index = 0;
    for (const std::string& title : pieces) {
        auto owner = delegateAs<GroAidTxtBtnDelegate>();
        if (!owner) continue;
        AidTxtBtn* btn = owner->OnGroAidTxtBtnCreate(*this, title, int(pieces.size()), index, &HCPos);
        if (!btn) continue;
        btn->setTag(index + 100);
        btn->setTheDelegate(weak);
        btn->touchesEndedSEL = [weak](UIB* b) {
            if (auto row = weak.lock()) return row->OnKLPClick(b);
            return 0;
        };
        // Reached only when a button was made, so with the second of three titles refused the tags
        // are 100 and 101.
        ++index;
    }
}

int GroAidTxtBtn::OnKLPClick(UIB* b) {
    auto owner = delegateAs<GroAidTxtBtnDelegate>();
    auto* btn = dynamic_cast<AidTxtBtn*>(b);
    if (!owner || !btn) return 0;
    int index = btn->tag() - 100;
    if (owner->OnGroAidTxtBtnEvent(*this, *btn, index)) SetSelectIndex(index);
    return 0;
}

void GroAidTxtBtn::SetSelectIndex(int index) {
    const auto views = subviews();
    for (size_t i = 0; i < views.size(); ++i) {
        auto* btn = dynamic_cast<AidTxtBtn*>(views[i].get());
        if (!btn) continue;
        // Compares the position among the subviews, which equals the tag index while the row holds
        // nothing but its buttons, in order.
        bool on = int(i) == index;
        btn->setIsSelected(on);
        if (on && sid) *sid = index;
        btn->setNeedsDisplay();
    }
}
