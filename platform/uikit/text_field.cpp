/*
 * Edits and draws a single line of UTF-8 text. Typed text, Backspace and the clear button all end
 * in replace(), which asks the subclass, then the delegate, before it changes the text and
 * announces it; typed text first passes through padText(). Drawing and hit testing share the
 * rectangles worked out from the border, side views and clear button, and these depend on whether
 * the field is editing. A refusal has two separate parts: the kept string, and a label in the
 * window that a run loop timer takes away.
 */
#include "uikit/text_field.h"

#include <algorithm>
#include <cmath>

#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "uikit/keyboard.h"
#include "uikit/window.h"

namespace ui {

namespace {
constexpr Color kPlaceholderColor = cg::rgb(0xB3, 0xB3, 0xB3);
constexpr Color kBorderGrey = cg::rgb(0x8E, 0x8E, 0x93);
constexpr Color kCaretColor = cg::rgb(0x42, 0x6B, 0xF2);
constexpr double kRoundedRadius = 6;

// Start of the last UTF-8 character.
size_t lastCharacterStart(const std::string& s) {
    if (s.empty()) return 0;
    // Steps back over continuation bytes to a lead byte: for "a中", four bytes, it goes from 3 to
    // 1. Backspace so removes a whole code point; a combining mark goes on its own.
    size_t n = s.size() - 1;
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Counts code points by skipping continuation bytes, so "a中" gives 2 although it holds four bytes.
size_t characterCount(const std::string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

constexpr Color kRefusalRed = cg::rgb(0xD3, 0x2F, 0x2F);
constexpr const char* kHideRefusal = "hideRefusal";

}  // namespace

// One unsuitable character refuses the whole string: on the decimal pad "1,5" gives nothing, not
// "15". Empty input gives an empty string, which counts as accepted.
std::optional<std::string> padText(KeyboardType keyboard, const std::string& typed) {
    const bool decimal = keyboard == KeyboardType::DecimalPad;
    if (keyboard != KeyboardType::NumberPad && !decimal) return typed;
    std::string out;
    for (size_t at = 0; at < typed.size();) {
        auto [c, n] = ns::nextChar(typed, at);
        if (n == 0) return std::nullopt;  // not a character at all
        at += n;
        // Maps by offset: U+FF15 less U+FF10 is 5, which becomes "5".
        if (c >= U'\uFF10' && c <= U'\uFF19') c = U'0' + (c - U'\uFF10');                   // ０-９
        else if (c == U'\u3002' || c == U'\uFF0E' || c == U'\uFF61') c = U'.';              // 。．｡
        // What passes here is ASCII, so the narrowing to char loses nothing. On the number pad a
        // point, mapped or not, falls through to the refusal.
        if ((c >= U'0' && c <= U'9') || (c == U'.' && decimal)) out += char(c);
        else return std::nullopt;
    }
    return out;
}

std::string padNote(KeyboardType keyboard) {
    return keyboard == KeyboardType::DecimalPad ? "只能输入数字和小数点" : "只能输入数字";
}

TextField::TextField(const Rect& frame) : Control(frame), font_(cg::Font::systemFont(12)) {
    setOpaque(false);
    setContentMode(ContentMode::Redraw);
    setContentVerticalAlignment(ContentVerticalAlignment::Top);
}

// Cancels the timer, and leaves the label's removal to a later pass because the window may be
// taking down its subviews.
TextField::~TextField() { hideRefusal(false); }

void TextField::setText(const std::string& t) {
    text_ = t;
    // Drops the kept refusal; a note already on show stays until its timer runs out.
    forgetRefusal();
    setNeedsDisplay();
    setNeedsLayout();
}
void TextField::setPlaceholder(const std::string& t) {
    placeholder_ = t;
    setNeedsDisplay();
}
void TextField::setFont(cg::FontRef f) {
    // A null font becomes the default one, so measuring and drawing can dereference font_ without
    // a check.
    font_ = f ? std::move(f) : cg::Font::systemFont(12);
    setNeedsDisplay();
}
void TextField::setTextColor(Color c) {
    textColor_ = c;
    setNeedsDisplay();
}
void TextField::setTextAlignment(cg::TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
void TextField::setBorderStyle(TextBorderStyle s) {
    border_ = s;
    setNeedsDisplay();
    setNeedsLayout();
}
void TextField::setClearButtonMode(TextFieldViewMode m) {
    clearMode_ = m;
    setNeedsDisplay();
    setNeedsLayout();
}
void TextField::setLeftView(ns::Ref<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}
void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftMode_ = m;
    setNeedsLayout();
    setNeedsDisplay();
}
void TextField::setRightView(ns::Ref<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}
void TextField::setRightViewMode(TextFieldViewMode m) {
    rightMode_ = m;
    setNeedsLayout();
    setNeedsDisplay();
}
void TextField::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFont_ = on;
    setNeedsDisplay();
}
void TextField::setMinimumFontSize(double s) {
    // Zero, also the result for negative input, means no minimum was set; fittedFont() then picks
    // its own floor.
    minimumFontSize_ = std::max(0.0, s);
    setNeedsDisplay();
}
void TextField::setSecureTextEntry(bool on) {
    secure_ = on;
    setNeedsDisplay();
}

// Two of the modes depend on editing_, so a change of editing_ must ask for both layout and
// redraw.
bool TextField::showsView(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return editing_;
        case TextFieldViewMode::UnlessEditing: return !editing_;
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

bool TextField::isClearButtonShown() const { return !text_.empty() && showsView(clearMode_); }

// For a 200 by 30 rounded field with no right view, the right edge is 196 and the button sits at x
// 177, y 6 (5.5 rounded).
Rect TextField::clearButtonRect() const {
    Rect b = bounds();
    double right = b.maxX() - (border_ == TextBorderStyle::None ? 0 : 4);
    if (rightView_ && showsView(rightMode_)) right -= rightView_->frame().size.width;
    return Rect(right - kClearButtonSize, b.origin.y + std::round((b.size.height - kClearButtonSize) / 2),
                kClearButtonSize, kClearButtonSize);
}

// A side view replaces the border inset rather than adding to it: a left view 20 wide starts the
// text at 20, not 27. In a 200 by 30 rounded field with just the clear button, the text runs from
// 7 to 175 and from 2 to 28. Too narrow a field gives size 0, not a negative one.
Rect TextField::textRect() const {
    Rect b = bounds();
    double inset = border_ == TextBorderStyle::None ? 0 : border_ == TextBorderStyle::RoundedRect ? 7 : 4;
    double left = b.origin.x + inset, right = b.maxX() - inset;
    if (leftView_ && showsView(leftMode_)) left = std::max(left, b.origin.x + leftView_->frame().size.width);
    if (rightView_ && showsView(rightMode_)) right = std::min(right, b.maxX() - rightView_->frame().size.width);
    if (isClearButtonShown()) right = std::min(right, clearButtonRect().origin.x - 2);
    double top = b.origin.y + (border_ == TextBorderStyle::None ? 0 : 2);
    double bottom = b.maxY() - (border_ == TextBorderStyle::None ? 0 : 2);
    return Rect(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

// Measuring and drawing both use this string, so fitting and alignment of a secure field follow
// the dots, not the hidden text.
std::string TextField::displayText() const {
    if (!secure_) return text_;
    std::string dots;
    for (size_t i = characterCount(text_); i > 0; --i) dots += "\u25CF";
    return dots;
}

cg::FontRef TextField::fittedFont() const {
    if (!adjustsFont_ || text_.empty()) return font_;
    double width = textRect().size.width;
    std::string shown = displayText();
    cg::FontRef f = font_;
    double size = font_->pointSize();
    // With no minimum set the floor is 4 points, or the font's own size when that is smaller, so
    // fitting cannot enlarge the text.
    double floor = minimumFontSize_ > 0 ? minimumFontSize_ : std::min(size, 4.0);
    // Shrinks a point at a time from the full size on each call, so a widened field gets its
    // larger text back. From 12 with a minimum of 9.5 it tries 11, 10 and 9.5, then stops even if
    // the text is still too wide; drawing truncates the rest.
    while (size > floor && cg::measureText(shown, *f).width > width) {
        size = std::max(floor, size - 1);
        f = font_->withSize(size);
    }
    return f;
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    // Side views keep their own size and are centred vertically. A hidden one is placed too, but
    // textRect() gives it no room because it tests the same mode.
    auto place = [&](const ns::Ref<View>& v, TextFieldViewMode mode, bool left) {
        if (!v) return;
        v->setHidden(!showsView(mode));
        Size s = v->frame().size;
        double y = b.origin.y + std::round((b.size.height - s.height) / 2);
        v->setFrame(Rect(left ? b.origin.x : b.maxX() - s.width, y, s.width, s.height));
    };
    place(leftView_, leftMode_, true);
    place(rightView_, rightMode_, false);
}

void TextField::drawRect(cg::Context& ctx, const Rect&) {
    Rect b = bounds();
    switch (border_) {
        case TextBorderStyle::None: break;
        case TextBorderStyle::Line:
            ctx.setStrokeColor(cg::kBlack);
            ctx.setLineWidth(1);
            // The half-point inset keeps a one-point stroke, centred on its path, inside the
            // bounds.
            ctx.strokeRect(cg::inset(b, 0.5, 0.5));
            break;
        case TextBorderStyle::Bezel:
            ctx.setFillColor(cg::kWhite);
            ctx.fillRect(b);
            ctx.setStrokeColor(kBorderGrey);
            ctx.setLineWidth(1);
            ctx.strokeRect(cg::inset(b, 0.5, 0.5));
            ctx.setStrokeColor(cg::rgb(0x50, 0x50, 0x50));
            ctx.strokeLineSegments({Point(b.origin.x, b.origin.y + 1.5), Point(b.maxX(), b.origin.y + 1.5)});
            break;
        case TextBorderStyle::RoundedRect:
            addRoundedRectPath(ctx, cg::inset(b, 0.5, 0.5), kRoundedRadius);
            ctx.setFillColor(cg::kWhite);
            ctx.fillPath();
            addRoundedRectPath(ctx, cg::inset(b, 0.5, 0.5), kRoundedRadius);
            ctx.setStrokeColor(kBorderGrey);
            ctx.setLineWidth(1);
            ctx.strokePath();
            break;
    }
    Rect tr = textRect();
    bool placeholder = text_.empty();
    std::string shown = placeholder ? placeholder_ : displayText();
    cg::FontRef f = placeholder ? font_ : fittedFont();
    // With neither text nor placeholder, "X" is measured to give the caret and the vertical
    // alignment a line height.
    Size ts = cg::measureText(shown.empty() ? std::string("X") : shown, *f);
    double y = tr.origin.y;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Center)
        y += std::round((tr.size.height - ts.height) / 2);
    else if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom)
        y += tr.size.height - ts.height;
    // Capped at the room there is, so text that is too long starts at the left edge under every
    // alignment. Text 40.3 wide counts as 41; right aligned in 168 it starts 127 in.
    double textWidth = shown.empty() ? 0 : std::min(tr.size.width, std::ceil(ts.width));
    double x = tr.origin.x;
    if (alignment_ == cg::TextAlignment::Center) x += std::round((tr.size.width - textWidth) / 2);
    if (alignment_ == cg::TextAlignment::Right) x += tr.size.width - textWidth;
    if (!shown.empty()) {
        ctx.save();
        ctx.clipToRect(tr);
        ctx.setFillColor(placeholder ? kPlaceholderColor : isEnabled() ? textColor_ : cg::withAlpha(textColor_, 0.5));
        cg::drawText(ctx, shown, Point(x, y), tr.size.width, *f, cg::LineBreakMode::TailTruncation);
        ctx.restore();
    }
    if (editing_) {
        // The caret sits after the text (typing always appends); it does not blink.
        double cx = placeholder ? x : x + textWidth + 1;
        // In an empty centred field the caret stands in the middle, over the placeholder, where
        // the first character will appear.
        if (placeholder && alignment_ == cg::TextAlignment::Center) cx = tr.origin.x + tr.size.width / 2;
        ctx.setFillColor(kCaretColor);
        // Holds the two-point caret inside the text area when the text fills it.
        ctx.fillRect(Rect(std::min(cx, tr.maxX() - 2), y, 2, ts.height));
    }
    if (note_) {
        // The frame of a refusal, as long as its note shows.
        ctx.setStrokeColor(kRefusalRed);
        // A two-point stroke on a path inset by one stays inside the bounds and covers the usual
        // border.
        ctx.setLineWidth(2);
        if (border_ == TextBorderStyle::RoundedRect) {
            addRoundedRectPath(ctx, cg::inset(b, 1, 1), kRoundedRadius);
            ctx.strokePath();
        } else {
            ctx.strokeRect(cg::inset(b, 1, 1));
        }
    }
    if (isClearButtonShown()) {
        Rect c = clearButtonRect();
        ctx.setFillColor(cg::rgb(0xA8, 0xA8, 0xA8));
        ctx.fillEllipseInRect(c);
        ctx.setStrokeColor(cg::kWhite);
        ctx.setLineWidth(2);
        // Leaves a 7 by 7 square in the 19-point circle; the four points are the ends of its two
        // diagonals.
        Rect x5 = cg::inset(c, 6, 6);
        ctx.strokeLineSegments({x5.origin, Point(x5.maxX(), x5.maxY()), Point(x5.maxX(), x5.origin.y),
                                Point(x5.origin.x, x5.maxY())});
    }
}

void TextField::setEnabled(bool on) {
    // Resigns before the base class disables the field, so the end-of-editing handlers run first.
    if (!on && isFirstResponder()) resignFirstResponder();
    Control::setEnabled(on);
}

bool TextField::canBecomeFirstResponder() const {
    if (!isEnabled() || !window()) return false;
    // A field that is already editing answers yes without asking the delegate a second time.
    if (editing_) return true;
    auto d = delegate_.lock();
    return !d || d->textFieldShouldBeginEditing(const_cast<TextField&>(*this));
}

bool TextField::canResignFirstResponder() const {
    // endEditing() sets this flag for the length of one forced resignation, which skips the
    // delegate.
    if (forceEnd_) return true;
    auto d = delegate_.lock();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder() {
    // The handlers below may drop the last outside reference to the field; this one keeps it alive
    // to the end of the method. It needs the field to be owned by a shared pointer.
    auto keep = shared_from_this();
    editing_ = true;
    // Clears directly, not through replace(): no delegate question and no changed event. It comes
    // before the begin calls, so handlers find the text already empty.
    if (clearsOnBegin_) {
        text_.clear();
        forgetRefusal();
    }
    setNeedsDisplay();
    setNeedsLayout();
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    ns::NotificationCenter::Default().post(kTextFieldTextDidBeginEditingNotification, this);
    Keyboard::inputDidBegin(window());
}

void TextField::didResignFirstResponder() {
    auto keep = shared_from_this();
    // Changed before the handlers run, so isEditing() is already false when they ask.
    editing_ = false;
    setNeedsDisplay();
    setNeedsLayout();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    ns::NotificationCenter::Default().post(kTextFieldTextDidEndEditingNotification, this);
    Keyboard::inputDidEnd(window());
}

bool TextField::beginTracking(Point p) {
    // Decided where the touch begins, with six points of slack on each side (31 by 31 in all).
    // endTracking() goes by this flag, so the release may be anywhere in the field.
    pressOnClear_ = isClearButtonShown() && cg::contains(cg::inset(clearButtonRect(), -6, -6), p);
    return true;
}

void TextField::endTracking(Point p, bool inside) {
    if (!inside || !cg::contains(bounds(), p)) return;
    if (pressOnClear_) {
        pressOnClear_ = false;
        auto d = delegate_.lock();
        if (d && !d->textFieldShouldClear(*this)) return;
        // replace() drops edits while the field is not editing, so focus must come first. If
        // taking focus already cleared the text, the range is empty, yet the change is still
        // announced.
        if (!editing_ && !becomeFirstResponder()) return;
        replace(TextRange{0, text_.size()}, "");
        return;
    }
    becomeFirstResponder();
}

void TextField::willMoveToWindow(Window* w) {
    // The note is a subview of the old window and would stay behind there.
    if (w != window()) hideRefusal(false);
}

void TextField::refuseInput(const std::string& note) {
    refusedInput_ = note;
    refusalTold_ = false;
    // Takes away an earlier note and its timer, so one note shows at a time and each gets its full
    // period. Without a window the refusal is kept but nothing shows.
    hideRefusal();
    Window* w = window();
    if (!w) return;
    // Under the field, centred on it, in the window above everything (above it when there is no room below).
    auto label = std::make_shared<Label>();
    label->setFont(cg::Font::systemFont(13));
    label->setTextColor(cg::kWhite);
    label->setBackgroundColor(kRefusalRed);
    label->setTextAlignment(cg::TextAlignment::Center);
    // Lets touches through to whatever the note covers.
    label->setUserInteractionEnabled(false);
    label->setText(note);
    // Placed on the screen as seen, and turned upright there as the root view is.
    const Size s = cg::measureText(note, *label->font());
    const double width = std::ceil(s.width) + 12, height = std::ceil(s.height) + 6;
    const AffineTransform toScreen = w->windowToScreen(), toWindow = toScreen.inverted();
    const Rect field = cg::apply(toScreen, convertRectTo(bounds(), nullptr));
    const Size screen = w->screenSize();
    // On a screen 320 wide, a note 100 wide centred on 300 would start at 250 and is moved to 220.
    // The inner max keeps the clamp's limits in order when the note is wider than the screen,
    // which puts it at 0.
    const double x = std::clamp(field.midX() - width / 2, 0.0, std::max(0.0, screen.width - width));
    double y = field.maxY() + 2;
    // On a screen 480 high, a field from 440 to 470 and a note 22 high would reach 494, so the
    // note goes to 416.
    if (y + height > screen.height) y = field.origin.y - 2 - height;
    // Takes the turn and scale without the offset, since the centre does the placing. Size is set
    // through the bounds because the frame of a turned view is not its own size.
    label->setTransform(AffineTransform{toWindow.a, toWindow.b, toWindow.c, toWindow.d, 0, 0});
    label->setBounds(Rect(0, 0, width, height));
    label->setCenter(cg::apply(toWindow, Point(std::round(x) + width / 2, std::round(y) + height / 2)));
    w->addSubview(label);
    note_ = label;
    setNeedsDisplay();
    // The timer holds the field weakly, so a waiting note does not prolong the field's life.
    ns::Weak<TextField> weak = ns::self(this);
    ns::RunLoop::Current().performAfter(kRefusalSeconds, this, kHideRefusal, [weak] {
        if (auto f = weak.lock()) f->hideRefusal();
    });
}

void TextField::hideRefusal(bool now) {
    ns::RunLoop::Current().cancelPerform(this, kHideRefusal);
    if (!note_) return;
    // Moved out first, so the field already counts as having no note when the label leaves its
    // window.
    auto note = std::move(note_);
    note_.reset();
    setNeedsDisplay();
    if (now) return note->removeFromSuperview();
    // The field is leaving the window, or the window going (with its subviews being taken down): the note
    // hides now and leaves on a later pass.
    note->setHidden(true);
    // The closure owns the label until it runs, even if the field is gone by then. It is keyed on
    // the label, so a later cancel for the field does not drop it.
    ns::RunLoop::Current().performAfter(0, note.get(), kHideRefusal, [note] { note->removeFromSuperview(); });
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    auto keep = shared_from_this();
    if (range.location > text_.size()) range.location = text_.size();
    // The location is clamped first, so this subtraction cannot wrap. In five bytes of text, {3,
    // 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    range.length = std::min(range.length, text_.size() - range.location);
    // When the subclass refuses, the delegate is not asked.
    if (!acceptsEdit(range, replacement)) return false;
    auto d = delegate_.lock();
    if (d && !d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    // The delegate may have changed the text or ended editing.
    if (!editing_ || range.location + range.length > text_.size()) return false;
    text_.replace(range.location, range.length, replacement);
    // Emptied, the field starts afresh; a refusal the customer was told of ends with his change.
    if (text_.empty() || refusalTold_) forgetRefusal();
    setNeedsDisplay();
    setNeedsLayout();
    // Sent after the text is changed, so handlers that read text() get the new value.
    sendActionsForControlEvents(ControlEventEditingChanged);
    ns::NotificationCenter::Default().post(kTextFieldTextDidChangeNotification, this);
    return true;
}

void TextField::insertText(const std::string& typed) {
    if (!editing_ || typed.empty()) return;
    // An input method's whole commit (more than one character) into an empty field, refused whole, leaves the
    // field as it was: the next text typed is a new one, not the rest of a text cut short.
    const bool wholeIntoEmpty = text_.empty() && ns::nextChar(typed, 0).second < typed.size();
    // Saved before padText() and replace() run, because a refusal overwrites both values.
    const std::string keptBefore = refusedInput_;
    const bool toldBefore = refusalTold_;
    const std::optional<std::string> t = padText(keyboardType_, typed);
    // Typing goes in at the end, whatever was there. A delegate's refusal leaves taken false but
    // shows no note.
    const bool taken = t && replace(TextRange{text_.size(), 0}, *t);
    if (!t) refuseInput(padNote(keyboardType_));
    // "1,5" refused in an empty field restores the earlier refusal state while the note stays up
    // for its time. A single "," does not come here, so its refusal is kept. The text is tested
    // again because the delegate may have set it.
    if (!taken && wholeIntoEmpty && text_.empty()) {
        refusedInput_ = keptBefore;
        refusalTold_ = toldBefore;
    }
}

void TextField::keyPressed(Key key) {
    if (!editing_) return;
    switch (key) {
        case Key::Backspace: {
            // Nothing to remove, so no delegate call and no changed event.
            if (text_.empty()) return;
            size_t start = lastCharacterStart(text_);
            replace(TextRange{start, text_.size() - start}, "");
            return;
        }
        case Key::Return: {
            auto keep = shared_from_this();
            auto d = delegate_.lock();
            if (d && !d->textFieldShouldReturn(*this)) return;
            if (hasActions(ControlEventEditingDidEndOnExit)) {
                // Sent before resigning, so these handlers run while the field is still editing.
                // With no listener, Return leaves the focus where it is.
                sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
                resignFirstResponder();
            }
            return;
        }
        default: return;
    }
}

bool endEditing(View& view, bool force) {
    Window* w = view.window();
    if (!w) return true;
    Responder* fr = w->firstResponder();
    auto* v = dynamic_cast<View*>(fr);
    // A missing first responder also lands here, since the cast of null is null; with nothing to
    // resign the answer is true.
    if (!v || !v->isDescendantOf(&view)) return true;
    auto keep = v->shared_from_this();
    auto* field = dynamic_cast<TextField*>(v);
    // Only a text field can be forced; another view decides for itself. The flag is reset
    // afterwards so that the next ordinary resignation asks the delegate again.
    if (field) field->forceEnd_ = force;
    bool done = v->resignFirstResponder();
    if (field) field->forceEnd_ = false;
    return done;
}

}  // namespace ui
