// Web view: local pages and a loopback HTTP peer, navigation through the delegate, history,
// failures, and the page drawn.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/refusing_port.h"
#include "fixture.h"
#include "foundation/encoding.h"
#include "uikit/web_view.h"

using namespace ui;
using uitest::near;
using uitest::UiTest;

namespace {

// Delegate that turns callbacks into words in one string, so a test can compare their order in a
// single check. A plain load that succeeds leaves "load? start finish ".
struct WebLog : ns::Object, WebViewDelegate {
    std::string log;
    bool allowLinks = true;
    std::vector<std::string> urls;
    int lastError = 0;
    bool webViewShouldStartLoad(WebView&, const std::string& url, NavigationType t) override {
        // Stored before the decision, so a refused address appears here too.
        urls.push_back(url);
        log += t == NavigationType::LinkClicked ? "link? " : t == NavigationType::BackForward ? "back? " : "load? ";
        // Only link clicks can be refused. With allowLinks false, direct loads and history moves
        // still go ahead.
        return t != NavigationType::LinkClicked || allowLinks;
    }
    void webViewDidStartLoad(WebView&) override { log += "start "; }
    void webViewDidFinishLoad(WebView&) override { log += "finish "; }
    void webViewDidFailLoad(WebView&, const WebError& e) override {
        lastError = e.code;
        log += "fail" + std::to_string(e.code) + " ";
    }
};

std::string folder() {
    const char* d = std::getenv("QEL_TEST_TMP");
    // The folder is not emptied first, so files from earlier runs stay. A test that needs a
    // missing page must use a name that is not written by another test.
    std::string f = std::string(d ? d : "/tmp") + "/web";
    std::filesystem::create_directories(f);
    return f;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a load can read it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Answers one HTTP request on loopback with `body`, then closes.
class OneShotServer {
public:
    explicit OneShotServer(std::string response) {
        fd_ = testsupport::bindLoopback(port_, 1);
        // The socket is bound before the thread starts, so url() can be used as soon as the
        // constructor returns. The response is captured by copy because the thread outlives the
        // argument.
        thread_ = std::thread([this, response] {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[1024];
            // The request head may arrive in several pieces, so reading goes on to the blank line,
            // or until the client closes or an error occurs.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            // Stored before the answer is written, so a test that has waited for the page to
            // finish finds it filled in.
            request = req;
            (void)!write(c, response.data(), response.size());
            close(c);
        });
    }
    ~OneShotServer() {
        // On Linux this wakes an accept that is still waiting because no client came; otherwise
        // join would block for good. The descriptor is closed only after the join, since the
        // thread uses it until then.
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string request;

private:
    int fd_;
    uint16_t port_ = 0;
    std::thread thread_;
};

// Content-Length counts bytes, so the body must already be in the charset that the type names.
std::string httpResponse(const std::string& body, const std::string& type) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

class WebTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        web = std::make_shared<WebView>(Rect(0, 0, 400, 300));
        log = std::make_shared<WebLog>();
        web->setWebDelegate(log);
        window->addSubview(web);
    }
    void TearDown() override {
        // No fetch thread may outlive the test.
        ns::RunLoop::Current().runUntil([] { return WebView::pendingFetches() == 0; }, 30);
        UiTest::TearDown();
    }
    // Looks for the text anywhere in the log, so a word left from an earlier load matches at once.
    // Clear the log before waiting for a second one.
    bool waitFor(const std::string& text) {
        return ns::RunLoop::Current().runUntil([&] { return log->log.find(text) != std::string::npos; }, 10);
    }
    ns::Ref<WebView> web;
    std::shared_ptr<WebLog> log;
};

TEST_F(WebTest, LocalPageIsDrawnAndLinksNavigateThroughTheDelegate) {
    std::string dir = folder();
    writeFile(dir + "/one.html",
              "<html><body style='margin:0'><div style='background:#00ff00;height:50px'></div>"
              "<h1>行情 News</h1><a href='two.html'>next page</a>"
              "<script>document.write('x')</script></body></html>");
    writeFile(dir + "/two.html", "<html><body style='background:#ff0000'><p>第二页</p></body></html>");
    web->loadRequest(dir + "/one.html");
    EXPECT_EQ(log->log, "load? start ");  // finishing waits for a later pass
    pump();
    EXPECT_EQ(log->log, "load? start finish ");
    EXPECT_EQ(web->url(), dir + "/one.html");
    render();
    cairo_surface_write_to_png(surface, (dir + "/one.png").c_str());  // for looking at
    // The point lies inside the green block, which covers the top 50 rows because the body has no
    // margin.
    EXPECT_TRUE(near(rgbAt(200, 25), 0x00FF00));
    EXPECT_GT(web->documentSize().height, 100);
    EXPECT_EQ(web->stringByEvaluatingJavaScript("SetSize(1,2)"), "");

    // Find the link's blue text and tap it.
    int lx = -1, ly = -1;
    // The scan starts just below the green block and goes row by row. The inner break leaves only
    // the current row; the lx < 0 condition ends the outer loop.
    for (int y = 50; y < 300 && lx < 0; ++y)
        for (int x = 0; x < 400; ++x)
            if (near(rgbAt(x, y), 0x0000EE, 60)) {
                lx = x, ly = y;
                break;
            }
    ASSERT_GE(lx, 0);
    log->allowLinks = false;
    // Began and Ended with the same touch id at the same point make a tap.
    window->sendTouches({{1, TouchPhase::Began, Point(lx, ly)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(lx, ly)}});
    pump();
    // The href is relative, yet the delegate gets the full path, resolved against the folder of
    // the current page.
    EXPECT_EQ(log->urls.back(), dir + "/two.html");
    EXPECT_EQ(web->url(), dir + "/one.html");  // refused
    log->allowLinks = true;
    log->log.clear();
    window->sendTouches({{1, TouchPhase::Began, Point(lx, ly)}});
    window->sendTouches({{1, TouchPhase::Ended, Point(lx, ly)}});
    pump();
    EXPECT_EQ(log->log, "link? start finish ");
    EXPECT_EQ(web->url(), dir + "/two.html");
    render();
    // This point is well below the single paragraph, so it shows the body's background.
    EXPECT_TRUE(near(rgbAt(200, 250), 0xFF0000));
    // History.
    EXPECT_TRUE(web->canGoBack());
    web->goBack();
    pump();
    EXPECT_EQ(web->url(), dir + "/one.html");
    EXPECT_TRUE(web->canGoForward());
    web->goForward();
    pump();
    EXPECT_EQ(web->url(), dir + "/two.html");
    EXPECT_FALSE(web->canGoForward());
}

TEST_F(WebTest, FailuresEndTheLoadWithTheirCodes) {
    web->loadRequest(folder() + "/missing.html");
    pump();
    // The codes have the numbers of Foundation's NSURLError constants: -1100 for a missing file,
    // -999 for a cancelled load, -1004 for a host that cannot be reached.
    EXPECT_EQ(log->log, "load? start fail-1100 ");
    EXPECT_FALSE(web->isLoading());
    // A load replaced by another fails as cancelled; the second one finishes.
    log->log.clear();
    writeFile(folder() + "/a.html", "<p>a</p>");
    web->loadRequest(folder() + "/a.html");
    // There is no pump between the two calls, so the first load is still unfinished when the
    // second replaces it. The expected log has no second "load? ": the delegate is not asked about
    // an HTML string.
    web->loadHTMLString("<p>b</p>");
    pump();
    EXPECT_EQ(log->log, "load? start fail-999 start finish ");
    // Nothing listens on this port.
    log->log.clear();
    {
        // The object stays in scope until the failure has been seen, so the port is held for the
        // whole attempt.
        const testsupport::RefusingPort nowhere;
        web->loadRequest("http://127.0.0.1:" + std::to_string(nowhere.port()) + "/");
        ASSERT_TRUE(waitFor("fail")) << log->log;
    }
    EXPECT_EQ(log->lastError, -1004);
}

TEST_F(WebTest, HttpPageFromALoopbackPeerInGb18030) {
    auto gb = ns::encode("<html><body><p>中文页面</p></body></html>", ns::Encoding::GB18030);
    ASSERT_TRUE(gb);
    // GB18030 extends GBK, so these characters have the same bytes in both and the GBK label fits
    // the body.
    OneShotServer server(httpResponse(std::string(gb->begin(), gb->end()), "text/html; charset=GBK"));
    web->loadRequest(server.url("/news?id=7"));
    ASSERT_TRUE(waitFor("finish"));
    EXPECT_EQ(log->log, "load? start finish ");
    EXPECT_NE(server.request.find("GET /news?id=7 HTTP/1.1"), std::string::npos);
    render();
    int dark = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (near(rgbAt(x, y), 0x000000, 80)) ++dark;
    EXPECT_GT(dark, 20);  // the Chinese text was decoded and drawn
}
