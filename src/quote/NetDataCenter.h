#pragma once
// The quote protocol client: request writers (Request...) and reply parsers (Parse...), and the parsed data
// several screens share.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/object.h"
#include "foundation/value.h"
#include "quote/DataPoolProtocol.h"
#include "quote/QuoteItems.h"
#include "quote/RequestDescriptor.h"

class DataPool;

// One instrument of a market's code table.
struct CodeEntry {
    std::string SCode;
    std::string SName;
    std::string SPinY;  // pinyin initials of the name
};
using CodeTable = std::vector<CodeEntry>;

// One market of "Config.xml" with its code table.
struct MarketCodeEntry : ns::Object {
    std::string title;  // the market's code; also names its cache file
    std::string value;  // display name
    ns::Ref<ns::Dictionary> item;         // the configuration item as read (every attribute)
    std::optional<uint32_t> crc;          // CRC of the table held, or of the cached table before the reply
    std::shared_ptr<const CodeTable> Lib;  // absent until a table was loaded
};

class NetDataCenter : public ns::Object {
public:
    NetDataCenter();
    ~NetDataCenter() override;

    ns::Weak<DataPool> theDelegate;  // the owning pool, not owned
    std::vector<ns::Ref<MarketCodeEntry>> IO_MktStockCodeLib;
    ns::Ref<ns::Array> IO_MarketIndex;
    ns::Ref<RealNews> IO_RealNewsJP;
    ns::Ref<ns::Dictionary> IO_StockListData;
    ns::Ref<ns::Array> IO_SecuritiesTraderList;
    uint16_t IO_CRC = 0;

    // Builds the descriptor and hands it to the pool's queue.
    void CreateDirc(ns::Data data, const ns::Weak<DataPoolProtocol>& delegate, int32_t netType, int32_t reqType,
                    const std::optional<std::string>& appID, const ns::Ref<ns::Dictionary>& reqParams,
                    int32_t expectedFrames = 1);
    // A frame shorter than its header or with a zero 16-bit body length.
    static bool IsEmptyPack(const ns::Data& frame);
    // Role of the pool's connection (0 with no pool).
    int32_t GetNetUser() const;

    // Server list (1000) and the proxy tunnel request.
    void RequestServerAddress(const ns::Weak<DataPoolProtocol>& delegate, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseServerAddress(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestHttpProxy(const ns::Weak<DataPoolProtocol>& delegate, const std::string& httpStr);

    // Merchandise menu (2937).
    void RequestMerchandiseMenu(const ns::Weak<DataPoolProtocol>& delegate);
    void ParseMerchandiseMenu(const ns::Data& frame, const ns::Ref<ns::Array>& MenuData);

    // Code tables (2956) and their cache files Documents/code/<title>.dat.
    void RequestMarketStockList(const ns::Weak<DataPoolProtocol>& delegate);
    void ParseMarketStockList(const ns::Data& frame);
    bool saveCodeList(MarketCodeEntry& entry);
    static bool readCodeList(const std::string& title, uint32_t& pcrc);
    bool readCodeList(MarketCodeEntry& entry);
    // The market a 2956 reply frame names, or null.
    ns::Ref<MarketCodeEntry> marketForTag(uint8_t tag) const;

    // The one category of the merchandise menu that is never added.
    static const char* const kExcludedMenuTitle;

private:
    void ParseMerchandiseMenu_1(const ns::Data& frame, int32_t& pos, int32_t count, int32_t pid,
                                const ns::Ref<ns::Array>& MenuData, int32_t& newCount, bool discard, int depth);
    uint64_t m_dnaCounter = 0;
};

// Decoding a cache file; answers false for a truncated or corrupt one.
bool DecodeCodeListFile(const ns::Data& file, std::string* title, uint32_t* crc, CodeTable* entries);
// Reading count (code, name, pinyin) wire strings; false when the data ends early.
bool DecodeCodeEntries(const uint8_t* p, size_t n, size_t count, CodeTable& out);
