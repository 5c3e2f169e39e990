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
#include "trade_kit/WTPageRequester.h"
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
                            [this] { tapReaching(*as<WTBankTransferViewController>().submitButton()); }};
        d["TransferT2B"] = {11122, {{"amount", "1192"}},
                            [this](const std::string&) -> ui::TextField* {
                                page = show<WTBankTransferViewController>("WTTransferT2BViewController");
                                waitForReply(11130);
                                auto& p = as<WTBankTransferViewController>();
                                type(p.passwordField(), sim::trade::kDemoFundPassword);
                                return p.amountField();
                            },
                            [this] { tapReaching(*as<WTBankTransferViewController>().submitButton()); }};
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
                              auto& p = as<WTFundsFlitViewController>();
                              p.submitAction();
                              if (alertText().rfind("资金内转|", 0) != 0) return;
                              // The confirmation shows the amount as the field shows it and as it is sent.
                              EXPECT_NE(alertMessage().find("转出金额：" + p.inputAmountField()->text() + "\n"),
                                        std::string::npos)
                                  << alertMessage();
                              answer(1);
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
                             tapReaching(*as<WTBuyOrSellViewController>().submitButton());
                             if (alertText().rfind("委托信息|", 0) == 0) answer(1);
                         }};
        return d;
    }

    std::string alertButton() const override {
        const bool cancels = dynamic_cast<WTEntrustTradingViewController*>(page.get()) ||
                             dynamic_cast<WTBuyOrSellViewController*>(page.get()) ||
                             dynamic_cast<WTTransferT2BViewController*>(page.get());
        return cancels ? "取消" : "返回";
    }
};

TEST_F(TypedValues, WhatIsTypedIsWhatIsSent) {
    using ordtest::kDecimalNote, ordtest::kDigitsNote, ordtest::refusedKeys;
    const std::string amount = refusedKeys("转账金额", kDecimalNote), outAmount = refusedKeys("转出金额", kDecimalNote),
                      price = "  " + refusedKeys("委托价格", kDecimalNote),
                      quantity = "  " + refusedKeys("委托数量", kDigitsNote);
    const Row rows[] = {
        {"TransferB2T", "amount", "100.50", "", "100.50", nullptr},
        {"TransferB2T", "amount", "10.5.0", "", nullptr, "转账金额格式有误。"},
        {"TransferB2T", "amount", "0", "", nullptr, "转账金额必须大于0。"},
        {"TransferB2T", "amount", "100.555", "", nullptr, "转账金额最多两位小数。"},
        // An input method's point and full-width digits are what they mean, typed or committed.
        {"TransferB2T", "amount", "100。50", "100.50", "100.50", nullptr},
        {"TransferB2T", "amount", "100．50", "100.50", "100.50", nullptr},
        {"TransferB2T", "amount", "１００.５", "100.5", "100.5", nullptr},
        {"TransferB2T", "amount", "３４６７．８９", "3467.89", "3467.89", nullptr},  // the full-width digits no other row types
        {"TransferB2T", "amount", "100。50", "100.50", "100.50", nullptr, nullptr, true},
        // A key the pad has none for is refused where it is typed, and the transfer until the customer looked.
        {"TransferB2T", "amount", "100,50", "10050", nullptr, amount.c_str(), kDecimalNote},
        {"TransferB2T", "amount", "-5", "5", nullptr, amount.c_str(), kDecimalNote},
        {"TransferB2T", "amount", "100,50", ordtest::kEmpty, nullptr, "转账金额必须要填写。", kDecimalNote, true},
        // A point without a digit beside it goes as typed: the server judges it (trade-sim refuses it).
        {"TransferB2T", "amount", ".5", "", ".5", nullptr},
        {"TransferB2T", "amount", "100.", "", "100.", nullptr},
        {"TransferT2B", "amount", "0.01", "", "0.01", nullptr},
        {"TransferT2B", "amount", "２００。５", "200.5", "200.5", nullptr},
        {"TransferT2B", "amount", "1e3", "13", nullptr, amount.c_str(), kDecimalNote},
        {"FundsFlit", "amount", "100.50", "", "100.50", nullptr},
        {"FundsFlit", "amount", ".", "", nullptr, "转出金额格式有误。"},
        {"FundsFlit", "amount", "100。50", "100.50", "100.50", nullptr},
        {"FundsFlit", "amount", "100,50", "10050", nullptr, outAmount.c_str(), kDecimalNote},
        {"EntrustBuy", "price", "<looked-up price>", "", "", nullptr},
        {"EntrustBuy", "price", "0", "", nullptr, "  委托价格必须大于0。"},
        {"EntrustBuy", "price", "22。50", "22.50", "22.50", nullptr},
        {"EntrustBuy", "price", "22,50", "2250", nullptr, price.c_str(), kDecimalNote},
        {"EntrustBuy", "price", ".5", "", ".5", nullptr},
        {"EntrustBuy", "quantity", "200", "", "200", nullptr},
        {"EntrustBuy", "quantity", "0", "", nullptr, "  委托数量必须大于0。"},
        {"EntrustBuy", "quantity", "１００", "100", "100", nullptr},
        {"EntrustBuy", "quantity", "100.5", "1005", nullptr, quantity.c_str(), kDigitsNote},
        {"QuickBuy", "price", "<looked-up price>", "", "", nullptr},
        {"QuickBuy", "price", "10.5.0", "", nullptr, "  委托价格格式有误。"},
        {"QuickBuy", "price", "２２．5", "22.5", "22.5", nullptr},
        {"QuickBuy", "price", "-22.5", "22.5", nullptr, price.c_str(), kDecimalNote},
        {"QuickBuy", "quantity", "300", "", "300", nullptr},
        {"QuickBuy", "quantity", "0", "", nullptr, "  委托数量必须大于0。"},
        {"QuickBuy", "quantity", "２００", "200", "200", nullptr},
        {"QuickBuy", "quantity", "1e2", "12", nullptr, quantity.c_str(), kDigitsNote},
    };
    for (const Row& r : rows) run(r);
}

// A key the pad refused while the customer typed holds every tap of the submit button, told in words each time,
// and the server receives nothing until he changes the text; then exactly what he typed goes. The bank
// transfer has no confirmation: "1,5" reads 15 in the field, and 15.00 must not move on the second tap.
TEST_F(TypedValues, ARefusedKeyHoldsEverySubmitUntilTheCustomerChangesTheText) {
    using ordtest::kDecimalNote, ordtest::kDigitsNote, ordtest::refusedKeys;
    const struct {
        const char* page;
        const char* field;
        const char* keys;   // typed key by key
        const char* shown;  // the field's text after them
        std::string refusal;
        const char* mended;  // typed after the shown text was deleted
    } rows[] = {
        {"TransferB2T", "amount", "1,5", "15", refusedKeys("转账金额", kDecimalNote), "1.5"},
        {"TransferT2B", "amount", "-5", "5", refusedKeys("转账金额", kDecimalNote), "5"},
        {"QuickBuy", "quantity", "1e3", "13", "  " + refusedKeys("委托数量", kDigitsNote), "100"},
        {"QuickBuy", "price", "100,5", "1005", "  " + refusedKeys("委托价格", kDecimalNote), "10.05"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.page) + " " + r.field + " " + r.keys);
        const Driver d = drivers().at(r.page);
        ui::TextField* field = d.open(r.field);
        ASSERT_NE(field, nullptr);
        type(field, r.keys);
        ASSERT_EQ(field->text(), r.shown);
        const size_t before = requestsOf(d.function).size();
        for (int tapped = 0; tapped < 2; ++tapped) {
            d.submit();
            EXPECT_EQ(answer(0), "提示信息|" + r.refusal + "|" + alertButton()) << "tap " << tapped + 1;
        }
        retype(field, r.mended);
        d.submit();
        waitForReply(d.function);
        // Requests go in order on one link: one received now means none went at the refused taps.
        EXPECT_EQ(requestsOf(d.function).size(), before + 1);
        EXPECT_EQ(ordtest::tagValue(lastRequest(d.function), d.tags.at(r.field)), r.mended);
        closePage();
    }
}

// An input method's whole commit refused into an empty amount leaves the field empty and holds nothing against
// the amount the customer then types: the first tap sends it.
TEST_F(TypedValues, AWholeCommitRefusedIntoAnEmptyFieldHoldsNothingAgainstTheNextAmount) {
    for (const char* pageName : {"TransferB2T", "QuickBuy"}) {
        SCOPED_TRACE(pageName);
        const Driver d = drivers().at(pageName);
        const std::string name = d.tags.count("amount") ? "amount" : "price";
        ui::TextField* field = d.open(name);
        ASSERT_NE(field, nullptr);
        commit(field, "-1,5");
        EXPECT_EQ(field->text(), "");
        ASSERT_NE(field->refusalNote(), nullptr);  // told where it was typed
        type(field, "1.5");
        const size_t before = requestsOf(d.function).size();
        d.submit();
        waitForReply(d.function);
        EXPECT_EQ(requestsOf(d.function).size(), before + 1);
        EXPECT_EQ(ordtest::tagValue(lastRequest(d.function), d.tags.at(name)), "1.5");
        closePage();
    }
}

// ".5" and "100." are sent as the customer typed them; trade-sim, as a server may, refuses them, and its words
// are what the customer is told. Nothing moves in its book.
TEST_F(TypedValues, APointWithoutADigitBesideItGoesAsTypedAndTheServersRefusalIsTold) {
    const struct {
        const char* page;
        const char* field;
        const char* typed;
        const char* words;  // trade-sim's refusal
    } rows[] = {
        {"TransferB2T", "amount", ".5", "转账金额不正确"},
        {"TransferT2B", "amount", "100.", "转账金额不正确"},
        {"QuickBuy", "price", ".5", "委托价格不正确"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.page) + " " + r.typed);
        const Driver d = drivers().at(r.page);
        ui::TextField* field = d.open(r.field);
        ASSERT_NE(field, nullptr);
        type(field, r.typed);
        const sim::trade::Ledger before = book();
        d.submit();
        waitForReply(d.function);
        EXPECT_EQ(ordtest::tagValue(lastRequest(d.function), d.tags.at(r.field)), r.typed);
        ASSERT_TRUE(waitFor([] { return ui::AlertView::current() != nullptr; }));
        EXPECT_NE(alertMessage().find(r.words), std::string::npos) << alertText();
        EXPECT_EQ(book().capital[0].balance, before.capital[0].balance);
        EXPECT_EQ(book().banks[0].balance, before.banks[0].balance);
        closePage();
    }
}

// A bank transfer of 100.50, typed with the input method's point, moves 100.50 in the server's book, and a
// second tap cannot move it again: the amount is emptied once the transfer succeeded.
TEST_F(TypedValues, ABankTransferOf100Point50MovesExactlyThatOnce) {
    auto p = show<WTBankTransferViewController>("WTTransferB2TViewController");
    waitForReply(11130);
    const sim::trade::Ledger before = book();
    type(p->amountField(), "100。50");
    EXPECT_EQ(p->amountField()->text(), "100.50");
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

// "100,50" typed key by key: the comma is refused where it is typed (the field reads 10050 and says what it
// takes), and the transfer is refused with words naming the field until the customer has looked; he mends
// the amount and 100.50 moves, not 10,050.00.
TEST_F(TypedValues, ACommaRefusedWhileTypingHoldsTheTransferUntilTheCustomerLooked) {
    auto p = show<WTBankTransferViewController>("WTTransferB2TViewController");
    waitForReply(11130);
    const sim::trade::Ledger before = book();
    type(p->amountField(), "100,");
    ASSERT_NE(p->amountField()->refusalNote(), nullptr);
    window->layoutAndDisplay();
    snapshot("typed_values_refused_comma");
    type(p->amountField(), "50");
    type(p->bankPasswordField(), "333333");
    EXPECT_EQ(p->amountField()->text(), "10050");
    p->submitAction();
    EXPECT_EQ(answer(0), "提示信息|转账金额有按键未被接受（只能输入数字和小数点），请核对后再提交。|返回");
    pumpAll();
    EXPECT_EQ(requestsOf(11122).size(), 0u);

    type(p->amountField(), "");
    for (int i = 0; i < 2; ++i) window->sendKey(ui::Key::Backspace);
    type(p->amountField(), "。50");
    EXPECT_EQ(p->amountField()->text(), "100.50");
    p->submitAction();
    waitForReply(11122);
    EXPECT_EQ(ordtest::tagValue(lastRequest(11122), "1192"), "100.50");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|转账成功").size()), "提示信息|转账成功");
    EXPECT_EQ(book().capital[0].balance, before.capital[0].balance + 10050);
    leave(*p);
}

// In landscape a refused key's note reads upright on the screen, under the field it speaks of.
TEST_F(TypedValues, InLandscapeTheNoteOfARefusedKeyReadsUprightUnderItsField) {
    window->setOrientation(ui::OrientationLandscapeRight, 0);
    advance(0.5);
    auto p = show<WTEntrustTradingViewController>("WTEntrustBuyViewController", cg::Rect(0, 44, 1024, 604));
    waitForReply(11146);
    ui::TextField* quantity = p->entrustTradingView()->quantityField();
    type(quantity, "100.");
    ASSERT_NE(quantity->refusalNote(), nullptr);
    const cg::AffineTransform toScreen = window->windowToScreen();
    const cg::Rect field = cg::apply(toScreen, quantity->convertRectTo(quantity->bounds(), nullptr));
    const ui::View* note = quantity->refusalNote();
    const cg::Rect shown = cg::apply(toScreen, note->convertRectTo(note->bounds(), nullptr));
    EXPECT_GT(shown.width(), shown.height());
    EXPECT_NEAR(shown.midX(), field.midX(), 1);
    EXPECT_GE(shown.origin.y, field.maxY());
    EXPECT_LE(shown.origin.y, field.maxY() + 4);
    window->layoutAndDisplay();
    snapshot("typed_values_refused_point_landscape");
    leave(*p);
}

}  // namespace
