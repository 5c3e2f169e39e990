// Web screen: what is loaded as an address and what as a file, the root controller's hook, the busy
// indicator around loads, and sizing through the owner.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/global.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/WebViewCtrl.h"
#include "ui_fixture.h"

namespace {

// Refuses every navigation and remembers it, so no address is fetched.
class Hook : public ns::Object, public WebCmdProtocol {
public:
    bool parseWebCmd(const std::string& url, VCtrlB*) override {
        urls.push_back(url);
        return answer;
    }
    std::vector<std::string> urls;
    bool answer = false;
};

class Page : public WebViewCtrl {
public:
    void ContentShowed() override { ++showed; }
    int showed = 0;
};

class Owner : public VCtrlB {
public:
    void OnSubCtrlCallRect(VCtrlB* child) override {
        ++asked;
        child->view()->setFrame(cg::Rect(5, 6, 300, 200));
    }
    int asked = 0;
};

class WebScreenTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        hook = std::make_shared<Hook>();
        Global::Instance()->IO_RootCtrl = hook;
        busy = std::make_shared<LoadingCtrl>();
    }
    void TearDown() override {
        Global::Instance(true);
        UiTest::TearDown();
    }
    ns::Ref<Page> open(const std::string& url) {
        auto page = std::make_shared<Page>();
        page->GLoadCtrl = busy;
        page->weburl = url;
        window->addSubview(page->viewRef());
        pumpAll();
        return page;
    }
    bool waitFor(const std::function<bool()>& done) {
        return ns::RunLoop::Current().runUntil(done, 10.0);
    }
    ns::Ref<Hook> hook;
    ns::Ref<LoadingCtrl> busy;
};

TEST_F(WebScreenTest, TheSchemeDecidesBetweenAddressAndFile) {
    struct Case {
        std::string weburl, asked;
    } cases[] = {
        {"http://news.example/a.html", "http://news.example/a.html"},
        {"https://news.example/a.html", "https://news.example/a.html"},  // never a file
        {"HTTPS://news.example/b", "HTTPS://news.example/b"},
        {"/data/pages/http://x.html", "file:///data/pages/http://x.html"},  // a path, whatever it holds
        {"/data/pages/index.html", "file:///data/pages/index.html"},
    };
    for (const Case& c : cases) {
        hook->urls.clear();
        auto page = open(c.weburl);
        EXPECT_EQ(hook->urls, std::vector<std::string>({c.asked})) << c.weburl;
        EXPECT_FALSE(busy->isViewLoaded() && busy->view()->superview());  // refused: no load started
        page->killObject();
    }
}

TEST_F(WebScreenTest, NoAddressLoadsNothing) {
    auto page = open("");
    EXPECT_TRUE(hook->urls.empty());
    EXPECT_FALSE(busy->isViewLoaded());
}

TEST_F(WebScreenTest, WithoutAHookEveryNavigationLoadsUnderTheBusyIndicator) {
    Global::Instance()->IO_RootCtrl.reset();
    std::string path = uifwtest::scratchPath("page.html");
    std::ofstream(path) << "<html><body><p>页面</p></body></html>";
    std::remove((path + ".gone").c_str());  // written below: a repeat in this process must not find it
    auto page = open(path);
    ASSERT_TRUE(waitFor([&] { return page->showed == 1; }));
    EXPECT_EQ(busy->m_waitCount, 0);
    ASSERT_TRUE(busy->isViewLoaded());
    EXPECT_EQ(busy->view()->superview(), page->view());  // shown at the start, leaving with its half turn
    advance(0.61);
    EXPECT_EQ(busy->view()->superview(), nullptr);
    page->GetSize();  // the page has no SetSize: nothing happens

    // A page that cannot be had is replaced by a message saying so, not left empty.
    auto missing = open(path + ".gone");
    ASSERT_TRUE(waitFor([&] { return missing->showed == 1 && busy->m_waitCount == 0; }));
    EXPECT_GT(missing->theUIWebView->documentSize().height, 40);
    EXPECT_EQ(missing->theUIWebView->url(), "");  // the message is no page of the history
    // Once the page is there, loading it again shows it, though the failed first load left no history.
    std::ofstream(path + ".gone") << "<html><body><p>回来了</p></body></html>";
    missing->Reload();
    ASSERT_TRUE(waitFor([&] { return missing->showed == 2 && busy->m_waitCount == 0; }));
    EXPECT_EQ(missing->theUIWebView->url(), "file://" + path + ".gone");
    missing->Reload();  // a page that loaded is simply loaded again
    ASSERT_TRUE(waitFor([&] { return missing->showed == 3 && busy->m_waitCount == 0; }));
    EXPECT_EQ(missing->theUIWebView->url(), "file://" + path + ".gone");
}

TEST_F(WebScreenTest, AnOwnerThatLaysChildrenOutChoosesTheFrame) {
    auto owner = std::make_shared<Owner>();
    auto page = std::make_shared<Page>();
    page->setTheDelegate(owner);
    page->SetHorOrVer(cg::Rect(0, 0, 768, 900));
    EXPECT_GE(owner->asked, 1);
    EXPECT_EQ(page->view()->frame(), cg::Rect(5, 6, 300, 200));
    EXPECT_EQ(page->theUIWebView->frame(), cg::Rect(0, 0, 300, 200));

    auto alone = std::make_shared<Page>();
    alone->SetHorOrVer(cg::Rect(10, 10, 500, 400));
    EXPECT_EQ(alone->view()->frame(), cg::Rect(0, 0, 500, 400));
    EXPECT_EQ(alone->theUIWebView->frame(), cg::Rect(0, 0, 500, 400));
}

}  // namespace
