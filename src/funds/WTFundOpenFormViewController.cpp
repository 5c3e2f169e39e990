/*
 * Collects the data for opening a fund account and sends it as one request. Each appearance asks
 * for the customer's data again, and the reply fills the contact fields and stores name and
 * identity values that no field shows. The chosen account type sets _NeedAccount, which decides
 * whether the account field can be edited, is checked and is sent. wireFieldOf supplies the size
 * limits for the check at submission, after which the values travel as a fixed copy in Opening.
 * The reply shows a message and posts the request for the next page.
 */
#include "funds/WTFundOpenFormViewController.h"

#include "foundation/notification_center.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

namespace {

// A value for a zero-filled GB18030 request field of `size` bytes (cut on a character boundary: only
// the server's own echoes can be longer, typing is held to the size).
std::string gbField(const std::string& text, size_t size) { return wtToGB18030(text, size - 1); }

}  // namespace

WTFundOpenFormViewController::WTFundOpenFormViewController() { setTitle(WTLocalized("基金开户")); }

void WTFundOpenFormViewController::loadView() {
    auto page = makePageView();
    setView(page);
    tradeView = WTFormPanel::create(*page, cg::Size(kPanelSize, kPanelSize));
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    // Builds one row: a title and a field at the same height, with this page as the field's
    // delegate. Rows 0 to 7 are fields, and the button takes the place of row 8.
    auto row = [this, &me](int i, const char* title, ui::KeyboardType keyboard) {
        const double y = kFirstRowY + i * kRowPitch;
        tradeView->addTitle(y, title);
        auto field = tradeView->addField(y);
        field->setKeyboardType(keyboard);
        field->setDelegate(me);
        return field;
    };
    // Addresses and e-mail addresses are not numbers: they take the full keyboard here.
    _CompanyNameField = row(0, "基金公司", ui::KeyboardType::NumberPad);
    _AccountTypeField = row(1, "开户类型", ui::KeyboardType::NumberPad);
    _AccountTypeField->setButtonStyle(WTTextField::kRightButton);
    _AccountTypeField->setRightButtonImage(WTTradeImage("Btn_Down_Normal.png"), WTTradeImage("Btn_Down_Down.png"));
    _AccountField = row(2, "基金账号", ui::KeyboardType::NumberPad);
    _AddressField = row(3, "联系地址", ui::KeyboardType::Default);
    _ZipCodeField = row(4, "邮政编码", ui::KeyboardType::NumberPad);
    _PhoneNumField = row(5, "电话号码", ui::KeyboardType::NumberPad);
    _MobileNumField = row(6, "手机号码", ui::KeyboardType::NumberPad);
    _EmailField = row(7, "电子邮件", ui::KeyboardType::EmailAddress);
    ns::Weak<WTFundOpenFormViewController> weak = ns::self(this);
    opening_.setButton(
        tradeView->addButton(-1, kFirstRowY + 8 * kRowPitch, "开户", [weak] { if (auto p = weak.lock()) p->submitAction(); }));
    // The name may have been set before the view was built; setCompanyName then had no field to
    // fill, so the stored name is shown here.
    _CompanyNameField->setText(companyName_);
    trade_.setSpinner(WTAddSpinner(*page));
}

void WTFundOpenFormViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    _AccountTypeSelecterController = std::make_shared<WTTableViewPopoverController>();
    _AccountTypeSelecterController->setDelegate(WTWeakAs<WTTableViewPopoverDelegate>(this));
    _AccountTypePopoverController = std::make_shared<ui::PopoverController>(_AccountTypeSelecterController);
    // The list is as wide as the type field, so that field must already have been built by
    // loadView.
    _AccountTypePopoverController->setPopoverContentSize(cg::Size(_AccountTypeField->bounds().width(), kPopoverHeight));
    _AccountTypeSelecterController->setContentData(std::vector<std::string>{accountTypeNew, accountTypeAdd});
}

void WTFundOpenFormViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    // Runs at each appearance, not once per page: coming back sets the type to new again, and the
    // reply overwrites contact data typed before it arrived.
    trade_.ask({.send = [] { return WTEngine().request12052(); },
                 .onReply = [this](const WTOutcome& reply) { takeCustomerData(reply); }});
    _AccountTypeField->setText(accountTypeNew);
    // This text is just a note in the field. While _NeedAccount is false, submitAction sends an
    // empty account instead of it.
    _AccountField->setText(WTLocalized("无须填写"));
    _NeedAccount = false;
}

void WTFundOpenFormViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
    // The popover is created in viewDidLoad, hence the test for null.
    if (_AccountTypePopoverController) _AccountTypePopoverController->dismissPopoverAnimated(false);
}

// ---- the company ------------------------------------------------------------------------------------

void WTFundOpenFormViewController::setCompanyName(const std::string& name) {
    // Stored even when the field exists, so the name survives until loadView and can be set at any
    // point of the page's life.
    companyName_ = name;
    if (_CompanyNameField) _CompanyNameField->setText(name);
}

// Names and codes are parallel arrays joined by index, and the first equal name decides. With two
// names and one code, the second name has index 1, which is not below the size 1, so the result is
// empty instead of a read past the end.
std::optional<std::string> WTFundOpenFormViewController::getCompanyCode(const std::string& name) {
    const TradeDataEngine& e = WTEngine();
    for (size_t i = 0; i < e.Array1089.size(); ++i)
        if (e.Array1089[i] == name) return i < e.Array1115.size() ? std::optional(e.Array1115[i]) : std::nullopt;
    return std::nullopt;
}

void WTFundOpenFormViewController::loadNextPage(const std::string& pageName) {
    auto info = ns::Dictionary::create();
    info->setObject(kWTPageName, pageName);
    // An observer may drop the last other reference to this page while it loads the next one; this
    // keeps the page alive until post returns. It requires that a shared pointer owns the page.
    auto keep = shared_from_this();
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
}

// ---- typing and the account type ---------------------------------------------------------------------

std::optional<WTWireField> WTFundOpenFormViewController::wireFieldOf(const ui::TextField& field) const {
    auto text = [](const char* title, size_t size) { return WTWireField{WTFieldKind::Text, WTLocalized(title), size}; };
    if (&field == _AccountField.get()) return text("基金账号", 50);
    if (&field == _AddressField.get()) return text("联系地址", 512);
    if (&field == _ZipCodeField.get()) return text("邮政编码", 20);
    if (&field == _PhoneNumField.get()) return text("电话号码", 20);
    if (&field == _MobileNumField.get()) return text("手机号码", 20);
    if (&field == _EmailField.get()) return text("电子邮件", 20);
    return std::nullopt;
}

bool WTFundOpenFormViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // The account field opens for typing just while an existing account is to be added.
    if (&field == _AccountField.get()) return _NeedAccount;
    return &field != _CompanyNameField.get() && &field != _AccountTypeField.get();
}

bool WTFundOpenFormViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                                   const std::string& text) {
    // Typing is free in the typed fields: what would not fit is refused with a message at "开户", where
    // the customer learns the limit, instead of keys silently going nowhere.
    (void)range, (void)text;
    return wireFieldOf(field).has_value();
}

bool WTFundOpenFormViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void WTFundOpenFormViewController::textField(WTTextField& field, int clickedButton) {
    if (&field != _AccountTypeField.get() || clickedButton != 2) return;
    _AccountTypePopoverController->presentPopoverFromRect(field.bounds(), &field, ui::PopoverArrowDirectionUp, true);
}

void WTFundOpenFormViewController::popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                                             const std::string& string) {
    if (&list != _AccountTypeSelecterController.get()) return;
    // The list shows the same two constants that are compared below, so the chosen text itself
    // serves as the key.
    _AccountTypeField->setText(string);
    _AccountTypePopoverController->dismissPopoverAnimated(true);
    if (string == accountTypeNew) {
        _AccountField->setText(WTLocalized("无须填写"));
        _NeedAccount = false;
        // Whether editing may begin is asked at its start, so a field already being edited has to
        // give up the keyboard here or typing could go on.
        if (_AccountField->isFirstResponder()) _AccountField->resignFirstResponder();
    } else if (string == accountTypeAdd) {
        // Removes the note, which would otherwise be sent as the account number.
        _AccountField->setText("");
        _NeedAccount = true;
    }
}

// ---- opening -----------------------------------------------------------------------------------------

void WTFundOpenFormViewController::takeCustomerData(const WTOutcome& reply) {
    _AddressField->setText(WTReplyText(reply, 1182));
    _ZipCodeField->setText(WTReplyText(reply, 1185));
    _PhoneNumField->setText(WTReplyText(reply, 1290));
    _MobileNumField->setText(WTReplyText(reply, 2002));
    _EmailField->setText(WTReplyText(reply, 1025));
    // No field shows these three, so they are kept in members until submitAction adds them to the
    // request.
    name_ = WTReplyText(reply, 1018);
    idKind_ = WTReplyText(reply, 1184);
    id_ = WTReplyText(reply, 1183);
}

void WTFundOpenFormViewController::submitAction() {
    if (!opening_.mayConfirm()) return;
    // The account is checked when it will be sent; otherwise its place holds a null pointer, which
    // the loop skips.
    for (WTTextField* f : {_NeedAccount ? _AccountField.get() : nullptr, _AddressField.get(), _ZipCodeField.get(),
                           _PhoneNumField.get(), _MobileNumField.get(), _EmailField.get()}) {
        if (!f) continue;
        // Dereferenced without a test because wireFieldOf has an entry for each field listed
        // above. A field added to the list needs an entry there too.
        const WTWireField wire = *wireFieldOf(*f);
        // The first field that is too long ends the submission with its own message, before
        // anything is queued.
        if (!WTWireBytes(f->text(), wire.size, wire.encoding)) {
            WTShowAlert(WTLocalized("提示信息"), WTTooLongMessage(wire), WTLocalized("返回"));
            return;
        }
    }
    // The values are positional and must keep the order of Opening's members. gbField leaves one
    // byte of each size free, so a size of 20 carries at most 19 bytes of text. No callback is
    // passed, so the form keeps its contents.
    opening_.sendAsConfirmed("基金开户", {gbField(getCompanyCode(_CompanyNameField->text()).value_or(""), 20),
                                       gbField(_AddressField->text(), 512), gbField(_ZipCodeField->text(), 20),
                                       gbField(_PhoneNumField->text(), 20), gbField(_MobileNumField->text(), 20),
                                       gbField(_EmailField->text(), 20), _NeedAccount ? gbField(_AccountField->text(), 50) : "",
                                       gbField(name_, 40), gbField(idKind_, 10), gbField(id_, 40)});
}

WTConfirmedKind WTFundOpenFormViewController::openingKind() {
    return {.functions = {11918},
            .what = WTLocalized("开户"),
            .lookIn = WTLocalized(WTResultPage::FundAccounts),
            .successWords = [](const WTOutcome& reply) { return WTLocalized("开户成功：") + WTReplyText(reply, 1042); }};
}

// The request holds its own copy of the values, so edits made after submission do not change what
// goes out.
WTRequest WTFundOpenFormViewController::openingRequest(const Opening& o) {
    return {.send =
                [o] {
                    return WTEngine().request11918(o.company, "", o.address, o.zip, o.phone, o.mobile, o.email, "0", o.account,
                                                   o.name, o.idKind, o.id);
                },
            .onReply =
                [this](const WTOutcome& reply) {
                    WTShowAlert(WTLocalized("提示信息"), WTReplyText(reply, 1042), WTLocalized("返回"));
                    // Follows the message, so the customer is told the result before the page with
                    // the accounts is asked for.
                    loadNextPage("FundOpenTable");
                }};
}
