#include "trade_login/WTDepartmentSelecterController.h"

#include <cstdio>
#include <optional>

#include "foundation/log.h"
#include "foundation/string_table.h"
#include "foundation/user_defaults.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTTradeStore.h"
#include "trade_login/WTLoginExchange.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_kit/WTEngineText.h"

namespace {

const cg::Color kSeparator = cg::fromRGBA(0.42, 0.42, 0.38, 0.8);
constexpr cg::Color kOrange = 0xFFFF8000;

// A list's request refused before it was written: nothing went, and he may ask again.
void tellNotSent() { wtlogin::Notice(WTNotSentWords(WTNotSentWhy::Refused, ns::localizedString("查询")), "返回"); }

}  // namespace

WTDepartmentSelecterController::WTDepartmentSelecterController() {
    wtlogin::UseLoginTimings(trade_);
    wtlogin::TakeUnknownKeys(trade_);
}

WTDepartmentSelecterController::~WTDepartmentSelecterController() { WTLoginExchange::Instance().cancel(this); }

void WTDepartmentSelecterController::loadView() {
    setTitle("营业部");
    auto root = wtlogin::ScreenView();
    auto me = std::static_pointer_cast<WTDepartmentSelecterController>(ns::self(this));

    auto header = std::make_shared<ui::Label>(cg::Rect(0, 0, 180, 42));
    header->setText("地区列表");
    header->setTextColor(cg::kWhite);
    header->setFont(cg::Font::withName("Helvetica", 16));
    header->setTextAlignment(cg::TextAlignment::Center);
    header->setBackgroundColor(cg::kClear);
    root->addSubview(header);
    auto line = std::make_shared<ui::View>(cg::Rect(0, 42, 180, 2));
    line->setBackgroundColor(cg::kWhite);
    line->setAlpha(0.12);
    root->addSubview(line);

    _AreaTable = std::make_shared<ui::TableView>(cg::Rect(0, 44, 180, 387));
    _AreaTable->setRowHeight(44);
    _AreaTable->setBackgroundColor(cg::kClear);
    _AreaTable->setSeparatorColor(kSeparator);
    root->addSubview(_AreaTable);

    auto divider = std::make_shared<ui::View>(cg::Rect(180, 0, 2, 431));
    divider->setBackgroundColor(cg::kBlack);
    divider->setAlpha(0.12);
    root->addSubview(divider);

    _DepartmentTable = std::make_shared<ui::TableView>(cg::Rect(182, 0, 400, 431));
    _DepartmentTable->setRowHeight(32);
    _DepartmentTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    _DepartmentTable->setBackgroundColor(cg::kClear);
    root->addSubview(_DepartmentTable);
    for (auto* t : {_AreaTable.get(), _DepartmentTable.get()}) {
        t->setDataSource(ns::Weak<ui::TableViewDataSource>(me));
        t->setDelegate(ns::Weak<ui::TableViewDelegate>(me));
    }
    setView(root);
}

void WTDepartmentSelecterController::viewDidUnload() {
    _DepartmentTable.reset();
    _AreaTable.reset();
}

std::string WTDepartmentSelecterController::phoneNumber() const {
    auto entry = wtlogin::CurrentPhoneEntry();
    return entry ? wtlogin::UTF8Field(entry->mobile, 100) : "";
}

void WTDepartmentSelecterController::showLoadingNotice() {
    dismissLoadingNotice();
    message = std::make_shared<ui::AlertView>("提示信息", "  读取中......", ns::Weak<ui::AlertViewDelegate>(), "返回");
    message->show();
}

void WTDepartmentSelecterController::dismissLoadingNotice() {
    if (message) message->dismissWithClickedButtonIndex(0, false);
    message.reset();
}

bool WTDepartmentSelecterController::askForList(int32_t function, WTMakeRequest send,
                                                std::function<void()> onList) {
    const uint64_t ask = ++asks_;
    (function == 12058 ? areasAsk_ : branchesAsk_) = ask;
    showLoadingNotice();
    noticeAsk_ = ask;
    // An ask of the list made since takes this one's place: this one's answer and its end change nothing (the
    // customer closed the notice and tapped another area meanwhile).
    auto latest = [this, function, ask] { return (function == 12058 ? areasAsk_ : branchesAsk_) == ask; };
    auto done = [this, ask] {
        if (noticeAsk_ == ask) dismissLoadingNotice();
    };
    // The loading notice goes before the refusal or the failure is told; an area whose branches did not
    // come may be tapped again: the choice goes back to the area whose branches are shown, if any.
    auto ended = [this, function, latest, done] {
        if (!latest()) return;
        done();
        if (function == 12056) {
            if (shownArea_.empty() || !areaChoice_.choose(shownArea_)) areaChoice_.chooseNone();
            showChosenArea();
        }
    };
    WTRequest request{.send = std::move(send),
                      .onReply =
                          [latest, done, onList = std::move(onList)](const WTOutcome&) {
                              if (!latest()) return;
                              done();
                              onList();
                          },
                      .onRefusal =
                          [latest, ended](const WTOutcome& refusal) {
                              if (!latest()) return;
                              ended();
                              WTShowRefusal(refusal.words);
                          },
                      .onNoAnswer = ended,  // the requester's words take the notice's place
                      .showsRefusal = false,
                      // The earlier ask of the list is given up: a server answering both out of order cannot give
                      // this one the earlier's list.
                      .replacesEarlier = true};
    const bool sent = wtlogin::SendKeyedAgainOnce([this](WTRequest r) { return trade_.send(std::move(r)); },
                                                  std::move(request), [this, ended](std::function<bool()> again) {
                                                      keyAgainFor(std::move(again), ended);
                                                  });
    if (!sent) {
        ended();
        tellNotSent();
    }
    return sent;
}

void WTDepartmentSelecterController::keyAgainFor(std::function<bool()> sendAgain, std::function<void()> ended) {
    // The server could not read the list's request: it no longer knows the key the verification made (it restarted
    // since), so nothing of it was carried out. The verified phone keys anew, as at the new-account login, and the
    // same request follows under the loading notice.
    ns::Weak<WTDepartmentSelecterController> weak =
        std::static_pointer_cast<WTDepartmentSelecterController>(ns::self(this));
    const auto notSent = [ended] {
        ended();
        tellNotSent();
    };
    const bool keying = WTLoginExchange::Instance().keyWithVerifiedPhone(
        trade_, this, [weak, sendAgain = std::move(sendAgain), ended, notSent](bool keyed) {
            if (!weak.lock()) return;
            if (!keyed) return ended();  // the handshake's words were told
            if (!sendAgain()) notSent();
        });
    if (!keying) notSent();
}

void WTDepartmentSelecterController::showChosenArea() {
    if (!_AreaTable) return;
    if (const auto at = areaChoice_.placeShown(); at && *at < _Areas.size()) {
        _AreaTable->selectRowAtIndexPath({0, int(*at)}, false, ui::TableViewScrollPosition::None);
    } else if (auto selected = _AreaTable->indexPathForSelectedRow()) {
        _AreaTable->deselectRowAtIndexPath(*selected, false);
    }
}

void WTDepartmentSelecterController::viewWillAppear(bool) {
    trade_.appear();
    // The first 50 areas; more are never asked for. The slots hold exactly this reply while it is told.
    askForList(12058, [phone = phoneNumber()] { return WTEngine().request12058("0", "50", phone); }, [this] {
        _Areas = WTEngine().Array1296;
        areaChoice_.take(WTEngine().Array1295);
        if (_AreaTable) _AreaTable->reloadData();
        showChosenArea();  // wherever the list that came again puts it
    });
}

void WTDepartmentSelecterController::viewWillDisappear(bool) {
    WTLoginExchange::Instance().cancel(this);
    trade_.disappear();
    dismissLoadingNotice();
}

int WTDepartmentSelecterController::numberOfRowsInSection(ui::TableView& table, int) {
    return int(&table == _AreaTable.get() ? _Areas.size() : _Departments.size());
}

std::string WTDepartmentSelecterController::BranchCellText(int row, const std::string& name) {
    return "   " + std::to_string(row + 1) + ". " + name;
}

ns::Ref<ui::TableViewCell> WTDepartmentSelecterController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 ui::IndexPath path) {
    const bool area = &table == _AreaTable.get();
    const char* identifier = area ? "AreaCellIdentifier" : "DepartmentCellIdentifier";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
        cell->textLabel()->setTextColor(cg::kWhite);
        cell->textLabel()->setBackgroundColor(cg::kClear);
        cell->setHighlightedTextColor(kOrange);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        cell->setBackgroundColor(cg::kClear);
    }
    const size_t row = size_t(path.row);
    if (area) cell->textLabel()->setText(row < _Areas.size() ? _Areas[row] : "");
    else cell->textLabel()->setText(row < _Departments.size() ? BranchCellText(path.row, _Departments[row]) : "");
    return cell;
}

void WTDepartmentSelecterController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (&table == _AreaTable.get()) {
        const std::optional<std::string> before = areaChoice_.chosenKey();
        if (path.row < 0 || !areaChoice_.chooseAt(size_t(path.row))) {
            ns::Log("area row %d has no code", path.row);
            return;
        }
        const std::string area = *areaChoice_.chosenKey();
        if (area == before) return;  // its branches are shown or on their way
        askForList(
            12056,
            [phone = phoneNumber(), field = wtlogin::GBField(area, 20)] {
                return WTEngine().request12056("0", "50", phone, field);
            },
            [this, area] {
                auto& engine = WTEngine();
                _Departments = engine.Array1006;
                _DepartmentCodes = engine.DepartArray1005;
                shownArea_ = area;
                if (_DepartmentTable) _DepartmentTable->reloadData();
            });
        if (auto selected = _DepartmentTable->indexPathForSelectedRow())
            _DepartmentTable->deselectRowAtIndexPath(*selected, false);
        return;
    }
    // A branch name without a code (a reply record lacking one) cannot be chosen.
    if (path.row < 0 || size_t(path.row) >= _DepartmentCodes.size()) {
        ns::Log("branch row %d has no code", path.row);
        return;
    }
    const std::string code = _DepartmentCodes[size_t(path.row)];
    wtlogin::SetBranchCode(wtlogin::GBField(code, sizeof PARAM12057));
    // The login goes on with the chosen branch; a stored code the disk did not take stays as it was.
    if (!wtStoreTradeKey(kWTDepartmentCodeKey, code))
        ns::Log("the chosen branch was not stored");
    if (auto d = delegate()) d->departmentDidSelect(this);
}
