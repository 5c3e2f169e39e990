#pragma once
// Random numbers (server choice, check codes, device ids) behind one replaceable source, so tests
// can make them predictable. The default source is seeded from the time at its first use, like
// srandom(time(NULL)) followed by random().
#include <cstdint>
#include <functional>

namespace ns {

// A number in 0 .. 2^31 - 1. Thread-safe.
uint32_t randomNumber();
// Replaces the source (its results are masked to 31 bits); nullptr restores the default.
void setRandomSource(std::function<uint32_t()> source);

}  // namespace ns
