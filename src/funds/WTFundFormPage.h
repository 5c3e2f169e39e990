#pragma once
// The common frame of the open-end fund order pages (subscription, purchase, redemption, conversion,
// dividend mode): an order form in a 600-point panel at the top of the page, a grid of funds or
// holdings filling the page below it, a spinner, and the page's requests through the trade page kit
// (steps one at a time, replies matched to the request that asked, refusals shown in the server's words).
// The page hears every user edit of a text field (through the text-change notification).
//
// An order goes out exactly as its confirmation showed it: the confirmation holds a copy of the order
// read from the form when it opened. While an order's answer is awaited the submit button is off (one
// tap, one order); a risk warning the customer accepts sends the same copy again without the check.
//
// A pull past either end of the grid loads that page of rows (the page's list step at the grid's new
// first index).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trade_window/WTConfirmation.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTListViewController.h"
#include "trade_window/WTPageRequester.h"
#include "uikit/activity_indicator.h"
#include "uikit/button.h"

// An open-end fund order (11900) as confirmed: the request's texts.
struct WTFundOrder {
    std::string kind;             // 1088: "0" subscription, "1" purchase, "2" redemption
    std::string code;             // 1090
    std::string amount;           // 1093: money, for subscription and purchase
    std::string shares;           // 1092: shares, for redemption
    std::string largeRedemption;  // 1583: "0" cancel, "1" defer (redemption)
};

class WTFundFormPage : public WTViewController, public WTTextFieldDelegate, public WTListViewControllerDelegate {
public:
    static constexpr double kPanelWidth = 600, kFirstRowY = 30, kRowPitch = 42, kGridGap = 8;

    WTFundFormPage();
    ~WTFundFormPage() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Typing goes only into the typed fields; what is typed must fit the request field it is sent in.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The submit button's action.
    virtual void submitAction() = 0;
    // Empties the form.
    virtual void cleanAllData() {}
    // Runs at every user edit of any text field while the page lives.
    virtual void stopEditing() = 0;

    // An order's answer is awaited: the submit button is off.
    bool orderAwaited() const { return orderAwaited_; }
    ui::Button* submitButton() const { return submitButton_.get(); }
    // A request of the page waits or is awaited.
    bool busy() const { return trade_.busy(); }
    // The order the latest confirmation shows (tests).
    const WTFundOrder* confirmedOrder() const { return confirm_.shown(); }

    ns::Ref<WTFormPanel> tradeView;
    ns::Ref<WTListViewController> fundListViewCtrl;
    ns::Ref<ui::ActivityIndicatorView> indicatorView;

protected:
    static double rowY(int row) { return kFirstRowY + row * kRowPitch; }

    // The page view: the form panel of the height at the top, the grid below it, the spinner on top.
    void loadForm(double panelHeight);
    // A row's title and its field: typed (white, the keyboard, emptied when editing begins or not), shown
    // (disabled, faded) or a choice stepped with the arrow buttons (never typed). A typed row given a
    // request field takes its keyboard, refuses what would not fit and checks its value.
    ns::Ref<WTTextField> addTypedRow(int row, std::string_view title, ui::KeyboardType keyboard, bool clearsOnBegin);
    ns::Ref<WTTextField> addTypedRow(int row, std::string_view title, WTWireField wire, bool clearsOnBegin);
    ns::Ref<WTTextField> addShownRow(int row, std::string_view title);
    ns::Ref<WTTextField> addChoiceRow(int row, std::string_view title);
    void addSubmitButton(double y, std::string_view title);

    // Shows "提示信息" with the text and "返回".
    static void showMessage(const std::string& text);
    // The first refusal of the fields' values (too long, or not a valid number of its kind), shown;
    // false when there was one.
    static bool checkValues(std::initializer_list<WTTextField*> fields);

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

    // Shows the confirmation of the order; "确定" empties the form and sends that order with the broker's
    // risk check.
    void confirmOrder(const std::string& title, const std::string& message, WTFundOrder order);
    // Sends an order (11900) and shows its answer: a risk warning, whose "确定" sends the same order
    // without the check; else the contract number, after which orderPlaced runs.
    void sendFundOrder(const WTFundOrder& order, bool withRiskCheck);
    virtual void orderPlaced() {}
    void setOrderAwaited(bool awaited);

    // The common query steps. A reply about a code its field no longer holds fills nothing.
    // Every holding (11906 of kind 0) into the grid.
    void defineHoldingsStep(const std::string& name);
    // The fund information (11916) of the code the step is given, in the given kind; `take` with the code.
    void defineFundInfoStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                            std::function<void(const std::string& code)> take);
    // The redeemable shares (11906 of the kind) of the code the step is given, into `shares`.
    void defineSharesStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                          const ns::Ref<WTTextField>& shares);

    WTPageRequester trade_;
    WTConfirmation<WTFundOrder> confirm_, riskWarning_;

private:
    std::vector<ui::TextField*> untyped_;  // fields the page refuses to edit
    ns::Ref<ui::Button> submitButton_;
    bool orderAwaited_ = false;
};
