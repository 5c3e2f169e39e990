#pragma once
// Push buttons. Titles, title colours, images and background images are kept per state; a state
// without its own value shows the normal one (highlighted-and-selected falls back to selected
// first). The image and title are laid out side by side, centred as the content alignment says;
// a background image fills the bounds, stretched between its caps.
//
// Custom buttons draw only what they are given. Rounded-rect buttons draw a white rounded
// rectangle with a grey border and blue title, filled blue with a white title while highlighted.
#include <array>
#include <optional>
#include <string>

#include "graphics/font.h"
#include "graphics/image.h"
#include "uikit/control.h"

namespace ui {

enum class ButtonType { Custom, RoundedRect };

class Button : public Control {
public:
    static ns::Ref<Button> buttonWithType(ButtonType type, const Rect& frame = Rect());
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = Rect());

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state);
    std::string titleForState(unsigned state) const;
    void setTitleColor(Color color, unsigned state);
    Color titleColorForState(unsigned state) const;
    void setImage(cg::ImageRef image, unsigned state);
    cg::ImageRef imageForState(unsigned state) const;
    // Caps as the image's stretchable left cap width and top cap height (0: stretch it whole).
    void setBackgroundImage(cg::ImageRef image, unsigned state, int leftCapWidth = 0, int topCapHeight = 0);
    cg::ImageRef backgroundImageForState(unsigned state) const;

    // What shows in the current state.
    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    cg::ImageRef currentImage() const { return imageForState(state()); }
    cg::ImageRef currentBackgroundImage() const { return backgroundImageForState(state()); }

    const cg::FontRef& font() const { return font_; }
    void setFont(cg::FontRef font);

    // Where the title and image go in the bounds, for the current state.
    Rect titleRect() const;
    Rect imageRect() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

private:
    struct Background {
        cg::ImageRef image;
        int leftCap = 0, topCap = 0;
    };
    struct PerState {
        std::optional<std::string> title;
        std::optional<Color> titleColor;
        cg::ImageRef image;
        std::optional<Background> background;
    };
    // Slots for normal, highlighted, disabled, selected, highlighted+selected.
    static int slot(unsigned state);
    template <class F> auto lookup(unsigned state, F get) const -> decltype(get(PerState()));
    Size contentSize() const;
    Rect contentRect() const;

    ButtonType type_;
    cg::FontRef font_;
    std::array<PerState, 5> states_;
};

}  // namespace ui
