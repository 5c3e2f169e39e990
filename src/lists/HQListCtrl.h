#pragma once
// One quote list page: a paged, sortable table of instruments refreshed on a timer. It shows a market's stocks
// (kind 0), a futures category (1), a fund list (2) or one of the two lists kept on the device (3: the
// favourites, 107, and the recently viewed codes, 106), which can be edited and, for the favourites,
// synchronised with a server. A tapped row opens the small detail window under it; its buttons open the detail
// page or the row's constituent list.
//
// Made by the market menu screen (IndexCtrl, its theDelegate) for a menu item, or by a row's constituent
// button, and pushed on the page stack as a sub page of that screen:
//
//     auto list = HQListCtrl::create();
//     list->theLoadingCtrl = busy; list->theCenterCtrl = stack; list->setTitle(title);
//     list->setTheDelegate(host);
//     list->LuckHeadType = ...; list->TableHeadType = ...; list->ReqModel = ...;
//     list->ChangeCMDType(kind, market, hostTitle);
//     stack->AddViewCtrl(list, "HQLCA", host, "hqlist-menu", false);
//
// The page is asked for its first page when its view is built, and refreshes every "StockListRefurbishTime"
// seconds while it is shown. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/timer.h"
#include "lists/ListColumns.h"
#include "lists/MarketList.h"
#include "lists/RowView.h"
#include "lists/SmallDetailWindow.h"
#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "trade/WTRequestText.h"
#include "trade_kit/WTPageRequester.h"
#include "ui/GroBtnDialog.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/VCtrlB.h"
#include "uikit/alert_view.h"

class CenterCtrl;
class LoadingCtrl;
class NetDataCenter;
class StockBasicInf;

class HQListCtrl : public VCtrlB,
                   public MarketListOwner,
                   public RowViewDelegate,
                   public TopRightBtnTarget,
                   public GroBtnDialogDelegate,
                   public ui::AlertViewDelegate,
                   public SmallDetailOwner {
public:
    static constexpr const char* kAppID = "hqlist";
    static constexpr const char* kSecondHalfAppID = "hqlist_1";
    static constexpr int kLocalBatch = 50;  // codes per request of a local list
    static constexpr double kRowHeight = MarketList::kRowHeight;
    static constexpr double kSmallWinDuration = 0.3;
    static constexpr double kRefreshDelay = 2.0;  // "刷 新" refreshes this long after the last press
    static constexpr double kTradeSyncTimeout = 20.0;  // the trade server's answer to a favourites request
    // What a favourites request to the trade server that got no answer in time leaves.
    static constexpr const char* kUploadUnanswered =
        "\n自选股上传结果未知：服务器没有及时应答，服务端可能已经保存了这次上传，也可能没有。"
        "请稍后点“同 步”选“下载”，查看服务端保存的自选股。";
    static constexpr const char* kDownloadUnanswered =
        "\n自选股下载没有完成：服务器没有及时应答，本机的自选股没有改变，请稍后重试。";
    static constexpr const char* kUploadNotSent = "\n自选股上传请求无法发送，服务端的自选股没有改变。";
    // ... and a logout before its answer.
    static constexpr const char* kUploadLoggedOut =
        "\n自选股上传结果未知：退出交易登录时服务器还没有应答，服务端可能已经保存了这次上传，也可能没有。"
        "请重新登录后点“同 步”选“下载”，查看服务端保存的自选股。";
    static constexpr const char* kDownloadLoggedOut = "\n自选股下载没有完成：已退出交易登录，本机的自选股没有改变。";
    // Alert tags.
    static constexpr int kClearAlert = 80, kDeleteAlert = 40, kUploadAlert = 30, kDownloadAlert = 31,
                         kMergeAlert = 32, kMoveAlert = 90;
    static constexpr const char* kMoveDialog = "调整本地数据位置";
    static constexpr const char* kSyncDialog = "同步自选股";

    static ns::Ref<HQListCtrl> create();
    HQListCtrl();  // use create: the refresh timer and the small window need the shared owner
    ~HQListCtrl() override;

    // ---- model, requests and paging ---------------------------------------------------------------------
    void ChangeCMDType(int kind, int market, const std::string& parentTitle);
    void UpdateNet();
    bool SetRecordPos(bool absolute, int pos) override;
    void SetListOrder();
    void OnOrderChange(int order, int statu) override;
    // The device's list this page shows (the live array of the user settings), or null.
    ns::Ref<ns::Array> GetLocalData() const;
    // Its key in the user settings, or null.
    const char* LocalDataKey() const;
    void RememberList(bool freeze);
    // The records of the shown page, in row order (null before the first page).
    ns::Ref<ns::Array> records() const { return m_pageRecords; }
    // The record of a row of the page, or null.
    ns::Ref<StockBasicInf> recordAt(int row) const;

    // ---- columns and cells ------------------------------------------------------------------------------
    void CreateConfig();
    void UpDateStockList(const ns::Ref<ns::Array>& records);
    void ReCreateTable(bool config, bool order, bool restart, bool title);
    void ResetListTitle();

    // ---- screen and commands ----------------------------------------------------------------------------
    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    void SetHorOrVer() override;
    void ResetRect(const cg::Rect& rect) override;
    void CreateAppMenu() override;
    void ContentShowed() override;
    void ContentHiddened() override;
    void killObject() override;
    void viewDidUnload() override;
    int OnTRBtnClick(HGroupTxtBtn* group) override;
    int RunTopCommand(const std::string& command);
    void SetSmallWinStatu(bool open) override;
    void animationFinished(const std::string& animationID, bool finished);
    void RowBtnEvent(const std::string& command);
    void OnSmallDetailDblClick(int tab) override;
    int smallWinHeightFor(double width) const;

    // MarketListOwner, RowViewDelegate
    int ListSelectIndex() const override { return m_listSelectIndex; }
    void setListSelectIndex(int index) override { m_listSelectIndex = index; }
    void OnExchangeRow(int a, int b) override;
    void OnRowOvered(int row) override;
    void OnRowMoved(cg::Point offset) override;
    void OnRowSelected(int row) override;
    bool OnRowBtnEvent(const std::string& command, int row) override;
    int OnRowPressTimeOut(int row, const std::string& command) override;

    // ---- the device's lists and their synchronisation ---------------------------------------------------
    // The list's name in its messages: "最新浏览" for 106, "我的自选" otherwise.
    std::string LocalListName() const;
    void AskClear();
    void AskDelete();
    void OpenMoveDialog();
    void OpenSyncDialog();
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;
    void OnGroBtnDialogEvent(AidImgBtn& btn, GroBtnDialog& dialog) override;
    void OnGroBtnDialogCancel(GroBtnDialog& dialog) override;
    bool DataMoveTo(int step);
    void DelLocalData();
    void ClearLocalData();
    int OnDelBtnClick(UIB* btn);
    void managedInterestedStock(int command);
    void uploadIntrestStocks(const std::string& account, const std::string& phone);
    void downloadIntrestStocks(const std::string& account, const std::string& phone);
    bool mergeStockList();
    bool downLoadStockList();
    // The stored index (in the local list) of the entry a row of the page shows, found by its code; -1 when
    // the row shows none.
    int storedIndexOfRow(int row) const;

    // ---- fields -----------------------------------------------------------------------------------------
    ColumnsRef ListConfig;
    RowsRef ListData;
    std::vector<ns::Ref<StockBasicInf>> localOrderArr;
    ns::Weak<LoadingCtrl> theLoadingCtrl;
    ns::Weak<CenterCtrl> theCenterCtrl;
    ns::Ref<MarketList> theMarketList;
    int ListSelectIndexTMP = -1;
    int defOrderID = 1;
    int RecordPos = 0;
    int AllRecord = 0;
    int OrderID = 1;
    int MarketTye = -1;
    int ReqType = -1;
    int ReqModel = 511;
    int OrderStatu = 0;
    int SmallWinHeight = 0;
    bool updateLock = false;
    // Whether the refresh timer runs (from creation to killObject).
    bool refreshing() const { return m_quote.refreshing(); }
    std::string ShowAppTitle;
    std::string OrderName;
    std::string TableHeadType;
    bool LuckHeadType = false;
    int PageSize = 26;
    ns::Ref<VCtrlB> theSmallStockDetailCtrl;
    bool smallDetailPlaying = false;
    bool LockMoveRow = true;
    bool IsEditModel = false;
    bool isUpdateToAutoScrollSelectBar = false;
    std::vector<std::string> m_PauseListArr;
    int m_localReqCount = 0;
    int interestedStockCmd = 0;

    // The small window through its interface (null when there is none).
    SmallDetailWindow* smallWindow() const;
    bool smallWindowOpen() const;

private:
    void init();
    void sendPage();
    void startLocalCycle(const ns::Ref<ns::Array>& local);
    void onPageReply(const QuoteReply& reply);
    void onFrozenReply(const QuoteReply& reply);
    void onCycleReply(const QuoteReply& reply, const QuoteRequester* cycle);
    void showRecords(const ns::Ref<ns::Array>& records);
    void removeWait();
    void showWait();
    void endDrag();
    void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                   int tag, bool withDelegate);
    void showDialog(const std::string& appTitle, const cg::Rect& window, const std::string& winTitle,
                    const std::string& items, cg::Size btnSize);
    void runSync(int mode);
    void onSyncReply(const ns::Ref<ns::Dictionary>& params);
    // Sends a favourites request to the trade server; `replied` takes its answer while its synchronisation
    // lasts. False when the engine refused it at once.
    bool sendTradeSync(int function, WTMakeRequest send, bool upload, std::function<void()> replied);
    void endTradeSync();  // the busy indicator off; an answer still to come changes nothing
    // Saves the device's list this page shows; a failure is told to the user.
    bool saveLocal();
    std::string describe() const;

    int m_listSelectIndex = 2;
    ns::Ref<ns::Array> m_pageRecords;
    // List pages, the favourites' synchronisation and the refresh timer.
    QuoteRequester m_quote{kAppID, [this](const QuoteReply& r) { onPageReply(r); }};
    // The frozen codes while the small window is open: their replies are told apart from pages.
    QuoteRequester m_frozen{kAppID, [this](const QuoteReply& r) { onFrozenReply(r); }};
    // The current cycle of a local list; each cycle has its own, so a reply is counted only in its cycle.
    std::unique_ptr<QuoteRequester> m_cycle;
    int m_cycleWaits = 0;  // refreshes that found the current cycle unfinished
    // The favourites' requests to the trade server: each answered, refused, not sent or told unanswered after
    // kTradeSyncTimeout, as every trade request.
    WTPageRequester m_trade{WTTradePort::engine(), WTPageRequester::Scope::AnySession};
    uint64_t m_tradeSync = 0;  // counts synchronisations with the trade server and their ends
    ns::Weak<ui::AlertView> m_saveAlert;  // the message of a failed save, while it waits to be read
    std::string m_uploadNotice;  // what the upload under way leaves out, told when it is done
    bool m_syncUnsaved = false;  // the download of the synchronisation under way was not saved
};
