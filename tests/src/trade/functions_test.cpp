// The table of trade functions against what the engine can write and what the protocol says a function does.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <vector>

#include "trade/TradeDataEngine.h"
#include "trade/WTTradeFunctions.h"
#include "trade/socket_thread.h"

namespace {

// The function numbers of the engine's request operations, read from its headers: an operation added without a
// row fails here.
std::set<int> requestOperations() {
    std::set<int> numbers;
    const std::regex declaration(R"(\bWTRequestText\s+request(\d{5})\s*\()");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QEL_SOURCE_DIR) / "src/trade")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator m(s.begin(), s.end(), declaration), end; m != end; ++m) numbers.insert(std::stoi((*m)[1]));
        if (s.find("requestCheckCodeSetting(") != std::string::npos) numbers.insert(13068);
    }
    return numbers;
}

TEST(TradeFunctions, EveryRequestOperationHasOneRowAndEveryDecodedReplyItsFunction) {
    const std::set<int> operations = requestOperations();
    ASSERT_GT(operations.size(), 70u);
    for (int n : operations) EXPECT_NE(wtTradeFunction(n), nullptr) << n << ": a request operation without a row";
    std::set<int> rows;
    for (const WTTradeFunction& f : wtTradeFunctions()) {
        EXPECT_TRUE(rows.insert(f.number).second) << f.number << ": two rows";
        EXPECT_TRUE(operations.count(f.number)) << f.number << ": a row without a request operation";
        EXPECT_EQ(f.reply, f.number + 1) << f.number;
    }
    std::set<int> replies;
    for (const WTTradeFunction& f : wtTradeFunctions()) replies.insert(f.reply);
    for (int reply : TradeDataEngine::decodedReplies())
        EXPECT_TRUE(replies.count(reply)) << reply << ": a reply the engine decodes answers no function of the table";
}

// What the protocol says a reply carries makes its request a change the customer confirms: a contract number
// (an order), money moved, a password changed, an order cancelled, a fund choice, an account opened, a risk
// result. Written out here from the reply tables, not from the table under test.
TEST(TradeFunctions, EveryFunctionThatChangesWhatTheCustomerHasGoesOnlyConfirmed) {
    const std::vector<int> contracts = {11116, 11900, 11918, 12014, 12018, 12020, 12072, 12026, 12134, 12150};
    const std::vector<int> moneyMoved = {11122, 12094, 12100};
    const std::vector<int> passwords = {11106, 11108};
    const std::vector<int> others = {11114, 11902, 12136, 11904, 11914, 12068};
    for (const std::vector<int>& list : {contracts, moneyMoved}) {
        for (int n : list) {
            ASSERT_NE(wtTradeFunction(n), nullptr) << n;
            EXPECT_TRUE(wtConfirmedOnly(n)) << n << " " << wtTradeFunction(n)->name;
            EXPECT_TRUE(wtOneAtATime({n})) << n << ": a second could double it";
            EXPECT_FALSE(wtAskedAgain(n)) << n;
        }
    }
    for (int n : passwords) EXPECT_TRUE(wtConfirmedOnly(n)) << n;
    for (int n : others) EXPECT_TRUE(wtConfirmedOnly(n)) << n;
    // A cancel, the fund password, a dividend choice: a second goes in its turn; the trading password's change
    // carries no old one, so it goes one at a time.
    for (int n : {11114, 11902, 12136, 11108, 11914}) EXPECT_FALSE(wtOneAtATime({n})) << n;
    EXPECT_TRUE(wtOneAtATime({11106}));
    // Queries and the login's exchange go plain and are asked again after a lost link.
    for (int n : {11100, 11104, 11146, 13080}) {
        EXPECT_FALSE(wtConfirmedOnly(n)) << n;
        EXPECT_TRUE(wtAskedAgain(n)) << n;
    }
    // A function without a row is never asked again; it never goes at all (Engine.ATextThatDoesNotNameOneFunction...).
    EXPECT_EQ(wtTradeFunction(99999), nullptr);
    EXPECT_FALSE(wtAskedAgain(99999));
}

// Two plain requests that a repeat would harm: enabling entrust from the phone changes the account and carries the
// trading password (a repeat the server refuses would tell the customer it failed when it was done), and each SMS
// code request sends a message whose code replaces the one before. They go plain, one after another, and are never
// asked again by themselves after a lost link.
TEST(TradeFunctions, EnablingEntrustAndTheSmsCodeGoPlainAndAreNeverAskedAgain) {
    for (int n : {12120, 13028}) {
        ASSERT_NE(wtTradeFunction(n), nullptr) << n;
        EXPECT_FALSE(wtConfirmedOnly(n)) << n;
        EXPECT_FALSE(wtOneAtATime({n})) << n;
        EXPECT_FALSE(wtAskedAgain(n)) << n;
    }
}

// The one door to the wire: a request operation makes a request and writes nothing, and nothing outside the engine
// reaches its writing part (it does not compile): a request goes only through call, with its completion, its
// confirmed functions and its time-out as its own arguments.
template <class Engine>
concept WritesOutsideTheDoor = requires(Engine& e, const WTRequestText& request, std::string_view text) {
    e.write(request, {});
} || requires(Engine& e, std::string_view text) { e.requestCBase(text, {}); };
static_assert(!WritesOutsideTheDoor<TradeDataEngine>, "the engine's writing part is its own");
// The same calls compile where they are public, so the check above fails the build when the engine's become so.
struct PublicWriter {
    uint64_t write(const WTRequestText&, WTCallArgs);
    uint64_t requestCBase(std::string_view, WTCallArgs);
};
static_assert(WritesOutsideTheDoor<PublicWriter>);
// Nor does anything outside the engine reach its transport: the queue of framed packets and their hand-over to the
// socket thread, the fields a packet is framed with (the cookie, the sequence, the session key), the flag that
// starts a new socket thread, the heartbeat, the key that hands the socket thread a packet; and a page selects the
// verified phone through the engine, never by writing the entry it holds. One concept for each, so that any one of them
// made public again fails the build.
template <class E> concept QueuesAPacket = requires(E& e) { e.requestQueue.push_back(_DataBlock{}); };
template <class E> concept HandsTheQueueOver = requires(E& e) { e.doSendRequest(); };
template <class E> concept SendsAHeartbeat = requires(E& e) { e.requestheart(); } || requires(E& e) { e.doHeart(); };
template <class E> concept ReadsTheCookie = requires(E& e) { e.m_cookie; };
template <class E> concept ReadsTheSequence = requires(E& e) { e.m_seq; };
template <class E> concept ReadsTheSessionKey = requires(E& e) { e.privatepws; };
template <class E> concept StartsASocketThread = requires(E& e) { e.isCreatNewSockCtx = true; };
template <class E> concept WritesTheVerifiedPhone = requires(E& e) { e.verifiedPhone_ = nullptr; };
template <class E> concept MakesTheSendKey = requires { E::socketSendKey(); };
struct OpenTransport {
    std::deque<_DataBlock> requestQueue;
    void doSendRequest();
    void requestheart();
    int32_t m_cookie = 0, m_seq = 0;
    WTSessionKey privatepws{};
    bool isCreatNewSockCtx = false;
    std::shared_ptr<MobileAccountList> verifiedPhone_;
    static WTSocketSendKey socketSendKey();
};
#define WT_ONLY_THE_ENGINE(reach)                                              \
    static_assert(!reach<TradeDataEngine>, #reach ": the engine's own");       \
    static_assert(reach<OpenTransport>, #reach ": the check must see a public one")
WT_ONLY_THE_ENGINE(QueuesAPacket);
WT_ONLY_THE_ENGINE(HandsTheQueueOver);
WT_ONLY_THE_ENGINE(SendsAHeartbeat);
WT_ONLY_THE_ENGINE(ReadsTheCookie);
WT_ONLY_THE_ENGINE(ReadsTheSequence);
WT_ONLY_THE_ENGINE(ReadsTheSessionKey);
WT_ONLY_THE_ENGINE(StartsASocketThread);
WT_ONLY_THE_ENGINE(WritesTheVerifiedPhone);
WT_ONLY_THE_ENGINE(MakesTheSendKey);
#undef WT_ONLY_THE_ENGINE
static_assert(requires(TradeDataEngine& e) { e.selectVerifiedPhone(nullptr); e.verifiedPhone(); });
// Nor is the key made anywhere else: the socket thread's send takes it, so that only the engine hands it a packet.
static_assert(!std::is_default_constructible_v<WTSocketSendKey>);

static_assert(std::is_same_v<decltype(std::declval<TradeDataEngine&>().request11116("", "", "", "", "", "", "", "", 0)),
                             WTRequestText>,
              "a request operation makes its request and writes nothing");

}  // namespace
