#pragma once
// The broker directory as the trade login keeps it: the quote service's broker list stored in the user
// defaults with its CRC, looked up by name, and a broker's trade servers handed to the trade engine.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/value.h"

class WTTrader;

namespace wtlogin {

// Whether this build serves every broker of the directory (the user default the application writes at
// start-up from the trade configuration).
bool IsCommonVersion();

// The CRC of the stored directory, low 16 bits; 0 when none is stored.
uint16_t StoredDirectoryCRC();
// Whether a reply holds a directory: a CRC other than 0 and a list of brokers. One that does not brings no list.
bool HoldsDirectory(uint16_t crc, const ns::Ref<ns::Array>& traders);
// A reply's directory replaces the stored one, whole and in reply order, together with its CRC. A reply that
// holds none (HoldsDirectory) stores nothing (the stored one stays in use). While a wipe of the trade data stands
// unfinished (wtMayWriteTradeData) it is not written but kept for the run: the login lists its brokers. Answers
// whether it was written.
bool StoreDirectory(uint16_t crc, const ns::Ref<ns::Array>& traders);
// The stored brokers in stored order; entries that do not restore are left out.
std::vector<ns::Ref<WTTrader>> StoredTraders();
// The stored broker of that name and its position; null and -1 when it is not stored.
ns::Ref<WTTrader> StoredTrader(const std::string& name, int* position = nullptr);

// "host:port" of each trade server (address type 1) of the broker, in address order.
std::vector<std::string> TradeServerAddresses(const WTTrader& trader);
// Gives those addresses to the server list of the current data pool and has the trade engine take them as the broker's
// (TradeDataEngine::takeServersOf): a link on a server the broker's list no longer names ends at once, so that a step
// waiting there goes again at one of them by its own rules; the broker's record naming no trade server changes nothing;
// what was asked for another broker and not written is told not sent. While he is logged in nothing is taken: the link
// of his session stays, and the next login takes the broker's servers again.
void UseTradeServersOf(const WTTrader& trader);

}  // namespace wtlogin
