#pragma once
// What each trade function is, in one table: its number, its name, the reply that answers it, whether it is a
// query or a change the customer confirms, whether a second goes while one awaits its answer, and whether one lost
// with its link is asked again. What a request is follows from the function it writes, never from the road its
// caller chose: the engine's check of a request's road (TradeDataEngine::call), the page kit's guard of a confirmed
// step (one at a time) and its rule of asking again after a lost link read this table and nothing else. Every
// request operation of the engine has a row.
//
// A change (orders and their cancels, transfers, passwords, fund orders and choices, accounts, the risk result)
// goes only as a request the customer confirmed and is never asked again by itself: it may have been carried out.
// Everything else (the queries, the login's and the phone verification's exchange, the favourites list) goes plain,
// and is asked again once after its link was lost, but for two that a repeat would harm: enabling entrust from the
// phone (it changes the account, and a repeat refused would tell the customer it failed when it was done) and the
// SMS code (each sends a message, and a second code replaces the first).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

enum class WTFunctionKind : uint8_t { Query, Change };

struct WTTradeFunction {
    int32_t number;
    const char* name;
    int32_t reply;  // the reply of its data; a refusal comes back under the request's own number
    WTFunctionKind kind;
    // A change only: one at a time in the customer's session, where a second could double or undo the first (an
    // order, a transfer, an account opened, a risk result, a trading password whose change carries no old one):
    // while one awaits its answer a second is refused with words, and a result left unknown is named before the
    // next. Otherwise (a cancel of another order, the fund password, a dividend choice) a second goes in its turn.
    bool oneAtATime;
    bool askedAgain;  // lost with its link: asked again once by itself (never a change)
};

// number, name, reply, kind, one at a time, asked again after a lost link. A function the protocol gives no purpose
// for is named by its number; one whose reply carries a contract number is an order, a change.
#define WT_TRADE_FUNCTIONS(X)                                                         \
    /* login, passwords, accounts and branches */                                     \
    X(11100, "login", 11101, Query, false, true)                                      \
    X(11106, "new trading password", 11107, Change, true, false)                      \
    X(11108, "new fund password", 11109, Change, false, false)                        \
    X(11154, "shareholder accounts", 11155, Query, false, true)                       \
    X(12010, "account types", 12011, Query, false, true)                              \
    X(12056, "branches of an area", 12057, Query, false, true)                        \
    X(12058, "areas", 12059, Query, false, true)                                      \
    X(13006, "phone account request 13006", 13007, Change, true, false)               \
    X(13008, "account check", 13009, Query, false, true)                              \
    X(13010, "phone account request 13010", 13011, Change, true, false)               \
    X(12120, "enable entrust from the phone", 12121, Query, false, false)             \
    X(12064, "column layouts", 12065, Query, false, true)                             \
    /* phone verification and the favourites kept on the server */                    \
    X(13028, "verification code by SMS", 13029, Query, false, false)                  \
    X(13054, "check a mobile number", 13055, Query, false, true)                      \
    X(13056, "registration method", 13057, Query, false, true)                        \
    X(13064, "automatic verification", 13065, Query, false, true)                     \
    X(13068, "check-code setting", 13069, Query, false, true)                         \
    X(13074, "favourites download", 13075, Query, false, true)                        \
    X(13080, "favourites upload", 13081, Query, false, true)                          \
    /* stock orders and their queries */                                              \
    X(11102, "security look-up", 11103, Query, false, true)                           \
    X(11110, "maximum quantity", 11111, Query, false, true)                           \
    X(11114, "cancel an order", 11115, Change, false, false)                          \
    X(11116, "place an order", 11117, Change, true, false)                            \
    X(12014, "order without a price", 12015, Change, true, false)                     \
    X(12020, "order 12020", 12021, Change, true, false)                               \
    X(12072, "order 12072", 12073, Change, true, false)                               \
    X(11132, "cancellable orders", 11133, Query, false, true)                         \
    X(11134, "today's orders", 11135, Query, false, true)                             \
    X(11136, "historical orders", 11137, Query, false, true)                          \
    X(11140, "today's trades", 11141, Query, false, true)                             \
    X(11142, "historical trades", 11143, Query, false, true)                          \
    X(11146, "holdings", 11147, Query, false, true)                                   \
    X(11148, "allotment numbers", 11149, Query, false, true)                          \
    X(12074, "orders 12074", 12075, Query, false, true)                               \
    /* capital, bank-broker transfers, multi-bank fund accounts */                    \
    X(11104, "capital", 11105, Query, false, true)                                    \
    X(11122, "bank-broker transfer", 11123, Change, true, false)                      \
    X(11124, "transfer records", 11125, Query, false, true)                           \
    X(11126, "bank balance", 11127, Query, false, true)                               \
    X(11130, "bank list", 11131, Query, false, true)                                  \
    X(11150, "fund flow", 11151, Query, false, true)                                  \
    X(12092, "fund accounts", 12093, Query, false, true)                              \
    X(12094, "internal transfer", 12095, Change, true, false)                         \
    X(12096, "transfers by date", 12097, Query, false, true)                          \
    X(12098, "today's transfers", 12099, Query, false, true)                          \
    X(12100, "funds collection", 12101, Change, true, false)                          \
    /* fund trading and the risk questionnaire */                                     \
    X(11900, "fund order", 11901, Change, true, false)                                \
    X(11902, "cancel a fund order", 11903, Change, false, false)                      \
    X(11904, "fund conversion", 11905, Change, true, false)                           \
    X(11914, "dividend mode", 11915, Change, false, false)                            \
    X(11918, "fund-account opening", 11919, Change, true, false)                      \
    X(12018, "on-exchange fund order", 12019, Change, true, false)                    \
    X(12068, "questionnaire result", 12069, Change, true, false)                      \
    X(11906, "fund holdings", 11907, Query, false, true)                              \
    X(11908, "fund orders", 11909, Query, false, true)                                \
    X(11912, "fund trades", 11913, Query, false, true)                                \
    X(11916, "fund information", 11917, Query, false, true)                           \
    X(11924, "fund companies", 11925, Query, false, true)                             \
    X(11926, "opened fund accounts", 11927, Query, false, true)                       \
    X(12052, "customer data", 12053, Query, false, true)                              \
    X(12076, "questions", 12077, Query, false, true)                                  \
    X(12078, "risk bands", 12079, Query, false, true)                                 \
    /* margin trading */                                                              \
    X(12026, "margin order with a currency", 12027, Change, true, false)              \
    X(12134, "margin order", 12135, Change, true, false)                              \
    X(12150, "margin order without a price", 12151, Change, true, false)              \
    X(12136, "cancel a margin order", 12137, Change, false, false)                    \
    X(12124, "margin order figures", 12125, Query, false, true)                       \
    X(12024, "margin table by dates", 12025, Query, false, true)                      \
    X(12028, "margin table by code and account", 12029, Query, false, true)           \
    X(12050, "margin table by code and direction", 12051, Query, false, true)         \
    X(12122, "margin table by currency", 12123, Query, false, true)                   \
    X(12126, "margin table by currency, paged", 12127, Query, false, true)            \
    X(12130, "margin table by code and account, tagged", 12131, Query, false, true)   \
    X(12132, "margin table by currency and 1234", 12133, Query, false, true)          \
    X(12138, "margin table by code and direction (12138)", 12139, Query, false, true) \
    X(12140, "margin table by code and direction (12140)", 12141, Query, false, true) \
    X(12142, "margin table by code, direction and flag", 12143, Query, false, true)   \
    X(12144, "margin table by dates (12144)", 12145, Query, false, true)              \
    X(12146, "margin table by dates, code and direction", 12147, Query, false, true)  \
    X(12148, "margin table by dates and currency", 12149, Query, false, true)         \
    X(12152, "margin table (12152)", 12153, Query, false, true)                       \
    X(12154, "margin table (12154)", 12155, Query, false, true)                       \
    X(13082, "margin table (13082)", 13083, Query, false, true)

// Every row, in the table's order.
std::span<const WTTradeFunction> wtTradeFunctions();
// The row of a function number; null for a number no request operation writes.
const WTTradeFunction* wtTradeFunction(int32_t number);
// A change the customer confirms: it goes only confirmed (a function without a row never goes: the engine refuses it).
bool wtConfirmedOnly(int32_t function);
// Whether any of the functions goes one at a time in the customer's session.
bool wtOneAtATime(std::initializer_list<int32_t> functions);
bool wtOneAtATime(std::span<const int32_t> functions);
// Whether a request of the function lost with its link is asked again by itself.
bool wtAskedAgain(int32_t function);
// The function a request text writes: its one 21004 field ("…\x01" "21004=<n>\x01" …). 0, which no function of the
// table has, for a text with no such field, with more than one (a server that reads another one than the engine
// would carry out another request than the one checked), or with one that is not a number.
int32_t wtFunctionOfText(std::string_view text);
