#include "control_fixture.h"
#include "foundation/notification_center.h"
#include "uikit/keyboard.h"
#include "uikit/text_field.h"

using namespace ui;
using namespace uitest;

namespace {

// Logs every delegate call, answering as told.
class Delegate : public TextFieldDelegate {
public:
    explicit Delegate(std::string* log) : log_(log) {}
    bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin"), allowBegin; }
    void textFieldDidBeginEditing(TextField& f) override { note("didBegin:" + name(f)); }
    bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd"), allowEnd; }
    void textFieldDidEndEditing(TextField& f) override { note("didEnd:" + name(f)); }
    bool textFieldShouldChangeCharacters(TextField& f, TextRange r, const std::string& s) override {
        note("change(" + std::to_string(r.location) + "," + std::to_string(r.length) + ",'" + s + "')");
        if (digitsOnly)
            for (char c : s)
                if (c < '0' || c > '9') return false;
        (void)f;
        return true;
    }
    bool textFieldShouldClear(TextField&) override { return note("shouldClear"), true; }
    bool textFieldShouldReturn(TextField&) override { return note("shouldReturn"), false; }
    bool allowBegin = true, allowEnd = true, digitsOnly = false;

private:
    static std::string name(TextField& f) { return std::to_string(f.tag()); }
    void note(const std::string& s) { *log_ += (log_->empty() ? "" : ",") + s; }
    std::string* log_;
};

class TextFieldTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        delegate = std::make_shared<Delegate>(&log);
        for (const char* n : {kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                              kKeyboardWillHideNotification, kKeyboardDidHideNotification}) {
            std::string shortName = std::string(n).substr(10);  // after "UIKeyboard"
            ns::NotificationCenter::Default().addObserver(this, n, nullptr, [this, shortName](const ns::Notification&) {
                log += (log.empty() ? "" : ",") + shortName;
            });
        }
    }
    void TearDown() override {
        endEditing(*window, true);
        advance(1);
        ns::NotificationCenter::Default().removeObserver(this);
        ControlTest::TearDown();
    }
    ns::Ref<TextField> field(double y, int tag) {
        auto f = std::make_shared<TextField>(Rect(100, y, 300, 40));
        f->setTag(tag);
        f->setBorderStyle(TextBorderStyle::RoundedRect);
        f->setDelegate(delegate);
        window->addSubview(f);
        record(*f, {{ControlEventEditingDidBegin, "ev-begin"},
                    {ControlEventEditingChanged, "ev-changed"},
                    {ControlEventEditingDidEnd, "ev-end"}});
        ns::NotificationCenter::Default().addObserver(this, kTextFieldTextDidChangeNotification, f.get(),
                                                      [this](const ns::Notification&) { log += ",notified"; });
        return f;
    }
    std::shared_ptr<Delegate> delegate;
};

}  // namespace

TEST_F(TextFieldTest, UserEditsAreAskedAndAnnouncedInOrderTextFromCodeIsNot) {
    auto f = field(100, 1);
    tap(150, 120);
    EXPECT_TRUE(f->isEditing());
    EXPECT_EQ(window->firstResponder(), f.get());
    EXPECT_EQ(log, "shouldBegin,didBegin:1,ev-begin,WillShowNotification,DidShowNotification");
    EXPECT_TRUE(Keyboard::isVisible());
    // A desktop's keyboard covers nothing.
    EXPECT_EQ(Keyboard::frame(), Rect(0, 1024, 768, 0));

    log.clear();
    window->sendText("ab");
    window->sendText("中文");
    EXPECT_EQ(f->text(), "ab中文");
    window->sendKey(Key::Backspace);  // one character, three bytes
    EXPECT_EQ(f->text(), "ab中");
    EXPECT_EQ(log,
              "change(0,0,'ab'),ev-changed,notified,change(2,0,'中文'),ev-changed,notified,"
              "change(5,3,''),ev-changed,notified");

    log.clear();
    f->setText("code");
    window->sendKey(Key::Return);  // the delegate answers no: the field keeps editing
    EXPECT_TRUE(f->isEditing());
    EXPECT_EQ(f->text(), "code");
    EXPECT_EQ(log, "shouldReturn");

    log.clear();
    EXPECT_TRUE(f->resignFirstResponder());
    pump();
    advance(1);
    EXPECT_EQ(log, "shouldEnd,didEnd:1,ev-end,WillHideNotification,DidHideNotification");
    EXPECT_FALSE(Keyboard::isVisible());

    // Not editing: typed text goes nowhere.
    window->sendText("x");
    EXPECT_EQ(f->text(), "code");
}

TEST_F(TextFieldTest, RefusedFocusOpensNoKeyboardAndTakesNoText) {
    auto f = field(100, 1);
    delegate->allowBegin = false;
    tap(150, 120);
    EXPECT_FALSE(f->becomeFirstResponder());
    window->sendText("1");
    EXPECT_EQ(log, "shouldBegin,shouldBegin");
    EXPECT_FALSE(f->isEditing());
    EXPECT_EQ(f->text(), "");
    EXPECT_FALSE(Keyboard::isVisible());

    // A disabled field is never asked.
    log.clear();
    delegate->allowBegin = true;
    f->setEnabled(false);
    tap(150, 120);
    EXPECT_EQ(log, "");
}

TEST_F(TextFieldTest, FocusMovingBetweenFieldsKeepsTheKeyboardUp) {
    auto a = field(100, 1), b = field(200, 2);
    EXPECT_TRUE(a->becomeFirstResponder());
    advance(1);
    log.clear();
    EXPECT_TRUE(b->becomeFirstResponder());
    advance(1);
    EXPECT_EQ(log, "shouldBegin,shouldEnd,didEnd:1,ev-end,didBegin:2,ev-begin");
    EXPECT_TRUE(Keyboard::isVisible());

    // A field that refuses to end keeps focus, unless editing is ended by force.
    log.clear();
    delegate->allowEnd = false;
    EXPECT_FALSE(a->becomeFirstResponder());
    EXPECT_TRUE(b->isEditing());
    EXPECT_FALSE(endEditing(*window, false));
    EXPECT_TRUE(endEditing(*window, true));
    advance(1);
    EXPECT_FALSE(b->isEditing());
    EXPECT_FALSE(Keyboard::isVisible());

    // A field taken out of the window while editing ends editing and the keyboard goes.
    delegate->allowEnd = true;
    EXPECT_TRUE(a->becomeFirstResponder());
    advance(1);
    log.clear();
    a->removeFromSuperview();
    advance(0.1);
    advance(1);
    EXPECT_EQ(log, "didEnd:1,ev-end,WillHideNotification,DidHideNotification");
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(TextFieldTest, FiltersRefusalsAndRewritesInsideTheChangeHandler) {
    auto f = field(100, 1);
    f->setKeyboardType(KeyboardType::NumberPad);
    ASSERT_TRUE(f->becomeFirstResponder());
    log.clear();
    window->sendText("1a2");  // the number pad has no letters: refused whole, never "12"
    window->sendText("１2");  // a full-width digit is a digit
    EXPECT_EQ(f->text(), "12");
    f->setKeyboardType(KeyboardType::Default);
    delegate->digitsOnly = true;
    window->sendText("x");
    EXPECT_EQ(f->text(), "12");
    EXPECT_EQ(log, "change(0,0,'12'),ev-changed,notified,change(2,0,'x')");

    // A handler that rewrites the text hears no second change.
    int heard = 0;
    f->addTarget(&heard, [&](Control& c) { ++heard; static_cast<TextField&>(c).setText("0" + f->text()); },
                 ControlEventEditingChanged);
    window->sendText("3");
    EXPECT_EQ(f->text(), "0123");
    EXPECT_EQ(heard, 1);
}

TEST_F(TextFieldTest, ClearButtonAndClearOnBeginAreUserEditsOrSilentAsTheyShouldBe) {
    auto f = field(100, 1);
    f->setClearButtonMode(TextFieldViewMode::Always);
    f->setText("abc");
    Rect c = f->convertRectTo(f->clearButtonRect(), nullptr);
    EXPECT_TRUE(f->isClearButtonShown());
    log.clear();
    tap(c.midX(), c.midY());
    EXPECT_EQ(f->text(), "");
    EXPECT_TRUE(f->isEditing());
    EXPECT_EQ(log.substr(0, 11), "shouldClear");
    EXPECT_NE(log.find("change(0,3,''),ev-changed,notified"), std::string::npos);
    EXPECT_FALSE(f->isClearButtonShown());  // nothing to clear

    auto g = field(200, 2);
    g->setClearsOnBeginEditing(true);
    g->setText("old");
    log.clear();
    tap(150, 220);
    EXPECT_EQ(g->text(), "");
    EXPECT_EQ(log.find("notified"), std::string::npos);
}

TEST_F(TextFieldTest, SideViewsAndClearButtonShowAsTheirModesSayAndNarrowTheText) {
    auto f = field(100, 1);
    f->setBorderStyle(TextBorderStyle::None);
    f->setLeftView(std::make_shared<View>(Rect(0, 0, 30, 20)));
    f->setRightView(std::make_shared<View>(Rect(0, 0, 40, 20)));
    f->setClearButtonMode(TextFieldViewMode::WhileEditing);
    f->setText("abc");
    struct Case {
        TextFieldViewMode left, right;
        bool editing;
        double x, width;
        bool clear;
    } cases[] = {
        {TextFieldViewMode::Always, TextFieldViewMode::Never, false, 30, 270, false},
        {TextFieldViewMode::Never, TextFieldViewMode::Always, false, 0, 260, false},
        {TextFieldViewMode::UnlessEditing, TextFieldViewMode::Never, true, 0, 300 - TextField::kClearButtonSize - 2, true},
        {TextFieldViewMode::WhileEditing, TextFieldViewMode::Always, true, 30,
         300 - 40 - TextField::kClearButtonSize - 2 - 30, true},
    };
    for (auto& c : cases) {
        f->setLeftViewMode(c.left);
        f->setRightViewMode(c.right);
        if (c.editing)
            f->becomeFirstResponder();
        else
            f->resignFirstResponder();
        window->layoutAndDisplay();
        SCOPED_TRACE(::testing::Message() << int(c.left) << int(c.right) << c.editing);
        EXPECT_EQ(f->textRect().origin.x, c.x);
        EXPECT_EQ(f->textRect().size.width, c.width);
        EXPECT_EQ(f->isClearButtonShown(), c.clear);
        EXPECT_EQ(f->leftView()->isHidden(), c.x == 0);
        EXPECT_EQ(f->rightView()->isHidden(), c.right == TextFieldViewMode::Never);
    }
}

// What the pads make of the host's text inputs, one input (a key, or an input method's commit) at a time: the
// text, the note shown for a refused input, and the refusal kept for the form. A whole commit refused into an
// empty field leaves it empty and keeps nothing: what is typed next is a new text.
TEST_F(TextFieldTest, PadsTakeFullWidthDigitsAndPointsAndRefuseEveryOtherInputWhole) {
    struct Case {
        KeyboardType keyboard;
        std::vector<std::string> inputs;
        const char* text;  // the field's text after them
        const char* note;  // the note shown after them
        const char* kept;  // refusedInput() after them
    } cases[] = {
        {KeyboardType::DecimalPad, {"1", "0", "0", "。", "5", "0"}, "100.50", "", ""},
        {KeyboardType::DecimalPad, {"100．50"}, "100.50", "", ""},
        {KeyboardType::DecimalPad, {"１", "２", "｡", "５"}, "12.5", "", ""},
        {KeyboardType::DecimalPad, {"10.5.0"}, "10.5.0", "", ""},  // the value is the form's to judge
        {KeyboardType::DecimalPad, {"100,50"}, "", "只能输入数字和小数点", ""},
        {KeyboardType::DecimalPad, {"100,50", "1"}, "1", "只能输入数字和小数点", ""},
        {KeyboardType::DecimalPad, {"1", "0", "0", ",", "5", "0"}, "10050", "只能输入数字和小数点", "只能输入数字和小数点"},
        {KeyboardType::DecimalPad, {"100", "，", "，"}, "100", "只能输入数字和小数点", "只能输入数字和小数点"},
        {KeyboardType::DecimalPad, {"100", ",50"}, "100", "只能输入数字和小数点", "只能输入数字和小数点"},
        {KeyboardType::DecimalPad, {"-", "5"}, "5", "只能输入数字和小数点", "只能输入数字和小数点"},
        {KeyboardType::DecimalPad, {"1", "e", "3"}, "13", "只能输入数字和小数点", "只能输入数字和小数点"},
        {KeyboardType::DecimalPad, {"+1"}, "", "只能输入数字和小数点", ""},
        {KeyboardType::DecimalPad, {"1 "}, "", "只能输入数字和小数点", ""},
        {KeyboardType::DecimalPad, {"1\xEF\xBC"}, "", "只能输入数字和小数点", ""},  // a cut-off character
        // another script's digit three: one character, as a key types it
        {KeyboardType::DecimalPad, {"\xDB\xB3"}, "", "只能输入数字和小数点", "只能输入数字和小数点"},
        {KeyboardType::NumberPad, {"6", "０", "０", "０", "３", "６"}, "600036", "", ""},
        {KeyboardType::NumberPad, {"1", "0", "0", ".", "5"}, "1005", "只能输入数字", "只能输入数字"},
        {KeyboardType::NumberPad, {"100。5"}, "", "只能输入数字", ""},
        {KeyboardType::Default, {"-1,5e", "。"}, "-1,5e。", "", ""},
    };
    auto f = field(100, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(int(c.keyboard)));
        f->setText("");
        f->setKeyboardType(c.keyboard);
        ASSERT_TRUE(f->becomeFirstResponder());
        for (const std::string& input : c.inputs) window->sendText(input);
        EXPECT_EQ(f->text(), c.text);
        EXPECT_EQ(f->refusalNote() ? f->refusalNote()->text() : "", c.note);
        EXPECT_EQ(f->refusedInput(), c.kept);
        advance(TextField::kRefusalSeconds);
    }
}

// The refusal a field keeps stands until the customer empties the field, or changes its text once a form told
// him of it: telling it does not end it, and neither do keys typed before he was told ("-5": the "5" after
// the refused "-" is no sign that he saw it).
TEST_F(TextFieldTest, AKeptRefusalStandsUntilTheCustomerChangesTheTextAfterBeingTold) {
    auto f = field(100, 1);
    f->setKeyboardType(KeyboardType::DecimalPad);
    ASSERT_TRUE(f->becomeFirstResponder());
    for (const char* key : {"-", "5"}) window->sendText(key);
    EXPECT_EQ(f->refusedInput(), "只能输入数字和小数点");
    f->refusalTold();
    f->refusalTold();  // told again at a second submit
    advance(TextField::kRefusalSeconds);
    EXPECT_EQ(f->refusedInput(), "只能输入数字和小数点");
    window->sendText(",");  // a refused key changes nothing and is a refusal of its own, not yet told
    f->keyPressed(Key::Backspace);
    EXPECT_EQ(f->text(), "");
    EXPECT_EQ(f->refusedInput(), "");  // emptied

    for (const char* key : {"1", "0", "0", ",", "5"}) window->sendText(key);
    f->refusalTold();
    window->sendText("0");  // his change after being told
    EXPECT_EQ(f->text(), "10050");
    EXPECT_EQ(f->refusedInput(), "");
    window->sendText("x");
    EXPECT_EQ(f->refusedInput(), "只能输入数字和小数点");
    f->setText("5");  // set from code
    EXPECT_EQ(f->refusedInput(), "");
    f->refusalTold();  // nothing kept: nothing to tell, and the next refusal is kept
    window->sendText("x");
    window->sendText("5");
    EXPECT_EQ(f->refusedInput(), "只能输入数字和小数点");
}

// A refused input shows: a red frame round the field and a note under it, in the window above the views that
// follow, saying what the field takes; both go after a while. The field keeps the refusal until it is emptied
// or set from code (or changed after a form told of it, below).
TEST_F(TextFieldTest, ARefusalShowsUnderTheFieldForAWhileAndIsKeptUntilTheFieldIsEmptied) {
    auto f = field(100, 1);
    f->setKeyboardType(KeyboardType::DecimalPad);
    auto cover = std::make_shared<View>(Rect(0, 140, 768, 100));  // a view over the place of the note
    cover->setBackgroundColor(cg::kWhite);
    window->addSubview(cover);
    ASSERT_TRUE(f->becomeFirstResponder());
    window->sendText("12");
    log.clear();
    window->sendText("-");
    EXPECT_EQ(log, "");  // no edit: nothing asked, nothing announced
    ASSERT_NE(f->refusalNote(), nullptr);
    const Rect note = f->refusalNote()->frame();
    EXPECT_EQ(f->refusalNote()->superview(), window.get());
    EXPECT_EQ(note.midX(), 250);  // centred under the field (x 100, 300 wide, bottom at 140)
    EXPECT_GE(note.origin.y, 140);
    EXPECT_LE(note.origin.y, 145);
    render();
    EXPECT_EQ(rgbAt(101, 120), 0xD32F2Fu);  // the frame
    EXPECT_EQ(rgbAt(int(note.origin.x) + 2, int(note.midY())), 0xD32F2Fu);  // the note, over the cover
    advance(1);
    window->sendText("3");  // typing on keeps the note for its time
    EXPECT_EQ(f->text(), "123");
    advance(TextField::kRefusalSeconds - 1);
    EXPECT_EQ(f->refusalNote(), nullptr);
    EXPECT_EQ(window->subviews().back(), cover);
    render();
    EXPECT_NE(rgbAt(101, 120), 0xD32F2Fu);
    EXPECT_EQ(f->refusedInput(), "只能输入数字和小数点");
    for (int i = 0; i < 3; ++i) f->keyPressed(Key::Backspace);
    EXPECT_EQ(f->refusedInput(), "");

    window->sendText("x");
    EXPECT_EQ(f->refusedInput(), "只能输入数字和小数点");
    f->setText("5");
    EXPECT_EQ(f->refusedInput(), "");

    // Near the bottom of the screen the note goes above the field; a field leaving the window takes its note.
    f->setFrame(Rect(100, window->bounds().maxY() - 40, 300, 40));
    window->sendText("x");
    ASSERT_NE(f->refusalNote(), nullptr);
    EXPECT_LT(f->refusalNote()->frame().maxY(), window->bounds().maxY() - 40);
    EXPECT_EQ(window->subviews().back().get(), f->refusalNote());
    f->removeFromSuperview();
    EXPECT_EQ(f->refusalNote(), nullptr);
    pump();
    EXPECT_EQ(window->subviews().back(), cover);
}
