// Tree menu and its rows: depth-first layout with tags and parking, opening and closing, leaf selection
// and its report, preselection, pinning of open parents while scrolling, and the row's geometry.
#include <string>
#include <vector>

#include "ui/MenuTreeCtrl.h"
#include "ui/UIImage.h"
#include "ui_fixture.h"

namespace {

ns::Ref<ns::Dictionary> item(const std::string& id, const std::string& pid) {
    return ns::Dictionary::create({{"id", id}, {"pid", pid}, {"title", "项目" + id}});
}

class Owner : public ns::Object, public MenuTreeDelegate {
public:
    void OnMenuChange(const ns::Ref<ns::Dictionary>& d) override { reports.push_back(d->stringForKey("id")); }
    std::vector<std::string> reports;
};

class MenuTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        owner = std::make_shared<Owner>();
    }
    ns::Ref<MenuTreeCtrl> build(std::vector<ns::Ref<ns::Dictionary>> items, bool load = true) {
        menu = std::make_shared<MenuTreeCtrl>();
        menu->selfWidth = 300;
        menu->BackColor = 0xFF203040;
        auto data = ns::Array::create();
        for (auto& d : items) data->addObject(d);
        menu->MenuData = data;
        menu->setTheDelegate(owner);
        if (load) {
            window->addSubview(menu->viewRef());
            menu->SetHorOrVer(cg::Rect(0, 20, 768, 400));
            advance(0.2);
        }
        return menu;
    }
    MenuItem* row(const std::string& id) {
        return menu->itemWithId(id)->objectForKey("viewObj").objectAs<MenuItem>().get();
    }
    double y(const std::string& id) { return row(id)->frame().origin.y; }
    int love(const std::string& id) { return menu->itemWithId(id)->intForKey("love"); }
    int open(const std::string& id) { return menu->itemWithId(id)->intForKey("openStatu"); }
    void select(const std::string& id) {
        menu->OnItemSelected(row(id));
        advance(0.2);
    }
    double contentHeight() const { return menu->ContentScroll->contentSize().height; }

    ns::Ref<Owner> owner;
    ns::Ref<MenuTreeCtrl> menu;
};

TEST_F(MenuTest, ThreeItemsLayOutDepthFirstWithHiddenRowsParkedUnderTheirParent) {
    build({item("1", "0"), item("2", "1"), item("3", "0")});
    EXPECT_EQ(row("1")->tag(), 82);
    EXPECT_EQ(row("3")->tag(), 83);
    EXPECT_EQ(row("2")->tag(), 0);
    EXPECT_EQ(y("1"), 0);
    EXPECT_EQ(y("3"), 45);
    EXPECT_EQ(y("2"), 0);
    EXPECT_EQ(contentHeight(), 90);
    EXPECT_EQ(menu->MaxItemTag, 84);
    EXPECT_EQ(menu->itemWithId("1")->intForKey("subCount"), 1);
    EXPECT_EQ(menu->itemWithId("2")->intForKey("deep"), 1);
    EXPECT_EQ(row("1")->frame(), cg::Rect(1, 0, 278, 45));
    EXPECT_EQ(row("3")->AppTitle, "2");
    EXPECT_EQ(menu->ContentScroll->frame(), cg::Rect(10, 11, 280, 378));
    EXPECT_EQ(menu->view()->frame(), cg::Rect(0, 0, 300, 400));
    // A row covers its subtree: the parent is above its children.
    auto& rows = menu->ContentScroll->subviews();
    EXPECT_LT(std::find(rows.begin(), rows.end(), row("2")->shared_from_this()) - rows.begin(),
              std::find(rows.begin(), rows.end(), row("1")->shared_from_this()) - rows.begin());
}

TEST_F(MenuTest, TappingABranchOpensAndClosesItWithoutAReport) {
    build({item("1", "0"), item("2", "1"), item("3", "0")});
    // A real tap on the row.
    tap(row("1")->convertPointTo({100, 20}, nullptr));
    advance(0.08);
    EXPECT_GT(row("3")->presentationFrame().origin.y, 45);  // sliding
    EXPECT_LT(row("3")->presentationFrame().origin.y, 90);
    advance(0.1);
    EXPECT_EQ(y("1"), 0);
    EXPECT_EQ(y("2"), 45);
    EXPECT_EQ(y("3"), 90);
    EXPECT_EQ(row("2")->tag(), 83);
    EXPECT_EQ(contentHeight(), 135);
    EXPECT_TRUE(owner->reports.empty());

    select("1");
    EXPECT_EQ(open("1"), 0);
    EXPECT_EQ(y("3"), 45);
    EXPECT_EQ(contentHeight(), 90);
}

TEST_F(MenuTest, LeafSelectionReportsOnlyAChange) {
    build({item("1", "0"), item("2", "1"), item("3", "0")});
    select("1");
    select("2");
    EXPECT_EQ(owner->reports, std::vector<std::string>({"2"}));
    select("2");
    EXPECT_EQ(owner->reports, std::vector<std::string>({"2"}));
    select("3");
    EXPECT_EQ(owner->reports, std::vector<std::string>({"2", "3"}));
    EXPECT_EQ(open("2"), 0);
    EXPECT_EQ(open("3"), 1);
    EXPECT_EQ(open("1"), 1);  // the branch stays open
}

TEST_F(MenuTest, PreselectionOpensTheAncestorsAndReportsNothingEvenBeforeLoading) {
    build({item("1", "0"), item("2", "1"), item("3", "0")}, false);
    menu->OpenItem("2");
    window->addSubview(menu->viewRef());
    menu->SetHorOrVer(cg::Rect(0, 20, 768, 400));
    advance(0.2);
    EXPECT_EQ(open("1"), 1);
    EXPECT_EQ(open("2"), 1);
    EXPECT_EQ(y("2"), 45);
    EXPECT_EQ(contentHeight(), 135);
    EXPECT_TRUE(owner->reports.empty());

    menu->OpenItem("nope");  // everything closed, only the top level shows
    advance(0.2);
    EXPECT_EQ(open("1"), 0);
    EXPECT_EQ(open("2"), 0);
    EXPECT_EQ(contentHeight(), 90);
    EXPECT_TRUE(owner->reports.empty());
}

TEST_F(MenuTest, OpenParentsArePinnedAtTheTopWhileScrolling) {
    std::vector<ns::Ref<ns::Dictionary>> items = {item("1", "0"), item("2", "1"), item("3", "1"), item("4", "3")};
    for (int i = 5; i < 20; ++i) items.push_back(item(std::to_string(i), "0"));
    build(items);
    menu->OpenItem("4");  // opens 3 and 1
    advance(0.2);
    EXPECT_EQ(y("3"), 90);

    menu->ContentScroll->setContentOffset({0, 20});
    EXPECT_EQ(y("1"), 20);
    EXPECT_EQ(love("1"), 1);
    EXPECT_EQ(y("3"), 90);  // 90 - 20 is not above its depth-1 slot
    EXPECT_EQ(love("3"), 0);

    menu->ContentScroll->setContentOffset({0, 45});
    EXPECT_EQ(love("3"), 0);
    menu->ContentScroll->setContentOffset({0, 46});
    EXPECT_EQ(y("3"), 91);
    EXPECT_EQ(love("3"), 1);
    EXPECT_EQ(y("1"), 46);
    EXPECT_EQ(y("4"), 135);  // leaves are never moved by pinning

    menu->ContentScroll->setContentOffset({0, 0});
    EXPECT_EQ(y("1"), 0);
    EXPECT_EQ(love("1"), 0);
    EXPECT_EQ(love("3"), 1);  // not visited: its parent is not pinned any more

    // Closing a pinned branch returns its subtree to its places.
    menu->ContentScroll->setContentOffset({0, 60});
    select("3");
    EXPECT_EQ(love("3"), 0);
    EXPECT_EQ(y("3"), 90);
}

TEST_F(MenuTest, OrphansGetNoRowAndALoopingListDoesNotHang) {
    // "2" names a parent that no item has; the second "1" is its own parent.
    build({item("1", "0"), item("2", "9"), item("1", "1"), item("3", "0")});
    EXPECT_FALSE(menu->MenuData->dictionaryAtIndex(1)->contains("viewObj"));
    EXPECT_EQ(row("1")->tag(), 82);
    EXPECT_EQ(row("3")->tag(), 83);
    EXPECT_EQ(contentHeight(), 90);  // the orphan takes no place

    // Opening the looping branch ends, and the rows below it move down past the loop's rows.
    menu->OpenItem("1");
    advance(0.2);
    EXPECT_EQ(open("1"), 1);
    EXPECT_GT(row("3")->tag(), 84);
    EXPECT_EQ(contentHeight(), (row("3")->tag() - 81) * 45);

    menu->OpenItem("5");  // no such item: only the top level shows again
    advance(0.2);
    EXPECT_EQ(open("1"), 0);
    EXPECT_EQ(row("3")->tag(), 83);
    EXPECT_EQ(y("3"), 45);
    EXPECT_EQ(contentHeight(), 90);
}

TEST_F(MenuTest, RowGeometryForADepthOneLeaf) {
    auto sheet = cg::Image::blank(40, 40);
    auto d = item("2", "1");
    d->setObject("deep", 1);
    d->setObject("IconBIT", std::make_shared<UIImage>(sheet));
    auto r = std::make_shared<MenuItem>(cg::Rect(1, 0, 278, 45), d);
    EXPECT_EQ(r->IconRect(), cg::Rect(28, 13, 20, 20));
    cg::Rect t = r->TitleRect();
    EXPECT_EQ(t.origin.x, 51);
    EXPECT_EQ(t.width(), 224);
    EXPECT_GT(t.origin.y, 0);  // a short title is centred vertically

    d->setObject("title", std::string(60, 'W'));
    EXPECT_EQ(r->TitleRect().origin.y, 0);  // too wide: from the top, wrapping
}

TEST_F(MenuTest, ARowReportsATouchEndOnceAndOnlyToAnOwnerThatTakesIt) {
    struct Menu : ns::Object, MenuItemDelegate {
        void OnItemSelected(MenuItem*) override { ++calls; }
        int calls = 0;
    };
    auto m = std::make_shared<Menu>();
    auto r = std::make_shared<MenuItem>(cg::Rect(100, 100, 200, 45), item("1", "0"));
    window->addSubview(r);
    tap({150, 120});
    r->setTheDelegate(m);
    tap({150, 120});
    EXPECT_EQ(m->calls, 1);
}

}  // namespace
