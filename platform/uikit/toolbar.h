#pragma once
// Toolbars: a bar of items laid out left to right. Fixed spaces take their width, flexible spaces
// share what is left, titled items take their width (or fit their title), custom-view items their
// view's width. Changing an item's title, style, width or enabling relays the bar out at once.
#include <functional>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "uikit/control.h"

namespace ui {

enum class BarStyle { Default, Black, BlackTranslucent };
enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Refresh };

class Toolbar;

class BarButtonItem : public ns::Object {
public:
    using Action = std::function<void(BarButtonItem&)>;
    BarButtonItem(const std::string& title, BarButtonItemStyle style, Action action = nullptr);
    static ns::Ref<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = nullptr);
    static ns::Ref<BarButtonItem> withCustomView(ns::Ref<View> view);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    // 0: fit the title (for fixed spaces: no width).
    double width() const { return width_; }
    void setWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void setAction(Action action) { action_ = std::move(action); }
    bool isSystemItem() const { return system_; }
    BarButtonSystemItem systemItem() const { return systemItem_; }
    const ns::Ref<View>& customView() const { return customView_; }
    bool isSpace() const {
        return system_ && (systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace);
    }
    // Runs the action (as a tap on the item does).
    void perform();

private:
    friend class Toolbar;
    BarButtonItem() = default;
    void changed();
    std::string title_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    double width_ = 0;
    bool enabled_ = true;
    int tag_ = 0;
    Action action_;
    bool system_ = false;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::Done;
    ns::Ref<View> customView_;
    Toolbar* toolbar_ = nullptr;
};

class Toolbar : public View {
public:
    static constexpr double kHeight = 44, kMargin = 6, kGap = 8;
    explicit Toolbar(const Rect& frame = Rect());
    ~Toolbar() override;

    const std::vector<ns::Ref<BarButtonItem>>& items() const { return items_; }
    // `animated` is accepted for callers; the new items show at once.
    void setItems(std::vector<ns::Ref<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    Color tintColor() const { return tint_; }
    void setTintColor(Color c);
    // Where the item sits in the bar's bounds (zero for items not in the bar).
    Rect frameForItem(const BarButtonItem* item) const;

    void layoutSubviews() override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

private:
    friend class BarButtonItem;
    class ItemButton;
    void rebuild();
    void itemChanged(BarButtonItem* item);
    std::vector<ns::Ref<BarButtonItem>> items_;
    std::vector<ns::Ref<View>> views_;  // one per item; spaces get an empty view
    BarStyle barStyle_ = BarStyle::Default;
    Color tint_ = cg::kClear;
};

}  // namespace ui
