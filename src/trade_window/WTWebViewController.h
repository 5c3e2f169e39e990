#pragma once
// A trade page showing one web page under a toolbar with back and forward segments and a reload button.
#include <string>

#include "trade_kit/WTViewController.h"
#include "uikit/segmented_control.h"
#include "uikit/toolbar.h"
#include "uikit/web_view.h"

class WTWebViewController : public WTViewController, public ui::WebViewDelegate {
public:
    ns::Ref<ui::Toolbar> naviBar;
    ns::Ref<ui::SegmentedControl> naviBtn;
    ns::Ref<ui::WebView> webNewsView;

    const std::string& webURL() const { return webURL_; }
    // Stores the address and loads it.
    void setWebURL(const std::string& url);
    // Loads the address when there is one.
    void reloadWebView();
    void configureNaviBarItems();
    // Segment 0 goes back, segment 1 forward, when the page can.
    void segmentAction(ui::Control* sender);
    void backPage();
    void forwardPage();
    void refreshWebView(ui::BarButtonItem* sender);
    // Each segment is enabled only while its way is open.
    void configureNaviBtnStatus();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void webViewDidFinishLoad(ui::WebView& view) override;

private:
    std::string webURL_;
};
