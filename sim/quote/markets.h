#pragma once
// The quote server's own markets: instruments with realistic codes, Chinese names and the pinyin
// initials of those names, generated deterministically from a seed, and each market's code table
// as the code-table reply carries it (plain, zlib-compressed and its CRC).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data.h"

namespace sim {

// Instrument kinds, sent as the instrument type byte of the quote messages; 7 and 8 are futures.
enum class InstrumentType : uint8_t { Index = 0, Stock = 1, BShare = 2, Fund = 3, Future = 7, Spot = 8 };

struct Instrument {
    std::string code;    // without the market prefix: "600000", "cu2601", "SR601"
    std::string name;    // UTF-8
    std::string pinyin;  // upper-case initials of the name; Latin letters and digits kept
    InstrumentType type = InstrumentType::Stock;
    uint8_t decimals = 2;
    uint16_t category = 0;  // futures: the product's merchandise-menu value; 0 otherwise
};

// A futures product, one leaf of the merchandise menu.
struct Product {
    std::string symbol;  // "cu"
    std::string name;    // "沪铜"
    std::string menuTitle;  // "铜"
    uint16_t category = 0;
};

struct Market {
    std::string title;  // market prefix, e.g. "SH"; the client names the market by its first two bytes
    std::string name;   // display name, e.g. "上海"
    std::vector<Instrument> instruments;  // sorted by code
    std::vector<Product> products;        // futures markets only
    ns::Data table;       // count x (code, name, pinyin) wire strings
    ns::Data compressed;  // `table` through zlib
    uint32_t crc = 0;     // CRC-32 of `table`, never 0 (0 means "no cache" on the wire)
};

struct MarketOptions {
    uint64_t seed = 1;
    // 0: each market has its natural size. Otherwise every market gets exactly this many
    // instruments (for load tests), at most 4,500.
    int marketSize = 0;
    int baseMonth = 2601;  // YYMM of the first futures contract month
};

std::vector<Market> makeMarkets(const MarketOptions& options);

// Stocks every market of makeMarkets lists whatever the seed, under these names: the trade server's demo
// customer holds and trades them, so both servers quote them. A sized market lists those its stock slots
// hold. Each takes the place of a drawn stock next to it in code order, so the other instruments keep
// their places (and with them their prices).
struct DemoStock {
    const char* market;  // "SH" or "SZ"
    const char* code;
    const char* name;
};
const std::vector<DemoStock>& demoStocks();

// Upper-case pinyin initials of a UTF-8 name: Han characters give their initial, ASCII letters
// and digits are kept (letters upper-cased), anything else is left out. Throws
// std::out_of_range for a Han character missing from the table.
std::string pinyinInitials(std::string_view name);

// The hand-made table of the characters the names are made of: each entry is one character
// (UTF-8) and its upper-case initial.
struct HanInitial {
    std::string han;
    char initial;
};
const std::vector<HanInitial>& hanInitialTable();

}  // namespace sim
