// The trade login's screens in a window, without a server: the popup's stack and title bar, the broker
// list, the account deletion and the new-account form's rules.
#include "login_fixture.h"

#include "trade/WTAccountManager.h"
#include "trade/WTConfigLoader.h"
#include "trade_login/WTDeleteAccountViewController.h"

namespace {

using namespace logintest;

ns::Ref<WTAccount> account(const std::string& broker, const std::string& id) {
    auto a = std::make_shared<WTAccount>();
    a->accountID = id;
    a->accountType = "资金账户";
    a->traderName = broker;
    a->departmentName = "总部营业部";
    return a;
}

ns::Ref<WTTrader> makeBroker(const std::string& name, const std::string& key, int verify, int port) {
    auto t = WTTrader::initWithName(name, key);
    t->attributeList->setObject("4", verify);
    auto trade = std::make_shared<WTTraderAddress>();
    trade->address = "127.0.0.1";
    trade->port = port;
    trade->addressType = 1;
    auto quote = std::make_shared<WTTraderAddress>();
    quote->address = "127.0.0.2";
    quote->port = port + 1;
    quote->addressType = 2;
    t->addressList = {trade, quote};
    return t;
}

class Screens : public RoadTest {};

TEST_F(Screens, TheTitleBarTheStackAndEveryChangeOfScreen) {
    auto p = openLogin();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ContentView->frame().size, cg::Size(610, 490));
    EXPECT_EQ(p->WorkArea, cg::Rect(14, 42, 582, 434));
    EXPECT_EQ(p->_ViewCtrls.size(), 1u);

    // A changed screen restarts the idle-logout count.
    engine.setprotecttime(50);
    titleSegment(1);
    EXPECT_TRUE(shown<WTDeleteAccountViewController>());
    EXPECT_EQ(engine.protecttime.load(), 0);
    EXPECT_TRUE(p->_LeftTitleBtn->isHidden());
    EXPECT_FALSE(p->_BackBtn->isHidden());
    EXPECT_EQ(p->_BackBtn->titleForState(ui::ControlStateNormal), "账号登录");
    tapView(*p->_BackBtn);
    advance(0.35);
    EXPECT_TRUE(shown<WTLoginViewController>());
    EXPECT_FALSE(p->_LeftTitleBtn->isHidden());
    EXPECT_TRUE(p->_BackBtn->isHidden());

    // An automatic verification started from the first screen pushes nothing, yet shows the back button;
    // back then removes nothing and brings the title button back.
    p->_CurrentTrader = makeBroker("虹岸证券", "h", 4, 1);
    p->loadVerifyViewOfTrader(p->_CurrentTrader);
    EXPECT_TRUE(p->isWaitingViewShown());
    EXPECT_EQ(p->_ViewCtrls.size(), 1u);
    EXPECT_FALSE(p->_BackBtn->isHidden());
    p->backViewAction();
    EXPECT_EQ(p->_ViewCtrls.size(), 1u);
    EXPECT_FALSE(p->_LeftTitleBtn->isHidden());
    EXPECT_EQ(p->_BackBtn->titleForState(ui::ControlStateNormal), "返回");
    // Verification type 5 does nothing at all, not even the veil.
    p->hideWaitingView();
    p->loadVerifyViewOfTrader(makeBroker("无验证", "w", 5, 1));
    EXPECT_FALSE(p->isWaitingViewShown());
    EXPECT_EQ(p->_ViewCtrls.size(), 1u);

    // The close box closes the popup, even under the veil.
    p->showWaitingView();
    cg::Rect box = p->closeHitRect();
    tap(p->ContentView->convertPointTo({box.midX(), box.midY()}, nullptr));
    EXPECT_NE(std::find(frame->calls.begin(), frame->calls.end(), "OnCancel:1"), frame->calls.end());
}

// A broker with more than one kind of trading ("WTHasMultipleEntrustType"): the popup's title names the kind this
// login opens. Without the key (or with it off) the title is the main frame's alone.
TEST_F(Screens, TheTitleNamesTheKindOfTradingWhereTheBrokerHasMore) {
    struct Case {
        const char* key;  // the key's entry in the configuration
        bool margin;
        const char* title;
    } cases[] = {
        {"", false, "委托交易"},
        {"<key>WTHasMultipleEntrustType</key><false/>", false, "委托交易"},
        {"<key>WTHasMultipleEntrustType</key><true/>", false, "委托交易 - 普通交易"},
        {"<key>WTHasMultipleEntrustType</key><true/>", true, "委托交易 - 融资融券"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.margin ? " margin" : ""));
        std::ofstream(WTConfigLoader::filePath())
            << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" << c.key << "</dict></plist>";
        engine.IS_MARGIN = c.margin;  // never set by the application
        auto p = openLogin();
        engine.IS_MARGIN = false;
        ASSERT_TRUE(p);
        EXPECT_EQ(p->title(), c.title);
        if (c.margin == false && std::string(c.key).find("true") != std::string::npos) snapshot("login_kind_of_trading");
        frame->OnCancel(0);
    }
}

TEST_F(Screens, TheBrokerListGroupsSearchesAndSelectsTheBrokersPhoneEntry) {
    ASSERT_TRUE(wtlogin::StoreDirectory(
        0x77, ns::Array::create({makeBroker("竹汀证券", "z", 1, 7100), makeBroker("歌泽证券", "g", 2, 7200),
                                 makeBroker("耕原证券", "g", 3, 7300), makeBroker("禾峦证券", "h", 1, 7400)})));
    // A phone entry of a broker no longer listed, and one of a listed broker.
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>("13900000000", "1", "消失证券"),
                                 std::make_shared<MobileAccountList>("13911111111", "2", "耕原证券")};
    auto p = openLogin();
    titleSegment(0);
    auto list = shown<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    // One entry per broker in stored order; the old entry of a listed broker is kept, and so is the verified
    // phone of the broker no longer listed, after them.
    ASSERT_EQ(engine.MobileAccountArray.size(), 5u);
    EXPECT_EQ(engine.MobileAccountArray[2]->mobile, "13911111111");
    EXPECT_EQ(engine.MobileAccountArray[0]->qsname, "竹汀证券");
    EXPECT_EQ(engine.MobileAccountArray[0]->mobile, "");
    EXPECT_EQ(engine.MobileAccountArray[4]->qsname, "消失证券");
    EXPECT_EQ(engine.MobileAccountArray[4]->mobile, "13900000000");
    // Sections by group, sorted; the index names them, and a position beyond them is the last one.
    EXPECT_EQ(list->sectionIndexTitlesForTableView(*list->_TraderTable), (std::vector<std::string>{"g", "h", "z"}));
    EXPECT_EQ(list->sectionForSectionIndexTitle(*list->_TraderTable, "h", 1), 1);
    EXPECT_EQ(list->sectionForSectionIndexTitle(*list->_TraderTable, "#", 25), 2);

    // Searching: "G" finds both brokers of group g whose initials begin so; a long text none.
    list->filterContentForSearchText("G");
    ASSERT_EQ(list->_FilteredListContent.size(), 1u);
    EXPECT_EQ(list->_FilteredListContent[0]->traders.size(), 2u);
    list->filterContentForSearchText("禾峦");
    ASSERT_EQ(list->_FilteredListContent.size(), 1u);
    EXPECT_EQ(list->_FilteredListContent[0]->traders[0]->name, "禾峦证券");
    list->filterContentForSearchText("gzzqgzzqgzzq");
    EXPECT_TRUE(list->_FilteredListContent.empty());

    // Choosing the third stored broker from the search results selects its entry and its trade servers
    // (its quote server is not one).
    list->_TraderSearchBar->textField()->becomeFirstResponder();
    list->_TraderSearchBar->textField()->insertText("gy");
    ui::TableView* results = list->_SearchController->searchResultsTableView();
    ASSERT_EQ(list->numberOfSectionsInTableView(*results), 1);
    list->didSelectRowAtIndexPath(*results, {0, 0});
    EXPECT_EQ(engine.verifiedPhone(), engine.MobileAccountArray.at(2));
    EXPECT_EQ(engine.MobileAccountArray.at(2)->mobile, "13911111111");
    EXPECT_EQ(pool->IO_IndexServerINF->wtserverAddrlist, std::vector<std::string>{"127.0.0.1:7300"});
    EXPECT_EQ(p->_CurrentTrader->name, "耕原证券");
}

TEST_F(Screens, DeletingAnAccountKeepsEveryOtherGroup) {
    WTAccountManager m;
    auto a = std::make_shared<WTAccountGroup>("甲证券");
    a->addAccount(account("甲证券", "1001"));
    a->addAccount(account("甲证券", "1002"));
    auto b = std::make_shared<WTAccountGroup>("乙证券");
    b->addAccount(account("乙证券", "2001"));
    auto phoneOnly = std::make_shared<WTAccountGroup>("丙证券");
    phoneOnly->phoneNumber = "13800000000";
    phoneOnly->verifyCode = "123456";
    m.setAccountGroups({a, b, phoneOnly});
    WTAccountManager::setLatestUsedAccount(*account("甲证券", "1001"));

    auto p = openLogin();
    titleSegment(1);
    auto del = shown<WTDeleteAccountViewController>();
    ASSERT_TRUE(del);
    ui::TableView& table = *del->_AccountListView;
    EXPECT_TRUE(table.isEditing());
    ASSERT_EQ(del->numberOfSectionsInTableView(table), 2);  // groups without accounts are not shown
    EXPECT_EQ(del->titleForHeaderInSection(table, 1), "乙证券");
    window->layoutAndDisplay();
    auto* cell = table.cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "1002");
    EXPECT_EQ(cell->detailTextLabel()->text(), "资金账户 总部营业部");

    del->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, {0, 0});
    del->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, {1, 0});
    advance(0.5);  // the rows slide away
    EXPECT_EQ(del->numberOfRowsInSection(table, 1), 0);  // its header stays while the screen is open
    WTAccountManager stored;
    ASSERT_EQ(stored.allGroups().size(), 3u);
    EXPECT_EQ(stored.accountsOfGroup("甲证券")->size(), 1u);
    EXPECT_EQ(stored.accountsOfGroup("甲证券")->front()->accountID, "1002");
    EXPECT_TRUE(stored.accountsOfGroup("乙证券")->empty());
    EXPECT_EQ(stored.groupOfName("丙证券")->verifyCode, "123456");  // the verified phone stays
    EXPECT_EQ(WTAccountManager::latestUsedAccount()->accountID, "1001");
}

TEST_F(Screens, AccountTypesAndTheLetterEachAccountBeginsWith) {
    engine.DepartArray1005 = {"0001", "0002"};
    engine.Array1006 = {"总部营业部", "第二营业部"};
    // What another request left in the engine is not the verification's answer.
    engine.NSMA12011 = {"0"};
    auto p = openLogin();
    // The verification's reply 12011 has a code no type is named for, between named ones; its account check
    // names the branch.
    auto check = std::make_shared<JudgeNewAccountList>();
    check->str32003 = "1";
    check->str32002 = "0002";
    auto verified = std::make_shared<VerifiedPhone>(WTRecordList<JudgeNewAccountList>{check},
                                                    WTTextList{"0", "3", "99", "5"});
    p->phoneNumDidVerify(verified.get());
    advance(0.35);
    auto login = shown<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTypeSelecter.list->contentData(), (std::vector<std::string>{"资金账户", "上海A股", "上海B股"}));
    EXPECT_EQ(login->_DepartmentTextField->text(), "第二营业部");
    EXPECT_EQ(login->typeCodeOfTypeName("上海B股"), "5");
    EXPECT_EQ(login->typeCodeOfTypeName("深圳B股"), std::nullopt);
    // The first type sets no letter.
    EXPECT_EQ(login->_AccountTypeTextField->text(), "资金账户");
    type(*login->_AccountTextField, "12");
    EXPECT_EQ(login->_AccountTextField->text(), "12");

    auto choose = [&](const std::string& name) {
        login->popoverTableViewController_didSelectString(*login->_AccountTypeSelecter.list, name);
    };
    choose("上海A股");
    EXPECT_EQ(login->_AccountTextField->text(), "A");
    login->_AccountTextField->setText("");
    type(*login->_AccountTextField, "5");  // no longer beginning with the letter
    EXPECT_EQ(login->_AccountTextField->text(), "A");
    login->_AccountTextField->setText("A1");
    login->_AccountTextField->keyPressed(ui::Key::Backspace);
    login->_AccountTextField->keyPressed(ui::Key::Backspace);  // emptied: the letter comes back
    EXPECT_EQ(login->_AccountTextField->text(), "A");
    choose("上海B股");
    EXPECT_EQ(login->_AccountTextField->text(), "C");
    choose("资金账户");  // no letter: the field is cleared and the rule lifted
    EXPECT_EQ(login->_AccountTextField->text(), "");
    type(*login->_AccountTextField, "8");
    EXPECT_EQ(login->_AccountTextField->text(), "8");
    // The phone-field rule and the read-only fields.
    EXPECT_FALSE(login->textFieldShouldBeginEditing(*login->_TraderTextField));
    EXPECT_FALSE(login->textFieldShouldBeginEditing(*login->_AccountTypeTextField));
    EXPECT_TRUE(login->textFieldShouldBeginEditing(*login->_PasswordTextField));
}

TEST_F(Screens, PhoneFieldsTakeDigitsOnly) {
    auto p = openLogin();
    p->_CurrentTrader = makeBroker("演示证券", "y", 1, 1);
    p->verifyTrader(p->_CurrentTrader);
    advance(0.35);
    auto v = shown<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->textFieldShouldChangeCharacters(*v->_PhoneNumTextField, {0, 0}, "1a3"));
    EXPECT_TRUE(v->textFieldShouldChangeCharacters(*v->_PhoneNumTextField, {0, 0}, "138"));
    EXPECT_TRUE(v->textFieldShouldChangeCharacters(*v->_VerifyDataTextField, {0, 0}, "1a3"));
    // Twelve digits pasted while editing: the first eleven stay, and the password field takes over.
    type(*v->_PhoneNumTextField, "138000000001");
    EXPECT_EQ(v->_PhoneNumTextField->text(), "13800000000");
    EXPECT_TRUE(v->_VerifyDataTextField->isEditing());
    // A number of another length is refused before anything is sent.
    v->_PhoneNumTextField->setText("1380000");
    v->getVerifyDataAction();
    EXPECT_EQ(alertMessage(), "  手机号码须为11位。");
    EXPECT_EQ(requestsOf(13028).size(), 0u);
}

}  // namespace
