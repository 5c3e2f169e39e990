/*
 * Provides the common frame of the trade form pages: a panel of input rows, an optional grid below
 * it, a spinner and a guarded submit button. loadForm comes first, since the row and button
 * helpers add to the panel it makes. Typing, taps on the button and the grid's requests for more
 * rows come back to the page through weak references, and the page's requester is told when the
 * page appears and disappears. Rows that are not typed into are remembered, so that editing can be
 * refused for them.
 */
#include "trade_kit/WTFormPage.h"

#include "foundation/notification_center.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

namespace {

// The embedded grid: its pulls past an end load pages through its page.
class WTFormGridController : public WTListViewController {
public:
    // Set by the page right after the grid is made; until then a pull loads nothing.
    std::function<void()> search;
    void getSearchResult() override {
        if (search) search();
    }
};

}  // namespace

WTFormPage::WTFormPage() = default;

// The observer is registered under this page's address, so the entry must go before the address
// can be reused.
WTFormPage::~WTFormPage() { ns::NotificationCenter::Default().removeObserver(this); }

void WTFormPage::loadForm(double panelHeight, bool withGrid, double panelWidth) {
    auto page = makePageView();
    setView(page);
    tradeView = WTFormPanel::create(*page, cg::Size(panelWidth, panelHeight));

    ns::Weak<WTFormPage> weak = ns::self(this);
    if (withGrid) {
        auto grid = std::make_shared<WTFormGridController>();
        // The page owns the grid and the grid owns this closure, so a strong reference to the page
        // would keep both alive for good.
        grid->search = [weak] { if (auto p = weak.lock()) p->loadGridPage(); };
        grid->setDelegate(WTWeakAs<WTListViewControllerDelegate>(this));
        fundListViewCtrl = grid;
        const double top = panelHeight + kGridGap;
        ui::View* gridView = fundListViewCtrl->view();
        // The grid takes what the panel leaves: on a page 700 points high with a 200-point panel
        // it gets 500 less the gap. Its flexible height then follows the page.
        gridView->setFrame(cg::Rect(0, top, page->bounds().width(), page->bounds().height() - top));
        gridView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        page->addSubview(fundListViewCtrl->viewRef());
    }

    indicatorView = WTAddSpinner(*page);
    trade_.setSpinner(indicatorView);
    // With no sender named, a text change in any field reaches this page, not just one in its own
    // form.
    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, nullptr,
                                                  [weak](const ns::Notification&) {
                                                      if (auto p = weak.lock()) p->stopEditing();
                                                  });
}

ns::Ref<WTTextField> WTFormPage::addTypedRow(int row, std::string_view title, ui::KeyboardType keyboard,
                                             bool clearsOnBegin) {
    tradeView->addTitle(rowY(row), title);
    auto field = tradeView->addField(rowY(row));
    field->setKeyboardType(keyboard);
    field->setClearsOnBeginEditing(clearsOnBegin);
    field->setDelegate(WTWeakAs<WTTextFieldDelegate>(this));
    return field;
}

// With a wire field set, the field judges the length of its text itself, and
// textFieldShouldChangeCharacters lets its edits through.
ns::Ref<WTTextField> WTFormPage::addTypedRow(int row, std::string_view title, WTWireField wire, bool clearsOnBegin) {
    auto field = addTypedRow(row, title, ui::KeyboardType::Default, clearsOnBegin);
    field->setWireField(std::move(wire));
    return field;
}

ns::Ref<WTTextField> WTFormPage::addShownRow(int row, std::string_view title) {
    tradeView->addTitle(rowY(row), title);
    auto field = tradeView->addField(rowY(row));
    field->setEnabled(false);
    field->setAlpha(0.6);
    // Kept only to compare addresses in textFieldShouldBeginEditing; the list does not own the
    // field.
    untyped_.push_back(field.get());
    return field;
}

ns::Ref<WTTextField> WTFormPage::addChoiceRow(int row, std::string_view title) {
    tradeView->addTitle(rowY(row), title);
    auto field = tradeView->addSelector(rowY(row), WTWeakAs<WTTextFieldDelegate>(this));
    untyped_.push_back(field.get());
    return field;
}

// The page keeps the address of `guard`, so the step must live as long as the page uses it, as a
// member of the page does. The step is given the button after its title is set, because it keeps
// that title to restore after sending.
void WTFormPage::addSubmitButton(double y, std::string_view title, WTConfirmedStepBase& guard) {
    ns::Weak<WTFormPage> weak = ns::self(this);
    submitButton_ = tradeView->addButton(-1, y, title, [weak] { if (auto p = weak.lock()) p->submitAction(); });
    guard.setButton(submitButton_);
    guard_ = &guard;
}

void WTFormPage::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
}

void WTFormPage::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
}

void WTFormPage::showMessage(const std::string& text) { WTShowAlert(WTLocalized("提示信息"), text, WTLocalized("返回")); }

// Stops at the first refused value, so the customer gets one message at a time, in the order the
// fields are listed. The pointers must not be null. An empty list passes.
bool WTFormPage::checkValues(std::initializer_list<WTTextField*> fields) {
    for (WTTextField* f : fields)
        if (auto why = f->valueRefusal()) {
            showMessage(*why);
            return false;
        }
    return true;
}

// ---- the grid ----------------------------------------------------------------------------------------

std::pair<std::string, std::string> WTFormPage::gridPageArguments() { return fundListViewCtrl->pageArguments(); }

WTRequest WTFormPage::gridQuery(WTRequest query) {
    return WTGridQuery(fundListViewCtrl ? fundListViewCtrl->listView : nullptr, std::move(query));
}

// Only for a page loaded with a grid. The count and rows are stored before the reload, because the
// list reads them while it reloads; without a list view yet they are simply kept.
void WTFormPage::showGridRows(WTRows rows, int total) {
    fundListViewCtrl->totalCount = total;
    fundListViewCtrl->listData = std::move(rows);
    if (fundListViewCtrl->listView) fundListViewCtrl->listView->reloadData();
}

std::optional<std::string> WTFormPage::tappedValue(WTListView& list, int row, std::string_view tag) const {
    if (!fundListViewCtrl) return std::nullopt;
    const WTRows& rows = fundListViewCtrl->listData;
    // Taps from another list are ignored, and so are rows outside the data now held: with three
    // rows, 0 to 2 are answered, while -1 and 3 give nothing.
    if (&list != fundListViewCtrl->listView.get() || row < 0 || size_t(row) >= rows.size()) return std::nullopt;
    return WTRowValue(rows[size_t(row)], tag);
}

// ---- typing ----------------------------------------------------------------------------------------

bool WTFormPage::textFieldShouldBeginEditing(ui::TextField& field) {
    for (ui::TextField* f : untyped_)
        if (f == &field) return false;
    return true;
}

bool WTFormPage::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) {
    // A field with a request field of its own refuses what would not fit by itself.
    if (auto* typed = dynamic_cast<WTTextField*>(&field); typed && typed->wireField()) return true;
    return WTEditFitsField(field, range, text);
}

// The return key only closes the keyboard; it does not submit the form.
bool WTFormPage::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
