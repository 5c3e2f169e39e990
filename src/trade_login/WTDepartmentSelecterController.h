#pragma once
// The choice of the broker branch ("营业部") a new account belongs to. The screen asks the trade server
// for the areas where the broker has branches (12058, at most 50), shows them on the left, asks for the
// branches of the area tapped (12056) and shows them on the right. The branch tapped is recorded in
// PARAM12057 and the user default "QelWTDepartmentCode", and the popup opens the new-account login.
// A loading notice stands while a list is asked for; a refusal shows the server's text, no answer
// within the time-out says so, and a request refused before it is written says it could not be sent; an area
// whose branches did not come may be tapped again. The area chosen is held by its code, as the areas come again at
// each appearance in whatever order, and only the latest ask of a list is taken: the answer for an area tapped
// before never fills the branches of the one chosen since. No one is logged in: a list's request the server could
// not read, as it no longer knows the key the verification made (it restarted since), goes again once after a new
// handshake of the verified phone, with no word of a session (wtlogin::SendKeyedAgainOnce); if the server cannot be
// reached, the handshake's words say so.
#include <functional>
#include <string>
#include <vector>

#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "trade_kit/WTChoice.h"
#include "trade_kit/WTPageRequester.h"
#include "uikit/alert_view.h"
#include "uikit/table_view.h"
#include "uikit/view_controller.h"

class WTDepartmentSelecterController : public ui::ViewController,
                                       public WTTradeLoginScreen,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    WTDepartmentSelecterController();
    ~WTDepartmentSelecterController() override;

    ns::Ref<ui::TableView> _DepartmentTable;
    ns::Ref<ui::TableView> _AreaTable;
    // The latest list of areas as shown (names; their codes are the choice's list), and the branches shown.
    std::vector<std::string> _DepartmentCodes, _Departments, _Areas;
    // The loading notice on screen, if any.
    ns::Ref<ui::AlertView> message;

    void loadView() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // "   %d. %@": the row number counted from 1 and the branch name.
    static std::string BranchCellText(int row, const std::string& name);

private:
    void showLoadingNotice();
    void dismissLoadingNotice();
    std::string phoneNumber() const;
    // Asks for a list (12058 areas, 12056 branches) under the loading notice; onList takes the reply, unless the
    // list was asked for again since. False, and said, when it was refused before it was written.
    bool askForList(int32_t function, WTMakeRequest send, std::function<void()> onList);
    // The server could not read a list's request (it no longer knows its key): a new handshake, then `sendAgain`
    // sends it again; `ended` ends the wait when it cannot go.
    void keyAgainFor(std::function<bool()> sendAgain, std::function<void()> ended);
    // Shows the area chosen as selected in the list of areas, or none.
    void showChosenArea();

    // The area chosen, by its code, among the latest list's codes: whose branches are asked for or shown. None at
    // first.
    using AreaChoice = WTChoice<std::string, std::string>;
    AreaChoice areaChoice_{[](const std::string& code) { return code; }, AreaChoice::noItem};

    // Each ask of a list is numbered: the latest of the areas, of the branches, and the one whose notice stands.
    uint64_t asks_ = 0, areasAsk_ = 0, branchesAsk_ = 0, noticeAsk_ = 0;
    // The code of the area whose branches are shown; empty while none are.
    std::string shownArea_;

    wtlogin::LoginRequester trade_;
};
