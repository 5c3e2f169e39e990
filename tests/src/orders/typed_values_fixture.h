#pragma once
// The table of typed values: a row names a page, a field and the keys typed into it key by key in the
// running page (or handed over in one input, as an input method commits), the field's text after typing, the
// note the field showed for keys it refused, and the value the request the server received carries (or the
// message that refused it, with nothing sent). A test area gives its pages' drivers; run() does the rest.
#include <functional>
#include <map>
#include <string>

#include "orders_fixture.h"
#include "uikit/alert_view.h"

namespace ordtest {

struct Row {
    const char* page;      // a driver of the area
    const char* field;     // the driver's name of the field typed into
    std::string keys;      // typed key by key; "<looked-up price>" is the price the look-up filled, re-typed
    const char* shown;     // the field's text after typing ("" : the keys themselves)
    const char* sent;      // the request's value; null: refused, nothing sent
    const char* refusal;   // the alert's message when refused
    const char* note = nullptr;  // the note of refused keys the field shows after typing (null: none)
    bool commit = false;         // the keys in one input
};

// A field left empty after typing (a row's "" shown means the keys themselves).
inline constexpr const char* kEmpty = "<empty>";

// What a pad says of the keys it refused, and the form's message for them at submit.
inline constexpr const char* kDecimalNote = "只能输入数字和小数点";
inline constexpr const char* kDigitsNote = "只能输入数字";
inline std::string refusedKeys(const std::string& title, const char* note) {
    return title + "有按键未被接受（" + note + "），请核对后再提交。";
}

class TypedValuesTest : public OrdersTest {
protected:
    // How a page is opened, filled and submitted: it types `keys` into its field `field` and answers the
    // function and tag that carry the field's value.
    struct Driver {
        int function;
        std::map<std::string, std::string> tags;  // field -> request tag
        std::function<ui::TextField*(const std::string& field)> open;  // the field to type into
        std::function<void()> submit;                                 // through any confirmation
    };
    ns::Ref<ui::ViewController> page;
    std::string lookedUpPrice;

    template <class P> P& as() { return dynamic_cast<P&>(*page); }
    // The pages of the area, by the names the rows give.
    virtual std::map<std::string, Driver> drivers() = 0;
    // The one button of the page's alerts.
    virtual std::string alertButton() const { return "返回"; }

    void run(const Row& row) {
        SCOPED_TRACE(std::string(row.page) + " " + row.field + " " + row.keys);
        auto all = drivers();
        ASSERT_TRUE(all.count(row.page));
        const Driver& d = all.at(row.page);
        ui::TextField* field = d.open(row.field);
        ASSERT_NE(field, nullptr);
        const std::string keys = row.keys == "<looked-up price>" ? lookedUpPrice : row.keys;
        if (row.commit) commit(field, keys);
        else type(field, keys);
        EXPECT_EQ(field->text(), row.shown == kEmpty ? "" : *row.shown ? std::string(row.shown) : keys);
        EXPECT_EQ(field->refusalNote() ? field->refusalNote()->text() : "<none>", row.note ? row.note : "<none>");
        const size_t before = requestsOf(d.function).size();
        d.submit();
        if (row.sent) {
            waitForReply(d.function);
            ASSERT_EQ(requestsOf(d.function).size(), before + 1);
            EXPECT_EQ(tagValue(lastRequest(d.function), d.tags.at(row.field)), *row.sent ? std::string(row.sent) : keys);
        } else {
            EXPECT_EQ(answer(0), std::string("提示信息|") + row.refusal + "|" + alertButton());
            pumpAll();
            EXPECT_EQ(requestsOf(d.function).size(), before);
        }
        closePage();
    }
    // Answers what the page still tells and leaves it, for the next row.
    void closePage() {
        while (ui::AlertView::current()) answer(0);
        leave(*page);
        page.reset();
    }
};

}  // namespace ordtest
