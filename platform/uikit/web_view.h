#pragma once
// A scrolling view of one web page: HTML laid out and drawn by litehtml on the graphics context,
// fetched with libcurl for http and https (off the main thread) or read from a local file for any
// other scheme. Scripts are not run. Navigations (loads, link taps, back, forward, reload) ask the
// delegate first; a started load ends in exactly one of did-finish or did-fail, and a load
// replaced by a newer one fails with code -999. Pages are read as UTF-8 unless their header or
// meta tag names GBK, GB2312 or GB18030.
#include <memory>
#include <string>
#include <vector>

#include "uikit/scroll_view.h"

namespace ui {

class WebView;

struct WebError {
    std::string domain;  // "NSURLErrorDomain"
    int code = 0;        // -999 cancelled, -1001 timed out, -1002 unsupported URL, -1003 host not found,
                         // -1004 cannot connect, -1100 file does not exist, -1 other
    std::string description;
};

enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(WebView&, const std::string& url, NavigationType) { (void)url; return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const WebError&) {}
};

class WebView : public ScrollView {
public:
    explicit WebView(const Rect& frame = Rect());
    ~WebView() override;

    void setWebDelegate(ns::Weak<WebViewDelegate> d) { webDelegate_ = std::move(d); }
    // An http(s) URL, a file URL or a path.
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void reload();
    void goBack();
    void goForward();
    void stopLoading();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < int(history_.size()); }
    bool isLoading() const { return loading_; }
    // The page shown (empty before the first load finishes).
    std::string url() const;
    // No script engine: does nothing and answers "".
    std::string stringByEvaluatingJavaScript(const std::string& script);
    // Layout size of the page at the current width.
    Size documentSize() const;
    // Seconds before an http(s) request gives up.
    double timeout = 30;
    // Fetches still running on their threads (pages and images of every web view).
    static int pendingFetches();

    void layoutSubviews() override;

private:
    struct Page;
    struct Loader;
    class DocView;
    void navigate(const std::string& url, NavigationType type, int historyIndex);
    void show(const std::string& url, const std::string& html, int historyIndex);
    void fail(const WebError& e);
    void linkClicked(const std::string& url);

    ns::Weak<WebViewDelegate> webDelegate_;
    std::vector<std::string> history_;
    int index_ = -1;
    bool loading_ = false;
    uint64_t generation_ = 0;
    std::shared_ptr<Page> page_;
    ns::Ref<View> doc_;
    ns::Ref<GestureRecognizer> tap_;
    double laidOutWidth_ = -1;
};

}  // namespace ui
