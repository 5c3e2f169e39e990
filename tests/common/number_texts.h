#pragma once
// Number texts as a customer may type them into a price, amount or quantity field, written out by hand with
// what each is worth in each kind: the client's number parser (WTCheckNumber) and trade-sim's (parseMoney,
// parseQuantity) are both checked against this one table, so that the client refuses no text the server would
// take, and sends none the server refuses but those marked (a point without a digit on one side: the client
// sends them as typed and tells the server's refusal). Values stay inside both sides' largest values.
#include <cstdint>

namespace numbertexts {

inline constexpr int64_t kMalformed = -1;

struct NumberText {
    const char* text;
    int64_t quantity;  // as a whole number of shares or units
    int64_t cents;     // as an amount, up to two decimals
    int64_t millis;    // as a price, up to three decimals (the client's; trade-sim's instruments trade in cents)
    bool serverRefuses = false;  // the client sends it, trade-sim refuses it
};

inline constexpr int64_t M = kMalformed;
inline constexpr NumberText kNumberTexts[] = {
    {"100", 100, 10000, 100000},
    {"100.50", M, 10050, 100500},
    {"100.5", M, 10050, 100500},
    {"0.01", M, 1, 10},
    {"0.5", M, 50, 500},
    {"22.505", M, M, 22505},
    {"1.2345", M, M, M},
    {"0100", 100, 10000, 100000},
    {"007.10", M, 710, 7100},
    {"999999999", 999999999, 99999999900, M},  // a price of more than 99,999.999 is a slip
    {"0", 0, 0, 0},
    {"0.00", M, 0, 0},
    // A point without a digit on one side: sent as typed, refused by trade-sim.
    {".5", M, 50, 500, true},
    {"100.", M, 10000, 100000, true},
    {".", M, M, M},
    {"", M, M, M},
    {"10.5.0", M, M, M},
    // No sign, exponent, blank, separator or other script.
    {"-5", M, M, M},
    {"+5", M, M, M},
    {"1e3", M, M, M},
    {"1,000", M, M, M},
    {"100,50", M, M, M},
    {" 5", M, M, M},
    {"5 ", M, M, M},
    {"0x10", M, M, M},
    {"１００", M, M, M},       // full-width digits are turned into ASCII as they are typed, never sent
    {"100\u300250", M, M, M},  // "100。50", the same
};

}  // namespace numbertexts
