#include "trade/WTConfirmedFunctions.h"

#include <array>

namespace {

// Orders and their cancels, transfers, passwords, fund orders and choices, the fund account and the risk result.
constexpr std::array<int32_t, 15> kConfirmedOnly = {11106, 11108, 11114, 11116, 11122, 11900, 11902, 11904,
                                                    11914, 11918, 12014, 12018, 12068, 12094, 12100};

}  // namespace

bool wtConfirmedOnly(int32_t function) {
    return std::find(kConfirmedOnly.begin(), kConfirmedOnly.end(), function) != kConfirmedOnly.end();
}
