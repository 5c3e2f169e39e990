// Login-phase functions of trade-sim: verification data that derives the handshake password, the
// account check, account types, areas and branches, and the self-selected list.
#include <gtest/gtest.h>

#include <sstream>

#include "book_reader.h"
#include "common/made_up_names.h"

namespace {

using namespace tradetest;
namespace st = sim::trade;

// Checks the functions a client uses around login: those needed before a session exists go in
// clear through plain(), the rest encrypted through a Client after its handshake. readAnswer()
// turns a reply into a function number, counts and records, and the raw text is searched where the
// order of fields matters. An accepted request is answered under its number plus one and a refused
// one under its own number, so many checks compare just that number. Passwords derived or codes
// issued in clear are what a later handshake has to be keyed with.
struct VerificationFunctions : ::testing::Test {
    sim::TradeSim server;
    // Members are initialised in the order they are declared, so server has to stay above port.
    uint16_t port = server.start(sim::TradeSimOptions{});

    // A plain request before any handshake, read back whole.
    std::string plain(const std::string& text) {
        // Each call opens its own connection and closes it on return, so nothing carries over
        // between calls except what the server stores. Without a complete reply the result is an
        // empty string.
        simtest::Peer peer(port);
        peer.send(outer(15, 0, bytes(text)));
        Outer o = readOuter(peer);
        return std::string(o.body.begin(), o.body.end());
    }
};

// The client's derivation: hex pair i XOR phone digit i, in decimal, joined.
std::string derive(const std::string& hex, const std::string& cell) {
    std::string out;
    // With hex "0d0b" and phone "13", 13 XOR 1 gives 12 and 11 XOR 3 gives 8, so the result is
    // "128": values are joined without padding. The loop ends with the shorter input, and an odd
    // last hex digit is ignored.
    for (size_t i = 0; 2 * i + 1 < hex.size() && i < cell.size(); ++i)
        out += std::to_string(std::stoi(hex.substr(2 * i, 2), nullptr, 16) ^ (cell[i] - '0'));
    return out;
}

TEST_F(VerificationFunctions, CheckedPhoneDataDerivesThePasswordTheHandshakeTakes) {
    // A known phone derives its own password.
    Answer known = readAnswer(plain(fields({"8=QEL1.0", "21004=13054", "2002=" + std::string(st::kDemoCell)})));
    ASSERT_EQ(known.function, 13055);
    std::string text = plain(fields({"8=QEL1.0", "21004=13054", "2002=" + std::string(st::kDemoCell)}));
    // The value starts five characters after the tag's start, the length of "2007=", and runs up
    // to the next separator.
    std::string hex = text.substr(text.find("2007=") + 5, text.find('\x01', text.find("2007=")) - text.find("2007=") - 5);
    EXPECT_EQ(derive(hex, st::kDemoCell), st::kDemoPhonePassword);

    // A new phone gets a password its handshake then takes.
    std::string cell = "13912345678";
    text = plain(fields({"8=QEL1.0", "21004=13054", "2002=" + cell}));
    // Six characters here, since the match includes the separator before the tag.
    size_t at = text.find("\x01" "2007=") + 6;
    std::string password = derive(text.substr(at, text.find('\x01', at) - at), cell);
    ASSERT_EQ(password.size(), 6u);
    Client c(port);
    // The server must have kept the password it sent out for this unknown phone, or the key would
    // fail the client's check.
    EXPECT_TRUE(c.handshake(cell, password));
    // The account check of a phone without customer asks for a branch.
    Answer check = readAnswer(c.ask(fields({"8=QEL1.0", "21004=13008", "1205=15", "2002=" + cell, "2007=" + password,
                                            "32003=-1"})));
    EXPECT_EQ(check.function, 13009);
    EXPECT_EQ(check.count, 0);
    // Asked a second time for the raw text, as the match below depends on the exact order of the
    // fields. The phone has no customer, so there are no records, 32003 is 0 and the branch is
    // empty.
    std::string raw = c.ask(fields({"8=QEL1.0", "21004=13008", "1205=15", "2002=" + cell, "2007=" + password, "32003=-1"}));
    EXPECT_NE(raw.find("21001=0\x01" "32003=0\x01" "32002=\x01"), std::string::npos) << raw;

    // A number too short for a phone is refused under the request's own number.
    EXPECT_EQ(readAnswer(plain(fields({"8=QEL1.0", "21004=13054", "2002=123"}))).function, 13054);
}

TEST_F(VerificationFunctions, AutomaticAndSmsInstructionsAndCheckCode) {
    // The request names no phone; the reply gives the demo phone itself, and the data with it must
    // derive that phone's password.
    std::string text = plain(fields({"8=QEL1.0", "21004=13064", "1205=15"}));
    EXPECT_NE(text.find("\x01" "2002=" + std::string(st::kDemoCell) + "\x01"), std::string::npos);
    size_t at = text.find("\x01" "2007=") + 6;
    EXPECT_EQ(derive(text.substr(at, text.find('\x01', at) - at), st::kDemoCell), st::kDemoPhonePassword);

    text = plain(fields({"8=QEL1.0", "21004=13056"}));
    EXPECT_EQ(text.rfind(fields({"8=QEL1.0", "21004=13057", "1208=KT"}), 0), 0u) << text;
    EXPECT_NE(text.find("2007=翎汀移动,10658888,"), std::string::npos);
    // Carrier and number by turns; the carriers are made up.
    at = text.find("2007=") + 5;
    std::stringstream items(text.substr(at, text.find('\x01', at) - at));
    int carriers = 0;
    // Both reads must succeed for a round, so a carrier without a number ends the loop uncounted.
    // Three full pairs are expected.
    for (std::string carrier, number; std::getline(items, carrier, ',') && std::getline(items, number, ',');) {
        EXPECT_EQ(madeupnames::notFromPools(carrier), "") << carrier;
        ++carriers;
    }
    EXPECT_EQ(carriers, 3);

    EXPECT_EQ(readAnswer(plain(fields({"8=QEL1.0", "21004=13068", "1324=1"}))).function, 13069);
    // An empty code is refused, where the 1 above is accepted.
    EXPECT_EQ(readAnswer(plain(fields({"8=QEL1.0", "21004=13068", "1324="}))).function, 13068);
}

TEST_F(VerificationFunctions, AccountCheckTypesAreasAndBranches) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    std::string raw = c.ask(fields({"8=QEL1.0", "21004=13008", "1205=15", "2002=" + std::string(st::kDemoCell),
                                    "2007=" + std::string(st::kDemoPhonePassword), "32003=-1"}));
    Answer check = readAnswer(raw);
    ASSERT_EQ(check.function, 13009);
    EXPECT_EQ(check.at(0, "1016"), st::kDemoAccount);
    // The counterpart of the phone without customer: one record, 32003 set to 1 and the customer's
    // branch filled in.
    EXPECT_NE(raw.find("21001=1\x01" "32003=1\x01" "32002=" + std::string(st::kDemoBranch) + "\x01"), std::string::npos);
    // The phone is the right one and its password is wrong, so the check is refused although the
    // session itself was keyed correctly.
    EXPECT_EQ(readAnswer(c.ask(fields({"8=QEL1.0", "21004=13008", "2002=" + std::string(st::kDemoCell), "2007=9"})))
                  .function,
              13008);

    // 12010 goes with an empty head, in form A.
    Answer types = readAnswer(c.ask(fields({"8=QEL1.0", "21004=12010", "", "21010=", "1205=15", "1207=", "1203=", "1005=",
                                            "1016=", "1030=", "1208=0", "1205=15"})));
    ASSERT_EQ(types.function, 12011);
    EXPECT_EQ(types.records.size(), 3u);

    Answer areas = readAnswer(c.ask(fields({"8=QEL1.0", "21004=12058", "1206=0", "1277=50", "1203=13800000000"})));
    ASSERT_EQ(areas.function, 12059);
    // Fatal, because the loop below reads records 0 to 2 of this answer.
    ASSERT_EQ(areas.total, 3);
    size_t branches = 0;
    bool demoBranch = false;
    for (size_t i = 0; i < 3; ++i) {
        Answer b = readAnswer(c.ask(fields({"8=QEL1.0", "21004=12056", "1206=0", "1277=50", "1203=13800000000",
                                            "1295=" + areas.at(i, "1295")})));
        ASSERT_EQ(b.function, 12057);
        // The stated total must match the records present. Each area then fits in one answer, and
        // adding up the records counts every branch.
        EXPECT_EQ(size_t(b.total), b.records.size());
        branches += b.records.size();
        // The flag stays set once the demo branch turns up, in whichever area that is.
        for (const auto& r : b.records) demoBranch |= r.at("1005") == st::kDemoBranch;
    }
    EXPECT_EQ(branches, 81u);
    EXPECT_TRUE(demoBranch);
    // An area that does not exist is refused and not answered with an empty list.
    EXPECT_EQ(readAnswer(c.ask(fields({"8=QEL1.0", "21004=12056", "1295=99"}))).function, 12056);
}

TEST_F(VerificationFunctions, SelfListRoundTripsUnderPhoneAndAccount) {
    Trader t{server, port};
    Answer s = t.ask(11154, {{"1206", "0"}, {"1277", "25"}});
    ASSERT_EQ(s.function, 11155);
    EXPECT_EQ(s.total, 2);
    auto download = [&] {
        return readAnswer(t.client->ask(fields({"8=QEL1.0", "21004=13074", "2002=13800000000", "1016=880000001"})));
    };
    // Nothing has been uploaded for this phone and account yet, which gives an accepted answer
    // with a count of 0 and not an error.
    EXPECT_EQ(download().count, 0);
    // The entries go up in the framing the replies use: 21000 and 21001 hold the count, 21002 and
    // 21003 bracket each entry.
    std::string up = t.client->ask(fields({"8=QEL1.0", "21004=13080", "2002=13800000000", "1016=880000001", "1289=2",
                                           "21000=2", "21002=0", "1003=0", "1036=000001", "21003=0", "21002=1",
                                           "1003=1", "1036=600000", "21003=1", "21001=2"}));
    EXPECT_EQ(up.rfind(fields({"8=QEL1.0", "21004=13081", "1208=1"}), 0), 0u) << up;
    Answer d = download();
    // Fatal, because both records are read next. They must come back in the order they were sent.
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.at(0, "1036"), "000001");
    EXPECT_EQ(d.at(1, "1003"), "1");
    // A bad entry refuses the whole upload and keeps the list.
    Answer bad = readAnswer(t.client->ask(fields({"8=QEL1.0", "21004=13080", "2002=13800000000", "1016=880000001",
                                                  "1289=1", "21000=1", "21002=0", "1003=7", "1036=1", "21003=0",
                                                  "21001=1"})));
    EXPECT_EQ(bad.function, 13080);
    // Had the bad upload been stored or the old list cleared first, this would give one record or
    // none.
    EXPECT_EQ(download().records.size(), 2u);
}

}  // namespace

namespace {

TEST_F(VerificationFunctions, PhoneAccountConfirmationChecksPhoneAndAccount) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    auto ask = [&](int fn, const std::string& password, const std::string& account) {
        // The session is keyed with the right password throughout; the one in field 2007 is
        // checked separately, so it can be wrong while the packet still opens.
        return readAnswer(c.ask(fields({"8=QEL1.0", "21004=" + std::to_string(fn), "2002=" + std::string(st::kDemoCell),
                                        "2007=" + password, "1021=0", "1016=" + account, "1019=",
                                        "1005=" + std::string(st::kDemoBranch)})));
    };
    // Both functions follow the same rules: 13006 is answered under 13007 and 13010 under 13011.
    for (int fn : {13006, 13010}) {
        Answer ok = ask(fn, st::kDemoPhonePassword, st::kDemoAccount);
        EXPECT_EQ(ok.function, fn + 1);
        EXPECT_EQ(ok.at(0, "1208"), "1");
        // One input is wrong at a time, first the password and then the account, so each refusal
        // has a single cause.
        EXPECT_EQ(ask(fn, "000000", st::kDemoAccount).function, fn);
        EXPECT_EQ(ask(fn, st::kDemoPhonePassword, "999").function, fn);
    }
}

}  // namespace

namespace {

TEST_F(VerificationFunctions, SmsCodeOfAKnownPhoneIsItsPassword) {
    std::string text = plain(fields({"8=QEL1.0", "21004=13028", "2002=" + std::string(st::kDemoCell)}));
    ASSERT_EQ(readAnswer(text).function, 13029);
    EXPECT_EQ(server.verificationCode(st::kDemoCell), std::nullopt);  // nothing new to key with
    // The separator after the password makes the match exact: a longer code that begins with the
    // password would not pass.
    EXPECT_NE(text.find(std::string("测试验证码:") + st::kDemoPhonePassword + "\x01"), std::string::npos) << text;
}

TEST_F(VerificationFunctions, LoginOfAnAccountWithoutPhoneEntrustIsOfferedItsEnabling) {
    // Customer 1, since customer 0 is the demo customer, whose login is accepted from the start.
    const st::Customer& c = server.book().customers.at(1);
    // Without this the refusal below could have another cause and the test would prove nothing
    // about the enabling.
    ASSERT_FALSE(c.mobileEntrust);
    Client client(port);
    ASSERT_TRUE(client.handshake(st::kDemoCell, st::kDemoPhonePassword));
    auto login = [&] {
        // The login goes through the demo phone's session, though the account belongs to another
        // customer. The password is the right one, so only the missing phone entrust stands in the
        // way.
        return readAnswer(client.ask(fields({"8=QEL1.0", "21004=11100", "1030=" + c.tradePassword, "1005=" + c.branch,
                                             "1016=" + c.capitalAccount, "1205=15", "1203=13800000000", "1021=0",
                                             "1019=" + c.capitalAccount, "1329=", "1330=1"})));
    };
    Answer refused = login();
    EXPECT_EQ(refused.function, 11100);
    EXPECT_EQ(refused.error, "1");
    auto enable = [&](const std::string& password) {
        return readAnswer(client.ask(fields({"8=QEL1.0", "21004=12120", "1205=15", "1207=0", "1203=13800000000",
                                             "1005=" + c.branch, "1016=" + c.capitalAccount, "1030=" + password})));
    };
    // Tried before the right password, so the refusal is seen while the account is still not
    // enabled.
    EXPECT_EQ(enable("x").function, 12120);  // a wrong trading password enables nothing
    Answer enabled = enable(c.tradePassword);
    ASSERT_EQ(enabled.function, 12121);
    EXPECT_EQ(enabled.at(0, "1208"), "账户" + c.capitalAccount + "已确认,请重新登录");
    // The same request as the one refused above, on the same session. Only the enabling lies
    // between them, so it alone accounts for the change.
    EXPECT_EQ(login().function, 11101);
}

}  // namespace
