// The trade web page (back and forward segments follow the history, an address set later loads at once)
// and the read-only message page.
#include <fstream>
#include <string>

#include "trade_window/WTMessageViewController.h"
#include "trade_window/WTWebViewController.h"
#include "../trade_kit/tw_fixture.h"

namespace {

// Checks the web page's back and forward segments and the message page's refusal to be edited,
// using small HTML files written under the fixture's root directory. page() returns a plain file
// path that is handed over as the address, and waitLoaded() has to follow each load before
// segments or address are read. Segment 0 is read as back and segment 1 as forward.
class WebPages : public twtest::TwTest {
protected:
    std::string page(const std::string& name, const std::string& body) {
        std::string path = (root / name).string();
        std::ofstream(path) << "<html><body>" << body << "</body></html>";
        return path;
    }
    // Runs the main loop until loading stops or 10 seconds pass, then pumps what the finished load
    // has queued.
    void waitLoaded(WTWebViewController& web) {
        ns::RunLoop::Main().runUntil([&] { return !web.webNewsView->isLoading(); }, 10.0);
        pumpAll();
    }
    bool enabled(WTWebViewController& web, int segment) { return web.naviBtn->isEnabledForSegmentAtIndex(segment); }
};

TEST_F(WebPages, SegmentsFollowTheHistory) {
    auto web = std::make_shared<WTWebViewController>();
    web->view()->setFrame(rootView()->bounds());
    rootView()->addSubview(web->viewRef());
    EXPECT_EQ(web->webNewsView->url(), "");  // no address: an empty page
    EXPECT_FALSE(enabled(*web, 0));
    EXPECT_EQ(web->naviBar->items().size(), 3u);

    web->setWebURL(page("a.html", "<a href='b.html'>next</a>"));
    waitLoaded(*web);
    EXPECT_FALSE(enabled(*web, 0));  // the first page: nothing to go back to
    EXPECT_FALSE(enabled(*web, 1));

    // Loading directly into the web view adds a second history entry, so going back becomes
    // possible.
    web->webNewsView->loadRequest(page("b.html", "second"));
    waitLoaded(*web);
    EXPECT_TRUE(enabled(*web, 0));
    // segmentAction receives only the control, so the index has to be set before the call.
    web->naviBtn->setSelectedSegmentIndex(0);
    web->segmentAction(web->naviBtn.get());
    waitLoaded(*web);
    EXPECT_NE(web->webNewsView->url().find("a.html"), std::string::npos);
    EXPECT_FALSE(enabled(*web, 0));
    EXPECT_TRUE(enabled(*web, 1));
}

TEST_F(WebPages, MessagePageCannotBeEdited) {
    auto message = std::make_shared<WTMessageViewController>();
    rootView()->addSubview(message->viewRef());
    message->message->setText("只读");
    EXPECT_FALSE(message->textViewShouldBeginEditing(*message->message));
    // A null target converts to window coordinates, which tap() expects.
    cg::Rect r = message->message->convertRectTo(message->message->bounds(), nullptr);
    tap(cg::Point(r.midX(), r.midY()));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(message->message->frame(), message->view()->bounds());
}

}  // namespace
