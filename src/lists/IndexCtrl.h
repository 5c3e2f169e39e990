#pragma once
// The market menu screen ("IndexCtrl"): a 180-point tree menu of markets and lists on the left, the list area
// to its right, and a side tab that hides and shows the menu. Each leaf chosen opens its quote list as a page
// of its own (HQListCtrl), pushed on the page stack as a sub page with this screen as its host: the stack
// hands the page back here, and it slides in over the list it replaces.
//
// The main frame builds and reuses it through IndexCtrlProtocol (ui/ScreenProtocols.h): the menu data goes
// to theMenuTreeCtrl before the view loads, the item through setItemData, then OnMenuChange(null) opens it.
#include <string>

#include "lists/HQListCtrl.h"
#include "ui/CenterCtrl.h"
#include "ui/MenuTreeCtrl.h"
#include "ui/ScreenProtocols.h"
#include "ui/SideBtn.h"
#include "ui/VCtrlB.h"

class IndexCtrl : public VCtrlB, public IndexCtrlProtocol, public AppDisplayProtocol {
public:
    static constexpr double kMenuWidth = 180;
    static constexpr double kSlideDuration = 0.4;
    static constexpr double kMenuDuration = 0.3;

    static ns::Ref<IndexCtrl> create();
    IndexCtrl();  // use create: the menu reports to the screen

    // ---- IndexCtrlProtocol -----------------------------------------------------------------------------
    void setTheLoadingCtrl(ns::Weak<LoadingCtrl> ctrl) override { theLoadingCtrl = std::move(ctrl); }
    void setTheCenterCtrl(ns::Weak<CenterCtrl> ctrl) override { theCenterCtrl = std::move(ctrl); }
    void setItemData(const ns::Ref<ns::Dictionary>& item) override { itemData = item; }
    void setTableHeadType(const std::string& headType) override { TableHeadType = headType; }
    void setLuckHeadType(bool luck) override { LuckHeadType = luck; }
    void setReqModel(int32_t model) override { ReqModel = model; }
    void setIsReload(bool reload) override { IsReload = reload; }
    bool Isbusy() const override { return m_busy; }
    int32_t DefaultMarketID() const override { return m_defaultMarketID; }
    ns::Ref<MenuTreeCtrl> theMenuTreeCtrl() const override { return m_menu; }
    // Opens the list of the item (null: of the item held).
    void OnMenuChange(const ns::Ref<ns::Dictionary>& item) override;

    // ---- screen -------------------------------------------------------------------------------------------
    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void OnSubCtrlCallRect(VCtrlB* child) override;
    void viewDidUnload() override;
    void ContentShowed() override;
    void ContentHiddened() override;
    void killObject() override;
    void SendMenuStart();
    // Shows or hides the menu (toggle: the other way than now); NO while a menu animation runs.
    bool OpenMenu(bool toggle);
    int OnMenuLuckBtnClick(UIB* btn);
    void SetAppDisplay(VCtrlB* page, bool way, ns::Object* anit) override;
    void animationFinished(const std::string& animationID, bool finished);
    // The list page shown in the list area (the stack's top entry when it is this screen's sub page), or null.
    ns::Ref<VCtrlB> topSubPage() const;
    // Where the list area goes for the menu's state.
    cg::Rect listAreaFrame() const;

    // ---- fields -------------------------------------------------------------------------------------------
    ns::Ref<ns::Dictionary> itemData;
    ns::Ref<UIB> listAreaView;
    ns::Ref<SideBtn> menuOffBtn;
    ns::Weak<LoadingCtrl> theLoadingCtrl;
    ns::Weak<CenterCtrl> theCenterCtrl;
    std::string TableHeadType;
    bool LuckHeadType = false;
    int ReqModel = 511;
    bool ShowStatu = false;
    bool IsReload = false;

private:
    void init();
    void updateSideButton();
    ns::Ref<MenuTreeCtrl> m_menu;
    int m_defaultMarketID = 0;
    bool m_busy = false;
};
