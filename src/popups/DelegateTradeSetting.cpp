#include "popups/DelegateTradeSetting.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/string_table.h"
#include "foundation/user_defaults.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "ui/HGroupTxtBtn.h"
#include "popups/PopupSupport.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/application.h"
#include "uikit/label.h"

namespace {

std::string localized(const char* key) { return ns::localizedString(key, "Localizable", ""); }

[[noreturn]] void endProcess() {
    auto& app = ui::Application::shared();
    if (auto* delegate = app.delegate()) delegate->willTerminate(app);
    std::exit(0);
}

// Ends the process when the customer has read what a wipe could not remove.
struct EndOnAnswer : ui::AlertViewDelegate {
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {
        // A host without a display pictured the screen behind the alert meanwhile.
        ns::removeSnapshots();
        endProcess();
    }
};

}  // namespace

ns::Ref<DelegateTradeSetting> DelegateTradeSetting::create(const cg::Rect& frame) {
    auto page = std::make_shared<DelegateTradeSetting>(frame);
    page->build();
    return page;
}

DelegateTradeSetting::DelegateTradeSetting(const cg::Rect& frame) : UIB(frame) {}

void DelegateTradeSetting::build() {
    struct Row {
        const char* label;
        const char* button;
        int tag;
        double y;
    };
    const Row rows[] = {{"更改登录账号", "选择账号", kTagChangeAccount, 40}, {"委托数据清除", "清除数据", kTagClearData, 90}};
    ns::Weak<DelegateTradeSetting> weak = ns::self(this);
    for (const Row& row : rows) {
        addSubview(popups::RowLabel(row.label, row.y));
        auto group = std::make_shared<HGroupTxtBtn>(cg::Point(0, 0), std::string(row.button), 30);
        group->setTag(row.tag);
        const cg::Rect f = group->frame();
        group->setFrame(cg::Rect(bounds().width() - f.width() - 26, row.y, f.width(), f.height()));
        group->setTheDelegate(weak_from_this());
        group->touchesEndedSEL = [weak](UIB* g) {
            auto me = weak.lock();
            return me ? me->OnTRBtnClick(static_cast<HGroupTxtBtn*>(g)) : 0;
        };
        addSubview(group);
    }
}

int DelegateTradeSetting::OnTRBtnClick(HGroupTxtBtn* group) {
    if (!group) return 0;
    if (group->tag() == kTagClearData) cleanTradeData();
    else if (group->tag() == kTagChangeAccount) changeAccount();
    return 0;
}

void DelegateTradeSetting::changeAccount() {
    TradeDataEngine::Instance().changeAccount();
    // The page stays alive until the timer has fired, even when the settings close meanwhile.
    auto me = ns::self(this);
    ns::Timer::scheduled(kLoginDelay, false, [me](ns::Timer& t) { me->openLoginView(t); });
}

void DelegateTradeSetting::openLoginView(ns::Timer&) {
    if (auto root = RootCtrl()) root->CreateTraderView();
}

void DelegateTradeSetting::cleanTradeData() {
    const std::string message =
        localized("该项操作将清除本手机上您保存的“手机号码及通信密码”和其它与委托相关的个人信息。删除操作将自动退出程序。\n\n") +
        localized("是否清除？");
    auto alert = std::make_shared<ui::AlertView>(localized("数据清除"), message,
                                                 ns::Weak<ui::AlertViewDelegate>(ns::self(this)), localized("取消"),
                                                 std::vector<std::string>{localized("确认")});
    clearDataAlert = alert;
    alert->show();
}

void DelegateTradeSetting::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != clearDataAlert.lock().get() || index != 1) return;
    WipeAndExit();
}

void DelegateTradeSetting::WipeAndExit() {
    // The engine first: made now, its start-up defaults are written before the wipe, not after it.
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const WTWipeLeft left = wtWipeTradeData(&engine);
    if (!left.any()) endProcess();
    // The customer was told the data would be gone: what stayed is named, and what becomes of it.
    static const auto endOnAnswer = std::make_shared<EndOnAnswer>();
    auto alert = std::make_shared<ui::AlertView>(localized("数据清除"), LeftAfterWipe(left, false),
                                                 ns::Weak<ui::AlertViewDelegate>(endOnAnswer), localized("确定"));
    alert->show();
}

void DelegateTradeSetting::TellWhatStayed(const WTWipeLeft& left) {
    if (!left.any()) return;
    auto alert = std::make_shared<ui::AlertView>(localized("数据清除"), LeftAfterWipe(left, true),
                                                 ns::Weak<ui::AlertViewDelegate>(), localized("确定"));
    alert->show();
}

std::string DelegateTradeSetting::LeftAfterWipe(const WTWipeLeft& left, bool atStart) {
    std::string what;
    auto name = [&what](bool stayed, const char* words) {
        if (stayed) what += (what.empty() ? "" : "、") + localized(words);
    };
    // A saved account carries the phone and communication password it logs in with.
    name(left.accounts, "保存的账号（含其手机号码及通信密码）");
    name(left.phones, "验证过的手机号码及通信密码");
    name(left.settings, "委托设置");
    name(left.pictures, "程序保存的屏幕截图");
    std::string text = atStart ? localized("\n上次的委托数据清除未能完成。") : std::string();
    text += localized("\n以下数据未能清除（存储空间不足或无法写入），仍保存在本手机上：") + what + "。";
    if (left.marked) {
        // The next start wipes again before anything reads the stores, and reads no phone until it is done.
        text += localized("\n请清理存储空间，程序下次启动时将再次清除。");
    } else {
        if (left.accounts) text += localized("\n程序下次启动时，保存的账号仍可不经手机验证直接登录。");
        text += localized("\n请清理存储空间后重新启动程序再次清除。");
    }
    return atStart ? text : text + localized("点击“确定”退出程序。");
}
