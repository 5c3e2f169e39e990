#pragma once
// The choice of the broker branch ("营业部") a new account belongs to. The screen asks the trade server
// for the areas where the broker has branches (12058, at most 50), shows them on the left, asks for the
// branches of the area tapped (12056) and shows them on the right. The branch tapped is recorded in
// PARAM12057 and the user default "QelWTDepartmentCode", and the popup opens the new-account login.
// A loading notice stands while a list is asked for; a refusal shows the server's text, and no answer
// within the time-out says so. No one is logged in: a list's request the server could not read, as it no longer knows
// the key the verification made (it restarted since), goes again once after a new handshake of the verified phone,
// with no word of a session (wtlogin::SendKeyedAgainOnce); if the server cannot be reached, the handshake's words
// say so.
#include <functional>
#include <string>
#include <vector>

#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTradeLoginDelegate.h"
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
    int32_t _SelectArea = -1;
    std::vector<std::string> _DepartmentCodes, _Departments, _Areas, _AreaCodes;
    // The loading notice on screen, if any.
    ns::Ref<ui::AlertView> message;

    void loadView() override;
    void viewDidLoad() override;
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
    // Asks for a list (12058 areas, 12056 branches) under the loading notice; onList takes the reply.
    bool askForList(int32_t function, WTMakeRequest send, std::function<void()> onList);
    // The server could not read a list's request (it no longer knows its key): a new handshake, then `sendAgain`
    // sends it again; `ended` ends the wait when it cannot go.
    void keyAgainFor(std::function<bool()> sendAgain, std::function<void()> ended);

    wtlogin::LoginRequester trade_;
};
