/*
 * Orders quote records by the column title the user picked, and holds two small orders for texts
 * and object addresses. stockBasicInfLess turns the three-way result of compareStockBasicInf into
 * a strict "less". That function picks the column by title and hands the two values to the
 * integer, float or ratio comparison, which applies the direction. Results are -1, 0 or 1.
 */
#include "quote/SortContent.h"

#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>

#include "foundation/text.h"
#include "quote/StockBasicInf.h"
#include "toolkit/hq_util.h"

int32_t compareInt(int32_t a, int32_t b, bool ascending) {
    // Compared rather than subtracted, since a - b can overflow for values of opposite sign.
    int32_t r = a > b ? 1 : a < b ? -1 : 0;
    return ascending ? r : -r;
}

int32_t compareFloat(float a, float b, bool ascending) {
    int32_t r = a > b ? 1 : a < b ? -1 : 0;
    return ascending ? r : -r;
}

namespace {

// A ratio column: a record without a positive divisor has no value. Leaving such records "equal to every
// record" breaks transitivity, so they are placed after all valued records, equal among themselves.
int32_t compareRatio(int32_t na, int32_t da, int32_t nb, int32_t db, bool ascending) {
    // Example, ascending: 110/100 gives 1.10 and 103/100 gives 1.03, so the result is 1. With a
    // divisor of 0 on the first side only, the result is 1 as well, in both directions.
    bool va = da > 0, vb = db > 0;
    if (va && vb) return compareFloat(float(na) / float(da), float(nb) / float(db), ascending);
    if (va == vb) return 0;
    return va ? -1 : 1;
}

}  // namespace

int32_t compareStockBasicInf(const StockBasicInf& a, const StockBasicInf& b, const SortContent& sort) {
    const bool asc = sort.orderStatu == 1;
    const std::string& t = sort.title;
    if (t == "代码") {
        // Codes compare as text, so "10" comes before "9". Descending swaps the operands instead
        // of negating the result.
        std::string x = HQUtil::getNumCode(a.code), y = HQUtil::getNumCode(b.code);
        int c = asc ? x.compare(y) : y.compare(x);
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    }
    if (t == "涨幅") return compareRatio(a.newprice, a.closeprice, b.newprice, b.closeprice, asc);
    if (t == "振幅") return compareRatio(a.highprice, a.lowprice, b.highprice, b.lowprice, asc);
    // Built once, on first use. The 8- and 16-bit fields are widened so that every column goes
    // through compareInt.
    static const std::pair<const char*, std::function<int32_t(const StockBasicInf&)>> columns[] = {
        {"最新", [](const StockBasicInf& s) { return s.newprice; }},
        {"成交量", [](const StockBasicInf& s) { return s.vol; }},
        {"成交额", [](const StockBasicInf& s) { return s.amount; }},
        {"涨速", [](const StockBasicInf& s) { return int32_t(s.IncreaseSPD); }},
        {"量比", [](const StockBasicInf& s) { return int32_t(s.liangbi); }},
        {"7日涨幅", [](const StockBasicInf& s) { return s.riseRate7; }},
        {"7日换手率", [](const StockBasicInf& s) { return s.transpRate7; }},
        {"30日涨幅", [](const StockBasicInf& s) { return s.riseRate30; }},
        {"30日换手率", [](const StockBasicInf& s) { return s.transpRate30; }},
        {"当日DDX", [](const StockBasicInf& s) { return int32_t(s.ddx1); }},
        {"当日DDY", [](const StockBasicInf& s) { return int32_t(s.ddy1); }},
        {"当日DDZ", [](const StockBasicInf& s) { return s.ddz1; }},
        {"60日DDX", [](const StockBasicInf& s) { return s.ddx60; }},
        {"60日DDY", [](const StockBasicInf& s) { return s.ddy60; }},
        {"10日飘红天数", [](const StockBasicInf& s) { return int32_t(s.redCount); }},
        {"10日连续飘红", [](const StockBasicInf& s) { return int32_t(s.redEvenCount); }},
    };
    for (const auto& [title, field] : columns)
        if (t == title) return compareInt(field(a), field(b), asc);
    // An unlisted title makes all records equal, so a stable sort leaves the list as it was.
    return 0;
}

bool stockBasicInfLess(const StockBasicInf& a, const StockBasicInf& b, const SortContent& sort) {
    return compareStockBasicInf(a, b, sort) < 0;
}

namespace {

// The integer a text scanner reads at the start: blanks, optional sign, digits. The rest follows.
std::optional<long long> leadingInteger(const std::string& s, size_t& rest) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    // Blanks or a lone sign are no number; rest is then left untouched.
    if (i == digits) return std::nullopt;
    rest = i;
    // strtoll clamps a run of digits too long for long long to the limit of the type.
    return std::strtoll(s.c_str() + start, nullptr, 10);
}

int32_t sign(int c) { return c > 0 ? 1 : c < 0 ? -1 : 0; }

}  // namespace

int32_t psuedoNumericCompare(const std::string& self, const std::string& other) {
    size_t ra = 0, rb = 0;
    auto a = leadingInteger(self, ra);
    auto b = leadingInteger(other, rb);
    // "9x" against "10a" gives -1 because 9 < 10, although '9' sorts after '1' as text. "7B"
    // against "07a" ties on 7 and is decided by "B" against "a". If either side lacks a number,
    // the whole texts are compared.
    if (a && b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        return sign(ns::compareCaseInsensitive(std::string_view(self).substr(ra), std::string_view(other).substr(rb)));
    }
    return sign(ns::compareCaseInsensitive(self, other));
}

int32_t compareAddress(const void* self, const void* other) {
    // Converted to integers because < on pointers to unrelated objects has no specified result.
    auto x = reinterpret_cast<uintptr_t>(self), y = reinterpret_cast<uintptr_t>(other);
    return x < y ? -1 : x == y ? 0 : 1;
}
