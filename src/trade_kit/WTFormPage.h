#pragma once
// The frame of the trade pages that are a form the customer fills and confirms (transfers, fund orders):
// an order form in a panel at the top of the page, optionally a grid filling the page below it, a spinner,
// and the page's requests through the page kit (WTPageRequester: steps one at a time, outcomes paired by the
// engine, refusals shown in the server's words). A request the customer confirms is a WTConfirmedStep member
// of the page (the confirmation, the submit button's guard and the request's turn): one confirmed request at
// a time, from "确定" until its outcome, the button saying it is being sent. The page hears every customer
// edit of a text field (stopEditing).
//
//     class MyTransfer : public WTFormPage {
//         WTConfirmedStep<Transfer> transfer_{trade_, {.functions = {12094}, .what = "转账"},
//                                             [this](const Transfer& t) { return request(t); }};
//         void loadView() override {
//             loadForm(300, false);
//             amount_ = addTypedRow(0, "转账金额", {WTFieldKind::Amount, WTLocalized("转账金额"), 20}, false);
//             addSubmitButton(rowY(2), "确定", transfer_);
//         }
//         void submitAction() override {
//             if (!checkValues({amount_.get()})) return;
//             transfer_.confirm("转账", text, Transfer{amount_->wireText()});
//         }
//     };
//
// What is confirmed is sent as it was shown: the confirmation holds a copy of the request read from the
// form when it opened (WTConfirmation).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTListViewController.h"
#include "trade_kit/WTPageRequester.h"
#include "uikit/activity_indicator.h"
#include "uikit/button.h"

class WTFormPage : public WTViewController, public WTTextFieldDelegate, public WTListViewControllerDelegate {
public:
    static constexpr double kPanelWidth = 600, kFirstRowY = 30, kRowPitch = 42, kGridGap = 8;

    WTFormPage();
    ~WTFormPage() override;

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
    // Runs at every customer edit of any text field while the page lives.
    virtual void stopEditing() {}

    ui::Button* submitButton() const { return submitButton_.get(); }
    // A request of the page waits or is awaited.
    bool busy() const { return trade_.busy(); }
    // A confirmed request of the submit button's functions waits for its turn or its answer, sent from this
    // page or another: the submit button is off.
    bool confirmedAwaited() const { return guard_ && guard_->awaited(); }
    WTPageRequester& requester() { return trade_; }

    ns::Ref<WTFormPanel> tradeView;
    ns::Ref<WTListViewController> fundListViewCtrl;  // the grid below the form (pages with one)
    ns::Ref<ui::ActivityIndicatorView> indicatorView;

protected:
    static double rowY(int row) { return kFirstRowY + row * kRowPitch; }

    // The page view: the form panel of the height at the top, the grid below it (withGrid), the spinner on
    // top. A panel wider than kPanelWidth is given as `panelWidth`.
    void loadForm(double panelHeight, bool withGrid = true, double panelWidth = kPanelWidth);
    // A row's title and its field: typed (white, the keyboard, emptied when editing begins or not), shown
    // (disabled, faded) or a choice stepped with the arrow buttons (never typed). A typed row given a
    // request field takes its keyboard, refuses what would not fit and checks its value.
    ns::Ref<WTTextField> addTypedRow(int row, std::string_view title, ui::KeyboardType keyboard, bool clearsOnBegin);
    ns::Ref<WTTextField> addTypedRow(int row, std::string_view title, WTWireField wire, bool clearsOnBegin);
    ns::Ref<WTTextField> addShownRow(int row, std::string_view title);
    ns::Ref<WTTextField> addChoiceRow(int row, std::string_view title);
    // The submit button, off and saying so while a confirmed request of the page is being sent.
    void addSubmitButton(double y, std::string_view title, WTConfirmedStepBase& guard);
    // A field the page refuses to edit (a shown value the page lays out itself).
    void refuseTyping(ui::TextField& field) { untyped_.push_back(&field); }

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
    // A query whose answer fills the grid: the grid says it is asking until its outcome (WTGridQuery).
    WTRequest gridQuery(WTRequest query);
    // The value of a tag in the row of the embedded grid that was tapped; nothing for another grid or a
    // row outside the rows.
    std::optional<std::string> tappedValue(WTListView& list, int row, std::string_view tag) const;

    WTPageRequester trade_;

private:
    std::vector<ui::TextField*> untyped_;  // fields the page refuses to edit
    ns::Ref<ui::Button> submitButton_;
    const WTConfirmedStepBase* guard_ = nullptr;  // the submit button's step, a member of the page
};
