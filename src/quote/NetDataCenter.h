#pragma once
// The quote protocol client: request writers (Request...) and reply parsers (Parse...), and the parsed data
// several screens share.
#include <cstdint>
#include <functional>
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

    // Tests replace the pool: descriptors go to the sink, and the role is the given one.
    std::function<void(const ns::Ref<RequestDescriptor>&)> requestSink;
    std::optional<int32_t> roleOverride;

    // Builds the descriptor and hands it to the pool's queue.
    void CreateDirc(ns::Data data, const ns::Weak<DataPoolProtocol>& delegate, int32_t netType, int32_t reqType,
                    const std::optional<std::string>& appID, const ns::Ref<ns::Dictionary>& reqParams);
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

    // ---- Quote lists (2955, 2938, 2300/2301); every reply replaces IO_StockListData.
    void RequestStockListCom(const ns::Weak<DataPoolProtocol>& delegate, const std::optional<std::string>& appID,
                             int16_t rid, int16_t llag, int8_t oid, int8_t ostatu, int16_t startid, int16_t count);
    void RequestPauseList(const ns::Weak<DataPoolProtocol>& delegate, const std::optional<std::string>& appID,
                          int16_t llag, const std::vector<std::string>& arr);
    void RequestSelfStockList(const ns::Weak<DataPoolProtocol>& delegate, const std::optional<std::string>& appID,
                              int16_t rid, int16_t llag, int16_t startid, int16_t count, int32_t reqMode);
    void RequestMerchandiseList(const ns::Weak<DataPoolProtocol>& delegate, const std::optional<std::string>& appID,
                                int16_t rid, int8_t oid, int8_t ostatu, int16_t startid, int16_t count);
    void RequestFundList(const ns::Weak<DataPoolProtocol>& delegate, const std::optional<std::string>& appID,
                         int32_t ftype, int8_t oid, int8_t ostatu, int16_t startid, int16_t count);
    void ParseStockListCom(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseMerchandiseList(const ns::Data& frame);
    void ParseFundList(const ns::Data& frame);
    // The local list of a list id (106 recently opened, 107 favourites), or null.
    ns::Ref<ns::Array> localList(int32_t rid) const;

    // ---- Instrument data by code (2939, 2310, 2940, 2206, 2311, 2966).
    void RequestByStkCode(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code, int32_t reqType,
                          const ns::Ref<ns::Dictionary>& reqParams);
    // The static data of the instrument of QuoteReq::Instrument(record) (fund static data for an open-end fund,
    // else the static quote), parsed into its record; QuoteReq::IsStaticInfo tells its reply.
    void RequestStaticInfo(const ns::Weak<DataPoolProtocol>& delegate, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseStkBaseInfo(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseFundBaseInfo(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseDynamicInfo(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseRiseFallCount(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseFundKLine(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseStockExright(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);

    // ---- Index ticker (2207) and rolling news (2600).
    void RequestMarketIndex(const ns::Weak<DataPoolProtocol>& delegate, const std::optional<std::string>& appID);
    void ParseMarketIndex(const ns::Data& frame);
    void RequestRealInformation(const ns::Weak<DataPoolProtocol>& delegate, const std::optional<std::string>& appID);
    void ParseRealInformation(const ns::Data& frame);

    // ---- K-line (2944) and minute line (2942).
    void RequestKLine(const ns::Weak<DataPoolProtocol>& delegate, const ns::Ref<ns::Dictionary>& reqParams);
    void ParseKLine(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestMinLine(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code,
                        const ns::Ref<ns::Dictionary>& reqParams);
    void ParseMinLine(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);

    // ---- Big orders (2931, 2932), ticks (2970), index contribution (2929).
    void RequestStockDDDetail(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code,
                              const ns::Ref<ns::Dictionary>& reqParams);
    void ParseStockDDDetail(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestIndexDDDetail(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code,
                              const ns::Ref<ns::Dictionary>& reqParams);
    void ParseIndexDDDetail(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestStkStrikeDetail(const ns::Weak<DataPoolProtocol>& delegate, const ns::Ref<ns::Dictionary>& reqParams,
                                const std::optional<std::string>& appID);
    void ParseStkStrikeDetail(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    // Futures trade kind (0 none, 1 long open ... 8 short switch) of a trade of `volume` that changed the
    // open interest by `inc`, at the ask (`outer`) or at the bid.
    static int8_t ClassifyDeal(int32_t volume, int32_t inc, bool outer);
    void RequestIndexGX(const ns::Weak<DataPoolProtocol>& delegate, const ns::Ref<ns::Dictionary>& reqParams,
                        const std::string& index, int8_t orderType, int16_t reqCount);
    void ParseIndexGX(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);

    // ---- Service login and account messages (2936, 2908, 2912, 1902, 1003, 1904).
    // The login's request parameters: "sendStatu" is its status once its record is stored; a login the service
    // accepted whose record could not be stored (a full disk) leaves it at "82" and sets kLoginNotSavedKey.
    static constexpr const char* kLoginNotSavedKey = "loginNotSaved";
    void RequestUserInf(const ns::Weak<DataPoolProtocol>& delegate, const std::string& username,
                        const std::string& password);
    void ParseUserInf(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestRecommUser(const ns::Weak<DataPoolProtocol>& delegate, const std::string& user,
                           const std::string& phone);
    void ParseRecommUser(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestSYNSelfStock(const ns::Weak<DataPoolProtocol>& delegate, const std::string& username,
                             const std::string& password, int8_t mode);
    void ParseSYNSelfStock(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestCrmSellStock(const ns::Weak<DataPoolProtocol>& delegate, const std::string& mobile,
                             const std::string& psw, int32_t mode);
    void ParseCrmSellStock(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    void RequestDelegateAddressInfo(const ns::Weak<DataPoolProtocol>& delegate, uint16_t crc);
    void ParseDelegateAddressInfo(const ns::Data& frame);
    void RequestComPassword(const ns::Weak<DataPoolProtocol>& delegate, const std::string& phoneNum);
    void ParseComPasword(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);

    // The one category of the merchandise menu that is never added.
    static const char* const kExcludedMenuTitle;

private:
    // Frames the body as one message of the type (asking for a coded reply when `coded`) and queues it as a
    // quote request.
    void SendMessage(int32_t reqType, const ns::Data& body, const ns::Weak<DataPoolProtocol>& delegate,
                     const std::optional<std::string>& appID, const ns::Ref<ns::Dictionary>& reqParams,
                     bool coded = false);
    void ParseSelfStockReply(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams, bool crm);
    void ParseMerchandiseMenu_1(const ns::Data& frame, int32_t& pos, int32_t count, int32_t pid,
                                const ns::Ref<ns::Array>& MenuData, int32_t& newCount, bool discard, int depth);
    uint64_t m_dnaCounter = 0;
};

// Decoding a cache file; answers false for a truncated or corrupt one.
bool DecodeCodeListFile(const ns::Data& file, std::string* title, uint32_t* crc, CodeTable* entries);
// Reading count (code, name, pinyin) wire strings; false when the data ends early.
bool DecodeCodeEntries(const uint8_t* p, size_t n, size_t count, CodeTable& out);
