#include "ui/WebViewCtrl.h"

#include <cctype>
#include <cstdio>

#include "foundation/string_table.h"
#include "foundation/text.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

bool hasPrefixIgnoringCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void WebViewCtrl::loadView() {
    VCtrlB::loadView();
    ui::View* root = view();
    theUIWebView = std::make_shared<ui::WebView>(cg::Rect(0, 0, root->bounds().width(), root->bounds().height()));
    theUIWebView->setBackgroundColor(cg::kClear);
    theUIWebView->setOpaque(false);
    theUIWebView->setWebDelegate(ns::Weak<ui::WebViewDelegate>(ns::self(this)));
    root->addSubview(theUIWebView);
    LoadWebUrl();
}

void WebViewCtrl::LoadWebUrl() {
    if (weburl.empty() || !theUIWebView) return;
    // Decided by the scheme: an https address is never a file, and a path is never taken for an address
    // because it holds "http://" somewhere.
    if (hasPrefixIgnoringCase(weburl, "http://") || hasPrefixIgnoringCase(weburl, "https://"))
        theUIWebView->loadRequest(weburl);
    else
        theUIWebView->loadRequest("file://" + weburl);
}

void WebViewCtrl::Reload() {
    if (!theUIWebView) return;
    if (!m_failed.empty()) theUIWebView->loadRequest(m_failed);
    else theUIWebView->reload();
}

bool WebViewCtrl::webViewShouldStartLoad(ui::WebView&, const std::string& url, ui::NavigationType) {
    auto root = RootCtrlAs<WebCmdProtocol>();
    const bool load = !root || root->parseWebCmd(url, this);
    if (load) m_asked = url;
    return load;
}

void WebViewCtrl::webViewDidStartLoad(ui::WebView&) {
    if (auto busy = GLoadCtrl.lock()) busy->CreateWait(view(), 1);
}

void WebViewCtrl::webViewDidFinishLoad(ui::WebView& web) {
    // The failure message is no page of the history: only the asked page itself ends the failure.
    if (!web.url().empty() && web.url() == m_asked) m_failed.clear();
    ContentShowed();
    if (auto busy = GLoadCtrl.lock()) busy->AddWait(-1);
}

void WebViewCtrl::webViewDidFailLoad(ui::WebView& web, const ui::WebError& error) {
    if (auto busy = GLoadCtrl.lock()) busy->AddWait(-1);
    // A page that cannot be had says so, rather than leaving the screen empty; a load replaced by a
    // newer one (-999) is no failure.
    if (error.code == -999) return;
    m_failed = m_asked;
    std::string html = "<html><body style=\"background:#000;color:#ddd;text-align:center;padding-top:120px\">"
                       "<p style=\"font-size:22px\">" +
                       ns::escapeHTML(ns::localizedString("页面无法打开")) + "</p><p style=\"font-size:15px;color:#999\">" +
                       ns::escapeHTML(error.description) + "</p></body></html>";
    web.loadHTMLString(html);
}

void WebViewCtrl::GetSize() {
    if (!theUIWebView) return;
    char script[128];
    std::snprintf(script, sizeof script, "SetSize(%f,%f)", view()->bounds().width(), view()->bounds().height());
    theUIWebView->stringByEvaluatingJavaScript(script);
}

void WebViewCtrl::ResetRect(const cg::Rect& rect) {
    if (auto owner = delegateAs<VCtrlB>()) {
        owner->OnSubCtrlCallRect(this);
        return;
    }
    view()->setFrame(cg::Rect(0, 0, rect.width(), rect.height()));
}

void WebViewCtrl::SetHorOrVer(const cg::Rect& rect) {
    ResetRect(rect);
    if (theUIWebView) theUIWebView->setFrame(cg::Rect(0, 0, view()->bounds().width(), view()->bounds().height()));
}

void WebViewCtrl::killObject() {
    if (theUIWebView) theUIWebView->removeFromSuperview();
    VCtrlB::killObject();
}

void WebViewCtrl::viewDidUnload() {
    theUIWebView.reset();
    VCtrlB::viewDidUnload();
}
