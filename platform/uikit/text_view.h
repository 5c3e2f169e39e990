#pragma once
// Multi-line text in a scroll view: wrapped at words to the view's width (8-point margins), it
// scrolls when longer than the view. A tap asks the delegate whether editing may begin; when it
// may, the view becomes first responder and typed text is appended (Backspace removes the last
// character).
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "uikit/scroll_view.h"

namespace ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

class TextView : public ScrollView {
public:
    static constexpr double kMargin = 8;
    // White background, black 12-point system text, editable.
    explicit TextView(const Rect& frame = Rect());

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const cg::FontRef& font() const { return font_; }
    void setFont(cg::FontRef font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c);
    cg::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(cg::TextAlignment a);
    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    void setTextDelegate(ns::Weak<TextViewDelegate> d) { textDelegate_ = std::move(d); }

    void layoutSubviews() override;
    bool canBecomeFirstResponder() const override { return editable_; }
    void insertText(const std::string& text) override;
    void keyPressed(Key key) override;

private:
    class Content;
    void changed();
    std::string text_;
    cg::FontRef font_;
    Color textColor_ = cg::kBlack;
    cg::TextAlignment alignment_ = cg::TextAlignment::Left;
    bool editable_ = true;
    ns::Weak<TextViewDelegate> textDelegate_;
    ns::Ref<View> content_;
    ns::Ref<GestureRecognizer> tap_;
};

}  // namespace ui
