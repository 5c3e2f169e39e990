#pragma once
// The common frame of the open-end fund order pages (subscription, purchase, redemption, conversion,
// dividend mode): an order form in a 600-point panel at the top of the page, a grid of funds or
// holdings filling the page below it, a spinner, and the page's request steps run one at a time
// through its request queue. The page hears every user edit of a text field (through the text-change
// notification) and the trade engine's replies while it is shown; leaving empties its queue.
//
// A pull past either end of the grid loads that page of rows (the page's list step at the grid's new
// first index).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trade/WTDataEngineObserver.h"
#include "trade/WTRequestQueue.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTListViewController.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"

class WTFundFormPage : public WTViewController,
                       public WTTextFieldDelegate,
                       public WTListViewControllerDelegate,
                       public WTDataEngineOberverInterface,
                       public WTRequestQueueOwner,
                       public ui::AlertViewDelegate {
public:
    static constexpr double kPanelWidth = 600, kFirstRowY = 30, kRowPitch = 42, kGridGap = 8;

    WTFundFormPage();
    ~WTFundFormPage() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    Step requestQueueStep(const std::string& function) override;
    void responseD(int32_t, void*) override {}

    // Typing goes only into the typed fields; what is typed must fit the request field it is sent in.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The submit button's action.
    virtual void submitAction() = 0;
    // The order step, with the broker's risk check or without it (the pages with a confirmation).
    virtual void submitFundTrade(bool withRiskCheck) { (void)withRiskCheck; }
    // Empties the form.
    virtual void cleanAllData() {}
    // "确定" on the confirmation keeps the form's order, sends it with the risk check and empties the
    // form; "确定" on a risk warning sends the kept order again without the check.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Runs at every user edit of any text field while the page lives.
    virtual void stopEditing() = 0;

    ns::Ref<WTFormPanel> tradeView;
    ns::Ref<WTListViewController> fundListViewCtrl;
    ns::Ref<WTRequestQueue> requestQueue;
    ns::Ref<ui::ActivityIndicatorView> indicatorView;

protected:
    static double rowY(int row) { return kFirstRowY + row * kRowPitch; }

    // The page view: the form panel of the height at the top, the grid below it, the spinner on top.
    void loadForm(double panelHeight);
    // A row's title and its field: typed (white, the keyboard, emptied when editing begins or not), shown
    // (disabled, faded) or a choice stepped with the arrow buttons (never typed).
    ns::Ref<WTTextField> addTypedRow(int row, std::string_view title, ui::KeyboardType keyboard, bool clearsOnBegin);
    ns::Ref<WTTextField> addShownRow(int row, std::string_view title);
    ns::Ref<WTTextField> addChoiceRow(int row, std::string_view title);
    void addSubmitButton(double y, std::string_view title);

    // A request step performed by name by the queue, with its parameter when it has one.
    using StepBody = std::function<void(WTFundFormPage&, const std::optional<ns::Value>&)>;
    void defineStep(const std::string& name, StepBody body);
    // The running step's reply came: the spinner stops and the queue goes on.
    void finishStep();
    // The server's refusal: "提示信息" with its text and "返回".
    static void showServerFailure();
    // Loads the grid's page at its first index (the pull past an end).
    virtual void loadGridPage() {}
    // The grid's first index (0 when below) and page size as the query's texts.
    std::pair<std::string, std::string> gridPageArguments();
    // New rows and total for the grid, then its reload.
    void showGridRows(WTRows rows, int total);
    // The value of a tag in the row of the embedded grid that was tapped; nothing for another grid or a
    // row outside the rows.
    std::optional<std::string> tappedValue(WTListView& list, int row, std::string_view tag) const;
    // Shows the latest fund information (11917) in the three lines; false (nothing shown) for a reply
    // with a layout and no record.
    static bool showFundInformation(WTTextField& name, WTTextField& netValue, WTTextField& status);
    // Shows the confirmation of the order on the form.
    void confirmOrder(const std::string& title, const std::string& message);
    // Keeps what the form holds as the order being sent (at "确定" on the confirmation).
    virtual void keepConfirmedOrder() {}
    ns::Weak<ui::AlertView> AlertMsg, rishResultMsg;
    // The answer to an open-end fund order (11901): a risk warning, which asks "取消" or "确定" and
    // answers the alert to recognise; else the contract number in the success alert (true), else nothing.
    bool showOrderResult();

private:
    std::map<std::string, StepBody> steps_;
    std::vector<ui::TextField*> untyped_;  // fields the page refuses to edit
};
