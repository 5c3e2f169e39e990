#pragma once
// Sorting the self-selected list on the device by the tapped column, and the small text and identity orders
// the screens use.
#include <cstdint>
#include <string>

#include "foundation/object.h"

class StockBasicInf;

class SortContent : public ns::Object {
public:
    std::string title;       // the column title
    int32_t orderStatu = 0;  // 1 ascending, anything else descending
};

int32_t compareInt(int32_t a, int32_t b, bool ascending);
int32_t compareFloat(float a, float b, bool ascending);
// -1, 0 or 1; the list sorts in ascending order of the results. Records whose ratio column ("涨幅", "振幅")
// has no valid divisor compare equal to each other and come after every record that has one, whatever the
// direction, so that the order is total.
int32_t compareStockBasicInf(const StockBasicInf& a, const StockBasicInf& b, const SortContent& sort);
// A strict ordering over compareStockBasicInf, for std::sort and std::stable_sort.
bool stockBasicInfLess(const StockBasicInf& a, const StockBasicInf& b, const SortContent& sort);

// Texts with leading integers compare by them first, then by the rest ignoring letter case.
int32_t psuedoNumericCompare(const std::string& self, const std::string& other);
// Identity order of two objects (touches): by address.
int32_t compareAddress(const void* self, const void* other);
