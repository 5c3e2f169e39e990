/*
 * Shows the stored login record in three tables, for login state, user and rights, with one button
 * that logs in or out. The static cell builders turn the record, or its absence, into text, and
 * the loadTable methods push that text into the tables. The button's title doubles as the state:
 * loadTable1 sets it from the record and OnBtnEvent chooses its action by it. A logout changes the
 * record first, then reloads the tables, and tells the owner last.
 */
#include "popups/AccountSettingView.h"

#include <cstdio>

#include "popups/PopupSupport.h"
#include "popups/SysConfigPOPCtrl.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "ui/AidTable.h"
#include "ui/AidTxtBtn01.h"
#include "ui/SettingNotSaved.h"

namespace {

// Packs text, colour and alignment into one bar-separated string, for example "已登录|0xFF000000|L".
std::string cell(const std::string& text, char align) { return text + "|0xFF000000|" + align; }

}  // namespace

// build is kept out of the constructor because weak_from_this yields an empty pointer until a
// shared_ptr owns the page, and the tables and button would get no delegate.
ns::Ref<AccountSettingView> AccountSettingView::create(const cg::Rect& frame) {
    auto page = std::make_shared<AccountSettingView>(frame);
    page->build();
    return page;
}

AccountSettingView::AccountSettingView(const cg::Rect& frame) : UIB(frame) {}

void AccountSettingView::build() {
    const double W = bounds().width();
    const std::vector<std::string> header = {"NAME|276|L", "VALUE|120|R"};
    auto table = [&](double y, double h) {
        auto t = AidTable::create(cg::Rect(10, y, W - 20, h));
        t->ShowTitle = false;
        t->ItemHeight = 30;
        t->FontSize = 18;
        t->IsUnderLine = true;
        t->AutoScroll = false;  // the rights read from the first
        t->setTheDelegate(weak_from_this());
        // Only the header is given here; the loadTable methods later pass cells with no header,
        // leaving these columns in place.
        t->UpDate(header, std::nullopt);
        addSubview(t);
        return t;
    };
    // The tables end at 46, 161 and 414, which leaves 15 points between neighbours.
    table1 = table(6, 40);
    table2 = table(61, 100);
    table3 = table(176, 238);
    theAidTxtBtn = AidTxtBtn::initWithFrame<AidTxtBtn01>(cg::Rect(W - 100, 11, 80, 30), std::string("注 销"));
    theAidTxtBtn->setTheDelegate(weak_from_this());
    addSubview(theAidTxtBtn);
    // Loading comes after the button is made, since loadTable1 also writes its title.
    loadTable1();
    loadTable2();
    loadTable3();
}

// Returns null when there is no pool; the cell builders accept that and show a logged-out page.
ns::Ref<ns::Dictionary> AccountSettingView::record() const {
    auto pool = popups::Pool();
    return pool ? pool->GetUserConfigByKey("UserLoginInf").dictionary() : nullptr;
}

bool AccountSettingView::IsLoggedIn(const ns::Ref<ns::Dictionary>& inf) {
    return inf && popups::IsLoggedInStatus(inf->intForKey("loginStatu"));
}

std::vector<std::string> AccountSettingView::StateCells(const ns::Ref<ns::Dictionary>& inf) {
    return {cell(IsLoggedIn(inf) ? "已登录" : "未登录", 'L'), cell("空位", 'C')};
}

std::vector<std::string> AccountSettingView::UserCells(const ns::Ref<ns::Dictionary>& inf) {
    std::string name = inf ? inf->stringForKey("loginName") : std::string();
    if (name.empty()) name = "－";
    // Phone number and points are fixed dashes, not read from the record.
    return {cell("用户名:", 'L'), cell(name, 'R'), cell("手机号:", 'L'), cell("－", 'R'),
            cell("用户积分:", 'L'), cell("－", 'R')};
}

// Yields 30 cells, a name and a state for each of the 15 rights. Without a date array every state
// is a dash, so missing data is not shown as an invalid right.
std::vector<std::string> AccountSettingView::RightCells(const ns::Ref<ns::Dictionary>& inf) {
    std::vector<std::string> out;
    auto dates = inf ? inf->arrayForKey("powerDateArr") : nullptr;
    const uint64_t power = inf ? uint64_t(inf->longLongForKey("powerPool")) : 0;
    for (int n = 0; n < 15; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "[%d]%s", n + 1, kRightNames[n]);
        out.push_back(cell(name, 'L'));
        if (!dates) {
            out.push_back(cell("－", 'R'));
            continue;
        }
        const bool valid = HQUtil::isValidPower(power, n);
        std::string date;
        // The date array may be shorter than 15; a right beyond its end still gets its state,
        // without a date.
        if (size_t(n) < dates->count()) {
            int begin = 0, end = 0;
            HQUtil::formatPowerDate(int(uint32_t(dates->longLongAtIndex(size_t(n)))), begin, end);
            // The end date precedes the state only for a valid right with a positive end;
            // otherwise the state stands alone.
            if (valid && end > 0) date = "(" + HQUtil::formatDate(end, "-") + ")";
        }
        out.push_back(cell(date + (valid ? "有效" : "无效"), 'R'));
    }
    return out;
}

void AccountSettingView::loadTable1() {
    auto inf = record();
    theAidTxtBtn->ResetData(std::string(IsLoggedIn(inf) ? "注 销" : "登 录"));
    table1->UpDate(std::nullopt, StateCells(inf));
}

void AccountSettingView::loadTable2() { table2->UpDate(std::nullopt, UserCells(record())); }

void AccountSettingView::loadTable3() { table3->UpDate(std::nullopt, RightCells(record())); }

// Paints the background of the three tables and returns false for other views. The second fill is
// inset by one point, leaving a thin rim of the first.
bool AccountSettingView::UIB_drawRect(UIB& v, cg::Context& c) {
    if (&v != table1.get() && &v != table2.get() && &v != table3.get()) return false;
    const cg::Rect b = v.bounds();
    cg::Path outer, inner;
    DrawTool::CreateRectRoundedBtnPath(outer, b, cg::Rect(6, 6, 6, 6));
    DrawTool::FPOCL(c, outer, 0x33000000);
    DrawTool::CreateRectRoundedBtnPath(inner, cg::inset(b, 1, 1), cg::Rect(6, 6, 6, 6));
    DrawTool::FPOCL(c, inner, 0x66FFFFFF);
    return true;
}

void AccountSettingView::OnBtnEvent(UIB* btn) {
    auto* b = dynamic_cast<AidTxtBtn*>(btn);
    if (!b || !b->ShowTitle) return;
    // The popup may be replaced from inside this handler.
    auto keep = ns::self(this);
    if (*b->ShowTitle == "注 销") {
        // pool is dereferenced only once record() has returned a record, which itself takes a
        // pool. With no record there is nothing to change, and the reload and notice still follow.
        auto pool = popups::Pool();
        // Kept only in memory, the logout would be undone at the next start, the password still stored: the
        // login stays as it is, and the customer learns why.
        if (auto inf = record(); inf && !pool->changeUserRecord(*inf, DataPool::MakeGuest)) {
            TellNotSaved(kLogoutNotSaved);
            return;
        }
        loadTable1();
        loadTable2();
        loadTable3();
        // The owner receives 0 after a logout and 1 for a login request. It is called last because
        // it may replace this page.
        if (auto owner = delegateAs<SysConfigPageOwner>()) owner->OnAccountSetting(0);
    } else if (*b->ShowTitle == "登 录") {
        if (auto owner = delegateAs<SysConfigPageOwner>()) owner->OnAccountSetting(1);
    }
}
