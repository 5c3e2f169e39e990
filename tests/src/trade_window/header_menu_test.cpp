// The trade window's header menu.
#include <string>
#include <vector>

#include "trade_window/WTHeaderMenu.h"
#include "../trade_kit/tw_fixture.h"

namespace {

using Widgets = twtest::TwTest;

// Records the action data of each reported item in order, so a repeated report shows up as a
// second entry.
class MenuOwner : public ns::Object, public WTHeaderMenuDelegate {
public:
    void headerMenuClickChanged(WTBarButtonItem* item) override { opened.push_back(item->actionData); }
    std::vector<std::string> opened;
};

// A null `menuID` leaves the key out altogether, so the entry carries no "mainMenuID" instead of
// an empty one.
ns::Ref<ns::Dictionary> entry(const char* title, bool canSelected, int tag, const char* data, const char* menuID) {
    auto d = ns::Dictionary::create(
        {{"title", title}, {"canSelected", canSelected}, {"tag", tag}, {"data", data}});
    if (menuID) d->setObject("mainMenuID", menuID);
    return d;
}

TEST_F(Widgets, HeaderMenuHighlightsOnlySelectableItems) {
    auto items = ns::Array::create({entry("买入", true, 0, "EntrustBuy", "11"), entry("卖出", true, 1, "EntrustSell", "12"),
                                    entry("刷新", false, 4, "Refresh", nullptr)});
    auto menu = std::make_shared<WTHeaderMenu>(cg::Rect(0, 0, 700, 44), items);
    auto owner = std::make_shared<MenuOwner>();
    menu->setDelegate(owner);
    window->addSubview(menu);
    // One letter per menu item, D for highlighted and b for plain: "bDb" means only the second of
    // three stands out.
    auto styles = [&] {
        std::string s;
        for (auto* i : menu->items()) s += i->style() == ui::BarButtonItemStyle::Done ? "D" : "b";
        return s;
    };
    auto* bar = menu->menuBar();
    // Three entries give four bar items; the extra one comes last, so an index below 3 means the
    // same item in the bar and in `menu->items()`.
    ASSERT_EQ(bar->items().size(), 4u);
    EXPECT_DOUBLE_EQ(bar->items()[0]->width(), 80);
    EXPECT_DOUBLE_EQ(bar->items()[3]->width(), 100);
    EXPECT_EQ(styles(), "bbb");

    // Taps the middle of the item's frame, converted out of the bar's coordinates first.
    auto tapItem = [&](int i) {
        cg::Rect r = bar->convertRectTo(bar->frameForItem(bar->items()[size_t(i)].get()), nullptr);
        tap(cg::Point(r.midX(), r.midY()));
    };
    tapItem(1);
    EXPECT_EQ(styles(), "bDb");
    tapItem(2);  // opens its page, never highlighted, the highlight stays
    EXPECT_EQ(styles(), "bDb");
    tapItem(1);  // the highlighted item reports again
    EXPECT_EQ(owner->opened, (std::vector<std::string>{"EntrustSell", "Refresh", "EntrustSell"}));

    menu->selectItemBuyMainMenuID("11");
    EXPECT_EQ(styles(), "Dbb");
    // An ID that no entry has clears the highlight, unlike the tap on "Refresh", which left it
    // alone.
    menu->selectItemBuyMainMenuID("99");
    EXPECT_EQ(styles(), "bbb");
    EXPECT_EQ(owner->opened.size(), 3u);  // highlighting from code reports nothing
}

}  // namespace
