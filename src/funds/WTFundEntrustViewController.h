#pragma once
// Open-end fund subscription ("FundEntrustRG") and purchase ("FundEntrustSG"): a fund code and an amount
// with the fund's name, net value, status and the customer's available funds, above a picker of the funds
// offered for the business. A complete code (six characters typed, or a fund picked) asks for the fund's
// information, then the available funds; a reply about a code the field no longer holds fills nothing, and
// what was shown of an earlier code goes as soon as the code changes. An order is confirmed only once the
// information of the code shown came. The amount is a typed amount field: what is typed goes out as typed,
// and a malformed, zero, negative or absurd amount gets a message instead of a confirmation. The order
// (11900) goes out after a confirmation with the broker's risk check on; a risk warning the customer
// accepts sends the same order again with the check off. Query steps run one at a time:
//
//   requestQueueGetFundList        11916 (long form, the offered funds)  -> 11917 of the list kind (3)
//   requestQueueGetFundInfo:       11916 (the code)                      -> 11917 of the page's kind
//   requestQueueGetCapital         11104                                 -> 11105 of the page's caller tag
#include <string>

#include "funds/WTFundFormPage.h"

// What tells subscription and purchase apart.
struct WTFundBuyKind {
    const char* title;
    const char* amountTitle;    // of the amount row
    const char* button;
    const char* emptyMessage;   // code or amount missing
    const char* confirmTitle;
    const char* amountLine;     // of the confirmation
    const char* listTag1395;    // which funds the picker lists
    int infoKind;               // SFundCodeType of the fund information
    int capitalTag;             // TYPE11104 of the capital query
    const char* entrustKind;    // tag 1088 of the order; FundEntrustType of its replies
};

class WTFundEntrustViewController : public WTFundFormPage {
public:
    static constexpr double kPanelHeight = 320, kButtonY = 282;
    static constexpr int kListKind = 3;
    static const WTFundBuyKind kSubscription, kPurchase;

    explicit WTFundEntrustViewController(const WTFundBuyKind& kind);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void getFundList();
    void getFundInfo(const std::string& code);
    void getCapital();
    void setFundCode(const std::string& code);
    void stopEditing() override;
    void submitAction() override;
    void cleanAllData() override;
    void setupListData();

    bool listView_didClickAtRow(WTListView& list, int row) override;

    const WTFundBuyKind& kind() const { return kind_; }
    WTTextField* fundCodeField() const { return _FundCodeField.get(); }
    WTTextField* amountField() const { return _PurchaseAmountField.get(); }
    WTTextField* availableFundsField() const { return _AvailableFundsField.get(); }
    WTTextField* fundNameField() const { return _FundNameField.get(); }
    WTTextField* netValueField() const { return _PreNetValueField.get(); }
    WTTextField* fundStateField() const { return _FundStateLField.get(); }

protected:
    void loadGridPage() override { getFundList(); }

private:
    const WTFundBuyKind& kind_;
    WTStep listStep_, infoStep_, capitalStep_;
    ns::Ref<WTTextField> _FundCodeField, _PurchaseAmountField, _AvailableFundsField, _FundNameField,
        _PreNetValueField, _FundStateLField;
};

class WTFundEntrustRGViewController : public WTFundEntrustViewController {
public:
    WTFundEntrustRGViewController() : WTFundEntrustViewController(kSubscription) {}
};

class WTFundEntrustSGViewController : public WTFundEntrustViewController {
public:
    WTFundEntrustSGViewController() : WTFundEntrustViewController(kPurchase) {}
};
