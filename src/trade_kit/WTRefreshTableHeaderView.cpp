/*
 * Draws a refresh header: three stacked text lines and an arrow that turns with the pull state.
 * setState is the centre: it looks up the state's text in _MessageDic and picks the arrow
 * direction from the style. The direction is remembered in arrowDeriction_, so the arrow is
 * animated only when it really changes. The update and total lines are set independently of the
 * state.
 */
#include "trade_kit/WTRefreshTableHeaderView.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

#include <numbers>


WTRefreshTableHeaderView::WTRefreshTableHeaderView(const cg::Rect& frame) : ui::View(frame) {
    const double W = frame.width(), H = frame.height();
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setBackgroundColor(cg::kClear);
    auto line = [&](double y) {
        auto l = std::make_shared<ui::Label>(cg::Rect(0, y, W, H / 3));
        l->setBackgroundColor(cg::kClear);
        l->setTextColor(cg::kWhite);
        l->setTextAlignment(cg::TextAlignment::Center);
        l->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        addSubview(l);
        return l;
    };
    _StateMessageLab = line(0);
    _LastUpdateMessageLab = line(H / 3);
    _TotalMessageLab = line(2 * H / 3);
    // The arrow is centred on x = 60 and on the middle of the height: 60 - 34 is half its width of
    // 68, and 40 is half of 80.
    _ArrowImage = std::make_shared<ui::ImageView>(cg::Rect(60 - 34, H / 2 - 40, 68, 80));
    _ArrowImage->setImage(WTResImage("icon90.png"));
    addSubview(_ArrowImage);
    // Direction 1 is angle 0, the image as drawn; setting both here gives later direction changes
    // a known start.
    arrowDeriction_ = 1;
    turnArrow(false);
}

// Delegating first creates the labels and the arrow, which the rest of this constructor uses. A
// style other than 1 or 2 starts with no messages, so its state line is blank until setMessage
// supplies texts.
WTRefreshTableHeaderView::WTRefreshTableHeaderView(const cg::Rect& frame, int style) : WTRefreshTableHeaderView(frame) {
    style_ = style;
    const char* normal = style == 1 ? "继续向下拖动可加载数据" : style == 2 ? "继续向上拖动可加载数据" : nullptr;
    if (normal) {
        _MessageDic["normal"] = WTLocalized(normal);
        _MessageDic["pulling"] = WTLocalized("放开自动加载数据");
        _MessageDic["loading"] = WTLocalized("加载中...");
    }
    setArrowDeriction(style == 1 ? 1 : 0);
    _StateMessageLab->setText(messageForState(0));
}

const char* WTRefreshTableHeaderView::keyOf(int state) {
    switch (state) {
    case 0: return "normal";
    case 1: return "pulling";
    case 2: return "loading";
    default: return nullptr;
    }
}

std::string WTRefreshTableHeaderView::messageForState(int state) const {
    const char* key = keyOf(state);
    if (!key) return {};
    auto it = _MessageDic.find(key);
    return it == _MessageDic.end() ? std::string() : it->second;
}

void WTRefreshTableHeaderView::setState(int state) {
    // An unknown state leaves both text and arrow as they were.
    if (!keyOf(state)) return;
    _StateMessageLab->setText(messageForState(state));
    // Style 1 rests with the arrow as drawn and turns it over to load; style 2 the other way round.
    bool resting = state == 0;
    // Going from pulling (1) to loading (2) asks for the same direction again, so only the text
    // changes.
    setArrowDeriction(style_ == 1 ? (resting ? 1 : 0) : (resting ? 0 : 1));
}

void WTRefreshTableHeaderView::setMessage(const std::optional<std::string>& message, int forState) {
    const char* key = keyOf(forState);
    if (!message || !key) return;
    // Only the stored text changes; the label shows it at the next setState for that state.
    _MessageDic[key] = *message;
}

void WTRefreshTableHeaderView::setLastUpdateMessage(const std::optional<std::string>& message) {
    _LastUpdateMessageLab->setText(message.value_or(""));
}

void WTRefreshTableHeaderView::setTotalMessage(const std::optional<std::string>& message) {
    _TotalMessageLab->setText(message.value_or(""));
}

void WTRefreshTableHeaderView::setArrowDeriction(int direction) {
    if (direction == arrowDeriction_) return;
    arrowDeriction_ = direction;
    turnArrow(true);
}

void WTRefreshTableHeaderView::turnArrow(bool animated) {
    const double target = arrowDeriction_ == 0 ? std::numbers::pi : 0;
    if (!animated) {
        _ArrowImage->setTransform(cg::AffineTransform::makeRotation(target));
        return;
    }
    // From the opposite angle to the target, so the arrow always turns the same way.
    _ArrowImage->setTransform(cg::AffineTransform::makeRotation(arrowDeriction_ == 0 ? 0 : std::numbers::pi));
    ui::View::beginAnimations("WTRefreshArrow");
    ui::View::setAnimationDuration(kArrowTurnDuration);
    _ArrowImage->setTransform(cg::AffineTransform::makeRotation(target));
    ui::View::commitAnimations();
}
