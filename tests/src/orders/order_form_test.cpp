// The order form alone: its labels by trading type and the code entry it ends by itself.
#include <string>
#include <vector>

#include "../trade_kit/tw_fixture.h"
#include "orders/WTEntrustTradingView.h"

namespace {

// Hears what the form reports.
struct Page : ns::Object, WTTradeViewDelegate {
    // Every report is kept, repeats included, so comparing the whole list also proves how often
    // the form reported.
    std::vector<std::string> codes;
    int submits = 0;
    void onSubmitEntrust(WTTradeView&) override { ++submits; }
    void securitiesCodeDidFinishSetting(WTTradeView&, const std::string& code) override { codes.push_back(code); }
};

class OrderForm : public twtest::TwTest {
protected:
    // The form is handed a weak reference to its delegate, so the fixture has to keep the page
    // alive.
    ns::Ref<Page> page = std::make_shared<Page>();
    ns::Ref<WTEntrustTradingView> form;

    // Type 0 is a buying form and 1 a selling one. The layout pass comes last because focusCode
    // needs final positions to aim its tap.
    void make(int type) {
        form = WTEntrustTradingView::create(cg::Rect(0, 0, 460, 280), type);
        form->setDelegate(ns::Weak<WTTradeViewDelegate>(page));
        window->addSubview(form);
        window->layoutAndDisplay();
    }
    void focusCode() {
        // Converting to nullptr gives window coordinates, which is what the tap takes; it lands 30
        // points in from the left edge at half height.
        cg::Rect r = form->securitiesCodeField()->convertRectTo(form->securitiesCodeField()->bounds(), nullptr);
        tap(cg::Point(r.origin.x + 30, r.midY()));
    }
    void typeText(const std::string& text) {
        // The whole string arrives as one input at whichever field has the focus, so focusCode
        // goes first. Typing key by key takes one call per character.
        window->sendText(text);
        pumpAll();
    }
    // Gives each field that hangs on the code a value, so that a later empty text proves it was
    // cleared. The account is filled too, as the one expected to survive an edit.
    void fillDependants() {
        form->priceField()->setText("10.50");
        form->quantityField()->setText("100");
        form->securitiesNameField()->setText("示范银行");
        form->maxQuantityLab()->setText("500");
        form->shareHolderAccountField()->setText("A100000001");
    }
};

TEST_F(OrderForm, LabelsFollowTheTradingType) {
    struct Case {
        int type;
        const char *most, *quantity, *button;
    } cases[] = {{0, "可买数量", "买入数量", "买入"}, {1, "可卖数量", "卖出数量", "卖出"}};
    for (const Case& c : cases) {
        make(c.type);
        EXPECT_EQ(form->maxQuantityTitleLab()->text(), c.most);
        EXPECT_EQ(form->quantityTitleLab()->text(), c.quantity);
        EXPECT_EQ(form->submitBtn()->titleForState(ui::ControlStateNormal), c.button);
        // The next round adds another form to the same window, so this one is taken out first.
        form->removeFromSuperview();
    }
}

TEST_F(OrderForm, SixthCharacterEndsTheEntryAndReportsOnce) {
    make(0);
    focusCode();
    // Five single keys stop one short of a full code: nothing is reported and the field keeps the
    // focus.
    for (char c : std::string("60000")) typeText(std::string(1, c));
    EXPECT_TRUE(page->codes.empty());
    EXPECT_TRUE(form->securitiesCodeField()->isFirstResponder());
    typeText("0");
    // The form gives up the focus itself; the test never taps elsewhere or sends a return key.
    EXPECT_FALSE(form->securitiesCodeField()->isFirstResponder());
    EXPECT_EQ(page->codes, std::vector<std::string>{"600000"});

    // A pasted longer code keeps its first six characters and is reported once.
    page->codes.clear();
    // The field still holds 600000 and would leave no room for the paste.
    form->securitiesCodeField()->setText("");
    focusCode();
    // Seven characters in one input: the trailing 9 is cut off and 000001 remains.
    typeText("0000019");
    EXPECT_EQ(form->securitiesCodeField()->text(), "000001");
    EXPECT_EQ(page->codes, std::vector<std::string>{"000001"});
}

TEST_F(OrderForm, EditingTheCodeEmptiesWhatDependsOnItButTheAccount) {
    make(1);
    // Set directly rather than typed, and before the dependants, so the single Backspace is the
    // edit under test.
    form->securitiesCodeField()->setText("600000");
    fillDependants();
    focusCode();
    window->sendKey(ui::Key::Backspace);
    pumpAll();
    EXPECT_EQ(form->securitiesCodeField()->text(), "60000");
    // One deleted character, 600000 to 60000, is enough to empty all four, since they described
    // the former code.
    for (std::string s : {form->priceField()->text(), form->quantityField()->text(), form->securitiesNameField()->text(),
                          form->maxQuantityLab()->text()})
        EXPECT_EQ(s, "");
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A100000001");
    // Neither the code set directly nor the five characters left count as a finished entry.
    EXPECT_TRUE(page->codes.empty());
}

TEST_F(OrderForm, CodeAndPriceFromCode) {
    make(0);
    // Filled first so that the price 10.50 is there to be cleared by the new code.
    fillDependants();
    // A code put in from outside empties the form and is reported without a keyboard.
    form->setStockCode("000858");
    EXPECT_EQ(form->securitiesCodeField()->text(), "000858");
    EXPECT_EQ(form->stockCode(), "000858");
    EXPECT_EQ(form->priceField()->text(), "");
    EXPECT_EQ(page->codes, std::vector<std::string>{"000858"});
    // A price is only written.
    form->setPrice("152.30");
    EXPECT_EQ(form->priceField()->text(), "152.30");
    EXPECT_EQ(form->price(), "152.30");
    // Still the one report from setStockCode: writing a price tells the page nothing.
    EXPECT_EQ(page->codes.size(), 1u);
    // Called directly instead of tapping the button; the page hears of it once through its
    // delegate.
    form->submitAction();
    EXPECT_EQ(page->submits, 1);
}

}  // namespace
