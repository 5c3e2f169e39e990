#pragma once
// An embedded web page: one web address or one local file in a web view. Every navigation is offered to
// the root controller's web-command hook first, and the shared busy indicator shows while a page loads.
// A page that fails to load is replaced by a short message saying so.
// A creator sets GLoadCtrl and weburl (and a title) before the view loads.
#include <string>

#include "uikit/web_view.h"
#include "ui/LoadingCtrl.h"
#include "ui/VCtrlB.h"

// The main frame's hook: answers whether a navigation may load (it may act on the address itself).
class WebCmdProtocol {
public:
    virtual ~WebCmdProtocol() = default;
    virtual bool parseWebCmd(const std::string& url, VCtrlB* obj) = 0;
};

class WebViewCtrl : public VCtrlB, public ui::WebViewDelegate {
public:
    ns::Ref<ui::WebView> theUIWebView;  // held by the view
    std::string weburl;                 // a web address (http or https) or a local file path
    ns::Weak<LoadingCtrl> GLoadCtrl;    // the shared busy indicator, not owned

    void loadView() override;
    // Loads weburl: an http or https address as it is, anything else as a local file. Nothing when empty.
    void LoadWebUrl();
    // Loads the page again: the one that failed when the last load failed (even a first one, which left no
    // history), else the one shown.
    void Reload();
    // Runs "SetSize(w,h)" with the view's size in the page.
    void GetSize();
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    // A delegate that lays children out (a VCtrlB) sets the frame; else the view takes (0, 0, w, h).
    void ResetRect(const cg::Rect& rect) override;
    void killObject() override;
    void viewDidUnload() override;

    bool webViewShouldStartLoad(ui::WebView&, const std::string& url, ui::NavigationType) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoad(ui::WebView&, const ui::WebError&) override;

private:
    std::string m_asked;   // the address of the last navigation allowed
    std::string m_failed;  // the address whose load failed, while its message shows
};
