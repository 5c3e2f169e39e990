#pragma once
// Open-end fund conversion ("FundTransfer"): shares of a held fund (the out fund) converted into another
// fund (the in fund) of the same company. The out code, typed or tapped among the holdings below the
// form, brings the fund's company, name and convertible shares; the in code, typed, brings the in fund's
// name. The order (11904) goes out after a confirmation, in its turn after the queries before it; a reply
// flagged as a risk warning (1396 "1") that the customer accepts sends the same order again with the check
// off; while it is being sent a second is refused with words (WTConfirmedStep). The shares are a typed amount field. Query
// steps run one at a time:
//
//   requestQueueGetHoldFundList       11906 (every holding)  -> 11907 of kind 0
//   requestQueueGetOutFundInfo:       11916 (the out code)   -> 11917 of kind 5
//   requestQueueGetInFundInfo:        11916 (the in code)    -> 11917 of kind 6
//   requestQueueGetShareOfFundCode:   11906 (the out code)   -> 11907 of kind 2
//
// The two fund-information steps wait under names of their own, so that completing one code never drops
// the other's query; what is shown of either fund is emptied as soon as its code changes, a reply about a
// code that has since changed fills nothing, and no conversion is confirmed before both funds' information
// came.
#include <string>

#include "funds/WTFundFormPage.h"

// A conversion (11904) as confirmed: the request's texts.
struct WTFundConversion {
    std::string out, in, shares;
};

class WTFundTransferViewController : public WTFundFormPage {
public:
    static constexpr double kPanelHeight = 360, kButtonY = 324;
    static constexpr int kHoldingsKind = 0, kSharesKind = 2, kListKind = 3, kOutKind = 5, kInKind = 6;

    WTFundTransferViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void getHoldFundList();
    // Kind 5 (the out fund) or 6 (the in fund).
    void getFundInfo(const std::string& code, int kind);
    void getShareOfFundCode(const std::string& code);
    void setOutCode(const std::string& code);
    void stopEditing() override;  // both code rules
    void stopEditingOut();
    void stopEditingIn();
    void submitAction() override;
    void cleanAllData() override;
    void setupFundListData();

    bool listView_didClickAtRow(WTListView& list, int row) override;

    WTTextField* outCodeField() const { return _OutCodeField.get(); }
    WTTextField* companyField() const { return _FundCompanyField.get(); }
    WTTextField* outNameField() const { return _OutFundNameField.get(); }
    WTTextField* inCodeField() const { return _InCodeField.get(); }
    WTTextField* inNameField() const { return _InFundNameField.get(); }
    WTTextField* availableField() const { return _AvailableAmountField.get(); }
    WTTextField* sharesField() const { return _TransferAmountField.get(); }

protected:
    void loadGridPage() override { getHoldFundList(); }

private:
    ns::Ref<WTTextField> _OutCodeField, _FundCompanyField, _OutFundNameField, _InCodeField, _InFundNameField,
        _AvailableAmountField, _TransferAmountField;
    WTStep listStep_, outInfoStep_, inInfoStep_, sharesStep_;
    // The conversion (11904); a risk warning in its answer asks the customer, whose "确定" sends the same
    // conversion without the check.
    WTRequest conversionRequest(const WTRiskChecked<WTFundConversion>& conversion);
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind conversionKind();
    WTConfirmedStep<WTRiskChecked<WTFundConversion>> conversion_{trade_, conversionKind(), [this](const auto& c) { return conversionRequest(c); }};
};
