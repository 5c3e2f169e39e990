// Typed request fields: the one number parser over prices, amounts and quantities, and a field that
// refuses what would not fit its request field while the user types it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/number_texts.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTWireField.h"
#include "tw_fixture.h"

namespace {

// (kind, typed, value in the kind's unit or the refusal)
struct NumberCase {
    WTFieldKind kind;
    const char* text;
    int64_t units;         // when accepted
    const char* refusal;   // else
};

TEST(WireNumber, OneParserForEveryPriceAmountAndQuantity) {
    using enum WTFieldKind;
    const NumberCase cases[] = {
        {Amount, "100.50", 10050, nullptr},
        {Amount, "100.5", 10050, nullptr},
        {Amount, "100", 10000, nullptr},
        {Amount, "0.01", 1, nullptr},
        {Amount, ".5", 50, nullptr},  // sent as typed: the server judges a point without a digit beside it
        {Amount, "5.", 500, nullptr},
        {Amount, "999999999.99", 99999999999, nullptr},
        {Amount, "1000000000", 0, "转账金额过大，请检查。"},
        {Amount, "99999999999999999999999", 0, "转账金额过大，请检查。"},
        {Amount, "10.5.0", 0, "转账金额格式有误。"},
        {Amount, ".", 0, "转账金额格式有误。"},
        {Amount, "-5", 0, "转账金额格式有误。"},
        {Amount, "1e3", 0, "转账金额格式有误。"},
        {Amount, " 5", 0, "转账金额格式有误。"},
        {Amount, "0", 0, "转账金额必须大于0。"},
        {Amount, "0.00", 0, "转账金额必须大于0。"},
        {Amount, "1.234", 0, "转账金额最多两位小数。"},
        {Amount, "", 0, "转账金额必须填写。"},
        {Price, "10.125", 10125, nullptr},
        {Price, "9.5", 9500, nullptr},
        {Price, "10.1234", 0, "转账金额最多三位小数。"},
        {Price, "100000", 0, "转账金额过大，请检查。"},
        {Quantity, "100", 100, nullptr},
        {Quantity, "100.5", 0, "转账金额须为整数。"},
        {Quantity, "0", 0, "转账金额必须大于0。"},
        {Quantity, "1000000000", 0, "转账金额过大，请检查。"},
    };
    for (const auto& c : cases) {
        auto r = WTCheckNumber(c.kind, c.text, "转账金额");
        if (c.refusal) {
            EXPECT_FALSE(r.value) << c.text;
            EXPECT_EQ(r.refusal, c.refusal) << c.text;
        } else {
            ASSERT_TRUE(r.value) << c.text << ": " << r.refusal;
            EXPECT_EQ(r.value->units, c.units) << c.text;
            EXPECT_EQ(r.value->text, c.text) << "the request sends the text as typed";
        }
    }
}

// The hand-written table trade-sim's parser is checked against too: the same texts valid, the same values.
TEST(WireNumber, ReadsTheSharedTableOfNumberTextsAsTheServerDoes) {
    for (const auto& t : numbertexts::kNumberTexts) {
        for (auto [kind, units] : {std::pair{WTFieldKind::Quantity, t.quantity}, std::pair{WTFieldKind::Amount, t.cents},
                                   std::pair{WTFieldKind::Price, t.millis}}) {
            SCOPED_TRACE(std::string("\"") + t.text + "\" as kind " + std::to_string(int(kind)));
            const auto r = WTCheckNumber(kind, t.text, "数值");
            if (units > 0) {
                ASSERT_TRUE(r.value) << r.refusal;
                EXPECT_EQ(r.value->units, units);
            } else {
                EXPECT_FALSE(r.value);
                EXPECT_EQ(r.refusal == "数值必须大于0。", units == 0) << r.refusal;
            }
        }
    }
}

class WireField : public twtest::TwTest {
protected:
    void tapField(ui::TextField& f) {
        cg::Rect r = f.convertRectTo(f.bounds(), nullptr);
        tap(cg::Point(r.midX(), r.midY()));
    }
};

TEST_F(WireField, AFieldTakesItsKeyboardRefusesWhatWouldNotFitAndAnswersItsBytes) {
    auto field = WTTextField::create(cg::Rect(20, 100, 240, 32));
    rootView()->addSubview(field);
    field->setWireField({WTFieldKind::Amount, "转账金额", 20, WTWireEncoding::UTF8});
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::DecimalPad);
    pumpAll();
    tapField(*field);
    for (char c : std::string("100.50")) window->sendText(std::string(1, c));
    EXPECT_EQ(field->text(), "100.50");
    EXPECT_EQ(field->wireText(), "100.50");
    EXPECT_FALSE(field->valueRefusal());
    EXPECT_EQ(field->number()->units, 10050);

    // A 20-byte request field holds 19 bytes: the twentieth key is refused visibly, nothing is cut. The form
    // is told of the refused keys at every submit until the customer changes the text, then of the value.
    field->setText("");
    for (int i = 0; i < 25; ++i) window->sendText("9");
    EXPECT_EQ(field->text(), std::string(19, '9'));
    ASSERT_NE(field->refusalNote(), nullptr);
    EXPECT_EQ(field->refusalNote()->text(), "不能超过19个字节");
    const std::string refusedKeys = "转账金额有按键未被接受（不能超过19个字节），请核对后再提交。";
    EXPECT_EQ(field->valueRefusal().value_or(""), refusedKeys);
    EXPECT_EQ(field->valueRefusal().value_or(""), refusedKeys);
    window->sendKey(ui::Key::Backspace);
    EXPECT_EQ(field->valueRefusal().value_or(""), "转账金额过大，请检查。");

    // Text in GB18030: two bytes a character, so nine fit a 20-byte field.
    auto name = WTTextField::create(cg::Rect(20, 200, 240, 32));
    rootView()->addSubview(name);
    name->setWireField({WTFieldKind::Text, "电子邮箱", 20});
    EXPECT_EQ(name->keyboardType(), ui::KeyboardType::Default);
    pumpAll();
    tapField(*name);
    for (int i = 0; i < 12; ++i) window->sendText("中");
    EXPECT_EQ(name->text().size(), 9u * 3);
    EXPECT_EQ(name->wireText().size(), 18u);
    // Set by code past its size, it is refused with a message naming the field and its limit.
    name->setText(std::string(25, 'a'));
    EXPECT_EQ(name->valueRefusal().value_or(""), "电子邮箱不能超过19个字节。");
    EXPECT_EQ(name->wireText(), "");

    auto quantity = WTTextField::create(cg::Rect(20, 300, 240, 32));
    quantity->setWireField({WTFieldKind::Quantity, "委托数量"});
    EXPECT_EQ(quantity->keyboardType(), ui::KeyboardType::NumberPad);
}

}  // namespace
