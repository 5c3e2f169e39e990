/*
 * Implements the main frame protocol with empty bodies, so a test that needs a frame overrides
 * just the calls it watches. Commands return without reading their arguments, and queries answer
 * false or a null reference. The class keeps no state, so calls may come in any order and number
 * and leave nothing behind. Every member is marked override, which turns a changed protocol
 * signature into a compile error here.
 */
#pragma once
// A main frame that does nothing and answers nothing. The screen tests' stand-in frames derive from it and
// override what they record or play.
#include <optional>
#include <string>

#include "foundation/object.h"
#include "ui/QELMainCtrlProtocol.h"

namespace uifwtest {

class MainFrameStub : public ns::Object, public QELMainCtrlProtocol {
public:
    void CreateWebView(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                       std::optional<std::string>) override {}
    void CreateHQList(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                      std::optional<std::string>) override {}
    void CreateJCList(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                      std::optional<std::string>) override {}
    void CreateDetailView(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                          std::optional<std::string>, int) override {}
    void CreateTraderView() override {}
    void CreateEntrustTraderView(const std::string&, std::optional<std::string>, std::optional<std::string>) override {}
    bool needShowTradePopupWin() override { return false; }
    void StartCreateView() override {}
    void TopCtrl_SetTitle(const std::optional<std::string>&) override {}
    void TopCtrl_ResetRightBtn(const std::optional<std::string>&, ns::Weak<ns::Object>) override {}
    void TopCtrl_SetPrNeBtnTarget(ns::Weak<ns::Object>) override {}
    bool TopCtrl_RefurbishLoginBTN() override { return false; }
    // A screen that fetches a controller from this frame gets null, so a test that goes on to use
    // one has to override the getter.
    ns::Ref<CenterCtrl> theCenterCtrl() const override { return nullptr; }
    ns::Ref<LoadingCtrl> theLoadingCtrl() const override { return nullptr; }
    ns::Ref<POPCtrlB> thePopWinCtrl() const override { return nullptr; }
};

}  // namespace uifwtest
