// Account messages: service login with rights (2936), recommend a friend (2908), favourites kept
// by user name (2912) and by mobile number (1902), the broker directory (1003) and the
// communication password (1904). Users: "test", "demo" and "8888" (digits only, for the login popup's
// number pad), password "123456"; mobile numbers:
// any eleven digits starting with 1, password "123456" (also the communication password 1904 hands
// out, which is the demo phone's on the trade test server). Favourites live as long as the server.
#include <zlib.h>

#include <map>
#include <mutex>
#include <regex>

#include "sim/common/body_reader.h"
#include "sim/common/wire.h"
#include "sim/quote/quote_replies.h"
#include "sim/quote/quote_service.h"
#include "sim/quote/quote_sim.h"

namespace sim {

namespace {

constexpr const char* kPassword = kServicePassword;

bool knownUser(const std::string& user, const std::string& password) {
    return (user == "test" || user == "demo" || user == kServiceDigitUser) && password == kPassword;
}

bool mobileNumber(const std::string& s) { return std::regex_match(s, std::regex("1[0-9]{10}")); }

struct Favourites {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> byAccount;
};

ns::Data answer2936(const RequestFrame& r) {
    BodyReader in(r.body);
    in.u32();
    in.str();
    const std::string user = in.str(), password = in.str();
    BodyWriter w;
    if (!knownUser(user, password)) return frame(2936, w.u8(1).take());
    // Session id from the name, rights 0-9 and 12, each with an expiry date and a note.
    w.u8(0);
    w.u32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(user.data()), uInt(user.size())))).u32(1);
    const uint32_t rights = 0x13FF;
    w.u32(rights).u32(0);
    w.u16(3).u32(20271231).u32(20271231).u32(20260630);
    w.u16(2).u8(0).str("基本行情").u8(12).str("深度资料");
    return frame(2936, w.data());
}

ns::Data answer2908(const RequestFrame& r) {
    BodyReader in(r.body);
    in.str();
    in.u16();
    return frame(2908, BodyWriter().u8(mobileNumber(in.str()) ? 0 : 1).take());
}

// Upload stores the codes; download answers them. Wire mode 1 uploads (2912 and 1902); 2912 mode 0
// and 1902 mode 2 download.
ns::Data syncFavourites(Favourites& store, uint16_t type, const std::string& account, bool allowed, bool upload,
                        BodyReader& in) {
    BodyWriter w;
    if (!allowed) return frame(type, w.u8(1).take());
    std::lock_guard lock(store.mutex);
    auto& list = store.byAccount[account];
    if (upload) {
        const uint16_t k = in.u16();
        list.clear();
        for (uint16_t i = 0; i < k && !in.bad(); ++i) list.push_back(in.str());
        return frame(type, w.u8(0).take());
    }
    w.u8(0).u16(uint32_t(list.size()));
    for (const auto& c : list) w.str(c);
    return frame(type, w.data());
}

ns::Data answer2912(Favourites& store, const RequestFrame& r) {
    BodyReader in(r.body);
    const int mode = in.u8();
    const std::string password = in.str(), user = in.str();
    return syncFavourites(store, 2912, "user:" + user, knownUser(user, password) && mode <= 1, mode == 1, in);
}

ns::Data answer1902(Favourites& store, const RequestFrame& r) {
    BodyReader in(r.body);
    const std::string mobile = in.str(), password = in.str();
    const int mode = in.u8();
    const bool allowed = mobileNumber(mobile) && password == kPassword && (mode == 1 || mode == 2);
    return syncFavourites(store, 1902, "mobile:" + mobile, allowed, mode == 1, in);
}

// Result 1 with the communication password as the message; result 0 with the reason.
ns::Data answer1904(const RequestFrame& r) {
    BodyReader in(r.body);
    const std::string phone = in.str();
    BodyWriter w;
    if (!mobileNumber(phone)) return frame(1904, w.u8(0).str("手机号码不正确").take());
    return frame(1904, w.u8(1).str(kPassword).take());
}

struct Broker {
    std::string name;
    char initial;
    int verifyType, loginType;
};

// The demo broker first, then made-up ones: no real broker's name. The initial is that of the name's first
// character, as the initials table reads it. Every broker trades on the configured trade servers and quotes on
// this server's pool port, all on loopback, unless the options give a broker trade servers of its own.
ns::Data brokerDirectory(const QuoteSimOptions& o, uint16_t poolPort) {
    static const std::vector<Broker> brokers = {
        {"演示证券", 'y', 1, 0}, {"岸峰期货", 'a', 0, 1}, {"禾峦证券", 'h', 1, 1}, {"臻屿期货", 'z', 0, 0},
        {"歌泽证券", 'g', 2, 0}, {"竹汀证券", 'z', 1, 2}, {"耕原证券", 'g', 3, 1}, {"虹岸证券", 'h', 4, 1},
        {"蒲汀证券", 'p', 1, 4},
    };
    BodyWriter list;
    list.u16(uint32_t(brokers.size()));
    for (const auto& b : brokers) {
        list.str(b.name).u8(uint8_t(b.initial));
        list.u16(2).u8(4).u8(uint32_t(b.verifyType)).u8(5).u8(uint32_t(b.loginType));
        const auto own = o.brokerTradeServers.find(b.name);
        const std::vector<std::string>& servers = own == o.brokerTradeServers.end() ? o.tradeServers : own->second;
        list.u16(uint32_t(servers.size() + 1));
        for (const auto& t : servers) {
            const auto colon = t.rfind(':');
            const std::string host = colon == std::string::npos ? t : t.substr(0, colon);
            const int port = colon == std::string::npos ? 9100 : std::atoi(t.c_str() + colon + 1);
            list.str(host).u16(uint32_t(port)).u8(1).u8(1);
        }
        list.str(o.host).u16(poolPort).u8(1).u8(2);
    }
    // The CRC names this list; never 0, which means "none" to the client.
    uint32_t crc = uint32_t(crc32(0, list.data().data(), uInt(list.data().size()))) & 0xFFFF;
    if (crc == 0) crc = 1;
    BodyWriter w;
    w.u16(crc).bytes(list.data());
    return frame(1003, w.data());
}

}  // namespace

void serveAccounts(QuoteService& service, const QuoteSimOptions& options, uint16_t poolPort) {
    auto favourites = std::make_shared<Favourites>();
    service.serve(2936, [](const RequestFrame& r) { return answer2936(r); });
    service.serve(2908, [](const RequestFrame& r) { return answer2908(r); });
    service.serve(2912, [favourites](const RequestFrame& r) { return answer2912(*favourites, r); });
    service.serve(1902, [favourites](const RequestFrame& r) { return answer1902(*favourites, r); });
    service.serve(1904, [](const RequestFrame& r) { return answer1904(r); });
    // The whole list every time: the client replaces its list with whatever the reply holds.
    service.serve(1003, [directory = brokerDirectory(options, poolPort)](const RequestFrame&) { return directory; });
}

}  // namespace sim
