// Reply bodies of the server list, the merchandise menu and the code tables.
#include <string_view>

#include "sim/common/wire.h"
#include "sim/quote/quote_sim.h"

namespace sim {

ns::Data serverListReply(const QuoteSimOptions& o, uint16_t poolPort) {
    BodyWriter w;
    w.u16(1).str(o.host + ":" + std::to_string(poolPort));
    w.u16(uint32_t(o.tradeServers.size()));
    for (const auto& t : o.tradeServers) w.str(t);
    w.str(o.loginNotice).str(o.newestVersion).str(o.downloadAddress).u8(o.updateFlag).u8(o.forceUpdateFlag);
    return frame(1000, w.data());
}

ns::Data merchandiseMenuReply(const std::string& menuTitle, const std::vector<Market>& markets) {
    // One entry per futures market with its products as children; a market of a single
    // unnamed product is a leaf. A leaf's value is the product's category.
    BodyWriter entries;
    uint32_t top = 0;
    for (const auto& m : markets) {
        if (m.products.empty()) continue;
        ++top;
        if (m.products.size() == 1 && m.products[0].symbol.empty()) {
            entries.str(m.name).u16(0).u8(0).u16(m.products[0].category);
            continue;
        }
        entries.str(m.name).u16(0).u8(1).u16(uint32_t(m.products.size()));
        for (const auto& p : m.products) entries.str(p.menuTitle).u16(0).u8(0).u16(p.category);
    }
    BodyWriter w;
    w.u16(0).str(menuTitle).u16(0).u8(1).u16(top).bytes(entries.data());
    return frame(2937, w.data());
}

ns::Data codeTableFrame(uint8_t tag, const ns::Data& request, const std::vector<Market>& markets, bool compress) {
    std::string_view asked(reinterpret_cast<const char*>(request.data()), std::min<size_t>(2, request.size()));
    uint32_t cached = readLE(request, 2, 4);
    const Market* market = nullptr;
    if (asked.size() == 2)
        for (const auto& m : markets)
            if (std::string_view(m.title).substr(0, 2) == asked) market = &m;
    BodyWriter w;
    uint16_t attr = 0;
    if (!market) {
        w.u32(0).u32(0).u16(0);  // a market this server does not have: an empty table
    } else if (cached == market->crc) {
        w.u32(0).u32(market->crc).u16(0);  // the client's cache is current: no entries
    } else if (compress) {
        attr = kAttrZlib;
        w.u32(uint32_t(market->table.size())).u32(market->crc).u16(uint32_t(market->instruments.size()));
        w.bytes(market->compressed);
    } else {
        w.u32(uint32_t(market->table.size())).u32(market->crc).u16(uint32_t(market->instruments.size()));
        w.bytes(market->table);
    }
    return frame9(kCodeTableType, w.data(), attr, tag);
}

std::string marketCodeItems(const std::vector<Market>& markets) {
    // Titles and names hold no XML metacharacters.
    std::string out;
    for (const auto& m : markets) out += "<item title=\"" + m.title + "\">" + m.name + "</item>\n";
    return out;
}

}  // namespace sim
