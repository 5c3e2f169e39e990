/*
 * Answers 31-bit random numbers from an installed source, else from a generator seeded at first
 * use; one mutex guards both.
 */
#include "foundation/random.h"

#include <mutex>
#include <random>

#include "foundation/clock.h"

namespace ns {
namespace {

std::mutex g_mutex;
std::function<uint32_t()> g_source;

}  // namespace

uint32_t randomNumber() {
    std::lock_guard lock(g_mutex);
    // Called with the lock held: it must not call randomNumber or setRandomSource.
    if (g_source) return g_source() & 0x7fffffffu;
    static std::mt19937 engine(static_cast<uint32_t>(clock().wallTime()));
    return engine() & 0x7fffffffu;
}

void setRandomSource(std::function<uint32_t()> source) {
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

}  // namespace ns
