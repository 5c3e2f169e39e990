#pragma once
// The pull-to-load panel over the first row (style 1) or under the last row (style 2) of a list grid: a
// state line, the range of rows shown, the total, and an arrow that turns over when letting go would
// load. It only shows what its owner sets; it keeps no state and knows no thresholds.
#include <map>
#include <optional>
#include <string>

#include "uikit/image_view.h"
#include "uikit/label.h"

class WTRefreshTableHeaderView : public ui::View {
public:
    static constexpr double kArrowTurnDuration = 0.4;

    // A panel of the style: its texts for the states normal (0), pulling (1), loading (2); the arrow as
    // drawn for style 1, turned over for style 2. Any other style has no texts.
    WTRefreshTableHeaderView(const cg::Rect& frame, int style);
    // The lines and the arrow as drawn, no texts.
    explicit WTRefreshTableHeaderView(const cg::Rect& frame);

    int style() const { return style_; }
    // States 0, 1 and 2 show their text and set the arrow's direction; others do nothing.
    void setState(int state);
    // Replaces a state's text (shown at its next setState); ignored for no text or another state.
    void setMessage(const std::optional<std::string>& message, int forState);
    std::string messageForState(int state) const;
    // Nothing empties the line.
    void setLastUpdateMessage(const std::optional<std::string>& message);
    void setTotalMessage(const std::optional<std::string>& message);
    // 1: the arrow as drawn; 0: turned by pi. A change turns it over 0.4 s.
    void setArrowDeriction(int direction);
    int arrowDeriction() const { return arrowDeriction_; }

    ui::Label* stateMessageLab() const { return _StateMessageLab.get(); }
    ui::Label* lastUpdateMessageLab() const { return _LastUpdateMessageLab.get(); }
    ui::Label* totalMessageLab() const { return _TotalMessageLab.get(); }
    ui::ImageView* arrowImage() const { return _ArrowImage.get(); }

private:
    static const char* keyOf(int state);
    void turnArrow(bool animated);

    int style_ = 0;
    int arrowDeriction_ = 1;
    ns::Ref<ui::Label> _StateMessageLab, _LastUpdateMessageLab, _TotalMessageLab;
    ns::Ref<ui::ImageView> _ArrowImage;
    std::map<std::string, std::string> _MessageDic;
};
