#pragma once
// Open-end fund redemption ("FundAtone"): a fund code, the shares to redeem and the large-redemption
// choice ("取消" or "延期"), with the fund's name, net value, status and redeemable shares, above the
// customer's fund holdings. A complete code (typed, a holding tapped, or handed by the holdings table)
// asks for the fund's information, then its redeemable shares; a reply about a code the field no longer
// holds fills nothing, and what was shown of an earlier code goes as soon as the code changes. An order
// is confirmed only once the information of the code shown came. The order (11900, kind "2") goes out
// after a confirmation with the risk-warning round trip of the subscription page, exactly as confirmed
// (the large-redemption choice included); a successful order reloads the holdings. Query steps run one at
// a time:
//
//   requestQueueGetFundList          11906 (every holding)  -> 11907 of kind 0
//   requestQueueGetFundInfo:         11916 (the code)       -> 11917 of kind 0
//   requestQueueGetShareOfFundCode:  11906 (the code)       -> 11907 of kind 1
#include <string>
#include <vector>

#include "funds/WTFundFormPage.h"
#include "trade_kit/WTPageProtocols.h"

class WTFundAtoneViewController : public WTFundFormPage, public WTFundCodePage {
public:
    static constexpr double kPanelHeight = 360, kButtonY = 324;
    static constexpr int kHoldingsKind = 0, kInfoKind = 0, kSharesKind = 1, kEntrustKind = 2;

    WTFundAtoneViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void getFundList();
    void getFundInfo(const std::string& code);
    void getShareOfFundCode(const std::string& code);
    void setFundCode(const std::string& code) override;
    // Chooses the large-redemption choice; an index past either end wraps around.
    void setLargeAtoneOfIndex(int index);
    void stopEditing() override;
    void submitAction() override;
    void cleanAllData() override;

    void textField(WTTextField& field, int clickedButton) override;
    bool listView_didClickAtRow(WTListView& list, int row) override;

    int selectedLargeAtone() const { return selectedLargeAtone_; }
    WTTextField* fundCodeField() const { return _FundCodeField.get(); }
    WTTextField* sharesField() const { return _AtoneAmountField.get(); }
    WTTextField* largeAtoneField() const { return _LargeAtoneField.get(); }
    WTTextField* redeemableField() const { return _AvailableFundsField.get(); }
    WTTextField* fundNameField() const { return _FundNameField.get(); }
    WTTextField* netValueField() const { return _PreNetValueField.get(); }
    WTTextField* fundStateField() const { return _FundStateLField.get(); }

protected:
    void orderPlaced() override { getFundList(); }
    void loadGridPage() override { getFundList(); }

private:
    ns::Ref<WTTextField> _FundCodeField, _AtoneAmountField, _LargeAtoneField, _AvailableFundsField, _FundNameField,
        _PreNetValueField, _FundStateLField;
    std::vector<std::string> LargeAtoneArray;
    int selectedLargeAtone_ = 0;
    WTStep listStep_, infoStep_, sharesStep_;
};
