#pragma once
// Open-end fund subscription ("FundEntrustRG") and purchase ("FundEntrustSG"): a fund code and an amount
// with the fund's name, net value, status and the customer's available funds, above a picker of the funds
// offered for the business. A complete code (six characters typed, or a fund picked) asks for the fund's
// information, then the available funds. The order (11900) goes out after a confirmation with the
// broker's risk check on; a risk warning the customer accepts sends the same order again with the check
// off. Requests run one step at a time:
//
//   requestQueueGetFundList        11916 (long form, the offered funds)  -> 11917 of the list kind (3)
//   requestQueueGetFundInfo:       11916 (the code)                      -> 11917 of the page's kind
//   requestQueueGetCapital         11104                                 -> 11105 of the page's caller tag
//   requestQueueSubmitFundTrade:   11900 (risk check on or off)          -> 11901 of the page's order kind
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
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getFundList();
    void getFundInfo(const std::string& code);
    void getCapital();
    void submitFundTrade(bool withRiskCheck) override;
    void setFundCode(const std::string& code);
    void stopEditing() override;
    void submitAction() override;
    void cleanAllData() override;
    void setupListData();

    bool listView_didClickAtRow(WTListView& list, int row) override;
    void responseC(int32_t function, void* userobj) override;

    const WTFundBuyKind& kind() const { return kind_; }
    WTTextField* fundCodeField() const { return _FundCodeField.get(); }
    WTTextField* amountField() const { return _PurchaseAmountField.get(); }
    WTTextField* availableFundsField() const { return _AvailableFundsField.get(); }
    WTTextField* fundNameField() const { return _FundNameField.get(); }
    WTTextField* netValueField() const { return _PreNetValueField.get(); }
    WTTextField* fundStateField() const { return _FundStateLField.get(); }

protected:
    void keepConfirmedOrder() override;
    void loadGridPage() override { getFundList(); }

private:
    const WTFundBuyKind& kind_;
    ns::Ref<WTTextField> _FundCodeField, _PurchaseAmountField, _AvailableFundsField, _FundNameField,
        _PreNetValueField, _FundStateLField;
    std::string _FundCode, _Amount;  // the confirmed order, sent again after a risk warning
};

class WTFundEntrustRGViewController : public WTFundEntrustViewController {
public:
    WTFundEntrustRGViewController() : WTFundEntrustViewController(kSubscription) {}
};

class WTFundEntrustSGViewController : public WTFundEntrustViewController {
public:
    WTFundEntrustSGViewController() : WTFundEntrustViewController(kPurchase) {}
};
