#pragma once
// The fund-account opening form ("FundOpenForm"): the fund company chosen in the picker, the kind of
// opening ("新开账户" a new account, or "增加用户" with the fund account number typed), and the customer's
// address, postcode, telephone, mobile number and e-mail, which the server's customer data (12053) fills
// at every appearance. "开户" sends the opening (11918) at once; once the server has opened the account
// the page shows the result and moves to the fund accounts ("FundOpenTable"). A refusal is shown and the
// form stays as the customer filled it, to be corrected and sent again.
//
// What is sent must fit the request field it goes in (GB18030 bytes: 512 for the address, 50 for the
// account number, 20 for the others, each holding one byte less): a longer text, typed or come with the
// customer data, is refused at "开户" with a message naming the field and its limit, never cut. While an
// opening is being sent a second tap sends nothing and says so (WTConfirmedStep); the outcome of an opening is told after the
// page closed as well. Requests go through the trade page kit.
#include <optional>
#include <string>

#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTTableViewPopoverController.h"
#include "trade_kit/WTViewController.h"
#include "uikit/popover.h"

inline constexpr const char* accountTypeNew = "新开账户";
inline constexpr const char* accountTypeAdd = "增加用户";

class WTFundOpenFormViewController : public WTViewController,
                                     public WTCompanyNamePage,
                                     public WTTextFieldDelegate,
                                     public WTTableViewPopoverDelegate {
public:
    static constexpr double kPanelSize = 600, kFirstRowY = 72, kRowPitch = 42, kPopoverHeight = 180;

    WTFundOpenFormViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setCompanyName(const std::string& name) override;
    // The code of the company of that name in the latest company list; nothing when it has none.
    static std::optional<std::string> getCompanyCode(const std::string& name);
    void loadNextPage(const std::string& pageName);
    void submitAction();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textField(WTTextField& field, int clickedButton) override;
    void popoverTableViewController_didSelectString(WTTableViewPopoverController& list, const std::string& string) override;

    bool needAccount() const { return _NeedAccount; }
    ui::PopoverController* accountTypePopover() const { return _AccountTypePopoverController.get(); }
    WTTableViewPopoverController* accountTypeList() const { return _AccountTypeSelecterController.get(); }
    WTTextField* companyNameField() const { return _CompanyNameField.get(); }
    WTTextField* accountTypeField() const { return _AccountTypeField.get(); }
    WTTextField* accountField() const { return _AccountField.get(); }
    WTTextField* addressField() const { return _AddressField.get(); }
    WTTextField* zipCodeField() const { return _ZipCodeField.get(); }
    WTTextField* phoneNumField() const { return _PhoneNumField.get(); }
    WTTextField* mobileNumField() const { return _MobileNumField.get(); }
    WTTextField* emailField() const { return _EmailField.get(); }

private:
    // The request field a typed field goes in; nothing for fields not typed.
    std::optional<WTWireField> wireFieldOf(const ui::TextField& field) const;
    void takeCustomerData(const WTOutcome& reply);
    // An opening as submitted (11918): the request's texts.
    struct Opening {
        std::string company, address, zip, phone, mobile, email, account, name, idKind, id;
    };
    WTRequest openingRequest(const Opening& opening);

    ns::Ref<WTFormPanel> tradeView;
    ns::Ref<WTTextField> _CompanyNameField, _AccountTypeField, _AccountField, _AddressField, _ZipCodeField,
        _PhoneNumField, _MobileNumField, _EmailField;
    ns::Ref<WTTableViewPopoverController> _AccountTypeSelecterController;
    ns::Ref<ui::PopoverController> _AccountTypePopoverController;
    bool _NeedAccount = false;
    std::string companyName_;  // handed before the form is built
    // The customer's name, identity document kind and number, as the customer data gave them.
    std::string name_, idKind_, id_;
    WTPageRequester trade_;
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind openingKind();
    WTConfirmedStep<Opening> opening_{trade_, openingKind(), [this](const Opening& o) { return openingRequest(o); }};
};
