// What the user types into a price, amount or quantity field reaches trade-sim exactly as typed, or is
// refused with a message and sends nothing: one table of (page, field, keys typed, field text, value sent)
// over the pages on the trade page kit, each row typed key by key in the running page and checked in the
// request the server received. A page moved onto the kit adds its driver and one row per field.
#include <functional>
#include <map>
#include <string>

#include "orders/WTBankTransferViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders/WTFundsFlitViewController.h"
#include "orders_fixture.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "trade_window/WTPageRequester.h"
#include "typed_values_fixture.h"

namespace {

using ordtest::Row;

class TypedValues : public ordtest::TypedValuesTest {
protected:
    std::map<std::string, Driver> drivers() override {
        std::map<std::string, Driver> d;
        d["TransferB2T"] = {11122, {{"amount", "1192"}},
                            [this](const std::string&) -> ui::TextField* {
                                page = show<WTBankTransferViewController>("WTTransferB2TViewController");
                                waitForReply(11130);
                                auto& p = as<WTBankTransferViewController>();
                                type(p.bankPasswordField(), "333333");
                                return p.amountField();
                            },
                            [this] { as<WTBankTransferViewController>().submitAction(); }};
        d["TransferT2B"] = {11122, {{"amount", "1192"}},
                            [this](const std::string&) -> ui::TextField* {
                                page = show<WTBankTransferViewController>("WTTransferT2BViewController");
                                waitForReply(11130);
                                auto& p = as<WTBankTransferViewController>();
                                type(p.passwordField(), sim::trade::kDemoFundPassword);
                                return p.amountField();
                            },
                            [this] { as<WTBankTransferViewController>().submitAction(); }};
        d["FundsFlit"] = {12094, {{"amount", "1192"}},
                          [this](const std::string&) -> ui::TextField* {
                              page = show<WTFundsFlitViewController>("WTFundsFlitViewController");
                              auto& p = as<WTFundsFlitViewController>();
                              // What the customer waits for: the accounts and their currency shown (an earlier
                              // page's late account reply is no sign of this page's).
                              EXPECT_TRUE(waitFor([&p] { return !p.currencyTypeField()->text().empty(); }));
                              p.textField(*p.outAccountField(), 2);
                              type(p.passwordField(), sim::trade::kDemoFundPassword);
                              return p.inputAmountField();
                          },
                          [this] {
                              as<WTFundsFlitViewController>().submitAction();
                              if (alertText().rfind("资金内转|", 0) == 0) answer(1);
                          }};
        d["EntrustBuy"] = {11116, {{"price", "1041"}, {"quantity", "1040"}},
                           [this](const std::string& field) -> ui::TextField* {
                               page = show<WTEntrustTradingViewController>("WTEntrustBuyViewController");
                               waitForReply(11146);
                               auto& p = as<WTEntrustTradingViewController>();
                               p.setStockCode("600000");
                               waitForReply(11102);
                               waitForReply(11110);
                               WTEntrustTradingView* f = p.entrustTradingView();
                               lookedUpPrice = f->priceField()->text();
                               if (field == "quantity") return f->quantityField();
                               type(f->quantityField(), "100");
                               f->priceField()->setText("");
                               return f->priceField();
                           },
                           [this] {
                               as<WTEntrustTradingViewController>().entrustTradingView()->submitAction();
                               if (alertText().rfind("委托信息|", 0) == 0) answer(1);
                           }};
        // The quick buy form of the order popover.
        d["QuickBuy"] = {11116, {{"price", "1041"}, {"quantity", "1040"}},
                         [this](const std::string& field) -> ui::TextField* {
                             auto form = std::make_shared<WTBuyOrSellViewController>(0);
                             page = form;
                             form->view()->setFrame(cg::Rect(100, 120, 460, 348));
                             root->view()->addSubview(form->viewRef());
                             form->viewWillAppear(false);
                             window->layoutAndDisplay();
                             type(form->securitiesCodeField(), "600000");
                             // Waits on the form itself: the previous row's form looks its code up again
                             // after its order, and that reply may come while this one waits.
                             EXPECT_TRUE(waitFor([&] {
                                 return form->lookedUpCode() == "600000" && form->quantityCouldBuyOrSell > 0;
                             }));
                             pumpAll();
                             lookedUpPrice = form->entrustPriceField()->text();
                             if (field == "quantity") return form->quantityToBuyOrSellField();
                             type(form->quantityToBuyOrSellField(), "100");
                             form->entrustPriceField()->setText("");
                             return form->entrustPriceField();
                         },
                         [this] {
                             tap(centreOf(as<WTBuyOrSellViewController>().submitButton()));
                             if (alertText().rfind("委托信息|", 0) == 0) answer(1);
                         }};
        return d;
    }

    std::string alertButton() const override {
        const bool order = dynamic_cast<WTEntrustTradingViewController*>(page.get()) ||
                           dynamic_cast<WTBuyOrSellViewController*>(page.get());
        return order ? "取消" : "返回";
    }
};

TEST_F(TypedValues, WhatIsTypedIsWhatIsSent) {
    const Row rows[] = {
        {"TransferB2T", "amount", "100.50", "", "100.50", nullptr},
        {"TransferB2T", "amount", "10.5.0", "", nullptr, "转账金额格式有误。"},
        {"TransferB2T", "amount", "0", "", nullptr, "转账金额必须大于0。"},
        {"TransferB2T", "amount", "100.555", "", nullptr, "转账金额最多两位小数。"},
        {"TransferT2B", "amount", "0.01", "", "0.01", nullptr},
        {"FundsFlit", "amount", "100.50", "", "100.50", nullptr},
        {"FundsFlit", "amount", ".", "", nullptr, "转出金额格式有误。"},
        {"EntrustBuy", "price", "<looked-up price>", "", "", nullptr},
        {"EntrustBuy", "price", "0", "", nullptr, "  委托价格必须大于0。"},
        {"EntrustBuy", "quantity", "200", "", "200", nullptr},
        {"EntrustBuy", "quantity", "0", "", nullptr, "  委托数量必须大于0。"},
        {"QuickBuy", "price", "<looked-up price>", "", "", nullptr},
        {"QuickBuy", "price", "10.5.0", "", nullptr, "  委托价格格式有误。"},
        {"QuickBuy", "quantity", "300", "", "300", nullptr},
        {"QuickBuy", "quantity", "0", "", nullptr, "  委托数量必须大于0。"},
    };
    for (const Row& r : rows) run(r);
}

// A bank transfer of 100.50 moves 100.50 in the server's book, and a second tap cannot move it again: the
// amount is emptied once the transfer succeeded.
TEST_F(TypedValues, ABankTransferOf100Point50MovesExactlyThatOnce) {
    auto p = show<WTBankTransferViewController>("WTTransferB2TViewController");
    waitForReply(11130);
    const sim::trade::Ledger before = book();
    type(p->amountField(), "100.50");
    type(p->bankPasswordField(), "333333");
    p->submitAction();
    waitForReply(11122);
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|转账成功").size()), "提示信息|转账成功");
    EXPECT_EQ(book().capital[0].balance, before.capital[0].balance + 10050);
    EXPECT_EQ(book().banks[0].balance, before.banks[0].balance - 10050);
    EXPECT_EQ(p->amountField()->text() + p->bankPasswordField()->text(), "");
    p->submitAction();
    EXPECT_EQ(answer(0), "提示信息|转账金额必须要填写。|返回");
    EXPECT_EQ(requestsOf(11122).size(), 1u);
    leave(*p);
}

}  // namespace
