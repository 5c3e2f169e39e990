// Page creation: every page of the page area is opened through these, keyed by its opening group
// (classid) and its id (appDNA) in the page stack. The screens come from the areas that provide them
// (ScreenRegistry) and are reached through the interfaces of ui/ScreenProtocols.h.
#include <functional>

#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraWebCtrl.h"
#include "foundation/log.h"
#include "foundation/number.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/util.h"
#include "trade/WTTradeSession.h"
#include "ui/LoadingCtrl.h"
#include "ui/MenuTreeCtrl.h"
#include "ui/ScreenProtocols.h"
#include "ui/ScreenRegistry.h"

namespace {

// The boards of the decision lists, each between "|" marks.
const char* const kDecisionBoards =
    "|沪深A股|上证A股|深证A股|创业板股|上证B股|深证B股|上证基金|深证基金|ETF基金|LOF基金|中小企业|板块类|最新浏览|我的自选|";

ns::Ref<ns::Array> StockListMenu() {
    auto pool = AppDataPool();
    return pool && pool->IO_StockListMenu ? pool->IO_StockListMenu : ns::Array::create();
}

// The first item of the menu that `match` accepts, or null.
ns::Ref<ns::Dictionary> FirstItem(const ns::Ref<ns::Array>& menu,
                                  const std::function<bool(const ns::Dictionary&)>& match) {
    for (size_t i = 0; i < menu->count(); ++i)
        if (auto item = menu->dictionaryAtIndex(i); item && match(*item)) return item;
    return nullptr;
}

bool DataHolds(const ns::Dictionary& item, const std::string& number) {
    return item.stringForKey("data").find(":" + number) != std::string::npos;
}

// A page the creators work on, as the interface they need of it; no screen when there is none to work
// on.
template <class P> struct Opened {
    ns::Ref<VCtrlB> page;
    P* screen = nullptr;
    bool fresh = false;  // built now, still to be pushed
};

// A new page of the class; no screen (and a console line) when no area provides the class or it lacks the
// interface.
template <class P> Opened<P> NewScreen(const std::string& className) {
    auto page = ScreenRegistry::MakePageAs<VCtrlB>(className);
    auto* screen = dynamic_cast<P*>(page.get());
    if (page && !screen) ns::Log("页面类%s不是所需的页面,不创建", className.c_str());
    return screen ? Opened<P>{page, screen, true} : Opened<P>{};
}

// An open page found under a key is expected to be of the creator's kind; another page there is left
// alone.
template <class P> Opened<P> FoundScreen(const ns::Ref<VCtrlB>& page, const std::string& dna) {
    auto* screen = dynamic_cast<P*>(page.get());
    if (!screen) ns::Log("新建%s，已有其他页面！", dna.c_str());
    return screen ? Opened<P>{page, screen, false} : Opened<P>{};
}

// The open page of the key shown again, or a new page of the class.
template <class P>
Opened<P> ShowOrBuild(CenterCtrl& stack, const std::string& cid, const std::string& dna, const std::string& className) {
    if (auto found = stack.ShowAppWIN(cid, dna, true)) return FoundScreen<P>(found, dna);
    return NewScreen<P>(className);
}

using ListScreen = Opened<IndexCtrlProtocol>;

// What the two list creators share: the open quote-list screen of the key shown again (unless it is
// opening a list), or a new one given the busy indicator, the page stack and the menu `menu` makes.
ListScreen OpenListScreen(const ns::Ref<CenterCtrl>& stack, const ns::Ref<LoadingCtrl>& busy, const std::string& cid,
                          const std::string& dna, const std::function<ns::Ref<ns::Array>()>& menu) {
    if (auto found = stack->ShowAppWIN(cid, dna, false)) {
        auto list = FoundScreen<IndexCtrlProtocol>(found, dna);
        if (!list.screen) return {};
        if (list.screen->Isbusy()) {
            ns::Log("新建%s，动画转换中B！", dna.c_str());
            return {};
        }
        list.screen->setIsReload(false);
        stack->ShowAppWIN(cid, dna, true);
        return list;
    }
    auto list = NewScreen<IndexCtrlProtocol>("IndexCtrl");
    if (!list.screen) return {};
    list.screen->setTheLoadingCtrl(busy);
    list.screen->setTheCenterCtrl(stack);
    if (auto tree = list.screen->theMenuTreeCtrl()) tree->MenuData = menu();
    return list;
}

// The end both list creators share: a new screen is pushed as a full page; the screen opens its item as
// a sub page and its tree menu marks the item's entry.
void ShowListScreen(const ns::Ref<CenterCtrl>& stack, const ListScreen& list, const std::string& cid,
                    const std::string& dna) {
    if (list.fresh) stack->AddViewCtrl(list.page, cid, nullptr, dna, true);
    list.screen->OnMenuChange(nullptr);
    if (auto tree = list.screen->theMenuTreeCtrl()) tree->OpenItem(std::to_string(list.screen->DefaultMarketID()));
}

}  // namespace

void FuturesHalvoraMainCtrl::CreateWebView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                           std::optional<std::string> atitle, std::optional<std::string> url) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("Web浏览器");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中！", dna.c_str());
        return;
    }
    auto page = std::dynamic_pointer_cast<FuturesHalvoraWebCtrl>(theCenterCtrl_->ShowAppWIN(cid, dna, true));
    bool fresh = !page;
    if (fresh) page = std::make_shared<FuturesHalvoraWebCtrl>();
    page->GLoadCtrl = theLoadingCtrl_;
    page->setTitle(atitle.value_or(dna));
    page->weburl = url.value_or("");
    if (fresh)
        theCenterCtrl_->AddViewCtrl(page, cid, nullptr, dna, true);
    else
        page->LoadWebUrl();
}

void FuturesHalvoraMainCtrl::CreateHQList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                          std::optional<std::string> atitle, std::optional<std::string> code) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("涨跌排行");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中A！", dna.c_str());
        return;
    }
    auto list = OpenListScreen(theCenterCtrl_, theLoadingCtrl_, cid, dna, StockListMenu);
    if (!list.screen) return;
    list.page->setTitle(atitle.value_or(dna));
    // The item titled as the code or, for a whole number, whose data holds ":" and the number.
    if (code) {
        const bool numeric = Util::isPureInt(*code);
        auto item = FirstItem(StockListMenu(), [&](const ns::Dictionary& d) {
            return d.stringForKey("title") == *code || (numeric && DataHolds(d, *code));
        });
        if (item) list.screen->setItemData(item);
    }
    ShowListScreen(theCenterCtrl_, list, cid, dna);
}

void FuturesHalvoraMainCtrl::CreateJCList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                          std::optional<std::string> atitle, std::optional<std::string> cmd) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("决策系统");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中A！", dna.c_str());
        return;
    }
    // A new screen's menu: copies of the decision boards' items, each made a top-level entry.
    auto boards = [] {
        auto menu = ns::Array::create();
        const std::string names = kDecisionBoards;
        auto all = StockListMenu();
        for (size_t i = 0; i < all->count(); ++i) {
            auto item = all->dictionaryAtIndex(i);
            if (!item || names.find("|" + item->stringForKey("title") + "|") == std::string::npos) continue;
            auto copy = item->copy();
            copy->setObject("pid", "0");
            menu->addObject(copy);
        }
        return menu;
    };
    auto list = OpenListScreen(theCenterCtrl_, theLoadingCtrl_, cid, dna, boards);
    if (!list.screen) return;
    list.page->setTitle(atitle.value_or(dna));
    // The command: a head type, "-" and the number of the list.
    int n = 0;
    if (cmd) {
        if (size_t dash = cmd->find('-'); dash != std::string::npos) {
            size_t end = cmd->find('-', dash + 1);
            n = ns::intValue(cmd->substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1));
            list.screen->setLuckHeadType(true);
            list.screen->setTableHeadType(cmd->substr(0, dash));
            list.screen->setReqModel(4095);
        }
    }
    // Chosen from the whole list menu, not only the boards.
    const std::string number = std::to_string(n);
    if (auto item = FirstItem(StockListMenu(), [&](const ns::Dictionary& d) { return DataHolds(d, number); }))
        list.screen->setItemData(item);
    ShowListScreen(theCenterCtrl_, list, cid, dna);
}

void FuturesHalvoraMainCtrl::CreateDetailView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                              std::optional<std::string> atitle, std::optional<std::string> code,
                                              int index) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("股票详情页面");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中！", dna.c_str());
        return;
    }
    auto detail = ShowOrBuild<StockDetailCtrlProtocol>(*theCenterCtrl_, cid, dna, "StockDetailCtrl");
    if (!detail.screen) return;
    detail.page->setTitle(atitle.value_or(dna));
    detail.screen->setTheCenterCtrl(theCenterCtrl_);
    detail.screen->setTheLoadingCtrl(theLoadingCtrl_);
    if (detail.fresh) theCenterCtrl_->AddViewCtrl(detail.page, cid, nullptr, dna, true);
    detail.screen->openStock(code, index);
}

bool FuturesHalvoraMainCtrl::needShowTradePopupWin() {
    if (!wtTradeLoggedIn()) return false;
    const int top = static_cast<int>(theCenterCtrl_->AppCtrLib->count()) - 1;
    auto* detail = dynamic_cast<StockDetailCtrlProtocol*>(theCenterCtrl_->pageAt(top).get());
    return detail && detail->isTradeAble();
}

void FuturesHalvoraMainCtrl::CreateTraderView() {
    if (needShowTradePopupWin()) {
        PopWinCreate(kTradeQuickMenuPopup, std::nullopt);
        return;
    }
    CreateEntrustTraderView("TraderCreate", std::string("委托交易"), std::nullopt);
}

void FuturesHalvoraMainCtrl::CreateEntrustTraderView(const std::string& classid, std::optional<std::string> appDNA,
                                                     std::optional<std::string> atitle) {
    // Without a session the trade login opens; after a successful login it asks for the trade entry again.
    if (!wtTradeLoggedIn()) {
        PopWinCreate(kTradeLoginPopup, std::nullopt);
        return;
    }
    std::string dna = appDNA.value_or("委托交易");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中！", dna.c_str());
        return;
    }
    auto window = ShowOrBuild<WTContainerProtocol>(*theCenterCtrl_, classid, dna, "WTContainerViewController");
    if (!window.screen) return;
    window.screen->setTheCenterCtrl(theCenterCtrl_);
    window.page->setTitle(atitle.value_or(dna));
    if (window.fresh) theCenterCtrl_->AddViewCtrl(window.page, classid, nullptr, dna, true);
}
