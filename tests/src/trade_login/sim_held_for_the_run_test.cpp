// A phone verified while the disk takes no write: he reads that it is not kept and that the next start asks for its
// verification again. Until then it is held for the run and serves every login of it, his saved account's too, with no
// new code asked for; the next start asks for the verification, as he read.
#include "login_fixture.h"

#include "foundation/private_files.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

// His account as the device keeps it: saved at the login of the road that verified his phone (saved without the phone,
// which was not kept), or saved in an earlier run with an older code of that phone, whose login asked for the
// verification.
struct HeldCase {
    const char* name;
    friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
    bool savedBefore;
};
class HeldForTheRun : public RoadTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldForTheRun, ServesTheSavedAccountsLoginUntilTheNextStart) {
    start();
    const std::string oldCode = "654321";  // a code the server no longer takes
    if (GetParam().savedBefore) saveAccount("演示证券", oldCode);
    {
        NoFreeInode full;
        if (GetParam().savedBefore) {
            verifyAfterAStaleCode(st::kDemoCell);
        } else {
            chooseBroker("演示证券");
            smsVerify(st::kDemoCell);
            ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
        }
        EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{wtlogin::kPhoneNotSaved});
    }
    if (GetParam().savedBefore) {
        tapView(*popup()->_BackBtn);  // back to his saved account
        advance(0.35);
    } else {
        newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
        ASSERT_TRUE(enteredTrade());
        toldUntilQuiet();
        engine.tradeLogout();
        frame->OnCancel(0);
        frame->calls.clear();
        openLogin();
    }
    // His saved account's login keys with the phone held for the run: no offer to verify, no new code.
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_AccountTextField->text(), st::kDemoAccount);
    ASSERT_TRUE(runUntil([&] { return login->handshakeState() != H::Waiting; }));
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    EXPECT_EQ(alertText(), "");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade()) << alertMessage();
    EXPECT_EQ(tagValue(requestsOf(11100).back(), "1203"), st::kDemoCell);
    EXPECT_EQ(requestsOf(13028).size(), 1u);
    EXPECT_EQ(toldUntilQuiet(), std::vector<std::string>{});
    // Nothing of it went into his saved account.
    auto saved = WTAccountManager().accountsOfGroup("演示证券").value_or(WTAccountArray{});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->verifyCode, GetParam().savedBefore ? oldCode : std::string());

    // The next start: the settings and the phone file read anew. His account's login asks for the verification.
    engine.tradeLogout();
    frame->OnCancel(0);
    ns::UserDefaults::resetStandard();
    engine.MobileAccountArray.clear();
    engine.loadUserData();
    openLogin();
    auto next = shown<WTLoginViewController>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->_AccountTextField->text(), st::kDemoAccount);
    const std::string offer = waitForAlert();
    EXPECT_TRUE(offer.ends_with("\n是否重新验证手机号码？")) << offer;
    pressAlert("验证");
    EXPECT_TRUE(waitForScreen<WTVerifyType1ViewController>());
}

INSTANTIATE_TEST_SUITE_P(Accounts, HeldForTheRun,
                         ::testing::Values(HeldCase{"SavedWithoutThePhone", false}, HeldCase{"SavedBeforeWithAnOlderCode", true}),
                         [](const ::testing::TestParamInfo<HeldCase>& i) { return std::string(i.param.name); });

}  // namespace
