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

const std::vector<std::string> kAccountKeys = {kWTAccountGroupsKey, kWTLatestUsedAccountKey, kWTAccountGroupsAsideKey};

bool isAccountKey(const std::string& key) {
    return std::find(kAccountKeys.begin(), kAccountKeys.end(), key) != kAccountKeys.end();
}

// What the saved account groups on the disk hold: accounts, or a broker's verified phone and its code.
void readGroups(const ns::Value& stored, DelegateTradeSetting::WipeLeft& left) {
    auto list = stored.array();
    if (!list) {
        left.accounts = left.accounts || !stored.isNull();  // not a list: nothing tells what it holds
        return;
    }
    for (const ns::Value& item : *list) {
        const ns::Data* bytes = item.data();
        auto group = bytes ? WTAccountGroup::initWithCoder(ns::unarchiveDictionary(*bytes, "WTAccountGroup")) : nullptr;
        if (!group) {
            left.accounts = true;
            continue;
        }
        left.accounts = left.accounts || !group->accounts->empty() || !group->unreadableAccounts.empty();
        left.phones = left.phones || !group->phoneNumber.empty() || !group->verifyCode.empty();
    }
}

// A file of the settings that cannot be read as one (a copy set aside, a cut write): the trade keys it names.
void scanSettingsBytes(const std::string& path, DelegateTradeSetting::WipeLeft& left) {
    const auto bytes = ns::readFile(path);
    if (!bytes) {
        left.accounts = true;  // a file that stays unread may hold anything the settings held
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    for (const char* key : DelegateTradeSetting::kTradeKeys) {
        if (text.find(key) == std::string_view::npos) continue;
        (isAccountKey(key) ? left.accounts : left.settings) = true;
    }
}

// The trade data the disk holds after a wipe: every file of the phones and of the settings read as it is.
DelegateTradeSetting::WipeLeft whatStayed() {
    DelegateTradeSetting::WipeLeft left;
    for (const std::string& file : TradeDataEngine::userDataFilesLeft()) {
        std::error_code ec;
        left.phones = left.phones || std::filesystem::file_size(file, ec) > 0 || ec;
    }
    const std::string settings = ns::UserDefaults::standardPath();
    if (std::filesystem::exists(std::filesystem::symlink_status(settings))) {
        if (auto stored = ns::readPropertyList(settings).dictionary()) {
            for (const char* key : DelegateTradeSetting::kTradeKeys) {
                const ns::Value value = stored->objectForKey(key);
                if (value.isNull()) continue;
                if (key == std::string_view(kWTAccountGroupsKey)) readGroups(value, left);
                else (isAccountKey(key) ? left.accounts : left.settings) = true;
            }
        } else {
            scanSettingsBytes(settings, left);
        }
    }
    for (const std::string& copy : ns::setAsideCopies(settings)) scanSettingsBytes(copy, left);
    for (const std::string& cut : ns::writeLeftoversOf(settings)) scanSettingsBytes(cut, left);
    return left;
}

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
    const WipeLeft left = WipeTradeStores(&engine);
    if (!left.any()) endProcess();
    // The customer was told the data would be gone: what stayed is named, and what becomes of it.
    static const auto endOnAnswer = std::make_shared<EndOnAnswer>();
    auto alert = std::make_shared<ui::AlertView>(localized("数据清除"), LeftAfterWipe(left, false),
                                                 ns::Weak<ui::AlertViewDelegate>(endOnAnswer), localized("确定"));
    alert->show();
}

DelegateTradeSetting::WipeLeft DelegateTradeSetting::WipeTradeStores(TradeDataEngine* engine) {
    // Durable before the first removal: a wipe stopped anywhere after it is finished at the next start.
    const bool marked = ns::markWipeBegun(TradeDataEngine::kWipeMark);
    // What logs in first: the phones with their communication passwords, then the saved accounts, which carry
    // them too, with every other trade key in the same write.
    if (engine) engine->clearUserData();
    else TradeDataEngine::removeUserDataFiles();
    ns::UserDefaults::standard().removeObjectsForKeys(std::vector<std::string>(std::begin(kTradeKeys), std::end(kTradeKeys)));
    // A settings file that could not be read was set aside whole: it holds the saved accounts too.
    ns::removeSetAside(ns::UserDefaults::standardPath());
    ns::removeStoreLeftovers();  // writes cut short: copies of either store
    const bool picturesStayed = !ns::removeSnapshots().empty();
    WipeLeft left = whatStayed();
    left.pictures = picturesStayed;
    left.marked = marked;
    if (!left.any() && marked) left.marked = !ns::markWipeFinished(TradeDataEngine::kWipeMark);
    return left;
}

DelegateTradeSetting::WipeLeft DelegateTradeSetting::FinishCutWipe() {
    if (!ns::wipeBegun(TradeDataEngine::kWipeMark)) return {};
    ns::Log("a wipe of the trade data was stopped before its end: it is finished now");
    return WipeTradeStores(nullptr);
}

void DelegateTradeSetting::TellWhatStayed(const WipeLeft& left) {
    if (!left.any()) return;
    auto alert = std::make_shared<ui::AlertView>(localized("数据清除"), LeftAfterWipe(left, true),
                                                 ns::Weak<ui::AlertViewDelegate>(), localized("确定"));
    alert->show();
}

std::string DelegateTradeSetting::LeftAfterWipe(const WipeLeft& left, bool atStart) {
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
