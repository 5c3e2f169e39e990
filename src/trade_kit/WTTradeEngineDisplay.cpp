#include "trade_kit/WTTradeEngineDisplay.h"

#include "foundation/log.h"
#include "foundation/string_table.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "uikit/alert_view.h"
#include "uikit/application.h"

namespace {

// The one place on screen of the trade link's failures: the engine's network alert or a page's words.
class LinkFailureAlert : public ns::Object, public ui::AlertViewDelegate {
public:
    static LinkFailureAlert& shared() {
        static auto instance = std::make_shared<LinkFailureAlert>();
        return *instance;
    }

    void showNetwork(std::weak_ptr<TradeDataEngine> engine, const std::string& title, const std::string& message,
                     const std::string& button) {
        if (alert_ && !network_) {
            // A page has told of this failure in its words: the engine's alert would be a second dialog.
            if (auto e = engine.lock()) e->alertNetworkVisible = false;
            return;
        }
        dismissNetwork();  // shown again with the new words
        engine_ = std::move(engine);
        present(title, message, button, true);
    }
    void showPage(const std::string& text, const std::string& button) {
        if (alert_ && !network_) return;
        if (alert_) {
            auto engine = engine_.lock();
            dismissNetwork();
            if (engine) engine->alertNetworkVisible = false;
        }
        present(ns::localizedString("提示信息"), text, ns::localizedString(button), false);
    }
    void dismissPage(const std::string& text) {
        if (!alert_ || network_ || alert_->message() != text) return;
        auto a = alert_;
        a->dismissWithClickedButtonIndex(a->cancelButtonIndex(), false);
        alert_.reset();
    }
    void dismissNetwork() {
        if (!alert_ || !network_) return;
        auto a = alert_;
        a->dismissWithClickedButtonIndex(a->cancelButtonIndex(), false);  // clears alert_ through the delegate
        alert_.reset();
    }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
        if (&alert != alert_.get() || !network_) return;
        if (auto e = engine_.lock()) e->alertView_clickedButtonAtIndex(index);
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int) override {
        if (&alert == alert_.get()) alert_.reset();
    }

private:
    void present(const std::string& title, const std::string& message, const std::string& button, bool network) {
        network_ = network;
        alert_ = std::make_shared<ui::AlertView>(title, message, ns::Weak<ui::AlertViewDelegate>(ns::self(this)), button);
        alert_->show();
    }

    std::weak_ptr<TradeDataEngine> engine_;
    ns::Ref<ui::AlertView> alert_;  // up or queued
    bool network_ = false;          // it is the engine's network alert
};

}  // namespace

void WTInstallTradeEngineDisplay(TradeDataEngine& engine) {
    std::weak_ptr<TradeDataEngine> weak = std::static_pointer_cast<TradeDataEngine>(engine.shared_from_this());
    engine.ui.showAlert = [weak](const std::string& title, const std::string& message, const std::string& button) {
        // The message may carry a server's words: the operator's log names only that the alert came.
        ns::DebugLog("network alert: %s", title.c_str());
        LinkFailureAlert::shared().showNetwork(weak, title, message, button);
    };
    engine.ui.dismissAlert = [] { LinkFailureAlert::shared().dismissNetwork(); };
    engine.ui.setNetworkActivityIndicator = [](bool visible) {
        ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
    };
}

void WTShowLinkFailure(const std::string& text, const std::string& button) {
    LinkFailureAlert::shared().showPage(text, button);
}

void WTTakeDownLinkFailure(const std::string& text) { LinkFailureAlert::shared().dismissPage(text); }


void WTInstallTradeEngineDisplay() { WTInstallTradeEngineDisplay(WTEngine()); }
