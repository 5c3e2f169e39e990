#pragma once
// The dividend mode of a held open-end fund ("FundDividend"): cash ("现金分红", sent as 1096 "1") or
// reinvested ("红利再投", "4"). A code, typed or tapped among the holdings below the form (a holding's
// own mode, tag 1271, comes with it), brings the fund's name; the name of an earlier code goes as soon as
// the code changes, and no change goes out before the name of the code shown came. The change (11914)
// goes out without a confirmation and its result text is shown, after the page closed as well; a second
// submitted while one is being sent goes after it (the later choice stands). The mode is chosen with the arrow buttons only:
// typing into the choice field is refused, so the field always shows the mode that is sent. Requests run
// one step at a time; the change carries the code and mode of the moment the customer submitted, and the
// code field empties then:
//
//   requestQueueGetFundList        11906 (every holding)  -> 11907 of kind 0
//   requestQueueGetFundInfo:       11916 (the code)       -> 11917 of kind 4
//   requestQueueSubmitFundTrade:   11914                  -> 11915
#include <string>
#include <vector>

#include "funds/WTFundFormPage.h"

class WTFundDividendViewController : public WTFundFormPage {
public:
    static constexpr double kPanelHeight = 200, kButtonY = 156;
    static constexpr int kHoldingsKind = 0, kInfoKind = 4;

    WTFundDividendViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void getFundList();
    void getFundInfo(const std::string& code);
    void setFundCode(const std::string& code);
    // An index past either end wraps around.
    void setDividendsWayOfIndex(int index);
    // The last mode of that text; nothing changes when none has it.
    void setDividendsWayOfName(const std::string& name);
    void stopEditing() override;
    void submitAction() override;
    void cleanData();

    void textField(WTTextField& field, int clickedButton) override;
    bool listView_didClickAtRow(WTListView& list, int row) override;

    int selectedDividendsWay() const { return selectedDividendsWay_; }
    WTTextField* fundCodeField() const { return _FundCodeField.get(); }
    WTTextField* fundNameField() const { return _FundNameField.get(); }
    WTTextField* dividendsWayField() const { return _DividendsWayField.get(); }

protected:
    void loadGridPage() override { getFundList(); }

private:
    // A change as submitted: the request's texts.
    struct Change {
        std::string code, mode;
    };
    WTRequest changeRequest(const Change& change);

    ns::Ref<WTTextField> _FundCodeField, _FundNameField, _DividendsWayField;
    std::vector<std::string> DividendsWayArray;
    int selectedDividendsWay_ = 0;
    WTStep listStep_, infoStep_;
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind changeKind();
    WTConfirmedStep<Change> change_{trade_, changeKind(), [this](const Change& c) { return changeRequest(c); }};
};
