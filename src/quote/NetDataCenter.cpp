/*
 * Builds requests for the quote servers and decodes the server list, the merchandise menu and the
 * code tables. A request method checks the user's role, writes a body and passes it through
 * SendMessage or straight to CreateDirc, which hands a descriptor to the sink or the pool. Replies
 * are read with a position that moves along the frame, so fields must be read in wire order. Code
 * tables are also cached on disk with their CRC: the request sends the cached CRC, and the reply
 * decides between the cached table and the one it carries.
 */
#include "quote/NetDataCenter.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "quote/DataPool.h"
#include "quote/MessageReader.h"
#include "quote/QuoteFrames.h"
#include "quote/QuoteMessages.h"
#include "toolkit/util.h"

namespace {

using namespace quote_frames;

// A view without a copy; the data must outlive it and must not be resized meanwhile.
std::span<const uint8_t> span(const ns::Data& d) { return {d.data(), d.size()}; }

// The merchandise menu never nests deeper than a few levels; a deeper tree is corrupt.
constexpr int kMaxMenuDepth = 32;

}  // namespace

const char* const NetDataCenter::kExcludedMenuTitle = "沪深A股";

NetDataCenter::NetDataCenter()
    : IO_MarketIndex(ns::Array::create()), IO_RealNewsJP(std::make_shared<RealNews>()),
      IO_StockListData(ns::Dictionary::create()), IO_SecuritiesTraderList(ns::Array::create()) {}

NetDataCenter::~NetDataCenter() { ns::DebugLog("dealloc:%s", "NetDataCenter"); }

// The override wins over the pool. Once the pool is gone the role is 0, which matches none of the
// request methods here, so they send nothing.
int32_t NetDataCenter::GetNetUser() const {
    if (roleOverride) return *roleOverride;
    auto pool = theDelegate.lock();
    return pool ? pool->GetNetUser() : 0;
}

// Every request ends up here. The weak delegate and the shared dictionary go into the descriptor,
// so the dictionary lives as long as the request while the delegate may disappear before the
// reply.
void NetDataCenter::CreateDirc(ns::Data data, const ns::Weak<DataPoolProtocol>& delegate, int32_t netType,
                               int32_t reqType, const std::optional<std::string>& appID,
                               const ns::Ref<ns::Dictionary>& reqParams) {
    auto d = std::make_shared<RequestDescriptor>();
    d->data = std::move(data);
    d->netType = netType;
    d->reqType = reqType;
    d->appID = appID.value_or("auto");
    char dna[64];
    // The counter makes the id differ between otherwise equal requests: appID "auto", netType 1,
    // reqType 2956 and count 7 give "[auto-1-2956-7]". The buffer holds the longest numbers these
    // formats can print.
    std::snprintf(dna, sizeof dna, "-%d-%d-%llu]", netType, reqType, static_cast<unsigned long long>(++m_dnaCounter));
    d->NetDNA = "[" + d->appID + dna;
    d->delegate = delegate;
    // A bare address that keeps nothing alive. It can serve for comparing delegates; the object
    // itself must be reached through the weak reference.
    d->delegateKey = delegate.lock().get();
    d->reqParams = reqParams;
    // The sink, when set, takes the request in place of the pool. With neither one the descriptor
    // is dropped without notice.
    if (requestSink)
        requestSink(d);
    else if (auto pool = theDelegate.lock())
        pool->MakeRequestGroup(d);
}

void NetDataCenter::SendMessage(int32_t reqType, const ns::Data& body, const ns::Weak<DataPoolProtocol>& delegate,
                                const std::optional<std::string>& appID, const ns::Ref<ns::Dictionary>& reqParams,
                                bool coded) {
    CreateDirc(quote_msg::frameOf(uint16_t(reqType), body, coded), delegate, kNetTypeQuote, reqType, appID, reqParams);
}

// Guards the parsers against a frame without a body. A frame shorter than the header counts as
// empty too, and that test comes first so the length at offset 5 is not read past the end. The log
// line repeats the size checks for the same reason.
bool NetDataCenter::IsEmptyPack(const ns::Data& frame) {
    if (frame.size() < Util::kFrameHeaderSize || u16At(frame, 5) == 0) {
        int type = frame.size() >= 3 ? u16At(frame, 1) : 0;
        int len = frame.size() >= 7 ? u16At(frame, 5) : 0;
        ns::DebugLog("[%d]收到空包,正文长度(不含包头):%d", type, len);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Server list and proxy

void NetDataCenter::RequestServerAddress(const ns::Weak<DataPoolProtocol>& delegate,
                                         const ns::Ref<ns::Dictionary>& reqParams) {
    int32_t role = GetNetUser();
    // Only roles 1 and 3 ask for the server list; the menu and the code tables belong to role 2
    // and the proxy request to role -1.
    if (role != 1 && role != 3) return;
    ns::Data body;
    Util::WriteString(body, "1.00");
    Util::WriteString(body, Util::setDeviceID());
    Util::WriteString(body, "ipad");
    Util::WriteByte(body, 0);
    SendMessage(QuoteMsg::ServerAddress, body, delegate, std::nullopt, reqParams);
}

// Reads the whole reply into locals and stores afterwards, so the result object is not touched
// while the frame is being read.
void NetDataCenter::ParseServerAddress(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (!reqParams) return;
    auto inf = reqParams->objectForKey("ServerINF").objectAs<IndexServerINF>();
    auto s = span(frame);
    int32_t pos = static_cast<int32_t>(Util::kFrameHeaderSize);
    // Both calls move the same pos, so the quote list must be read before the trade list. The
    // overrun test ends the loop on a short frame, whatever count it announced.
    auto readList = [&] {
        std::vector<std::string> list;
        int n = static_cast<int>(Util::ReadNum(s, pos, 2));
        for (int i = 0; i < n && !Util::Overran(s, pos); ++i) list.push_back(Util::ReadString(s, pos).value_or(""));
        return list;
    };
    auto quotes = readList();
    auto trades = readList();
    auto news = Util::ReadString(s, pos).value_or("");
    auto ver = Util::ReadString(s, pos).value_or("");
    auto url = Util::ReadString(s, pos).value_or("");
    uint32_t upd = Util::ReadNum(s, pos, 1);
    uint32_t force = Util::ReadNum(s, pos, 1);
    if (!inf) return;  // read, nothing stored
    // From here on both lists hold a value, even for a reply that names no server; hasQuoteServers
    // therefore tests for an empty list as well as an absent one.
    inf->serverAddrlist = std::move(quotes);
    inf->wtserverAddrlist = std::move(trades);
    inf->loginnews = news;
    inf->newverno = ver;
    inf->downloadaddrs = url;
    // A flag once set stays set for the run.
    if (upd == 1) inf->isupdate = 1;
    if (force == 1) inf->isforceupdate = 1;
    ns::DebugLog("%s---%s--%d--%d", url.c_str(), ver.c_str(), inf->isupdate, inf->isforceupdate);
    ns::DebugLog("NDC:正式服务器地址解析完毕,行情%d只,委托%d只.", static_cast<int>(inf->serverAddrlist->size()),
                 static_cast<int>(inf->wtserverAddrlist->size()));
}

// Sends the text's bytes as they are: going through CreateDirc directly avoids the quote frame
// header that SendMessage would put in front.
void NetDataCenter::RequestHttpProxy(const ns::Weak<DataPoolProtocol>& delegate, const std::string& httpStr) {
    if (GetNetUser() != -1) return;
    CreateDirc(ns::dataFrom(httpStr), delegate, kNetTypeProxy, 0, std::nullopt, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Merchandise menu

void NetDataCenter::RequestMerchandiseMenu(const ns::Weak<DataPoolProtocol>& delegate) {
    if (GetNetUser() != 2) return;
    SendMessage(QuoteMsg::MerchandiseMenu, {}, delegate, std::nullopt, nullptr);
}

// Hangs a reply's subtree under an item that is already in the menu, found by the title in the
// reply. Without such an item, or with a flag other than 1, the menu stays as it is and the log
// shows an id of -1.
void NetDataCenter::ParseMerchandiseMenu(const ns::Data& frame, const ns::Ref<ns::Array>& MenuData) {
    auto s = span(frame);
    int32_t pos = static_cast<int32_t>(Util::kFrameHeaderSize);
    // This value and the one after the title are not used, but they must be read to bring pos to
    // the fields that follow.
    Util::ReadNum(s, pos, 2);
    auto title = Util::ReadString(s, pos).value_or("");
    Util::ReadNum(s, pos, 2);
    uint32_t flag = Util::ReadNum(s, pos, 1);
    int32_t count = static_cast<int32_t>(Util::ReadNum(s, pos, 2));
    // Ids are taken with ++newCount, so the first new item is 201. The counter is passed by
    // reference through the recursion, which keeps ids distinct within a reply.
    int32_t newCount = 200;
    int32_t pid = -1;
    if (flag == 1 && MenuData) {
        for (const auto& v : *MenuData) {
            auto item = v.dictionary();
            if (item && item->stringForKey("title") == title) {
                pid = item->intForKey("id");
                ParseMerchandiseMenu_1(frame, pos, count, pid, MenuData, newCount, false, 0);
                // The loop has to end here: the call has just added items to the very array being
                // walked.
                break;
            }
        }
    }
    ns::DebugLog("NDC:商品分类解析完毕,newCount:%d aid:%d.", newCount, pid);
}

// Reads count entries, each followed directly by its own subtree, and appends them to one flat
// array linked by pid. A parent is numbered before its children but added after them: parent 201
// with children 202 and 203 is stored as 202, 203, 201.
void NetDataCenter::ParseMerchandiseMenu_1(const ns::Data& frame, int32_t& pos, int32_t count, int32_t pid,
                                           const ns::Ref<ns::Array>& MenuData, int32_t& newCount, bool discard,
                                           int depth) {
    auto s = span(frame);
    if (depth > kMaxMenuDepth) {
        // One past the size counts as an overrun. All enclosing levels share pos and test it, so
        // the whole recursion unwinds.
        pos = static_cast<int32_t>(frame.size()) + 1;  // corrupt: stop reading
        return;
    }
    // Stopping at the exact end matters as well: a count larger than the data would otherwise
    // yield entries with empty titles.
    for (int32_t i = 0; i < count && !Util::Overran(s, pos) && pos < static_cast<int32_t>(frame.size()); ++i) {
        // Dropped entries use up a number too, so the ids in the menu can have gaps.
        int32_t id = ++newCount;
        auto title = Util::ReadString(s, pos).value_or("");
        Util::ReadNum(s, pos, 2);
        uint32_t hasChildren = Util::ReadNum(s, pos, 1);
        int32_t value = static_cast<int32_t>(Util::ReadNum(s, pos, 2));
        // An excluded entry is dropped with its whole subtree: its children's bytes must still be read,
        // or they would be taken for its following siblings.
        bool drop = discard || title == kExcludedMenuTitle;
        ns::Ref<ns::Dictionary> item;
        if (!drop) {
            item = ns::Dictionary::create();
            item->setObject("title", title);
            item->setObject("id", std::to_string(id));
            item->setObject("pid", std::to_string(pid));
            item->setObject("openStatu", 0);
            item->setObject("data", "1:" + std::to_string(value));
            ns::DebugLog("%s %s", title.c_str(), ("1:" + std::to_string(value)).c_str());
        }
        // For an entry with children, value is the number of those children. Passing drop down
        // makes the whole subtree be read without being stored.
        if (hasChildren == 1)
            ParseMerchandiseMenu_1(frame, pos, value, id, MenuData, newCount, drop, depth + 1);
        if (item) MenuData->addObject(item);
    }
}

// ---------------------------------------------------------------------------------------------
// Code tables

ns::Ref<MarketCodeEntry> NetDataCenter::marketForTag(uint8_t tag) const {
    // Tags start at 1 and 0 names no market. They are the positions RequestMarketStockList
    // counted, so the order of the library must not change between a request and its replies.
    if (tag == 0 || tag > IO_MktStockCodeLib.size()) return nullptr;
    return IO_MktStockCodeLib[tag - 1u];
}

// Puts one frame per market into a single buffer and sends them as one request. An empty library
// sends nothing.
void NetDataCenter::RequestMarketStockList(const ns::Weak<DataPoolProtocol>& delegate) {
    if (GetNetUser() != 2) return;
    ns::Data all;
    int k = 0;
    for (auto& m : IO_MktStockCodeLib) {
        ++k;
        uint32_t c = 0;
        // c stays 0 when there is no readable cache, and 0 is then sent as the CRC.
        readCodeList(m->title, c);
        // Remembers the CRC that was sent; ParseMarketStockList compares the reply's with it to
        // tell whether the cached table is still current.
        m->crc = c;
        ns::Data body;
        // The market is named by the first two bytes of its title.
        for (size_t i = 0; i < 2; ++i) body.push_back(i < m->title.size() ? static_cast<uint8_t>(m->title[i]) : 0);
        Util::WriteInt(body, static_cast<int32_t>(c));
        Util::MakeCompressNTDataPage(all, QuoteMsg::MarketStockList, body, static_cast<char>(k));
    }
    if (k > 0) CreateDirc(std::move(all), delegate, kNetTypeQuote, QuoteMsg::MarketStockList, std::nullopt, nullptr);
}

// Reads count entries of three strings each. On false, out may already hold the entries before the
// break, so the caller must discard it. Bytes left over after the last entry are ignored.
bool DecodeCodeEntries(const uint8_t* p, size_t n, size_t count, CodeTable& out) {
    out.clear();
    // An entry takes at least six bytes, three lengths of two, so a corrupt count cannot reserve
    // more than the data could hold: 60 bytes allow 11 at most.
    out.reserve(std::min(count, n / 6 + 1));
    size_t pos = 0;
    auto str = [&](std::string& dst) {
        if (pos + 2 > n) return false;
        int16_t len = static_cast<int16_t>(p[pos] | (p[pos + 1] << 8));
        pos += 2;
        // A zero or negative length stands for an empty string and takes no bytes beyond the
        // length itself.
        if (len <= 0) {
            dst.clear();
            return true;
        }
        if (pos + static_cast<size_t>(len) > n) return false;
        // The view starts two bytes back because ReadString expects to read the length itself.
        auto s = std::span<const uint8_t>(p + pos - 2, static_cast<size_t>(len) + 2);
        int32_t sp = 0;
        dst = Util::ReadString(s, sp).value_or("");
        pos += static_cast<size_t>(len);
        return true;
    };
    for (size_t i = 0; i < count; ++i) {
        CodeEntry e;
        if (!str(e.SCode) || !str(e.SName) || !str(e.SPinY)) return false;
        out.push_back(std::move(e));
    }
    return true;
}

// Takes a market's table either from the reply or from the cache, depending on the CRC. The
// frame's tag selects the market, and a reply that fails a check leaves the market's table and CRC
// as they were.
void NetDataCenter::ParseMarketStockList(const ns::Data& frame) {
    // The 10 bytes are the fixed start of the body: raw length 4, CRC 4, count 2. They lie at
    // offsets 9, 13 and 17, so the entries begin at 19.
    if (frame.size() < kCodeTableHeader + 10) return;
    auto market = marketForTag(frame[0]);
    if (!market) {
        ns::Log("[2956码表]tag %d names no market", frame[0]);
        return;
    }
    const int k = frame[0];
    const uint16_t attr = u16At(frame, 3);
    const uint32_t bodyLen = u32At(frame.data() + 5);
    // bodyLen includes those 10 bytes; refusing less keeps the subtraction for entriesLen from
    // wrapping around.
    if (frame.size() < kCodeTableHeader + bodyLen || bodyLen < 10) return;
    const int32_t rawLen = static_cast<int32_t>(u32At(frame.data() + 9));
    const uint32_t crc = u32At(frame.data() + 13);
    const int32_t count = u16At(frame, 17);
    const uint8_t* entries = frame.data() + 19;
    size_t entriesLen = bodyLen - 10;
    ns::Data inflated;
    // Bit 0x04 marks entries packed with zlib, and rawLen is then their size once inflated.
    if (attr & 0x04) {
        if (count <= 0 || rawLen <= 0) return;
        inflated.resize(static_cast<size_t>(rawLen));
        // Goes in as the room available and comes back as the bytes written. If the data needs
        // more than rawLen, uncompress fails and the table is refused.
        uLongf outLen = static_cast<uLongf>(rawLen);
        if (uncompress(inflated.data(), &outLen, entries, static_cast<uLong>(entriesLen)) != Z_OK) return;
        ns::DebugLog("[2956码表]收到的数据长度：%lu，压缩前长度：%d，解压后长度：%lu", static_cast<unsigned long>(entriesLen),
                     rawLen, static_cast<unsigned long>(outLen));
        inflated.resize(outLen);
        entries = inflated.data();
        entriesLen = inflated.size();
    } else {
        ns::DebugLog("[2956码表]未压缩");
    }
    size_t n = 0;
    // The same CRC as the one sent means the cached table is current, so the entries in the frame
    // are not decoded and the file is read instead.
    if (market->crc && *market->crc == crc) {
        ns::DebugLog("[2956码表]从本地文件中读取...");
        readCodeList(*market);
        n = market->Lib ? market->Lib->size() : 0;
    } else {
        auto table = std::make_shared<CodeTable>();
        // A table shorter than its count is refused like one that fails to inflate: stored and cached under
        // the server's CRC, a cut table would be taken for current on every later start.
        if (!DecodeCodeEntries(entries, entriesLen, static_cast<size_t>(std::max(count, 0)), *table)) {
            ns::Log("[2956码表]码表数据不完整,忽略");
            return;
        }
        uint32_t old = market->crc.value_or(0);
        // Taken before the move, which leaves table null.
        n = table->size();
        market->Lib = std::move(table);
        market->crc = crc;
        ns::DebugLog("[2956码表]从服务器上下载!!! crc:%d/%d", static_cast<int>(old), static_cast<int>(crc));
        // saveCodeList writes what the entry holds, so Lib and crc must both be set before it.
        saveCodeList(*market);
    }
    ns::DebugLog("NDC:%d.市场[%d]的码表解析完毕,共%d只", k, static_cast<int>(crc), static_cast<int>(n));
    ns::DebugLog("--------------------------------------");
}

namespace {

std::string codeFolder() { return ns::documentPath("code"); }

}  // namespace

// Reads a title, a CRC, a count and the entries; a null pointer skips that output. The CRC and the
// entries are handed over only when what was asked for decoded, but the title is written earlier
// and may be set even when the result is false.
bool DecodeCodeListFile(const ns::Data& file, std::string* title, uint32_t* crc, CodeTable* entries) {
    // Every length is checked against the file: a truncated or corrupt cache counts as none.
    if (file.size() < 2) return false;
    // A negative title length is taken as 0, so pos cannot move back before the start.
    int16_t tl = static_cast<int16_t>(u16At(file, 0));
    size_t pos = 2 + static_cast<size_t>(std::max<int16_t>(tl, 0));
    // Six bytes must follow the title: four of CRC and two of count.
    if (pos + 6 > file.size()) return false;
    if (title) {
        auto s = std::span<const uint8_t>(file.data(), pos);
        int32_t sp = 0;
        *title = Util::ReadString(s, sp).value_or("");
    }
    uint32_t c = u32At(file.data() + pos);
    uint16_t count = u16At(file, pos + 4);
    pos += 6;
    if (entries) {
        CodeTable t;
        if (!DecodeCodeEntries(file.data() + pos, file.size() - pos, count, t)) return false;
        *entries = std::move(t);
    }
    if (crc) *crc = c;
    return true;
}

// Answers just the CRC of a cached table. pcrc is left alone on failure, which
// RequestMarketStockList relies on for its 0.
bool NetDataCenter::readCodeList(const std::string& title, uint32_t& pcrc) {
    auto file = ns::readFile(codeFolder() + "/" + title + ".dat");
    if (!file || file->empty()) return false;
    // The whole file is checked: a CRC sent for a table that cannot be read back would have the server
    // answer "unchanged" and leave the market without a table.
    uint32_t c = 0;
    CodeTable entries;
    if (!DecodeCodeListFile(*file, nullptr, &c, &entries)) return false;
    pcrc = c;
    return true;
}

// Loads the cached table into the entry. CRC and table are set together after the whole file has
// decoded, so a failure leaves the entry as it was. The title stored in the file is only logged,
// not compared.
bool NetDataCenter::readCodeList(MarketCodeEntry& entry) {
    auto file = ns::readFile(codeFolder() + "/" + entry.title + ".dat");
    if (!file || file->empty()) {
        ns::DebugLog("[读盘]not read %s", entry.title.c_str());
        return false;
    }
    std::string stored;
    uint32_t c = 0;
    auto table = std::make_shared<CodeTable>();
    if (!DecodeCodeListFile(*file, &stored, &c, table.get())) {
        ns::DebugLog("[读盘]not read %s", entry.title.c_str());
        return false;
    }
    ns::DebugLog("[读盘]%s/%s crc:%d count:%d len:%d", stored.c_str(), entry.title.c_str(), static_cast<int>(c),
                 static_cast<int>(table->size()), static_cast<int>(file->size()));
    entry.crc = c;
    entry.Lib = std::move(table);
    return true;
}

// Writes the cache that both readCodeList overloads read, in the order DecodeCodeListFile expects:
// title, CRC, count, then three strings per entry. An entry without a table is written with a
// count of 0.
bool NetDataCenter::saveCodeList(MarketCodeEntry& entry) {
    namespace fs = std::filesystem;
    std::string folder = codeFolder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        // Creates the last level only, so the documents folder must already exist.
        if (!fs::create_directory(folder, ec)) return false;
    }
    size_t count = entry.Lib ? entry.Lib->size() : 0;
    ns::DebugLog("[存盘]title:[%s] value:[%s] crc:[%d] count:[%d]", entry.title.c_str(), entry.value.c_str(),
                 static_cast<int>(entry.crc.value_or(0)), static_cast<int>(count));
    ns::Data out;
    Util::WriteString(out, entry.title);
    Util::WriteInt(out, static_cast<int32_t>(entry.crc.value_or(0)));
    // The count has 16 bits in the file, which is enough for a table from a reply, since its count
    // has 16 bits too.
    Util::WriteShort(out, static_cast<int32_t>(count));
    if (entry.Lib) {
        for (auto& e : *entry.Lib) {
            Util::WriteString(out, e.SCode);
            Util::WriteString(out, e.SName);
            Util::WriteString(out, e.SPinY);
        }
    }
    // Written whole through a temporary file, so a crash never leaves half a table behind.
    std::string path = folder + "/" + entry.title + ".dat";
    bool ok = ns::writeFileAtomically(path, out);
    if (ok)
        ns::DebugLog("[存盘]save success len(%d) : %s, ", static_cast<int>(out.size()), path.c_str());
    else
        ns::Log("[存盘]save fail!!!! len(%d) : %s, ", static_cast<int>(out.size()), ns::fileNameOf(path).c_str());
    return ok;
}
