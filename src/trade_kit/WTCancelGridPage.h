#pragma once
// The pages that cancel one of the customer's orders from a grid of the cancellable ones: the stock orders
// (WTWithdrawalsController) and the fund orders (WTFundCancelTableViewController). Each appearance starts at
// the first page of the grid (25 rows a page, paged by pulling past an end) and builds its columns from the
// session's layout of the reply. A tapped order asks to confirm its cancellation ("取消", "确定"); "确定"
// sends the cancel request of exactly the row the confirmation showed (it holds its copy: a reload of the
// grid meanwhile changes nothing), in its turn. Its result (tag 1208) is shown and the grid is asked again:
// at once, or when the customer dismissed the result, as the page says.
//
// A cancel tapped while another awaits its answer goes in its turn (the engine holds it until the first's
// outcome: a cancel of another order doubles nothing), and each is told its own outcome, after the page closed
// as well. A refused cancel shows the server's words and leaves the rows as they were.
//
// What a page gives: its texts (Texts), its query (getSearchResult, through sendListQuery), its columns
// (createListTitles), the confirmation's words for a row and the cancel request of a row; its layout on a
// change of the page's frame (pageDidResize: here the grid is redrawn).
#include <string>
#include <vector>

#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTGridPageController.h"

class WTCancelGridPage : public WTGridPageController {
public:
    static constexpr int kPageSize = 25;
    static constexpr double kMargin = 8;

    // What tells the pages apart besides their requests.
    struct Texts {
        std::string confirmTitle;         // the confirmation's title
        std::string resultTitle;          // the title of the alert that shows a cancel's result
        bool asksAgainWhenResultRead;     // the grid is asked again when the result is dismissed; else at once
        int function;                     // the cancel request's
        const char* lookIn;               // the trade menu's page that shows a cancel's result (WTResultPage)
        const char* successWords;         // a success as told apart from the page, when the server says nothing
    };

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The columns of the reply's layout in the session.
    virtual void createListTitles() = 0;
    // The confirmation's words for an order row (a value the row lacks reads as empty).
    virtual std::string confirmationText(const WTRow& row) const = 0;

    // The order the latest confirmation names (null before any).
    WTRow orderToCancel() const { return cancel_.shown() ? *cancel_.shown() : WTRow(); }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

protected:
    explicit WTCancelGridPage(Texts texts);

    // The cancel request of an order row: its function and how it is sent.
    virtual WTRequest cancelRequest(const WTRow& order) = 0;
    void pageDidResize() override;
    bool rowWasTapped(int row) override;

private:
    WTRequest cancelOf(const WTRow& order);
    void showResult(const WTOutcome& reply);

    const Texts texts_;
    std::vector<ns::Weak<ui::AlertView>> results_;  // the result alerts not read yet: reading each asks again
    WTConfirmedStep<WTRow> cancel_;
};
