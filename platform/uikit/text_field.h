#pragma once
// One-line text entry. A tap (or becomeFirstResponder from code) asks the delegate whether editing
// may begin; when it may, the field becomes first responder, the keyboard shows and typed text goes
// in at the end (Backspace removes the last character). The field edits until it resigns, another
// input takes focus or endEditing() runs; Return only asks the delegate's shouldReturn (and sends
// editing-did-end-on-exit, which resigns, when someone listens for it).
//
// Only the user's edits are announced: each typed text or deletion goes through the delegate's
// shouldChangeCharacters (ranges are byte offsets in the UTF-8 text), then sends the
// editing-changed event and posts kTextFieldTextDidChangeNotification with the field as object.
// setText() from code does neither, so handlers may rewrite the text they were told about.
//
// The number and decimal pads take what their keys type: the number pad digits, the decimal pad digits and
// ".". Full-width digits (０-９) and an input method's points ("。", "．", "｡") mean the same there and go in as
// "0"-"9" and "." as they are typed, so the field shows what it holds. Any other text (one key, or an input
// method's whole commit) is refused whole and visibly: a red frame and a short note under the field say what
// it takes ("只能输入数字", "只能输入数字和小数点") for kRefusalSeconds. The field also keeps the refusal
// (refusedInput): a form asks it before sending, since "100,50" typed with the comma refused reads 10050. It
// stands until the customer empties the field or, once a form told him of it (refusalTold), changes the text,
// or until the text is set from code. A whole text an input method commits into an empty field and refused
// whole leaves nothing of itself in the field, and no refusal behind. The other keyboards take anything.
#include <optional>
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "uikit/control.h"
#include "uikit/label.h"

namespace ui {

inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
};
enum class ReturnKeyType { Default = 0, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// Byte offsets into UTF-8 text.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
};

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& replacement) {
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control {
public:
    static constexpr double kClearButtonSize = 19;
    // How long the note of a refused key shows.
    static constexpr double kRefusalSeconds = 2.5;
    // Clear background, no border, black 12-point system text, left aligned.
    explicit TextField(const Rect& frame = Rect());
    ~TextField() override;

    const std::string& text() const { return text_; }
    // From code: no delegate call, no event, no notification.
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& text);
    const cg::FontRef& font() const { return font_; }
    void setFont(cg::FontRef font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c);
    cg::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(cg::TextAlignment a);
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle style);
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    const ns::Ref<View>& leftView() const { return leftView_; }
    void setLeftView(ns::Ref<View> view);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const ns::Ref<View>& rightView() const { return rightView_; }
    void setRightView(ns::Ref<View> view);
    TextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType t) { returnKey_ = t; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on);
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
    // Kept for the screens that set them; the host's keyboard neither corrects nor capitalises.
    bool autocorrectionEnabled() const { return autocorrection_; }
    void setAutocorrectionEnabled(bool on) { autocorrection_ = on; }
    bool autocapitalizationEnabled() const { return autocapitalization_; }
    void setAutocapitalizationEnabled(bool on) { autocapitalization_ = on; }

    void setDelegate(ns::Weak<TextFieldDelegate> d) { delegate_ = std::move(d); }
    bool isEditing() const { return editing_; }

    // The note of the refusal the field keeps ("" when none; see above), and the form's word that it told the
    // customer of it: the refusal then stands until he changes the text.
    const std::string& refusedInput() const { return refusedInput_; }
    void refusalTold() { refusalTold_ = !refusedInput_.empty(); }
    // The note under the field while it shows (null otherwise); it sits in the window, above everything.
    const Label* refusalNote() const { return note_.get(); }

    // Where the parts go in the bounds.
    Rect textRect() const;
    Rect clearButtonRect() const;
    bool isClearButtonShown() const;
    // The font the text is drawn in (smaller than font() when fitted to the width).
    cg::FontRef fittedFont() const;

    void setEnabled(bool on) override;
    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    void insertText(const std::string& text) override;
    void keyPressed(Key key) override;
    void layoutSubviews() override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

protected:
    // A subclass's own say over a user edit, asked before the delegate: false refuses it.
    virtual bool acceptsEdit(TextRange range, const std::string& replacement) {
        (void)range, (void)replacement;
        return true;
    }
    // Refuses the user's typing visibly with the note (what the field takes) and keeps the refusal.
    void refuseInput(const std::string& note);
    // Forgets the refusal the field keeps.
    void forgetRefusal() {
        refusedInput_.clear();
        refusalTold_ = false;
    }
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void willMoveToWindow(Window* window) override;
    bool beginTracking(Point p) override;
    void endTracking(Point p, bool inside) override;

private:
    bool showsView(TextFieldViewMode mode) const;
    // A user edit: asks the delegate, applies, announces. False when refused.
    bool replace(TextRange range, const std::string& replacement);
    // Takes the refusal's note away (`now`: out of the window at once).
    void hideRefusal(bool now = true);
    std::string displayText() const;

    std::string text_, placeholder_;
    cg::FontRef font_;
    Color textColor_ = cg::kBlack;
    cg::TextAlignment alignment_ = cg::TextAlignment::Left;
    TextBorderStyle border_ = TextBorderStyle::None;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    ns::Ref<View> leftView_, rightView_;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never, rightMode_ = TextFieldViewMode::Never;
    bool adjustsFont_ = false;
    double minimumFontSize_ = 0;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool secure_ = false;
    bool clearsOnBegin_ = false;
    bool autocorrection_ = true, autocapitalization_ = true;
    ns::Weak<TextFieldDelegate> delegate_;
    bool editing_ = false;
    bool pressOnClear_ = false;
    bool forceEnd_ = false;
    std::string refusedInput_;
    bool refusalTold_ = false;
    ns::Ref<Label> note_;
    friend bool endEditing(View& view, bool force);
};

// What a pad keyboard makes of typed text: full-width digits and an input method's points as "0"-"9" and
// "."; nothing when the text holds a character the pad has no key for. Other keyboards take the text as is.
std::optional<std::string> padText(KeyboardType keyboard, const std::string& typed);
// The note of a refused key on that keyboard (what it takes).
std::string padNote(KeyboardType keyboard);

// Resigns the first responder when it is `view` or inside it; with `force` even when it would
// rather not resign (its delegate is not asked). False when it stays first responder.
bool endEditing(View& view, bool force);

}  // namespace ui
