/*
 * Turns the activity of a text field and a Cancel button into search bar callbacks, and uses them
 * to show a results table over another controller's view. Events pass through Bridge::tell, which
 * informs an attached SearchDisplayController first and the bar's delegate second. The controller
 * reacts by switching the search on or off in setActive, while showResults places or removes the
 * table. It holds the bar and the contents weakly, so it checks that they still exist before using
 * them.
 */
#include "uikit/search_bar.h"

#include <algorithm>

#include "uikit/button.h"

namespace ui {

// Hears the text field and speaks for the bar.
class SearchBar::Bridge : public TextFieldDelegate {
public:
    explicit Bridge(SearchBar* bar) : bar_(bar) {}
    // f may run twice, so it must not use up what it captures. The bar is kept alive because a
    // listener may release it, and the delegate is looked up only after the controller has
    // reacted.
    template <class F> void tell(F f) {
        auto keep = bar_->shared_from_this();
        if (auto* c = bar_->controller_) f(*c);
        if (auto d = bar_->delegate_.lock()) f(*d);
    }
    bool textFieldShouldBeginEditing(TextField&) override {
        // Only the delegate has a say here: the display controller is not asked, and without a
        // delegate editing may begin.
        auto d = bar_->delegate_.lock();
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        tell([&](SearchBarDelegate& d) { d.searchBarTextDidBeginEditing(*bar_); });
    }
    void textFieldDidEndEditing(TextField&) override {
        tell([&](SearchBarDelegate& d) { d.searchBarTextDidEndEditing(*bar_); });
    }
    bool textFieldShouldReturn(TextField&) override {
        tell([&](SearchBarDelegate& d) { d.searchBarSearchButtonClicked(*bar_); });
        return true;
    }
    SearchBar* bar_;
};

SearchBar::SearchBar(const Rect& frame)
    : View(frame.size.height > 0 ? frame : Rect(frame.origin.x, frame.origin.y, frame.size.width, kHeight)) {
    setContentMode(ContentMode::Redraw);
    bridge_ = std::make_shared<Bridge>(this);
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(cg::Font::systemFont(16));
    field_->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setDelegate(bridge_);
    field_->addTarget(this, [this](Control&) {
        // Copied first, so both listeners get the same text even if the first one changes the
        // field.
        std::string t = field_->text();
        bridge_->tell([&](SearchBarDelegate& d) { d.searchBarTextDidChange(*this, t); });
    }, ControlEventEditingChanged);
    addSubview(field_);
    auto cancel = Button::buttonWithType(ButtonType::RoundedRect);
    cancel->setTitle("取消", ControlStateNormal);
    cancel->addTarget(this, [this](Control&) {
        bridge_->tell([&](SearchBarDelegate& d) { d.searchBarCancelButtonClicked(*this); });
    }, ControlEventTouchUpInside);
    cancel->setHidden(true);
    cancel_ = cancel;
    addSubview(cancel_);
}

SearchBar::~SearchBar() = default;

void SearchBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    setNeedsDisplay();
}
void SearchBar::setTintColor(Color c) {
    tint_ = c;
    setNeedsDisplay();
}
void SearchBar::setShowsCancelButton(bool on, bool) {
    showsCancel_ = on;
    cancel_->setHidden(!on);
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    Rect b = bounds();
    // In a 320 wide bar the button spans 248 to 312 and the field ends at 240; with the button
    // hidden the field runs on to 312. The max below keeps a very narrow bar from giving a
    // negative width.
    double right = b.maxX() - 8 - (showsCancel_ ? kCancelWidth + 8 : 0);
    field_->setFrame(Rect(b.origin.x + 8, b.origin.y + 7, std::max(0.0, right - b.origin.x - 8), b.size.height - 14));
    cancel_->setFrame(Rect(b.maxX() - 8 - kCancelWidth, b.origin.y + 7, kCancelWidth, b.size.height - 14));
}

void SearchBar::drawRect(cg::Context& ctx, const Rect&) {
    Rect b = bounds();
    // A fully transparent tint, the default, counts as none, and the bar style picks the colour.
    Color base = cg::alphaByte(tint_) ? tint_ : barStyle_ == BarStyle::Default ? cg::rgb(0xB8, 0xC2, 0xCE) : cg::rgb(0x10, 0x10, 0x10);
    ctx.setFillColor(base);
    ctx.fillRect(b);
    ctx.setFillColor(cg::withAlpha(cg::kBlack, 0.4));
    ctx.fillRect(Rect(b.origin.x, b.maxY() - 1, b.size.width, 1));
}

// --- display controller -------------------------------------------------------------------

SearchDisplayController::SearchDisplayController(SearchBar* bar, ViewController* contents) {
    if (bar) {
        bar_ = std::static_pointer_cast<SearchBar>(bar->shared_from_this());
        // The bar keeps a plain pointer, so the destructor has to take it back.
        bar->controller_ = this;
    }
    if (contents) contents_ = std::static_pointer_cast<ViewController>(contents->shared_from_this());
    results_ = std::make_shared<TableView>();
    results_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

SearchDisplayController::~SearchDisplayController() {
    // Another display controller may have attached itself to the bar since, and its registration
    // must stay.
    if (auto b = bar_.lock(); b && b->controller_ == this) b->controller_ = nullptr;
    results_->removeFromSuperview();
}

void SearchDisplayController::setActive(bool on, bool animated) {
    if (on == active_) return;
    auto keep = shared_from_this();
    auto d = delegate_.lock();
    auto bar = bar_.lock();
    if (on) {
        if (d) d->searchDisplayControllerWillBeginSearch(*this);
        active_ = true;
        if (bar) bar->setShowsCancelButton(true, animated);
        // Text already in the bar brings up the results at once.
        showResults(bar && !bar->text().empty());
        if (d) d->searchDisplayControllerDidBeginSearch(*this);
        return;
    }
    if (d) d->searchDisplayControllerWillEndSearch(*this);
    // Cleared before the keyboard goes, so callbacks set off below find the search already over.
    active_ = false;
    if (bar) {
        bar->setText("");
        bar->setShowsCancelButton(false, animated);
        bar->resignFirstResponder();
    }
    showResults(false);
    if (d) d->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::showResults(bool on) {
    auto contents = contents_.lock();
    auto bar = bar_.lock();
    if (!on || !contents || !bar) {
        results_->removeFromSuperview();
        return;
    }
    View* host = contents->view();
    Rect barFrame = bar->convertRectTo(bar->bounds(), host);
    Rect b = host->bounds();
    // A bar ending at 44 in a 460 high view leaves a table 416 high. The clamp keeps the table
    // inside when the bar lies outside the view's bounds.
    double top = std::clamp(barFrame.maxY(), b.origin.y, b.maxY());
    results_->setFrame(Rect(b.origin.x, top, b.size.width, b.maxY() - top));
    // This runs for each edit, so a table already in place only gets its new frame.
    if (results_->superview() != host) host->addSubview(results_);
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar&) { setActive(true, true); }

void SearchDisplayController::searchBarTextDidChange(SearchBar&, const std::string& text) {
    auto keep = shared_from_this();
    if (!active_) setActive(true);
    auto d = delegate_.lock();
    // A delegate that answers false keeps the present rows and can reload the table itself later.
    if (!d || d->shouldReloadTableForSearchString(*this, text)) results_->reloadData();
    showResults(!text.empty());
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar&) { setActive(false, true); }

}  // namespace ui
