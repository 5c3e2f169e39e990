#pragma once
// Sums of money texts the server sends, read and added exactly.
#include <cstdint>
#include <string>
#include <string_view>

// The decimal number at the start of a text (leading blanks and a sign allowed, up to six decimals;
// anything else reads as 0), in millionths.
int64_t WTAmountMicros(std::string_view text);
// a + b, held at the largest amount instead of overflowing.
int64_t WTAddAmounts(int64_t a, int64_t b);
// A sum in millionths written with two decimals, rounded half away from zero ("100.00", "-0.50").
std::string WTAmountText(int64_t micros);
