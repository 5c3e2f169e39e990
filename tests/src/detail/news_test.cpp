// The news and company-profile panel against a web server on loopback (and against local pages): the page of
// each menu item for the instrument, a followed link opening beside or below the chosen page, the page
// area under the menus, and swipes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "chart/ChartDelegate.h"
#include "common/refusing_port.h"
#include "detail/KlineBtnA.h"
#include "detail/KlineBtnC.h"
#include "detail/NewsCtrl.h"
#include "detail_fixture.h"
#include "foundation/run_loop.h"
#include "uikit/web_view.h"

namespace {

using namespace detailtest;

// Serves every GET on loopback with a small page naming its path and linking to "/linked.html"; records
// the paths asked for.
class PageServer {
public:
    PageServer() {
        fd_ = testsupport::bindLoopback(port_, 8);
        thread_ = std::thread([this] {
            for (;;) {
                int c = accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                answer(c);
                close(c);
            }
        });
    }
    ~PageServer() {
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_;
    }
    bool asked(const std::string& path) {
        auto p = paths();
        return std::find(p.begin(), p.end(), path) != p.end();
    }

private:
    void answer(int c) {
        std::string req;
        char buf[2048];
        while (req.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) return;
            req.append(buf, size_t(n));
        }
        const size_t from = req.find(' ') + 1;
        const std::string path = req.substr(from, req.find(' ', from) - from);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.push_back(path);
        }
        const std::string body = "<html><body style='margin:0'><a href='/linked.html' style='display:block;"
                                 "font-size:40px;height:80px'>" + path + "</a></body></html>";
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        (void)!write(c, response.data(), response.size());
    }
    int fd_;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> paths_;
};

class Swipes : public ns::Object, public OnMCETarget {
public:
    void OnMCE(ns::Object*, int dx) override { seen.push_back(dx); }
    std::vector<int> seen;
};

class News : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        NewsCtrl::setNewsHost(server.host());
        owner = std::make_shared<Swipes>();
    }
    void TearDown() override {
        if (news) news->killObject();
        DetailTest::TearDown();
    }
    // A panel laid out in the window at `rect` (the detail page's main area, inside its margin).
    void place(const cg::Rect& rect) {
        news = NewsCtrl::create();
        news->setTheDelegate(owner);
        window->addSubview(news->viewRef());
        news->SetHorOrVer(rect);
    }
    static ns::Ref<StockBasicInf> stock(const std::string& code) {
        auto s = std::make_shared<StockBasicInf>();
        s->code = code;
        return s;
    }
    bool waitFor(const std::string& path) {
        return ns::RunLoop::Current().runUntil([&] { return server.asked(path); }, 10);
    }
    bool loaded(ui::WebView& web) {
        return ns::RunLoop::Current().runUntil([&] { return !web.isLoading() && !web.url().empty(); }, 10);
    }
    void pick(GroAidTxtBtn& menu, int index) {
        auto* btn = dynamic_cast<AidTxtBtn*>(menu.subviews()[size_t(index)].get());
        ASSERT_TRUE(btn);
        menu.OnKLPClick(btn);
    }

    PageServer server;
    ns::Ref<NewsCtrl> news;
    ns::Ref<Swipes> owner;
};

TEST_F(News, EachMenuItemLoadsItsPageForTheInstrument) {
    place(cg::Rect(6, 60, 546, 782));
    // The main menu's tabs and the sub-menus' outlined tabs, on the panel's colour.
    EXPECT_EQ(3u, news->m_MainMenu->subviews().size());
    for (const auto& v : news->m_MainMenu->subviews()) EXPECT_TRUE(dynamic_cast<KlineBtnA*>(v.get()));
    for (const auto& v : news->m_BDMenu->subviews()) EXPECT_TRUE(dynamic_cast<KlineBtnC*>(v.get()));
    EXPECT_EQ(news->m_BackColor, dynamic_cast<UIB*>(news->m_ZXMenu->subviews()[0].get())->MBColor);
    news->ChangeStock(stock("SH600000"));
    EXPECT_EQ(server.host() + "/wap/news/stock/SH/600000/ipad2_gg.html", news->m_NowUrl);
    EXPECT_TRUE(waitFor("/wap/news/stock/SH/600000/ipad2_gg.html"));
    EXPECT_EQ(cg::Rect(6, 76, 546 - 12, 782 - 82), news->m_FstWeb->frame());

    pick(*news->m_ZXMenu, 3);  // the live commentary: one page for every instrument
    EXPECT_TRUE(waitFor("/wap/news/ssgc/ipad/ipad2_ssgc.html"));
    pick(*news->m_MainMenu, 2);
    EXPECT_FALSE(news->m_BDMenu->isHidden());
    EXPECT_TRUE(news->m_ZXMenu->isHidden());
    EXPECT_TRUE(waitFor("/wap/news/stock/SH/600000/ipad2_kxgsgk.html"));
    pick(*news->m_BDMenu, 4);
    EXPECT_TRUE(waitFor("/wap/news/stock/SH/600000/ipad2_kxylyc.html"));
    // The choice carries over to the next instrument.
    news->ChangeStock(stock("SZ000002"));
    EXPECT_TRUE(waitFor("/wap/news/stock/SZ/000002/ipad2_kxylyc.html"));

    // The financial data have no sub-menu: the page moves up under the main menu.
    pick(*news->m_MainMenu, 1);
    EXPECT_TRUE(news->m_ZXMenu->isHidden() && news->m_BDMenu->isHidden());
    EXPECT_TRUE(waitFor("/wap/news/stock/SZ/000002/ipad2_kxcwsj.html"));
    EXPECT_EQ(cg::Rect(6, 41, 546 - 12, 782 - 47), news->m_FstWeb->frame());
}

TEST_F(News, AFollowedLinkOpensInTheSecondPage) {
    struct Case {
        cg::Rect area;
        cg::Rect first, second;
    } cases[] = {
        // Portrait: the first page 330 high, the second 4 points below it.
        {cg::Rect(6, 60, 546, 782), cg::Rect(6, 76, 534, 330), cg::Rect(6, 410, 534, 700 - 334)},
        // Landscape: the first page 280 wide, the second 4 points to its right.
        {cg::Rect(6, 60, 802, 526), cg::Rect(6, 76, 280, 444), cg::Rect(290, 76, 790 - 284, 444)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.width());
        if (news) news->killObject();
        place(c.area);
        news->ChangeStock(stock("SH600000"));
        ASSERT_TRUE(loaded(*news->m_FstWeb));
        render();
        // A tap on the page's link.
        const cg::Point at = news->m_FstWeb->convertPointTo({40, 30}, nullptr);
        tap(at);
        ASSERT_TRUE(waitFor("/linked.html"));
        EXPECT_FALSE(news->m_SecWeb->isHidden());
        EXPECT_EQ(server.host() + "/wap/news/stock/SH/600000/ipad2_gg.html", news->m_FstWeb->url());
        EXPECT_EQ(c.first, news->m_FstWeb->frame());
        EXPECT_EQ(c.second, news->m_SecWeb->frame());
        // Any menu choice hides the second page again.
        pick(*news->m_ZXMenu, 1);
        EXPECT_TRUE(news->m_SecWeb->isHidden());
        EXPECT_EQ(c.first.origin, news->m_FstWeb->frame().origin);
        EXPECT_EQ(c.area.width() - 12, news->m_FstWeb->frame().width());
    }
}

TEST_F(News, AHostWithoutSchemeReadsLocalPages) {
    const std::string folder = root + "/pages";
    std::filesystem::create_directories(folder + "/wap/news/stock/SH/600000");
    std::ofstream(folder + "/wap/news/stock/SH/600000/ipad2_gg.html") << "<html><body>公告</body></html>";
    NewsCtrl::setNewsHost(folder);
    place(cg::Rect(6, 60, 546, 782));
    news->ChangeStock(stock("SH600000"));
    ASSERT_TRUE(loaded(*news->m_FstWeb));
    EXPECT_EQ(folder + "/wap/news/stock/SH/600000/ipad2_gg.html", news->m_FstWeb->url());
    EXPECT_TRUE(news->m_SecWeb->isHidden());
}

TEST_F(News, AHorizontalDragOnEitherPageReportsOneSwipe) {
    place(cg::Rect(6, 60, 546, 782));
    news->panOnPage(ui::GestureState::Began, {300, 200});
    news->panOnPage(ui::GestureState::Changed, {260, 100});  // 40 points: not yet
    EXPECT_TRUE(owner->seen.empty());
    news->panOnPage(ui::GestureState::Changed, {360, 400});  // 60 points to the right
    news->panOnPage(ui::GestureState::Changed, {500, 400});
    EXPECT_EQ(std::vector<int>{-60}, owner->seen);
}

}  // namespace
