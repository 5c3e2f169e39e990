/*
 * Turns keypad or system-keyboard input into a delayed search and shows the hits as selectable
 * rows. Edits go through textChanged, which schedules SeachCMD; that fills ListData, and
 * CreateList matches the row views to it, so a row's position in ResultTable is also its index in
 * ListData. A tap sets SelectIndex and UpdateCursorPos moves the cursor there; with autoGo set,
 * the end of that animation opens the detail page through DetialOperate. A star tap acts on the
 * favourites at once and clears autoGo. loadView has to build the views before any of this works.
 */
#include "popups/SeachStockPOPCtrl.h"

#include <chrono>
#include <cmath>

#include "foundation/clock.h"
#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "popups/PopupSupport.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "ui/AidImgBtn.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

constexpr const char* kKeyImage = "SeachBtn.png";
constexpr const char* kStarImage = "button_05.png";

std::string labelOf(const std::string& item) {
    // An item without a colon is its own label; "恒生指数:$HKHSI" shows "恒生指数".
    size_t colon = item.find(':');
    return colon == std::string::npos ? item : item.substr(0, colon);
}

// The text without its last character.
std::string dropLast(const std::string& text) {
    // Counts UTF-16 units instead of bytes, so a Chinese character of three UTF-8 bytes goes in
    // one step; empty text comes back unchanged.
    size_t n = ns::utf16Length(text);
    return n == 0 ? text : ns::utf16Substring(text, 0, n - 1);
}

}  // namespace

SeachStockPOPCtrl::SeachStockPOPCtrl() {
    Closing = false;
    borderSize = 14;
    titleHeight = 28;
    // Both keypads hold 28 items, which lets CreateBtns relabel the same keys when switching. In
    // an item with a colon, the part before it is the label and the part after it replaces the
    // typed text.
    Numbers = {"1",   "2",   "3",  "4",  "5", "6", "7",           "8",           "9",           "0",
               "00",  "000", "300", "600", "(", ")", "+",          ".",           "*",           "-",
               "$",   "%",   "上证指数:$SH000001", "深证指数:$SZ399001", "恒生指数:$HKHSI", "纳斯达克:$IXNDX",
               "删除", "字母"};
    for (char c = 'A'; c <= 'Z'; ++c) Letters.push_back(std::string(1, c));
    Letters.push_back("删除");
    Letters.push_back("数字");
    // The column order has to match the four cells SeachCMD builds, because a row whose cell count
    // differs from this list draws nothing. OnRowViewABtnClick recognises the star by the title
    // 收藏.
    ListHead = std::make_shared<const std::vector<SearchColumn>>(std::vector<SearchColumn>{
        {"编号", 30, 'C', 16}, {"名称", 100, 'L', 16}, {"代码", 88, 'L', 16}, {"收藏", 52, 'C', 16}});
}

void SeachStockPOPCtrl::loadView() {
    POPCtrlB::loadView();
    ContentView->setFrame(cg::Rect(0, 0, 610, 490));
    centreWindow();
    computeWorkArea();
    const cg::Rect wa = WorkArea;

    LeftView = std::make_shared<UIB>(cg::Rect(wa.minX() + 8, wa.minY() + 8, wa.width() / 2 - 16, wa.height() - 16));
    LeftView->setTheDelegate(weak_from_this());
    ContentView->addSubview(LeftView);
    KeyBoardType = 1;
    CreateBtns();

    RightView = std::make_shared<UIB>(
        cg::Rect(wa.minX() + wa.width() / 2 + 8, wa.minY() + 8, wa.width() / 2 - 16, wa.height() - 16));
    RightView->setTheDelegate(weak_from_this());
    ContentView->addSubview(RightView);

    const cg::Size panel = RightView->bounds().size;
    RightViewScroll = std::make_shared<ui::ScrollView>(cg::Rect(2, 2, panel.width - 4, panel.height - 4));
    RightView->addSubview(RightViewScroll);
    const cg::Size scroll = RightViewScroll->bounds().size;
    ResultTable = std::make_shared<UIB>(cg::Rect(0, 0, scroll.width, scroll.height));
    RightViewScroll->addSubview(ResultTable);
    rowCursor = std::make_shared<UIB>(cg::Rect(0, 0, scroll.width, ListItemHeight));
    rowCursor->setTheDelegate(weak_from_this());
    rowCursor->setHidden(true);
    // The cursor is added after the rows' table and lies above it, so it must let touches through
    // to the rows.
    rowCursor->setUserInteractionEnabled(false);
    RightViewScroll->addSubview(rowCursor);

    theUITextField = popups::InputField(cg::Rect(4, 5, LeftView->bounds().width() - 8, 30),
                                        ns::Weak<ui::TextFieldDelegate>(ns::self(this)));
    auto& f = *theUITextField;
    f.setPlaceholder("点击这里使用系统键盘");
    f.setReturnKeyType(ui::ReturnKeyType::Search);
    ns::Weak<SeachStockPOPCtrl> weak = ns::self(this);
    f.addTarget(this, [weak](ui::Control& sender) {
        if (auto me = weak.lock()) me->textFieldDidChange(static_cast<ui::TextField&>(sender));
    }, ui::ControlEventEditingChanged);
    LeftView->addSubview(theUITextField);
}

void SeachStockPOPCtrl::CreateBtns() {
    if (!LeftView) return;
    const std::vector<std::string>& items = KeyBoardType == 2 ? Letters : Numbers;
    const double panelWidth = LeftView->bounds().width();
    double x = 0, y = 45;
    ns::Weak<SeachStockPOPCtrl> weak = ns::self(this);
    // Keys stand 70 apart and wrap once x reaches the panel width: at a width of 280 the fourth
    // key brings x to 280, so 28 keys make seven rows, the last at y 45 + 6 * 54 = 369.
    for (size_t p = 0; p < items.size(); ++p) {
        const std::string& item = items[p];
        const std::string label = labelOf(item);
        // The tag depends on the position alone, so switching keypads finds the existing key and
        // changes its text and command instead of adding a second one.
        const int tag = int(p) + 1;
        auto* btn = dynamic_cast<AidImgBtn*>(LeftView->viewWithTag(tag));
        if (!btn) {
            auto made = std::make_shared<AidImgBtn>(cg::Rect(x, y, 0, 0), popups::ResPath(popups::kResFolder, kKeyImage),
                                                    cg::Point(3, 2), label, ns::Value(item));
            made->setTag(tag);
            made->setTheDelegate(weak_from_this());
            made->addTarget([weak](UIB* b) { auto me = weak.lock(); return me ? me->OnItemBtnClick(b) : 0; }, 1);
            made->TextSize = 18;
            LeftView->addSubview(made);
            btn = made.get();
        } else {
            btn->BtnText = label;
            btn->CmdData = ns::Value(item);
            btn->TextSize = 18;
            cg::Rect f = btn->frame();
            btn->setFrame(cg::Rect(x, y, f.width(), f.height()));
        }
        btn->SetStatus(label == "删除" ? 2 : (label == "字母" || label == "数字") ? 1 : 0);
        btn->setNeedsDisplay();
        x += 70;
        if (x >= panelWidth) x = 0, y += 54;
    }
}

// A switch key swaps the keypad and leaves the text alone. Other keys delete, replace or append:
// with "60" typed, "000" gives "60000", while the key for 恒生指数 discards the "60" and leaves
// "$HKHSI".
int SeachStockPOPCtrl::OnItemBtnClick(UIB* b) {
    auto* btn = dynamic_cast<AidImgBtn*>(b);
    if (!btn || !theUITextField) return 0;
    const std::string item = btn->CmdData.stringValue();
    if (item == "字母" || item == "数字") {
        KeyBoardType = item == "字母" ? 2 : 1;
        CreateBtns();
        return 0;
    }
    std::string text = theUITextField->text();
    if (item == "删除") {
        text = dropLast(text);
    } else if (size_t colon = item.find(':'); colon != std::string::npos) {
        text = item.substr(colon + 1);
    } else {
        text += item;
    }
    theUITextField->setText(text);
    // Called directly, so that a key press takes the same path as typing in the field.
    textChanged();
    return 0;
}

void SeachStockPOPCtrl::textFieldDidChange(ui::TextField&) { textChanged(); }

void SeachStockPOPCtrl::textChanged() {
    if (!theUITextField->text().empty()) {
        // Three edits within 0.3 s bring this to 3; the three delayed calls count down 2, 1, 0 and
        // the one that reaches 0 searches.
        ++inputTime;
        ns::Weak<SeachStockPOPCtrl> weak = ns::self(this);
        ns::RunLoop::Current().performAfter(kDebounce, this, "SeachCMD", [weak] {
            if (auto me = weak.lock()) me->SeachCMD();
        });
    } else {
        ListData.clear();
        CreateList();
    }
}

bool SeachStockPOPCtrl::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return false;
}

void SeachStockPOPCtrl::SeachCMD() {
    // Only the last of a burst of inputs searches.
    if (--inputTime > 0) return;
    // A direct call with nothing pending would leave -1 here and spoil the count of the next
    // burst.
    inputTime = 0;
    if (!theUITextField) return;
    const auto start = std::chrono::steady_clock::now();
    // Upper-casing makes "sh" and "SH" the same search.
    const std::string key = ns::uppercased(theUITextField->text());
    auto pool = popups::Pool();
    StockSearchResult found;
    if (pool) found = searcher_.Search(pool->IO_NetDataCenter->IO_MktStockCodeLib, key);
    ListData.clear();
    for (const StockSearchHit& hit : found.hits) {
        const std::string code = hit.market + hit.code;
        // With both flags false the answer is used as whether the code is a favourite already;
        // DetialOperate passes true twice to make the change.
        const bool favourite = pool && pool->AddSelfStock(code, "SelfSelectStock", false, false, kMaxFavourites,
                                                          std::nullopt);
        auto row = std::make_shared<SearchRow>();
        row->push_back({{std::to_string(hit.order)}, kTextColour});
        row->push_back({{hit.name}, kTextColour});
        row->push_back({{code}, kTextColour});
        // A favourite gets "2*1*1", any other hit "2*1*0"; RowViewA passes the last number to the
        // star button as its status.
        row->push_back({{kStarImage, "52*40", std::string("2*1*") + (favourite ? "1" : "0")}, 0});
        ListData.push_back(std::move(row));
    }
    CreateList();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ns::DebugLog("--[搜索:%s 结果:%d条 耗时:%f秒]--", key.c_str(), int(found.total), seconds);
}

std::vector<RowViewA*> SeachStockPOPCtrl::rows() const {
    std::vector<RowViewA*> out;
    if (!ResultTable) return out;
    for (auto& v : ResultTable->subviews())
        if (auto* r = dynamic_cast<RowViewA*>(v.get())) out.push_back(r);
    return out;
}

// Row views are reused by index: after 10 rows, a search with 4 hits removes six views and refills
// the other four. Missing views are made and added at the end, which keeps the view order equal to
// the data order.
void SeachStockPOPCtrl::CreateList() {
    if (!ResultTable || !RightViewScroll) return;
    while (ResultTable->subviews().size() > ListData.size()) ResultTable->subviews().back()->removeFromSuperview();
    const double width = ResultTable->bounds().width();
    for (size_t i = 0; i < ListData.size(); ++i) {
        const cg::Rect frame(0, double(i) * ListItemHeight, width, ListItemHeight);
        RowViewA* row = nullptr;
        if (i < ResultTable->subviews().size()) {
            row = dynamic_cast<RowViewA*>(ResultTable->subviews()[i].get());
            if (row) row->setFrame(frame);
        }
        if (!row) {
            auto made = std::make_shared<RowViewA>(frame);
            made->setTheDelegate(weak_from_this());
            ResultTable->addSubview(made);
            row = made.get();
        }
        row->setRowData(ListData[i]);
        row->setRowConfig(ListHead);
        row->Refresh();
    }
    // Old indexes mean nothing in the new list. With -1 the cursor's top is -42, which
    // UpdateCursorPos takes as above the view, so it hides the cursor and scrolls back to the top.
    SelectIndex = -1;
    UpdateCursorPos(RightViewScroll.get());
    const double contentHeight = double(ListData.size()) * ListItemHeight;
    RightViewScroll->setContentSize(cg::Size(RightViewScroll->contentSize().width, contentHeight));
    ResultTable->setFrame(cg::Rect(0, 0, RightViewScroll->bounds().width(), contentHeight));
}

// Scrolls by twice the hidden part of the selected row, so part of its neighbour shows too, within
// the limits of the content. In a view 400 high at offset 0, row 9 has its top at 378, 20 points
// are hidden below, and the offset becomes 40 if the content is long enough. At offset 100, row 2
// has its top at 84, 16 points above the view, and the offset becomes 68.
void SeachStockPOPCtrl::UpdateCursorPos(ui::ScrollView* scroll) {
    if (!scroll || !rowCursor) return;
    ns::Weak<SeachStockPOPCtrl> weak = ns::self(this);
    ui::View::beginAnimations(kCursorAnimation);
    ui::View::setAnimationDuration(kCursorDuration);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void* context) {
        if (auto me = weak.lock()) me->animationFinished(name, finished, context);
    });
    const double top = double(SelectIndex) * ListItemHeight;
    const double offset = scroll->contentOffset().y;
    const double height = scroll->bounds().height();
    const double rel = std::trunc(top - offset);
    const double below = std::trunc(rel + ListItemHeight - height);
    const double room = std::trunc(scroll->contentSize().height - height);
    double y = offset;
    if (below > 0) y = offset + 2 * below <= room ? offset + 2 * below : room;
    if (rel < 0) y = offset + 2 * rel >= 0 ? offset + 2 * rel : 0;
    if (y != offset) scroll->setContentOffset(cg::Point(scroll->contentOffset().x, y));
    rowCursor->setHidden(SelectIndex < 0);
    rowCursor->setFrame(cg::Rect(0, top, scroll->bounds().width(), ListItemHeight));
    rowCursor->setNeedsDisplay();
    ui::View::commitAnimations();
}

void SeachStockPOPCtrl::animationFinished(const std::string& name, bool finished, void* context) {
    if (name == kCursorAnimation) {
        // autoGo tells a row tap from a star tap. It may still be set when a new list moves the
        // cursor, but then SelectIndex is -1 and DetialOperate does nothing.
        if (autoGo) DetialOperate(0);
        return;
    }
    POPCtrlB::animationFinished(name, finished, context);
}

void SeachStockPOPCtrl::OnRowViewASelected(RowViewA& row) {
    auto all = rows();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == &row) SelectIndex = int(i);
    // Set before the move, since the end of the animation reads it.
    autoGo = true;
    UpdateCursorPos(RightViewScroll.get());
}

void SeachStockPOPCtrl::OnRowViewABtnClick(RowViewA& row, AidImgBtn& btn) {
    auto all = rows();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == &row) SelectIndex = int(i);
    // The favourite doesn't wait for the cursor; clearing autoGo keeps the detail page from
    // opening when the animation ends.
    if (btn.AppTitle == "收藏") DetialOperate(1);
    autoGo = false;
    UpdateCursorPos(RightViewScroll.get());
}

void SeachStockPOPCtrl::DetialOperate(int n) {
    if (SelectIndex < 0 || size_t(SelectIndex) >= ListData.size()) return;
    const SearchRow& row = *ListData[size_t(SelectIndex)];
    if (row.size() < 3 || row[1].parts.empty() || row[2].parts.empty()) return;
    fscode = row[2].parts[0];
    const std::string name = row[1].parts[0];
    if (n == 0) {
        if (auto root = RootCtrl()) root->CreateDetailView("SelfCreate", std::nullopt, name, fscode, -1);
    } else if (n == 1) {
        // Codes of the "OF" market are not passed on to the favourites.
        if (HQUtil::belongToMarket("OF", fscode)) return;
        if (auto pool = popups::Pool())
            pool->AddSelfStock(fscode, "SelfSelectStock", true, true, kMaxFavourites, std::string("自选股提示"));
    }
}

// The panels and the cursor name this popup as their delegate, so the view's address decides what
// is painted; the left panel gets no painting of its own here.
bool SeachStockPOPCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    computeWorkArea();
    if (&v == ContentView.get()) return POPCtrlB::UIB_drawRect(v, c);
    if (&v == RightView.get()) {
        const cg::Rect b = v.bounds();
        c.setFillColor(0xff4b4b4b);
        c.fillRect(cg::inset(b, 2, 2));
        c.setShouldAntialias(false);
        const double W = b.width(), H = b.height();
        // Sunken edges: dark along the top and left, light along the bottom and right.
        DrawTool::PRTL(c, cg::Rect(0, 0, W, 0), 0x4c000000, 1, cg::Size());
        DrawTool::PRTL(c, cg::Rect(0, 0, 0, H), 0x4c000000, 1, cg::Size());
        DrawTool::PRTL(c, cg::Rect(1, 1, W - 1, 1), 0xcc000000, 1, cg::Size());
        DrawTool::PRTL(c, cg::Rect(1, 1, 1, H - 1), 0xcc000000, 1, cg::Size());
        DrawTool::PRTL(c, cg::Rect(0, H - 1, W, H - 1), 0x32ffffff, 1, cg::Size());
        DrawTool::PRTL(c, cg::Rect(W - 1, 0, W - 1, H), 0x32ffffff, 1, cg::Size());
        DrawTool::PRTL(c, cg::Rect(1, H - 2, W - 1, H - 2), 0x7fffffff, 1, cg::Size());
        DrawTool::PRTL(c, cg::Rect(W - 2, 1, W - 2, H - 1), 0x7fffffff, 1, cg::Size());
        c.setShouldAntialias(true);
        return true;
    }
    if (&v == rowCursor.get()) {
        const cg::Rect r(0, 1, v.bounds().width(), v.bounds().height() - 3);
        cg::Path path;
        DrawTool::CreateRectRoundedBtnPath(path, r, cg::Rect());
        DrawTool::FPTCL(c, path, cg::Rect(r.minX(), r.minY(), 0, r.height()), 0x33ffffff, 0x11ffffff, true, 0);
        return true;
    }
    return true;
}

void SeachStockPOPCtrl::killObject() {
    // Comes before the base teardown, so that no waiting search runs on a closed popup.
    ns::RunLoop::Current().cancelPerforms(this);
    POPCtrlB::killObject();
}
