// What the user types into a fund page's amount or shares field reaches trade-sim exactly as typed, or is
// refused with a message and sends nothing: the typed-values table over the fund pages, each row typed key
// by key in the running page and checked in the request the server received.
#include <map>
#include <string>

#include "../orders/typed_values_fixture.h"
#include "funds/RegisterFundScreens.h"
#include "funds/WTFundAtoneViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds/WTFundMargerViewController.h"
#include "funds/WTFundTransferViewController.h"
#include "funds/WTIFundEntrustViewController.h"

namespace {

using ordtest::Row;

// Each page is described by a Driver that opens it, returns the field to type into, and submits
// it. The table at the end names drivers by key, so covering another page takes a driver entry and
// rows, with no new test body.
class FundTypedValues : public ordtest::TypedValuesTest {
protected:
    void SetUp() override {
        TypedValuesTest::SetUp();
        // show() is given pages by class-name string, so the fund screens are registered here,
        // before a row opens one.
        RegisterFundScreens();
    }
    // Types a fund code as the customer does and waits for the replies its look-up brings.
    void typeCode(ui::TextField* field, const std::string& code, std::initializer_list<int> replies) {
        type(field, code);
        // Waits for the numbers one after another in the order listed: {11916, 11104} waits for
        // 11916 first, then 11104.
        for (int r : replies) waitForReply(r);
    }
    // Submits the page and accepts the confirmation that opens.
    template <class P> std::function<void()> submitAndConfirm() {
        // The page is looked up through as<P>() when the lambda runs, not when it is built,
        // because drivers() builds it before a page is open.
        return [this] {
            as<P>().submitAction();
            // Only an alert titled 确认信息 is accepted, with button 1, the second one. A refusal such
            // as "申购金额格式有误。" is left up, so its text can still be compared with the row's message.
            if (alertText().find("确认信息|") != std::string::npos) answer(1);
        };
    }
    template <class P> std::function<ui::TextField*(const std::string&)> openBuy(const char* className, const char* code) {
        // The two pointers are copied, not the text behind them, so callers must pass strings that
        // outlive the driver, as the literals in drivers() do. The string argument is ignored
        // because these pages have one field under test.
        return [this, className, code](const std::string&) -> ui::TextField* {
            page = show<P>(className);
            // The page asks 11916 on opening and again when a code is typed. The opening reply is
            // waited for first, so that it isn't taken for the look-up's.
            waitForReply(11916);
            auto& p = as<P>();
            typeCode(p.fundCodeField(), code, {11916, 11104});
            return p.amountField();
        };
    }
    // The customer waits for the fund's name and its fourth row (available funds, or the redeemable shares)
    // to show: a late reply to an earlier page's look-up is no sign of this page's.
    template <class P> std::function<ui::TextField*(const std::string&)> openExchange(const char* className) {
        return [this, className](const std::string&) -> ui::TextField* {
            page = show<P>(className);
            auto& p = as<P>();
            type(p.fundCodeField(), "160505");
            // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that
            // returns a value. On a timeout the failure is recorded and the field is still
            // returned.
            EXPECT_TRUE(waitFor([&p] { return !p.fundNameField()->text().empty() && !p.availableFundsField()->text().empty(); }));
            return p.amountField();
        };
    }

    // The map's keys are the page names in the rows' first column. Each driver gives the request
    // number the page sends, the tag that carries the typed field, how to open the page and how to
    // submit it. The inner key, "amount" or "shares", must match the rows' second column.
    std::map<std::string, Driver> drivers() override {
        std::map<std::string, Driver> d;
        d["FundEntrustSG"] = {11900, {{"amount", "1093"}},
                              openBuy<WTFundEntrustViewController>("WTFundEntrustSGViewController", "110011"),
                              submitAndConfirm<WTFundEntrustViewController>()};
        d["FundEntrustRG"] = {11900, {{"amount", "1093"}},
                              openBuy<WTFundEntrustViewController>("WTFundEntrustRGViewController", "519888"),
                              submitAndConfirm<WTFundEntrustViewController>()};
        // Redemption goes out under the same 11900 as the two purchases, but its shares travel in
        // tag 1092, where a purchase puts its amount in 1093.
        d["FundAtone"] = {11900, {{"shares", "1092"}},
                          [this](const std::string&) -> ui::TextField* {
                              page = show<WTFundAtoneViewController>("WTFundAtoneViewController");
                              // This page's opening query is 11906, not the purchase pages' 11916.
                              waitForReply(11906);
                              auto& p = as<WTFundAtoneViewController>();
                              typeCode(p.fundCodeField(), "160505", {11916, 11906});
                              return p.sharesField();
                          },
                          submitAndConfirm<WTFundAtoneViewController>()};
        d["FundTransfer"] = {11904, {{"shares", "1093"}},
                             [this](const std::string&) -> ui::TextField* {
                                 page = show<WTFundTransferViewController>("WTFundTransferViewController");
                                 waitForReply(11906);
                                 auto& p = as<WTFundTransferViewController>();
                                 // The outgoing fund's code brings two replies, 11916 and 11906,
                                 // while the incoming fund's brings 11916 alone. Listing 11906 for
                                 // the second would wait for a reply this driver does not expect.
                                 typeCode(p.outCodeField(), "110011", {11916, 11906});
                                 typeCode(p.inCodeField(), "110022", {11916});
                                 return p.sharesField();
                             },
                             submitAndConfirm<WTFundTransferViewController>()};
        d["IFundEntrustSG"] = {12018, {{"amount", "1040"}},
                               openExchange<WTIFundEntrustViewController>("WTIFundEntrustSGViewController"),
                               submitAndConfirm<WTIFundEntrustViewController>()};
        d["IFundEntrustRG"] = {12018, {{"amount", "1040"}},
                               openExchange<WTIFundEntrustViewController>("WTIFundEntrustRGViewController"),
                               submitAndConfirm<WTIFundEntrustViewController>()};
        // The redemption page is driven through the same controller type, request 12018 and tag
        // 1040 as the two on-exchange purchases; the class name alone tells the three drivers
        // apart.
        d["IFundAtone"] = {12018, {{"amount", "1040"}},
                           openExchange<WTIFundEntrustViewController>("WTIFundAtoneViewController"),
                           submitAndConfirm<WTIFundEntrustViewController>()};
        // The merge and split pages send at once, without a confirmation.
        for (auto [name, className] : {std::pair{"FundMerge", "WTFundMargerViewController"},
                                        std::pair{"FundSplit", "WTFundSplitViewController"}})
            d[name] = {11116, {{"shares", "1040"}},
                       [this, className](const std::string&) -> ui::TextField* {
                           page = show<WTFundMargerViewController>(className);
                           auto& p = as<WTFundMargerViewController>();
                           type(p.fundCodeField.get(), "160505");
                           // The maximum appearing on the page is the sign that the look-up is
                           // finished, so no reply number is needed here.
                           EXPECT_TRUE(waitFor([&p] { return !p.maxAmountField->text().empty(); }));
                           // The controller calls this field amountField, but it holds the shares
                           // that go out in tag 1040.
                           return p.amountField.get();
                       },
                       [this] { as<WTFundMargerViewController>().submitAction(); }};
        return d;
    }
    // The button expected on an alert depends on the page now open: merge and split share one
    // controller type and close with 取消, the other pages with 返回.
    std::string alertButton() const override {
        return dynamic_cast<WTFundMargerViewController*>(page.get()) ? "取消" : "返回";
    }
};

TEST_F(FundTypedValues, WhatIsTypedIsWhatIsSent) {
    using ordtest::kDecimalNote, ordtest::kEmpty, ordtest::refusedKeys;
    // The rows keep c_str() pointers into these strings, so they must stay alive and unchanged
    // until the loop ends. The on-exchange purchase reuses sg because both pages call the field
    // 申购金额.
    const std::string sg = refusedKeys("申购金额", kDecimalNote), rg = refusedKeys("购买金额", kDecimalNote),
                      transfer = refusedKeys("转换份额", kDecimalNote), iRG = refusedKeys("认购金额", kDecimalNote),
                      iAtone = refusedKeys("赎回金额", kDecimalNote), merge = refusedKeys("合并份额", kDecimalNote),
                      split = refusedKeys("拆分份额", kDecimalNote);
    // The columns are page, field, keys typed, what the field then shows, what is sent, the
    // message and its note. An empty fourth column means the field shows just what was typed, so a
    // field left blank needs kEmpty; nullptr in the fifth means nothing is sent. Typing "1e3"
    // loses the e, leaves "13" and sends nothing, whereas "１０００。５" becomes "1000.5" and is sent.
    // "10.5.0" stays whole in the field and is refused on submitting.
    const Row rows[] = {
        {"FundEntrustSG", "amount", "1000.50", "", "1000.50", nullptr},
        {"FundEntrustSG", "amount", "10.5.0", "", nullptr, "申购金额格式有误。"},
        {"FundEntrustSG", "amount", "0", "", nullptr, "申购金额必须大于0。"},
        {"FundEntrustSG", "amount", "-5", "5", nullptr, sg.c_str(), kDecimalNote},  // the pad has no sign
        {"FundEntrustSG", "amount", "1e3", "13", nullptr, sg.c_str(), kDecimalNote},
        {"FundEntrustSG", "amount", "１０００。５", "1000.5", "1000.5", nullptr},
        {"FundEntrustSG", "amount", ".5", "", ".5", nullptr},  // as typed: the server judges it
        {"FundEntrustSG", "amount", "３４６７．８９", "3467.89", "3467.89", nullptr},  // the full-width digits no other row types
        {"FundEntrustSG", "amount", ".", "", nullptr, "申购金额格式有误。"},
        {"FundEntrustSG", "amount", "99999999999", "", nullptr, "申购金额过大，请检查。"},
        {"FundEntrustRG", "amount", "1000", "", "1000", nullptr},
        {"FundEntrustRG", "amount", "1.234", "", nullptr, "购买金额最多两位小数。"},
        {"FundEntrustRG", "amount", "1000．00", "1000.00", "1000.00", nullptr},
        {"FundEntrustRG", "amount", "1,000", "1000", nullptr, rg.c_str(), kDecimalNote},
        {"FundAtone", "shares", "100.5", "", "100.5", nullptr},
        {"FundAtone", "shares", "1..2", "", nullptr, "赎回份额格式有误。"},
        {"FundAtone", "shares", "１００．５", "100.5", "100.5", nullptr},
        {"FundAtone", "shares", "100。", "100.", "100.", nullptr},
        {"FundTransfer", "shares", "100", "", "100", nullptr},
        {"FundTransfer", "shares", "0.00", "", nullptr, "转换份额必须大于0。"},
        {"FundTransfer", "shares", "１００", "100", "100", nullptr},
        {"FundTransfer", "shares", "-100", "100", nullptr, transfer.c_str(), kDecimalNote},
        {"IFundEntrustSG", "amount", "2000.5", "", "2000.5", nullptr},
        {"IFundEntrustSG", "amount", "10.5.0", "", nullptr, "申购金额格式有误。"},
        {"IFundEntrustSG", "amount", "２０００。５", "2000.5", "2000.5", nullptr},
        {"IFundEntrustSG", "amount", "2,000", "2000", nullptr, sg.c_str(), kDecimalNote},
        {"IFundEntrustRG", "amount", "0", "", nullptr, "认购金额必须大于0。"},
        {"IFundEntrustRG", "amount", "1e3", "13", nullptr, iRG.c_str(), kDecimalNote},
        {"IFundAtone", "amount", "100", "", "100", nullptr},
        {"IFundAtone", "amount", "99999999999", "", nullptr, "赎回金额过大，请检查。"},
        {"IFundAtone", "amount", "１００", "100", "100", nullptr},
        {"IFundAtone", "amount", "100 ", "100", nullptr, iAtone.c_str(), kDecimalNote},
        {"FundMerge", "shares", "200", "", "200", nullptr},
        {"FundMerge", "shares", "１００。5", "100.5", "100.5", nullptr},
        {"FundMerge", "shares", "1e2", "12", nullptr, merge.c_str(), kDecimalNote},
        {"FundMerge", "shares", "abc", kEmpty, nullptr, "合并份额不能为空", kDecimalNote},
        {"FundSplit", "shares", "２０", "20", "20", nullptr},
        {"FundSplit", "shares", ".5", "", ".5", nullptr},
        {"FundSplit", "shares", "20,5", "205", nullptr, split.c_str(), kDecimalNote},
    };
    // The whole table runs inside one test, so SetUp runs once for all rows, not once per row.
    for (const Row& r : rows) run(r);
}

}  // namespace
