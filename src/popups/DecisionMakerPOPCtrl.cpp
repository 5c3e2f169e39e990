/*
 * Builds a centred row of picture buttons from the pool's decision menu and carries out the
 * command text of the one tapped. loadView attaches each menu item to its button as CmdData;
 * OnItemBtnClick takes it out again and hands its "data" and "title" to RunCommand, which asks the
 * root controller for the page. SetHorOrVer places the window, and a touch on the bare page area
 * cancels the popup.
 */
#include "popups/DecisionMakerPOPCtrl.h"

#include <algorithm>
#include <cmath>

#include "foundation/encoding.h"
#include "popups/PopupSupport.h"
#include "quote/DataPool.h"
#include "ui/AidImgBtn.h"
#include "ui/QELMainCtrlProtocol.h"

DecisionMakerPOPCtrl::DecisionMakerPOPCtrl() { Closing = false; }

void DecisionMakerPOPCtrl::loadView() {
    POPCtrlB::loadView();
    ContentView->setFrame(cg::Rect(0, 0, 650, 170));
    computeWorkArea();
    const cg::Size window = ContentView->bounds().size;
    m_menuView = std::make_shared<UIB>(cg::Rect(0, 0, window.width, window.height));
    ContentView->addSubview(m_menuView);

    auto pool = popups::Pool();
    auto items = pool ? pool->IO_DecisionMenu : nullptr;
    double x = 10, tallest = 0;
    std::vector<ns::Ref<ns::Dictionary>> shown;
    // Only items whose "value" is longer than four UTF-16 units get a button: "a.png" passes, a
    // bare ".png" does not. They are gathered first so that the loop below knows which button is
    // the last.
    if (items)
        for (auto& v : *items)
            if (auto item = v.dictionary(); item && ns::utf16Length(item->stringForKey("value")) > 4) shown.push_back(item);
    ns::Weak<DecisionMakerPOPCtrl> weak = ns::self(this);
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& item = shown[i];
        auto btn = std::make_shared<AidImgBtn>(cg::Rect(x, 0, 0, 0),
                                               popups::ResPath(popups::kResFolder, item->stringForKey("value")),
                                               cg::Point(1, 2), std::nullopt, ns::Value(item));
        const cg::Size image = btn->BtnBit ? btn->BtnBit->size() : cg::Size();
        tallest = std::max(tallest, image.height);
        btn->setTag(kButtonTag);
        btn->setTheDelegate(weak_from_this());
        btn->addTarget([weak](UIB* b) { auto me = weak.lock(); return me ? me->OnItemBtnClick(b) : 0; }, 1);
        btn->SetStatus(0);
        m_menuView->addSubview(btn);
        // Buttons stand 20 apart and the last adds a margin of 10, so x ends as the width of the
        // row. Two pictures 100 wide start at 10 and 130 and give 240, which puts the row at (650
        // - 240) / 2 = 205.
        x += image.width + (i + 1 < shown.size() ? 20 : 10);
    }
    const double h = std::floor(tallest / 2);
    m_menuView->setFrame(
        cg::Rect(std::trunc((window.width - x) / 2), std::trunc((window.height - h) / 2), x, h));
}

void DecisionMakerPOPCtrl::SetHorOrVer(const cg::Rect& rect) {
    POPCtrlB::SetHorOrVer(rect);
    if (!ContentView) return;
    const cg::Size v = view()->bounds().size;
    const cg::Rect w = ContentView->frame();
    // Centred, one unit above the lower edge: in a view of 1000 by 700 the 650 by 170 window lands
    // at 175, 529.
    ContentView->setFrame(cg::Rect((v.width - w.width()) / 2, v.height - w.height() - 1, w.width(), w.height()));
}

// Splits at the first colon, so later colons stay in the argument. The two board commands ignore
// the argument but still need the colon; without it the answer is false.
bool DecisionMakerPOPCtrl::RunCommand(const std::string& data, const std::string& title) {
    const size_t colon = data.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = data.substr(0, colon), argument = data.substr(colon + 1);
    auto root = RootCtrl();
    if (!root) return false;
    if (kind == "DecisionMaking")
        root->CreateJCList(std::nullopt, std::nullopt, title, argument);
    else if (kind == "MarkerBoard")
        root->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("105"));
    else if (kind == "BankrollFlow")
        root->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("106"));
    else
        return false;
    return true;
}

int DecisionMakerPOPCtrl::OnItemBtnClick(UIB* b) {
    auto* btn = dynamic_cast<AidImgBtn*>(b);
    auto item = btn ? btn->CmdData.dictionary() : nullptr;
    if (!item) return 0;
    // Opening a page closes (and may release) this popup: it stays alive until the handler returns.
    auto keep = ns::self(this);
    RunCommand(item->stringForKey("data"), item->stringForKey("title"));
    return 1;
}

bool DecisionMakerPOPCtrl::UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) {
    ui::TouchRef touch = event.anyTouch();
    // Both tests are needed: the event must be reported for the page's own view and the touch must
    // have landed on it, so a touch on the bar or a button does not cancel.
    if (touch && &obj == view() && touch->view() == view()) {
        if (auto root = RootCtrl()) root->OnCancel(1);
    }
    return false;
}

bool DecisionMakerPOPCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    if (&v != ContentView.get()) return POPCtrlB::UIB_drawRect(v, c);
    computeWorkArea();
    popups::DrawMenuPanel(c, v.bounds());
    return true;
}
