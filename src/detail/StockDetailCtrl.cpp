// The detail page as a controller: its model, opening an instrument, previous and next, the favourite
// button, the top bar's buttons, the refresh timer, showing, hiding and tear-down.
#include "detail/StockDetailCtrl.h"

#include "chart/ChartCommon.h"
#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "detail/CJMXCtrl.h"
#include "detail/DetailSupport.h"
#include "detail/KlineBtnB.h"
#include "detail/NewsCtrl.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "toolkit/hq_util.h"
#include "ui/AidImgBtn.h"
#include "ui/CenterCtrl.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/LoadingCtrl.h"

// Shared by all detail pages, so a tab chosen before a page is opened applies to it.
int StockDetailCtrl::TRMSID = 2;

// Sell levels run from ten down to one and buy levels from one up to ten, so when listed one after
// the other the two first levels meet in the middle.
const std::array<const char*, 10> StockDetailCtrl::SellTitle = {"卖十", "卖九", "卖八", "卖七", "卖六",
                                                                  "卖五", "卖四", "卖三", "卖二", "卖一"};
const std::array<const char*, 10> StockDetailCtrl::BuyTitle = {"买一", "买二", "买三", "买四", "买五",
                                                                 "买六", "买七", "买八", "买九", "买十"};
// Four reds growing paler, then the same steps in green: entry i + 4 is the green counterpart of
// entry i.
const std::array<cg::Color, 8> StockDetailCtrl::DDColors = {0xFFFF0000, 0xFFFF4444, 0xFFFF8888, 0xFFFFCCCC,
                                                            0xFF00FF00, 0xFF44FF44, 0xFF88FF88, 0xFFCCFFCC};
const std::array<const char*, 4> StockDetailCtrl::m_DDType = {"大笔买入", "大笔卖出", "机构吃货", "机构吐货"};
const std::array<const char*, 8> StockDetailCtrl::m_XZType = {"多开", "多平", "空开", "空平",
                                                              "双开", "双平", "多换", "空换"};

namespace {

std::string& profileHostRef() {
    static std::string host = "http://f10.qel.local";
    return host;
}

}  // namespace

// A negative tab, such as the -1 the small window reports for an unknown chart, leaves the current
// choice alone.
void StockDetailCtrl::STRMSID(int tab) {
    if (tab >= 0) TRMSID = tab;
}

// The caller gets the address of the shared value, so writes through it bypass the check in
// STRMSID.
int* StockDetailCtrl::GTRMSID() { return &TRMSID; }

void StockDetailCtrl::setProfileHost(std::string host) { profileHostRef() = std::move(host); }
const std::string& StockDetailCtrl::profileHost() { return profileHostRef(); }

StockDetailCtrl::StockDetailCtrl()
    : m_SBI(std::make_shared<StockBasicInf>()),
      StkDDIDict(ns::Dictionary::create()),
      StkPKIDict(ns::Dictionary::create()),
      IndexGXDict(ns::Dictionary::create()) {}

// init is a separate step because it needs a shared pointer to the page, which does not exist
// while the constructor runs.
ns::Ref<StockDetailCtrl> StockDetailCtrl::create() {
    auto page = std::make_shared<StockDetailCtrl>();
    page->init();
    return page;
}

void StockDetailCtrl::init() {
    auto self = ns::self(this);
    theMinLineCtrl = MinLineCtrl::create();
    theKLineCtrl = KLineCtrl::create();
    theNewsCtrl = NewsCtrl::create();
    theCJMXCtrl = CJMXCtrl::create();
    m_MCtrlArr = {theNewsCtrl, theCJMXCtrl, theMinLineCtrl, theKLineCtrl};
    for (auto& child : m_MCtrlArr) child->setTheDelegate(self);
    theMinLineCtrl->SelfUpdateAble = true;
    const auto pool = m_quote.pool();
    m_BackColor = cg::Color(chart::userSetting(pool.get(), "UImainBackColor", m_BackColor));
    // The period is read from the settings before the timer starts, with the member's present
    // value passed in as the default.
    m_RefurbishTime = chart::refreshPeriod(pool.get(), m_RefurbishTime);
    // The callback holds a plain pointer to the page; killObject stops the refresh before anything
    // else is taken apart.
    m_quote.startRefresh(m_RefurbishTime, [this] { UpdateNet(); });
    m_quote.setCurrencyHandler([this](bool current) { ShowCurrency(current); });
}

void StockDetailCtrl::ShowCurrency(bool current) {
    // The views are missing before loadView and after viewDidUnload, so each is checked.
    for (UIB* v : {m_TitleView.get(), m_PropertyView.get(), m_MainView.get()})
        if (v) v->setAlpha(current ? 1.0 : kStaleAlpha);
}

// Delayed calls and observers are registered under this address, so they must go even when
// killObject was not called.
StockDetailCtrl::~StockDetailCtrl() {
    ns::RunLoop::Main().cancelPerforms(this);
    ns::NotificationCenter::Default().removeObserver(this);
}

bool StockDetailCtrl::viewShown() const { return detail::onScreen(*this); }

bool StockDetailCtrl::isTradeAble() const { return m_SBI->type == 1 && !m_bIsHK; }

// ---- opening an instrument ----------------------------------------------------------------------------------

void StockDetailCtrl::lockChildren() {
    // The charts are locked before their requests are cancelled. The news panel takes no part in
    // this.
    theMinLineCtrl->UpdateLock = true;
    theKLineCtrl->UpdateLock = true;
    theCJMXCtrl->UpdateLock = true;
    theMinLineCtrl->CancelRequests();
    theKLineCtrl->CancelRequests();
    theCJMXCtrl->cancelRequests();
}

void StockDetailCtrl::openStock(const std::optional<std::string>& code, int32_t indexAtList) {
    if (!code) return;
    // Opening the shown code again does nothing once its name is known. While the name is still
    // empty the call goes on, which repeats the static request.
    if (*code == m_SBI->code && !m_SBI->name.empty()) return;
    m_SBI->clear();
    m_SBI->code = *code;
    auto pool = m_quote.pool();
    const std::string label = m_SBI->code;
    bool favourite = false;
    if (pool) {
        pool->AddSelfStock(label, "SelfOpenStock", true, false, 50, std::nullopt);
        // Only this second result is used: it decides which face the favourite button shows.
        // Without a pool the button shows the "off" face.
        favourite = pool->AddSelfStock(label, "SelfSelectStock", false, false, 100, std::nullopt);
    }
    if (m_SelfSelectBtn) m_SelfSelectBtn->ResetData(favourite ? kFavouriteOn : kFavouriteOff);
    // A value of 0 or more makes gotoNextStock walk the quote list; a negative one makes it walk
    // the market's code table.
    m_indexAtList = indexAtList;
    // Cancelling comes before ReqStaticInf, as it would otherwise drop the new request as well.
    m_quote.cancel();
    lockChildren();
    ReqStaticInf();
    if (auto busy = theLoadingCtrl(); busy && isViewLoaded()) busy->CreateWait(view(), 1);
}

// ---- previous and next ------------------------------------------------------------------------------------------

int StockDetailCtrl::OnPRNEClick(AidImgBtn* btn) {
    // A button without a text gives an empty string, which matches neither direction.
    const std::string text = btn && btn->BtnText ? *btn->BtnText : "";
    if (text == "$$PR") gotoNextStock(false);
    if (text == "$$NE") gotoNextStock(true);
    return 0;
}

void StockDetailCtrl::gotoNextStock(bool next) {
    const int step = next ? 1 : -1;
    auto pool = m_quote.pool();
    if (m_indexAtList >= 0) {
        if (!pool) return;
        auto list = pool->IO_NetDataCenter->IO_StockListData;
        auto rows = list ? list->arrayForKey("data") : nullptr;
        if (!rows || rows->empty()) return;
        // The target is held inside the list. With 50 rows, next from row 49 gives 49 again, and
        // the code comparison below turns that into no action.
        const int target = std::clamp(m_indexAtList + step, 0, int(rows->count()) - 1);
        auto row = rows->objectAtIndex(size_t(target)).objectAs<StockBasicInf>();
        // The target is passed on so that the next step continues from this row.
        if (row && !row->code.empty() && row->code != m_SBI->code) openStock(row->code, target);
        return;
    }
    auto code = getNextCode(m_SBI->code, step);
    // The -1 keeps further steps on the code table too.
    if (code && *code != m_SBI->code) openStock(code, -1);
}

// Finds the neighbour by position in the table, so gaps in the numbering do not matter: with
// 000001, 000002 and 000004, a step of 1 from 000002 gives 000004. At either end the same code
// comes back, which the caller must compare. A missing pool, table or number gives no value.
std::optional<std::string> StockDetailCtrl::getNextCode(const std::optional<std::string>& code, int step) const {
    if (!code || code->size() < 3) return std::nullopt;
    auto pool = m_quote.pool();
    if (!pool) return std::nullopt;
    const std::string market = HQUtil::getMarketCode(*code), number = HQUtil::getNumCode(*code);
    for (const auto& entry : pool->IO_NetDataCenter->IO_MktStockCodeLib) {
        if (!entry || entry->title != market || !entry->Lib) continue;
        const CodeTable& lib = *entry->Lib;
        for (size_t i = 0; i < lib.size(); ++i) {
            if (lib[i].SCode != number) continue;
            const int to = std::clamp(int(i) + step, 0, int(lib.size()) - 1);
            return market + lib[size_t(to)].SCode;
        }
        // The first table of the market settles the matter; later entries are not searched when
        // the number is not in it.
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- top bar and favourite ----------------------------------------------------------------------------------------

int StockDetailCtrl::OnTRBtnClick(HGroupTxtBtn* group) {
    if (!group) return 0;
    switch (group->SelectID) {
    case 0: {
        // The path depends on the instrument's type. Its "%s" is filled by detail::fmt, unlike the
        // "%@" templates of the news panel.
        const char* path = HQUtil::isQHType(m_SBI->type) ? "/market/ipadf10/stkcd/%s/ed/001/pf/3"
                                                        : "/market/ipadf10/stkcd/%s/pf/3";
        const std::string url = profileHost() + detail::fmt(path, m_SBI->code.c_str());
        if (auto root = RootCtrl())
            root->CreateWebView(std::string("F10Create"), std::string("StockF10"),
                                detail::fmt("%s(F10)", m_SBI->name.c_str()), url);
        break;
    }
    case 1:
        DelayRefresh();
        break;
    case 2:
        if (auto root = RootCtrl()) root->PopWinCreate(kStockSearchPopup, std::nullopt);
        break;
    default:
        break;
    }
    return 0;
}

int StockDetailCtrl::OnKLPClick(UIB* b) {
    auto* btn = dynamic_cast<AidTxtBtn*>(b);
    if (!btn || HQUtil::belongToMarket("OF", m_SBI->code)) return 0;
    const std::string text = btn->ShowTitle.value_or("");
    // Only a button showing one of the two favourite faces is handled; any other text is ignored.
    if (text != kFavouriteOff && text != kFavouriteOn) return 0;
    auto pool = m_quote.pool();
    const bool favourite =
        pool && pool->AddSelfStock(m_SBI->code, "SelfSelectStock", true, true, 100, std::string("自选股提示"));
    // The face follows the result of AddSelfStock and is not simply flipped, so the button shows
    // what the pool reports.
    btn->ResetData(favourite ? kFavouriteOn : kFavouriteOff);
    return 0;
}

// ---- refresh ----------------------------------------------------------------------------------------------------------

void StockDetailCtrl::DelayRefresh() {
    // A pending refresh is replaced, so quick taps merge: taps at 0, 0.4 and 0.8 seconds lead to
    // one update at 1.8 seconds.
    auto& loop = ns::RunLoop::Main();
    loop.cancelPerform(this, "UpdateNet");
    // The weak reference keeps a waiting refresh from prolonging the page's life.
    ns::Weak<StockDetailCtrl> weak = ns::self(this);
    loop.performAfter(1.0, this, "UpdateNet", [weak] {
        if (auto page = weak.lock()) page->UpdateNet();
    });
}

// Called by the refresh timer and by DelayRefresh. A hidden, locked or empty page asks for
// nothing.
void StockDetailCtrl::UpdateNet() {
    if (UpdateLock || !viewShown() || m_SBI->code.empty()) return;
    // An empty name means the static quote has not arrived, so it is requested again on each call
    // until it does; the dynamic data waits for it.
    if (m_SBI->name.empty()) {
        ReqStaticInf();
        return;
    }
    if (isFund()) {
        // A fund's quote table and title follow the net-value series its charts fetch, and are as current as
        // the link that brings it.
        std::vector<std::string> rows;
        CreateOpenFunBasicShowArr(rows);
        if (m_PKBView) m_PKBView->UpDate(std::nullopt, std::move(rows));
        if (m_TitleView) m_TitleView->setNeedsDisplay();
        auto pool = m_quote.pool();
        // Without a pool the values are shown at full strength.
        ShowCurrency(!pool || pool->quoteCurrent());
        return;
    }
    ReqDynamicInf();
    reqQuoteWhileChartIdle();
}

// ---- showing, hiding, tear-down ---------------------------------------------------------------------------------------

void StockDetailCtrl::ContentShowed() {
    VCtrlB::ContentShowed();
    m_shown = true;
    if (auto root = RootCtrl()) {
        root->TopCtrl_ResetRightBtn(std::string(kTopButtons), weak_from_this());
        root->TopCtrl_SetTitle(title());
        root->TopCtrl_SetPrNeBtnTarget(weak_from_this());
    }
    // While this lock is set UpdateNet returns at once, so lifting it is what lets the refresh
    // resume.
    UpdateLock = false;
    theKLineCtrl->UpdateLock = false;
    theMinLineCtrl->UpdateLock = false;
    observeQuickMenu(true);
}

void StockDetailCtrl::ContentHiddened() {
    VCtrlB::ContentHiddened();
    m_shown = false;
    // The top bar's previous and next buttons must not go on steering a page that is no longer
    // visible.
    if (auto root = RootCtrl()) root->TopCtrl_SetPrNeBtnTarget({});
    UpdateLock = true;
    theKLineCtrl->UpdateLock = true;
    theMinLineCtrl->UpdateLock = true;
    observeQuickMenu(false);
    if (_PopoverController) _PopoverController->dismissPopoverAnimated(false);
}

void StockDetailCtrl::willRotateToInterfaceOrientation(int orientation, double duration) {
    VCtrlB::willRotateToInterfaceOrientation(orientation, duration);
    if (_PopoverController) _PopoverController->dismissPopoverAnimated(false);
}

// The sources of new work stop first: the timer, delayed calls and requests. Then the views lose
// their delegate, so one that outlives the page cannot call it, then the children are killed, and
// the base class comes last.
void StockDetailCtrl::killObject() {
    m_quote.stopRefresh();
    ns::RunLoop::Main().cancelPerforms(this);
    m_quote.cancel();
    lockChildren();
    // The casts give the list's entries one common type, which a range loop over a braced list
    // needs.
    for (UIB* v : {m_TitleView.get(), static_cast<UIB*>(m_TRMView.get()), static_cast<UIB*>(m_SelfSelectBtn.get()),
                   m_PropertyView.get(), static_cast<UIB*>(m_5BSView.get()), static_cast<UIB*>(m_PKDDMView.get()),
                   static_cast<UIB*>(m_PKBView.get()), static_cast<UIB*>(m_DDBView.get()),
                   static_cast<UIB*>(m_DDScrollV.get()), static_cast<UIB*>(m_FBScrollV.get()), m_MainView.get()})
        if (v) v->setTheDelegate({});
    theMinLineCtrl->killObject();
    theKLineCtrl->killObject();
    theCJMXCtrl->killObject();
    theNewsCtrl->killObject();
    ns::NotificationCenter::Default().removeObserver(this);
    // The observer was removed directly and not through observeQuickMenu, so the flag is reset by
    // hand to match.
    m_observingMenu = false;
    if (_PopoverController) _PopoverController->dismissPopoverAnimated(false);
    VCtrlB::killObject();
}

// Only the views go; the instrument and the list position remain. Code that can run without a
// view, such as openStock and UpdateNet, therefore checks these fields before using them.
void StockDetailCtrl::viewDidUnload() {
    m_TitleView.reset();
    m_TRMView.reset();
    m_SelfSelectBtn.reset();
    m_PropertyView.reset();
    m_5BSView.reset();
    m_PKDDMView.reset();
    m_PKBView.reset();
    m_DDBView.reset();
    m_DDScrollV.reset();
    m_FBScrollV.reset();
    m_MainView.reset();
    VCtrlB::viewDidUnload();
}
