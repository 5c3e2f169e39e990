/*
 * Lays out title and value pairs in a three-column grid and fills the values on demand. Items are
 * added first, each placed by how many are already there; reloadData then asks the data source for
 * the text of each identifier. The source is held weakly, so the table does not keep it alive,
 * while the items are shared with whoever made them.
 */
#include "orders/WTAssetsTable.h"
#include "trade_kit/WTStyle.h"

#include <cmath>


namespace {

constexpr unsigned kScaleWithWidth =
    ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleRightMargin;

}  // namespace

WTAssetsItem::WTAssetsItem(const cg::Rect& frame) : ui::View(frame) {
    const double w = frame.width(), h = frame.height();
    // The title takes the left two fifths of the item and the value the rest: 40 and 60 points of
    // a width of 100.
    _TitleLab = std::make_shared<ui::Label>(cg::Rect(0, 0, w * 2 / 5, h));
    _TitleLab->setTextAlignment(cg::TextAlignment::Center);
    _ValueLab = std::make_shared<ui::Label>(cg::Rect(w * 2 / 5, 0, w * 3 / 5, h));
    _ValueLab->setTextAlignment(cg::TextAlignment::Left);
    for (auto& l : {_TitleLab, _ValueLab}) {
        l->setBackgroundColor(cg::kClear);
        l->setAutoresizingMask(kScaleWithWidth);
        addSubview(l);
    }
}

void WTAssetsItem::setTitle(const std::optional<std::string>& title) {
    if (title) _TitleLab->setText(*title);
}

void WTAssetsItem::setValue(const std::optional<std::string>& value) {
    if (value) WTSetFittedText(*_ValueLab, *value, 17, false);
}

WTAssetsTable::WTAssetsTable(const cg::Rect& frame) : ui::View(frame) {
    setBackgroundColor(kWTLightGray);
    _CurrencySegmentCtrl = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{"¥", "$", "HKD"}, cg::Rect(frame.width() - 212, frame.height() - 28, 210, 26));
    _CurrencySegmentCtrl->setSegmentedControlStyle(ui::SegmentedControlStyle::Plain);
    _CurrencySegmentCtrl->setMomentary(false);
    _CurrencySegmentCtrl->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleTopMargin);
    addSubview(_CurrencySegmentCtrl);
}

WTAssetsTable::~WTAssetsTable() { removeAllItem(); }

void WTAssetsTable::addItem(const ns::Ref<WTAssetsItem>& item) {
    if (!item) return;
    // The count before adding is the new item's position. With four items present the next goes to
    // column 1, row 1, so its top is at 28.
    const size_t n = _AssetsItems.size();
    // Rounded down to whole points, so a width of 320 gives columns of 106. It is read at the time
    // of adding; later size changes are left to the autoresizing mask.
    const double width = std::floor(bounds().width() / 3);
    item->setFrame(cg::Rect(width * double(n % 3), kItemHeight * double(n / 3), width, kItemHeight));
    item->setAutoresizingMask(kScaleWithWidth | ui::AutoresizingFlexibleBottomMargin);
    addSubview(item);
    _AssetsItems.push_back(item);
}

void WTAssetsTable::removeAllItem() {
    for (auto& item : _AssetsItems) item->removeFromSuperview();
    // Emptying the list also restarts the placing: the next item added goes to the top left again.
    _AssetsItems.clear();
}

void WTAssetsTable::reloadData() {
    auto source = dataSource_.lock();
    if (!source) return;
    for (auto& item : _AssetsItems) item->setValue(source->assetsTable(*this, item->identifier()));
}
