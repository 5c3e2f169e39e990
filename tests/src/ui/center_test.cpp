// Page stack: adding by group, showing again, going back over full and sub pages, the back titles, the
// transition and its busy guard, and rotation.
#include <memory>
#include <string>
#include <vector>

#include "toolkit/global.h"
#include "ui/CenterCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui_fixture.h"

namespace {

using uifwtest::Journal;
using uifwtest::Log;

// Writes the callbacks it overrides into the shared journal as "name:event", so a test can check
// which pages were called and in what order. Its layout overrides change no frame.
class Page : public VCtrlB {
public:
    Page(std::string name, Journal& j) : name_(std::move(name)), j_(j) { setTitle(name_); }
    void SetHorOrVer(const cg::Rect&) override { j_.add(name_ + ":layout"); }
    void SetHorOrVer() override { j_.add(name_ + ":sublayout"); }
    void ContentShowed() override { j_.add(name_ + ":showed"); }
    void ContentHiddened() override { j_.add(name_ + ":hidden"); }
    void killObject() override {
        j_.add(name_ + ":kill");
        VCtrlB::killObject();
    }
    void willRotateToInterfaceOrientation(int o, double) override { j_.add(name_ + ":rotate" + std::to_string(o)); }
    std::string name_;
    Journal& j_;
};

// A host full page that displays its sub pages itself.
class Host : public Page, public AppDisplayProtocol {
public:
    using Page::Page;
    // Only the order and the direction are noted: the sub page's view is not put anywhere, so
    // these tests check the request to the host and not the picture.
    void SetAppDisplay(VCtrlB* page, bool way, ns::Object*) override {
        j_.add(name_ + ":display(" + page->title() + (way ? ",in)" : ",back)"));
    }
};

// Serves as both the stack's owner and the root controller. A missing back title is written as
// "nil", which keeps it apart from an empty one.
class Frame : public ns::Object, public CenterProtocol, public MainCtrlProtocol {
public:
    explicit Frame(Journal& j) : j_(j) {}
    void AppCtrlAdded(const std::string& title, const std::optional<std::string>& back) override {
        j_.add("added(" + title + "," + (back ? *back : "nil") + ")");
    }
    void OnCancel(int n) override { j_.add("OnCancel(" + std::to_string(n) + ")"); }
    Journal& j_;
};

class PageStackTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        frame = std::make_shared<Frame>(j);
        Global::Instance()->IO_RootCtrl = frame;
        stack = std::make_shared<CenterCtrl>();
        stack->setTheDelegate(frame);
        window->addSubview(stack->viewRef());
        stack->SetHorOrVer(cg::Rect(0, 50, 768, 854));
        j.take();
    }
    void TearDown() override {
        Global::Instance(true);
        stack->killObject();
        stack.reset();
        UiTest::TearDown();
    }
    ns::Ref<Page> page(const std::string& name) { return std::make_shared<Page>(name, j); }
    // Adds a full page and lets its transition end.
    ns::Ref<Page> push(const std::string& name, const std::string& classid) {
        auto p = page(name);
        stack->AddViewCtrl(p, classid, nullptr, name, true);
        advance(0.5);
        return p;
    }
    Log names() const {
        Log out;
        for (size_t i = 0; i < stack->AppCtrLib->count(); ++i) out.push_back(stack->pageAt(int(i))->title());
        return out;
    }
    // Declared before the frame and the stack because members are destroyed in reverse order, and
    // the pages and the frame hold a reference to the journal.
    Journal j;
    ns::Ref<Frame> frame;
    ns::Ref<CenterCtrl> stack;
};

TEST_F(PageStackTest, FirstPageSlidesInWithNoBackTitleAndTheGuardHoldsForTheTransition) {
    auto a = page("A");
    stack->AddViewCtrl(a, "BMCreate", nullptr, "A", true);
    // The page is laid out before it is told that it shows, and the owner hears last. With nothing
    // below, there is no back title.
    EXPECT_EQ(j.take(), Log({"A:layout", "A:showed", "added(A,nil)"}));
    EXPECT_TRUE(stack->isbusy);
    EXPECT_TRUE(a->view()->hasTransition());
    advance(0.49);
    EXPECT_TRUE(stack->isbusy);
    advance(0.02);
    EXPECT_FALSE(stack->isbusy);
    ASSERT_EQ(stack->view()->subviews().size(), 1u);
    EXPECT_EQ(stack->view()->subviews()[0].get(), a->view());
    EXPECT_EQ(a->view()->frame(), cg::Rect(0, 0, 768, 1004));  // the page lays its own view out

    auto entry = stack->AppCtrLib->dictionaryAtIndex(0);
    EXPECT_EQ(entry->stringForKey("classid"), "BMCreate");
    EXPECT_EQ(entry->stringForKey("appDNA"), "A");
    EXPECT_EQ(entry->stringForKey("atitle"), "A");
    EXPECT_TRUE(entry->boolForKey("isTop"));
    EXPECT_FALSE(entry->contains("dele"));

    auto untitled = std::make_shared<VCtrlB>();
    stack->AddViewCtrl(untitled, "WebCreate", nullptr, "x", true);
    EXPECT_EQ(untitled->title(), "未定义");
    // The untitled page is a plain VCtrlB and journals nothing itself, which is why only A and the
    // owner appear. The owner gets the replacement title, so it was set before the owner was told.
    EXPECT_EQ(j.take(), Log({"A:hidden", "added(未定义,A)"}));
}

// What waits for the transition runs as it ends, in the order asked; one that starts a transition of its own
// leaves the rest waiting for that one's end. With no transition it runs at once.
TEST_F(PageStackTest, WhatWaitsForTheTransitionRunsAsItEnds) {
    stack->whenIdle([this] { j.add("idle"); });
    EXPECT_EQ(j.take(), Log({"idle"}));
    stack->AddViewCtrl(page("A"), "BMCreate", nullptr, "A", true);
    j.take();
    // A's transition ends at 0.5 and "first" runs, pushing B, which makes the stack busy again.
    // "second" therefore stays queued and runs only after B's own half second.
    stack->whenIdle([this] {
        j.add("first");
        stack->AddViewCtrl(page("B"), "WebCreate", nullptr, "B", true);
    });
    stack->whenIdle([this] { j.add("second"); });
    EXPECT_EQ(j.take(), Log());
    advance(0.51);
    EXPECT_EQ(j.take(), Log({"first", "A:hidden", "B:layout", "B:showed", "added(B,A)"}));
    EXPECT_TRUE(stack->isbusy);
    advance(0.51);
    EXPECT_EQ(j.take(), Log({"second"}));
}

TEST_F(PageStackTest, AddingAGroupAlreadyOpenRemovesItAndEverythingAbove) {
    push("A", "BMCreate");
    push("B", "WebCreate");
    j.take();
    push("C", "BMCreate");
    // Group BMCreate is found at A, the bottom, so removal runs from the top down, B and then A,
    // before C is laid out. Nothing is left below C, hence nil.
    EXPECT_EQ(j.take(), Log({"B:hidden", "B:kill", "A:hidden", "A:kill", "C:layout", "C:showed", "added(C,nil)"}));
    EXPECT_EQ(names(), Log({"C"}));
}

TEST_F(PageStackTest, ShowingAgain) {
    auto a = push("A", "BMCreate");
    push("B", "WebCreate");
    j.take();
    // Both the group and the second name must match: BMCreate is open, but with "A", so "other"
    // finds nothing.
    EXPECT_EQ(stack->ShowAppWIN("BMCreate", "other", true), nullptr);
    // With false as the last argument this is a mere lookup: the page is returned and the journal
    // stays empty.
    EXPECT_EQ(stack->ShowAppWIN("BMCreate", "A", false), a);
    EXPECT_TRUE(j.take().empty());

    // The top page: nothing removed, no transition, but the popup closes and the owner hears of it.
    stack->ShowAppWIN("WebCreate", "B", true);
    EXPECT_EQ(j.take(), Log({"OnCancel(1)", "B:layout", "added(B,A)"}));
    EXPECT_FALSE(stack->isbusy);

    // A page below: the pages above go, the page is uncovered.
    EXPECT_EQ(stack->ShowAppWIN("BMCreate", "A", true), a);
    EXPECT_EQ(j.take(), Log({"OnCancel(1)", "B:hidden", "B:kill", "A:layout", "A:showed", "added(A,nil)"}));
    EXPECT_TRUE(stack->isbusy);
    advance(0.5);
    ASSERT_EQ(stack->view()->subviews().size(), 1u);
    EXPECT_EQ(stack->view()->subviews()[0].get(), a->view());
}

TEST_F(PageStackTest, GoingBackFromAFullPageSlidesItAway) {
    auto a = push("A", "BMCreate");
    auto b = push("B", "WebCreate");
    j.take();
    stack->CtrlGoBack();
    EXPECT_EQ(j.take(), Log({"B:hidden", "B:kill", "A:layout", "A:showed", "added(A,nil)"}));
    EXPECT_TRUE(b->view()->isHidden());
    // B is already killed and out of the stack, but its hidden view stays until the transition
    // ends, so two views are counted here and one after 0.5 seconds.
    EXPECT_EQ(stack->view()->subviews().size(), 2u);
    stack->CtrlGoBack();  // one page left, and busy: ignored
    EXPECT_TRUE(j.take().empty());
    advance(0.5);
    ASSERT_EQ(stack->view()->subviews().size(), 1u);
    EXPECT_EQ(stack->view()->subviews()[0].get(), a->view());
    EXPECT_EQ(names(), Log({"A"}));
}

TEST_F(PageStackTest, WhileATransitionRunsGoingBackDoesNothing) {
    push("A", "BMCreate");
    auto b = page("B");
    stack->AddViewCtrl(b, "WebCreate", nullptr, "B", true);
    j.take();
    stack->CtrlGoBack();
    EXPECT_TRUE(j.take().empty());
    EXPECT_EQ(names(), Log({"A", "B"}));
    advance(0.5);
    stack->CtrlGoBack();
    EXPECT_EQ(names(), Log({"A"}));
}

TEST_F(PageStackTest, SubPagesAreShownThroughTheirHostAndLeaveWithIt) {
    push("A", "BMCreate");
    auto h = std::make_shared<Host>("H", j);
    stack->AddViewCtrl(h, "HQ", nullptr, "H", true);
    advance(0.5);
    j.take();
    stack->AddViewCtrl(page("S1"), "HQLCA", h, "S1", false);
    // A sub page takes the layout without a rectangle and is handed to its host. Its back title is
    // A, not H, because going back from the first sub page removes the host as well.
    EXPECT_EQ(j.take(), Log({"S1:sublayout", "H:display(S1,in)", "added(S1,A)"}));  // the host stays shown
    stack->AddViewCtrl(page("S2"), "HQLCA_CF", h, "S2", false);
    EXPECT_EQ(j.take(), Log({"S1:hidden", "S2:sublayout", "H:display(S2,in)", "added(S2,S1)"}));
    EXPECT_TRUE(stack->AppCtrLib->lastObject().dictionary()->contains("dele"));

    stack->CtrlGoBack();
    EXPECT_EQ(j.take(), Log({"S2:hidden", "S2:kill", "S1:sublayout", "H:display(S1,back)", "added(S1,A)"}));
    stack->CtrlGoBack();
    // S1 was the last sub page, so H leaves with it and the next full page below, A, is uncovered
    // with the full layout.
    EXPECT_EQ(j.take(), Log({"S1:hidden", "S1:kill", "H:hidden", "H:kill", "A:layout", "A:showed", "added(A,nil)"}));
    EXPECT_EQ(names(), Log({"A"}));
}

TEST_F(PageStackTest, GoingBackWithNoFullPageLeftEmptiesTheStackAndShowsNothing) {
    auto h = std::make_shared<Host>("H", j);
    stack->AddViewCtrl(h, "HQ", nullptr, "H", true);
    advance(0.5);
    stack->AddViewCtrl(page("S1"), "HQLCA", h, "S1", false);
    EXPECT_EQ(j.take().back(), "added(S1,nil)");
    // Removing S1 takes H along and leaves no page to show: no layout, no message to the owner and
    // no transition, so the guard stays down.
    stack->CtrlGoBack();
    EXPECT_EQ(j.take(), Log({"S1:hidden", "S1:kill", "H:hidden", "H:kill"}));
    EXPECT_EQ(stack->AppCtrLib->count(), 0u);
    EXPECT_FALSE(stack->isbusy);
}

TEST_F(PageStackTest, LayoutGoesToTheTopFullPageAndRotationToEveryPage) {
    push("A", "BMCreate");
    auto h = std::make_shared<Host>("H", j);
    stack->AddViewCtrl(h, "HQ", nullptr, "H", true);
    advance(0.5);
    stack->AddViewCtrl(page("S1"), "HQLCA", h, "S1", false);
    j.take();
    stack->SetHorOrVer(cg::Rect(0, 50, 1024, 598));
    EXPECT_EQ(stack->view()->frame(), cg::Rect(0, 50, 1024, 598));
    // S1 is on top but is a sub page, so the layout goes to H, the nearest full page below it.
    // Neither S1 nor A is touched.
    EXPECT_EQ(j.take(), Log({"H:layout"}));
    stack->willRotateToInterfaceOrientation(3, 0.4);
    EXPECT_EQ(j.take(), Log({"A:rotate3", "H:rotate3", "S1:rotate3"}));

    // The search goes down from the given index: entry 2 is the sub page S1, so the answer is 1,
    // which is H. An index of -1 finds nothing.
    EXPECT_EQ(stack->FindTopWinById(2), 1);
    EXPECT_EQ(stack->FindTopWinById(-1), -1);
    EXPECT_EQ(stack->FindAppCtrl("HQLCA"), 2);
    EXPECT_EQ(stack->FindAppCtrl("nope"), -1);
}

}  // namespace
