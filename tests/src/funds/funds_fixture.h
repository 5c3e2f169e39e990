#pragma once
// The fund pages after a login at the trade test server: the order pages' test set-up with this area's
// pages registered as well, and a few helpers to drive a form.
#include <string>

#include "common/send_request.h"
#include "../orders/orders_fixture.h"
#include "funds/RegisterFundScreens.h"
#include "funds/WTFundFormPage.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTextField.h"

namespace fundtest {

using ordtest::localDate;
using twtest::tagValue;

class FundsTest : public ordtest::OrdersTest {
protected:
    void SetUp() override {
        ordtest::OrdersTest::SetUp();
        RegisterFundScreens();
    }
    // Presses the left (1) or right (2) arrow of a choice field.
    void step(WTTextField* field, int button) {
        tapThroughNotices(*(button == 1 ? field->leftButton() : field->rightButton()));
        pumpAll();
    }
    // The value of a tag in the last request of a function.
    std::string sent(int function, const std::string& tag) { return tagValue(lastRequest(function), tag); }
    // Several tags of the last request of a function, joined by "|".
    std::string sentTags(int function, std::initializer_list<const char*> tags) {
        std::string text = lastRequest(function), out;
        bool first = true;
        for (const char* t : tags) {
            out += (first ? "" : "|") + tagValue(text, t);
            first = false;
        }
        return out;
    }
    // The fields' texts joined by "|".
    static std::string shown(std::initializer_list<ui::TextField*> fields) {
        std::string out;
        bool first = true;
        for (ui::TextField* f : fields) {
            out += (first ? "" : "|") + f->text();
            first = false;
        }
        return out;
    }
    // A purchase that stays open (cancellable) until the fund company confirms it; its contract.
    std::string placePurchase(const std::string& amount) {
        testsupport::sendConfirmed(engine, 11900, [&] { return engine.request11900("1", "110011", amount, "", "", "", false); });
        waitForReply(11900);
        return engine.KFJJ1042;
    }
    // The last request of a function carries the tag at all.
    bool carries(int function, const std::string& tag) {
        return lastRequest(function).find("\x01" + tag + "=") != std::string::npos;
    }
    // A fund's name as the trade server's book has it.
    static std::string fundName(const std::string& code) {
        const sim::trade::Fund* f = sim::trade::findFund(code);
        return f ? f->name : "<no fund " + code + ">";
    }
    // The page the trade window shows, when it is of the class.
    template <class Page> Page* shownPage() { return dynamic_cast<Page*>(tw->currentViewCtrl()); }
    // Lets the page's requests end and forgets the replies heard so far, so that the next waitForReply waits
    // for a reply still to come (not for one of a page left behind).
    void settle(WTFormPage& page) {
        EXPECT_TRUE(waitFor([&] { return !page.busy(); }));
        pumpAll();
        seen = heard->c.size();
    }
    // Taps the row of the form page's grid that holds the fund, as the customer does.
    static void tapFund(WTFundFormPage& page, const std::string& code) {
        const WTRows& rows = page.fundListViewCtrl->listData;
        for (size_t i = 0; i < rows.size(); ++i)
            if (WTRowValue(rows[i], "1090") == code)
                return void(page.fundListViewCtrl->listView_didClickAtDataRow(*page.fundListViewCtrl->listView, int(i)));
        ADD_FAILURE() << "no row of " << code;
    }
};

}  // namespace fundtest
