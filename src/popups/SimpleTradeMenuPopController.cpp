/*
 * Builds a bottom bar of picture buttons from the trade configuration, storing each menu entry's
 * dictionary in its button as CmdData. loadView creates the buttons, and SetHorOrVer places the
 * bar whenever the page is given its rectangle. A tap runs OnItemBtnClick, which posts the entry's
 * cmdid and then has the root controller cancel the popup; a touch ending on the page itself
 * cancels without posting.
 */
#include "popups/SimpleTradeMenuPopController.h"

#include <cmath>

#include "foundation/notification_center.h"
#include "foundation/encoding.h"
#include "popups/PopupSupport.h"
#include "trade/WTConfigLoader.h"
#include "ui/AidImgBtn.h"
#include "ui/QELMainCtrlProtocol.h"

void SimpleTradeMenuPopController::loadView() {
    POPCtrlB::loadView();
    ContentView->setFrame(cg::Rect(0, 0, 750, 170));
    computeWorkArea();
    ns::Ref<ns::Array> items;
    {
        WTConfigLoader loader;
        items = loader.popupMenuItems();
    }
    const size_t n = items ? items->count() : 0;
    const double W = ContentView->bounds().width(), H = ContentView->bounds().height();
    // A slot is 159 wide but its button 139, so the 20 added back discounts the gap after the last
    // button and centres what is visible. Four entries in the 750 wide bar give (750 - 636 + 20) /
    // 2 = 67; the last button ends at 683, again 67 from the edge.
    const double x0 = std::trunc((W - double(n) * kSlot + 20) / 2);
    ns::Weak<SimpleTradeMenuPopController> weak = ns::self(this);
    for (size_t i = 0; i < n; ++i) {
        auto item = items->objectAtIndex(i).dictionary();
        if (!item) continue;
        std::string img = item->stringForKey("img");
        // A short name is no image: the entry keeps its slot, so the row shows a gap.
        if (ns::utf16Length(img) <= 4) continue;
        auto btn = std::make_shared<AidImgBtn>(
            cg::Rect(x0 + double(i) * kSlot, (H - 124) / 2, kButtonWidth, kButtonHeight),
            popups::ResPath(popups::kTradeResFolder, img), cg::Point(1, 2), std::nullopt, ns::Value(item));
        btn->setTag(kButtonTag);
        btn->setTheDelegate(weak_from_this());
        // The handler holds the popup weakly: the popup's own view tree holds the button, so a
        // strong capture would form a cycle that keeps both alive.
        btn->addTarget([weak](UIB* b) { auto me = weak.lock(); return me ? me->OnItemBtnClick(b) : 0; }, 1);
        btn->SetStatus(0);
        ContentView->addSubview(btn);
    }
}

void SimpleTradeMenuPopController::SetHorOrVer(const cg::Rect& rect) {
    POPCtrlB::SetHorOrVer(rect);
    if (!ContentView) return;
    cg::Size v = view()->bounds().size;
    cg::Rect w = ContentView->frame();
    ContentView->setFrame(cg::Rect((v.width - w.width()) / 2, v.height - w.height() - 1, w.width(), w.height()));
}

int SimpleTradeMenuPopController::OnItemBtnClick(UIB* b) {
    auto* btn = dynamic_cast<AidImgBtn*>(b);
    auto item = btn ? btn->CmdData.dictionary() : nullptr;
    if (!item) return 0;
    // Kept alive through the close below, which releases this popup.
    auto keep = ns::self(this);
    // A text or a number; anything else reads as 0.
    int64_t index = item->intForKey("cmdid");
    ns::NotificationCenter::Default().post(WTPopMenuDidFinishSelectNotification, this,
                                           ns::Dictionary::create({{kWTPopMenuPageIndex, index}}));
    if (auto root = RootCtrl()) root->OnCancel(0);
    return 0;
}

bool SimpleTradeMenuPopController::UIB_drawRect(UIB& v, cg::Context& c) {
    if (&v != ContentView.get()) return POPCtrlB::UIB_drawRect(v, c);
    computeWorkArea();
    popups::DrawMenuPanel(c, v.bounds());
    return true;
}

bool SimpleTradeMenuPopController::UIB_touchesEnded(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) {
    if (&obj == view()) {
        // A touch on the page around the bar cancels with 1, where a choice cancels with 0.
        if (auto root = RootCtrl()) root->OnCancel(1);
        return true;
    }
    return POPCtrlB::UIB_touchesEnded(touches, event, obj);
}
