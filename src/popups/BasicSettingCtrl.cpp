/*
 * Turns lists of choices into rows of buttons and writes each pick back to the user settings. The
 * constructor collects the choices, loadView builds the widgets and marks the position that
 * storedChoice finds, and the two change handlers turn a tapped position into a setting value. The
 * row tag ties these steps together: it selects the choices, the setting key and the way back from
 * stored value to position. Both handlers write through storeSetting, which puts the old value
 * back when saving fails, so they can ask storedChoice again for the position to show.
 */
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

// The button widgets take their titles as one string with colons between them. The format argument
// is a plain suffix, not a pattern: "1" and "2" with " 秒" give "1 秒:2 秒".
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

// Without a pool the start page and server lists stay empty, and loadView then shows those two
// rows as a label alone.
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
    // Names and values are parallel: the position picked by name is used to index the values, so
    // an entry must be added, moved or removed in both lists.
    ColorNameArr = {"灰色", "红色", "绿色", "蓝色", "红绿色", "绿蓝色", "红蓝色"};
    ColorValueArr = {0xFF111111, 0xFF110000, 0xFF001100, 0xFF000011, 0xFF111100, 0xFF001111, 0xFF110011};
}

// The rect passed in is not used. The base class gets the view's frame as it stands after the
// owner's call, so a frame the owner sets there is the one that counts.
void BasicSettingCtrl::ResetRect(const cg::Rect& rect) {
    if (auto owner = delegateAs<SysConfigPageOwner>()) owner->OnResetRect(*this);
    VCtrlB::ResetRect(view()->frame());
}

void BasicSettingCtrl::loadView() {
    VCtrlB::loadView();
    const double W = view()->bounds().width();
    // The group callback holds the page weakly, so it does not keep the page alive; a tap that
    // comes after the page is gone answers 0.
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
        // This is a plain substring search, so an empty config shows no row at all, and a new
        // keyword must not be contained in another one.
        if (ShowConfig().find(row.keyword) == std::string::npos) continue;
        // The position follows the row's place in the table, not the number of rows shown: a row
        // left out leaves its gap, and row 6 stays at 30 + 54 * 6 = 354.
        const double y = RowY(n);
        view()->addSubview(popups::RowLabel(row.label, y));
        // With nothing to choose (an empty menu or server list) the row stores nothing: no widget.
        if (row.choices->empty()) continue;
        if (!row.group) {
            auto sel = std::make_shared<AidSelectBtn>(cg::Point(0, 0), joined(*row.choices), 30);
            sel->setTag(row.tag);
            // The widget is made at the origin first because its width is needed to align it
            // right. With W = 600 and a width of 200 it starts at 374, leaving 26 on the right.
            sel->setFrame(cg::Rect(W - sel->frame().width() - 26, y, sel->frame().width(), sel->frame().height()));
            sel->setTheDelegate(weak_from_this());
            const int at = storedChoice(row.tag);
            // The stored server position comes back unchecked from storedChoice and may lie past a
            // list that has become shorter, so the range is tested here.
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
            // The index row shows the 2-second button unless a stored period says otherwise.
            if (row.tag == kTagIndexPeriod) group->SetStatus(1, true);
            if (const int at = storedChoice(row.tag); at >= 0) group->SetStatus(at, true);
            view()->addSubview(group);
        }
    }
}

void BasicSettingCtrl::OnAidSelectBtnChange(AidSelectBtn& btn) {
    auto pool = popups::Pool();
    if (!pool || !pool->IO_UserConfig) return;
    const int at = btn.PosIndex;
    // A change the settings file did not take is undone on the row too.
    auto store = [&](const char* key, ns::Value value) {
        // When storeSetting answers false it has already restored the old value, so storedChoice
        // gives the earlier position. The answer also keeps a failed change from offering a
        // restart.
        if (storeSetting(key, std::move(value))) return true;
        btn.SetStatus(storedChoice(btn.tag()));
        return false;
    };
    switch (btn.tag()) {
    case kTagNewsWay:
        if (at < 0 || size_t(at) >= RealNewOpenWayArr.size()) return;
        store("RealNewOpenWay", RealNewOpenWayArr[size_t(at)]);
        break;
    case kTagStartPage:
        if (at < 0 || size_t(at) >= DefaultStartPageArr.size()) return;
        store("DefaultStartPage", DefaultStartPageArr[size_t(at)]);
        break;
    case kTagColour:
        if (at < 0 || size_t(at) >= ColorValueArr.size()) return;
        // Stored as 64 bits because 0xFF111111 is 4279308561, more than a signed 32-bit integer
        // holds; storedChoice reads it back the same way and narrows it to uint32_t.
        if (store("UImainBackColor", int64_t(ColorValueArr[size_t(at)])))
            offerRestart("\n主题色已修改为：" + ColorNameArr[size_t(at)] +
                         "\n页面重新启动后生效，您现在要重新启动页面吗？");
        break;
    case kTagServer:
        if (at < 0 || size_t(at) >= ServersNameArr.size()) return;
        // The server is stored by its position, while the start page and news rows store the text
        // itself. Reordering the server list therefore changes which server a stored value means.
        if (store("DefaultStartIP", int64_t(at)))
            offerRestart("\n服务器已修改为：" + ServersNameArr[size_t(at)] +
                         "\n页面重新启动后生效，您现在要重新启动页面吗？");
        break;
    default: break;
    }
}

// The reverse of what the change handlers store, used both to mark a row when it is built and to
// undo a failed change. Text, colours and periods are searched for in their lists; only the server
// value is already a position.
int BasicSettingCtrl::storedChoice(int tag) const {
    auto pool = popups::Pool();
    auto stored = [&](const char* key) { return pool ? pool->GetUserConfigByKey(key) : ns::Value(); };
    switch (tag) {
    case kTagServer: return int(stored("DefaultStartIP").intValue());
    case kTagStartPage: return indexOf(DefaultStartPageArr, stored("DefaultStartPage").stringValue());
    case kTagNewsWay: return indexOf(RealNewOpenWayArr, stored("RealNewOpenWay").stringValue());
    case kTagColour: {
        const uint32_t colour = uint32_t(stored("UImainBackColor").longLongValue());
        auto it = std::find(ColorValueArr.begin(), ColorValueArr.end(), colour);
        return it == ColorValueArr.end() ? -1 : int(it - ColorValueArr.begin());
    }
    case kTagListPeriod:
    case kTagTrendPeriod:
    case kTagIndexPeriod: {
        const int value = int(stored(periodKey(tag)).intValue());
        // Periods are compared as numbers, since they are stored as text: a stored "5" is found at
        // position 2 of 1, 2, 5, 10.
        for (size_t i = 0; i < RefurbishTimeArr.size(); ++i)
            if (ns::intValue(RefurbishTimeArr[i]) == value) return int(i);
        return -1;
    }
    default: return -1;
    }
}

// Null for a tag that is not a period row; OnGroupTxtBtnClick relies on that to store nothing for
// such a group.
const char* BasicSettingCtrl::periodKey(int tag) {
    return tag == kTagIndexPeriod   ? "DaPanRefurbishTime"
           : tag == kTagTrendPeriod ? "StockDetailRefurbishTime"
           : tag == kTagListPeriod  ? "StockListRefurbishTime"
                                    : nullptr;
}

bool BasicSettingCtrl::storeSetting(const char* key, ns::Value value) {
    auto pool = popups::Pool();
    if (!pool || !pool->IO_UserConfig) return false;
    auto& config = *pool->IO_UserConfig;
    // Read before the overwrite, since it is the only copy to go back to. A null here means the
    // key was absent, and the undo then removes the key instead of storing a null.
    const ns::Value before = config.objectForKey(key);
    config.setObject(key, std::move(value));
    if (pool->saveUserConfig()) return true;
    // Kept only in memory, the change would be gone at the next start (a restart reads the file): the setting
    // stays as it was, and the customer learns why.
    if (before.isNull()) config.removeObjectForKey(key);
    else config.setObject(key, before);
    TellNotSaved();
    return false;
}

void BasicSettingCtrl::offerRestart(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>("修改成功", message, ns::Weak<ui::AlertViewDelegate>(ns::self(this)),
                                                 "重启生效", std::vector<std::string>{"不重启"});
    alert->tag = kRestartTag;
    alert->show();
}

void BasicSettingCtrl::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) {
    // The button is recognised by its title, so this text must stay identical to the one
    // offerRestart passes.
    if (alert.buttonTitleAtIndex(index) == "重启生效" && alert.tag == kRestartTag) {
        if (auto app = RootDelegate()) app->RestartApp(0.3);
    }
}

int BasicSettingCtrl::OnGroupTxtBtnClick(HGroupTxtBtn* group) {
    auto pool = popups::Pool();
    if (!group || !pool || !pool->IO_UserConfig) return 1;
    const int at = group->SelectID;
    bool stored = true;
    if (at >= 0 && size_t(at) < RefurbishTimeArr.size())
        if (const char* key = periodKey(group->tag())) stored = storeSetting(key, RefurbishTimeArr[size_t(at)]);
    group->SetStatus(-1, true);
    if (stored) return 1;
    // The period that stays lights up again; the tapped one only if it is that one.
    const int kept = storedChoice(group->tag());
    if (kept >= 0 && kept < HGroupTxtBtn::kMaxButtons) group->statuSave[kept] = 1;
    // Example: position 2 (5 seconds) is stored, position 3 is tapped and the save fails. Then
    // kept is 2, its button is marked again and the answer is 0, because the tapped button is not
    // the one that stays.
    return kept == at ? 1 : 0;
}
