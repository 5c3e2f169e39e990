#include "popups/BasicSettingCtrl.h"

#include <algorithm>

#include "foundation/number.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "popups/PopupSupport.h"
#include "popups/SysConfigPOPCtrl.h"
#include "quote/DataPool.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/label.h"

namespace {

std::string joined(const std::vector<std::string>& items, const char* format = nullptr) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ":";
        out += format ? items[i] + format : items[i];
    }
    return out;
}

int indexOf(const std::vector<std::string>& items, const std::string& text) {
    auto at = std::find(items.begin(), items.end(), text);
    return at == items.end() ? -1 : int(at - items.begin());
}

}  // namespace

BasicSettingCtrl::BasicSettingCtrl() {
    if (auto pool = popups::Pool()) {
        if (pool->IO_MainMenuData)
            for (auto& v : *pool->IO_MainMenuData)
                if (auto item = v.dictionary(); item && ns::intValue(item->stringForKey("data")) == 1)
                    DefaultStartPageArr.push_back(item->stringForKey("title"));
        if (pool->IO_DDServersList)
            for (auto& v : *pool->IO_DDServersList)
                if (auto item = v.dictionary()) ServersNameArr.push_back(item->stringForKey("title"));
    }
    RefurbishTimeArr = ns::split("1，2，5，10", "，");
    RealNewOpenWayArr = {"滚动栏显示", "弹出显示"};
    ColorNameArr = {"灰色", "红色", "绿色", "蓝色", "红绿色", "绿蓝色", "红蓝色"};
    ColorValueArr = {0xFF111111, 0xFF110000, 0xFF001100, 0xFF000011, 0xFF111100, 0xFF001111, 0xFF110011};
}

void BasicSettingCtrl::ResetRect(const cg::Rect& rect) {
    if (auto owner = delegateAs<SysConfigPageOwner>()) owner->OnResetRect(*this);
    VCtrlB::ResetRect(view()->frame());
}

void BasicSettingCtrl::loadView() {
    VCtrlB::loadView();
    auto pool = popups::Pool();
    auto stored = [&](const char* key) { return pool ? pool->GetUserConfigByKey(key) : ns::Value(); };
    const double W = view()->bounds().width();
    ns::Weak<BasicSettingCtrl> weak = ns::self(this);
    struct Row {
        const char* keyword;
        const char* label;
        int tag;
        const std::vector<std::string>* choices;
        bool group;
    };
    const std::string periodTitles = joined(RefurbishTimeArr, " 秒");
    const Row rows[] = {
        {"serverip", "连接服务器：", kTagServer, &ServersNameArr, false},
        {"startpage", "默认启动页面：", kTagStartPage, &DefaultStartPageArr, false},
        {"helpway", "实时解盘选项：", kTagNewsWay, &RealNewOpenWayArr, false},
        {"maincolor", "界面主题颜色：", kTagColour, &ColorNameArr, false},
        {"refurbishA", "列表刷新间隔：", kTagListPeriod, &RefurbishTimeArr, true},
        {"refurbishB", "走势刷新间隔：", kTagTrendPeriod, &RefurbishTimeArr, true},
        {"refurbishC", "大盘刷新间隔：", kTagIndexPeriod, &RefurbishTimeArr, true},
    };
    for (int n = 0; n < 7; ++n) {
        const Row& row = rows[n];
        if (ShowConfig().find(row.keyword) == std::string::npos) continue;
        const double y = RowY(n);
        view()->addSubview(popups::RowLabel(row.label, y));
        // With nothing to choose (an empty menu or server list) the row stores nothing: no widget.
        if (row.choices->empty()) continue;
        if (!row.group) {
            auto sel = std::make_shared<AidSelectBtn>(cg::Point(0, 0), joined(*row.choices), 30);
            sel->setTag(row.tag);
            sel->setFrame(cg::Rect(W - sel->frame().width() - 26, y, sel->frame().width(), sel->frame().height()));
            sel->setTheDelegate(weak_from_this());
            int at = -1;
            switch (row.tag) {
            case kTagServer: at = stored("DefaultStartIP").intValue(); break;
            case kTagStartPage: at = indexOf(*row.choices, stored("DefaultStartPage").stringValue()); break;
            case kTagNewsWay: at = indexOf(*row.choices, stored("RealNewOpenWay").stringValue()); break;
            case kTagColour: {
                const uint32_t colour = uint32_t(stored("UImainBackColor").longLongValue());
                auto it = std::find(ColorValueArr.begin(), ColorValueArr.end(), colour);
                if (it != ColorValueArr.end()) at = int(it - ColorValueArr.begin());
                break;
            }
            }
            if (at >= 0 && at < int(row.choices->size())) sel->SetStatus(at);
            view()->addSubview(sel);
        } else {
            auto group = std::make_shared<HGroupTxtBtn>(cg::Point(0, 0), periodTitles, 30);
            group->setTag(row.tag);
            group->setFrame(
                cg::Rect(W - group->frame().width() - 26, y, group->frame().width(), group->frame().height()));
            group->setTheDelegate(weak_from_this());
            group->touchesEndedSEL = [weak](UIB* g) {
                auto me = weak.lock();
                return me ? me->OnGroupTxtBtnClick(static_cast<HGroupTxtBtn*>(g)) : 0;
            };
            const char* key = row.tag == kTagListPeriod    ? "StockListRefurbishTime"
                              : row.tag == kTagTrendPeriod ? "StockDetailRefurbishTime"
                                                           : "DaPanRefurbishTime";
            // The index row shows the 2-second button unless a stored period says otherwise.
            if (row.tag == kTagIndexPeriod) group->SetStatus(1, true);
            const int value = stored(key).intValue();
            for (size_t i = 0; i < RefurbishTimeArr.size(); ++i)
                if (ns::intValue(RefurbishTimeArr[i]) == value) group->SetStatus(int(i), true);
            view()->addSubview(group);
        }
    }
}

void BasicSettingCtrl::OnAidSelectBtnChange(AidSelectBtn& btn) {
    auto pool = popups::Pool();
    if (!pool || !pool->IO_UserConfig) return;
    const int at = btn.PosIndex;
    auto& config = *pool->IO_UserConfig;
    switch (btn.tag()) {
    case kTagNewsWay:
        if (at < 0 || size_t(at) >= RealNewOpenWayArr.size()) return;
        config.setObject("RealNewOpenWay", RealNewOpenWayArr[size_t(at)]);
        pool->saveUserConfig();
        break;
    case kTagStartPage:
        if (at < 0 || size_t(at) >= DefaultStartPageArr.size()) return;
        config.setObject("DefaultStartPage", DefaultStartPageArr[size_t(at)]);
        pool->saveUserConfig();
        break;
    case kTagColour:
        if (at < 0 || size_t(at) >= ColorValueArr.size()) return;
        config.setObject("UImainBackColor", int64_t(ColorValueArr[size_t(at)]));
        pool->saveUserConfig();
        offerRestart("\n主题色已修改为：" + ColorNameArr[size_t(at)] +
                     "\n页面重新启动后生效，您现在要重新启动页面吗？");
        break;
    case kTagServer:
        if (at < 0 || size_t(at) >= ServersNameArr.size()) return;
        config.setObject("DefaultStartIP", int64_t(at));
        pool->saveUserConfig();
        offerRestart("\n服务器已修改为：" + ServersNameArr[size_t(at)] +
                     "\n页面重新启动后生效，您现在要重新启动页面吗？");
        break;
    default: break;
    }
}

void BasicSettingCtrl::offerRestart(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>("修改成功", message, ns::Weak<ui::AlertViewDelegate>(ns::self(this)),
                                                 "重启生效", std::vector<std::string>{"不重启"});
    alert->tag = kRestartTag;
    alert->show();
}

void BasicSettingCtrl::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) {
    if (alert.buttonTitleAtIndex(index) == "重启生效" && alert.tag == kRestartTag) {
        if (auto app = RootDelegate()) app->RestartApp(0.3);
    }
}

int BasicSettingCtrl::OnGroupTxtBtnClick(HGroupTxtBtn* group) {
    auto pool = popups::Pool();
    if (!group || !pool || !pool->IO_UserConfig) return 1;
    const int at = group->SelectID;
    if (at >= 0 && size_t(at) < RefurbishTimeArr.size()) {
        const char* key = group->tag() == kTagIndexPeriod   ? "DaPanRefurbishTime"
                          : group->tag() == kTagTrendPeriod ? "StockDetailRefurbishTime"
                          : group->tag() == kTagListPeriod  ? "StockListRefurbishTime"
                                                            : nullptr;
        if (key) {
            pool->IO_UserConfig->setObject(key, RefurbishTimeArr[size_t(at)]);
            pool->saveUserConfig();
        }
    }
    group->SetStatus(-1, true);
    return 1;
}
