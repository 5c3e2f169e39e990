#pragma once
// What the main frame's page creation and top bar call on screens of the feature areas. A screen class
// implements its interface beside its VCtrlB base, and its area registers it in ScreenRegistry under the
// class name given here; the creators build it there and reach it through these interfaces only.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/object.h"
#include "foundation/value.h"
#include "ui/MenuTreeDelegate.h"

class CenterCtrl;
class LoadingCtrl;
class MenuTreeCtrl;

// The quote-list screen, registered as "IndexCtrl": a tree menu beside a list area. Defaults: no item
// data, empty head type, LuckHeadType NO, request model 511, not busy, no reload.
// OnMenuChange (from MenuTreeDelegate) with an item takes it as the item data, with null keeps the item
// data; then it opens that item's list ("DefaultMarketID" becomes the item's "id").
class IndexCtrlProtocol : public MenuTreeDelegate {
public:
    // Neither is owned by the screen.
    virtual void setTheLoadingCtrl(ns::Weak<LoadingCtrl> ctrl) = 0;
    virtual void setTheCenterCtrl(ns::Weak<CenterCtrl> ctrl) = 0;
    // The menu item whose list the screen opens next.
    virtual void setItemData(const ns::Ref<ns::Dictionary>& item) = 0;
    virtual void setTableHeadType(const std::string& headType) = 0;
    virtual void setLuckHeadType(bool luck) = 0;
    virtual void setReqModel(int32_t model) = 0;
    virtual void setIsReload(bool reload) = 0;
    // The screen is opening a list (a slide runs).
    virtual bool Isbusy() const = 0;
    // The "id" of the item last opened.
    virtual int32_t DefaultMarketID() const = 0;
    // Its tree menu; the creators give it the menu data (before its view loads) and preselect the item.
    virtual ns::Ref<MenuTreeCtrl> theMenuTreeCtrl() const = 0;
};

// The instrument detail screen, registered as "StockDetailCtrl". It is also the receiver of the top bar's
// previous and next buttons (PrNeBtnTarget of ui/QELMainCtrlProtocol.h).
class StockDetailCtrlProtocol {
public:
    virtual ~StockDetailCtrlProtocol() = default;
    virtual void setTheCenterCtrl(ns::Weak<CenterCtrl> ctrl) = 0;
    virtual void setTheLoadingCtrl(ns::Weak<LoadingCtrl> ctrl) = 0;
    // Shows the instrument of `code` (null, or the code already shown once its name is known, is
    // ignored); `indexAtList` is its row in the calling list, -1 when not opened from a list.
    virtual void openStock(const std::optional<std::string>& code, int32_t indexAtList) = 0;
    // YES when the shown instrument is a tradable kind (type code 1, not a Hong Kong instrument).
    virtual bool isTradeAble() const = 0;
};

// The trade window, registered as "WTContainerViewController". It goes back by itself (CtrlGoBack of the
// page stack) when the trade session logs out.
class WTContainerProtocol {
public:
    virtual ~WTContainerProtocol() = default;
    virtual void setTheCenterCtrl(ns::Weak<CenterCtrl> ctrl) = 0;
};

// The system settings popup (popup 103): opens the page of its left menu with that title ("关于我们",
// "账号设置").
class SysConfigProtocol {
public:
    virtual ~SysConfigProtocol() = default;
    virtual void OpenWin(const std::string& title) = 0;
};
