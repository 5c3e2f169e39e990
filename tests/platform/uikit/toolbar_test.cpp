/*
 * Checks a toolbar's row from layout to touch: item sizes and spaces are compared with frames
 * worked out from its margin and gap constants, then item frames are converted to window
 * coordinates and tapped. Both handlers change one shared tap counter, so later counts build on
 * earlier ones. The final parts swap the item list and read the localized titles of system items.
 */
#include "control_fixture.h"
#include "uikit/toolbar.h"

using namespace ui;
using namespace uitest;

TEST_F(ControlTest, ToolbarLaysOutSpacesAndItemsAndRetitlesAtRunTime) {
    auto bar = std::make_shared<Toolbar>(Rect(0, 900, 768, Toolbar::kHeight));
    bar->setBarStyle(BarStyle::Black);
    window->addSubview(bar);
    int taps = 0;
    auto next = std::make_shared<BarButtonItem>("下一题目", BarButtonItemStyle::Bordered, [&](BarButtonItem& i) {
        ++taps;
        i.setTitle("确定");
        i.setStyle(BarButtonItemStyle::Done);
    });
    next->setWidth(80);
    auto flex = BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace);
    auto fixed = BarButtonItem::withSystemItem(BarButtonSystemItem::FixedSpace);
    fixed->setWidth(100);
    // This handler adds 100 where the other adds 1, so a tap that got through to the disabled item
    // would show as 102.
    auto off = std::make_shared<BarButtonItem>("Off", BarButtonItemStyle::Bordered, [&](BarButtonItem&) { taps += 100; });
    off->setWidth(80);
    off->setEnabled(false);
    auto custom = BarButtonItem::withCustomView(std::make_shared<View>(Rect(0, 0, 50, 30)));
    bar->setItems({next, flex, fixed, off, custom});

    double m = Toolbar::kMargin, g = Toolbar::kGap;
    EXPECT_EQ(bar->frameForItem(next.get()), Rect(m, 0, 80, 44));
    // The flexible space takes what the others leave: 768 - margins - 80 - 100 - 80 - gap - 50.
    double flexWidth = 768 - 2 * m - 80 - 100 - 80 - g - 50;
    EXPECT_EQ(bar->frameForItem(flex.get()).size.width, std::round(flexWidth));
    // The 30-point custom view is centred in the 44-point bar, (44 - 30) / 2 = 7, and ends at the
    // right margin.
    EXPECT_EQ(bar->frameForItem(custom.get()), Rect(768 - m - 50, 7, 50, 30));

    // A null target converts to window coordinates. The rectangle is taken once and serves both
    // taps, which works because the set width of 80 survives the new title.
    Rect r = bar->convertRectTo(bar->frameForItem(next.get()), nullptr);
    tap(r.midX(), r.midY());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(next->title(), "确定");
    EXPECT_EQ(bar->frameForItem(next.get()).size.width, 80);  // its own width holds
    tap(r.midX(), r.midY());
    EXPECT_EQ(taps, 2);
    Rect o = bar->convertRectTo(bar->frameForItem(off.get()), nullptr);
    tap(o.midX(), o.midY());
    EXPECT_EQ(taps, 2);

    // Items fitted to their titles grow with them.
    auto fit = std::make_shared<BarButtonItem>("A", BarButtonItemStyle::Bordered);
    bar->setItems({fit});
    double before = bar->frameForItem(fit.get()).size.width;
    fit->setTitle("A much longer title");
    EXPECT_GT(bar->frameForItem(fit.get()).size.width, before);
    // The bar no longer holds this item, so its frame is the empty rectangle.
    EXPECT_EQ(bar->frameForItem(next.get()), Rect());

    // The system items speak the device's language (zh_CN).
    const std::pair<BarButtonSystemItem, const char*> titled[] = {{BarButtonSystemItem::Done, "完成"},
                                                                  {BarButtonSystemItem::Cancel, "取消"},
                                                                  {BarButtonSystemItem::Edit, "编辑"},
                                                                  {BarButtonSystemItem::Save, "存储"}};
    for (const auto& [item, title] : titled) EXPECT_EQ(BarButtonItem::withSystemItem(item)->title(), title);
}
