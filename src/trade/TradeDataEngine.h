#pragma once
// The single gateway between the trade screens and the broker's trade server: the send path to the
// socket thread, the receive path (reassembly, checks, decryption), the handshake and session key,
// the reply dispatcher, the session head and login reply, heartbeat and idle logout, the stored
// verification accounts and logout.
//
// Everything runs on the main thread except the socket thread's receive callback, which only
// appends to the receive buffer under its lock and posts the rest to the main run loop, and the
// heartbeat and idle-logout threads, which only count and hand their work to the main thread.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data.h"
#include "foundation/object.h"
#include "trade/JJTestList.h"
#include "trade/WTDataEngineObserver.h"
#include "trade/account_records.h"
#include "trade/margin_records.h"
#include "trade/packets.h"
#include "trade/records.h"
#include "trade/session.h"

namespace ns {
class RunLoop;
}

// Names of the notifications the engine posts (object: the engine).
inline constexpr const char* WTEntrustDidTimeoutNotification = "WTEntrustDidTimeoutNotification";
inline constexpr const char* WTEntrustDidLogoutNotification = "WTEntrustDidLogoutNotification";
// Engine-internal, posted with no object; they drive the network activity indicator.
inline constexpr const char* WT_kRequestNotification = "WT_kRequestNotification";
inline constexpr const char* WT_kResponseNotification = "WT_kResponseNotification";

// One queued outer packet.
struct _DataBlock {
    ns::Data data;  // 22-byte header and body
    int32_t length = 0;
    void* userdata = nullptr;
};

// The pending-request record.
struct _RequestData {
    int32_t reqId = 88888888;
    double curDistance = 0;  // send time, seconds since 1970
};

// How the engine shows things on screen; the application wires these to its alert and status bar.
struct TradeEngineUI {
    // Shows (or re-shows) the network alert with one button; the button press comes back through
    // TradeDataEngine::alertView_clickedButtonAtIndex.
    std::function<void(const std::string& title, const std::string& message, const std::string& button)> showAlert;
    // Dismisses the network alert without a button press.
    std::function<void()> dismissAlert;
    std::function<void(bool visible)> setNetworkActivityIndicator;
};

// Time constants of the engine; the defaults are the production values, tests shorten them.
struct TradeEngineTiming {
    int restartPauseMs = 100;      // pause after stopping the socket thread and between start attempts
    int startAttempts = 11;        // calls of WT_InitialInstance before giving up
    double tickSeconds = 1.0;      // one count of the heartbeat and idle-logout threads, in ns::clock() time
    int heartbeatTicks = 90;       // ticks between two heartbeats
};

// Column layout of one table reply: titles and tags in column order.
struct WTColumnLayout {
    WTTextList* headers;
    WTTextList* fields;
};

// Parses one layout text "fn,m,tag=title:X..." (each column closed by ':' and one separator
// character). A malformed column ends the layout; the columns before it are kept.
void wtParseLayout(const std::string& v, int& fn, WTTextList& titles, WTTextList& tags);

#define WT_LAYOUT_TABLES(X)                                                                                   \
    X(11105) X(11125) X(11133) X(11135) X(11137) X(11141) X(11143) X(11147) X(11149) X(11151) X(11153)      \
    X(11907) X(11909) X(11913) X(11917) X(11927) X(12025) X(12029) X(12051) X(12075) X(12093) X(12097)      \
    X(12099) X(12123) X(12127) X(12131) X(12133) X(12139) X(12141) X(12143) X(12145) X(12147) X(12149)      \
    X(12153) X(12155) X(13083)

class TradeDataEngine : public ns::Object {
public:
    // The process-wide engine, created on the main thread at first use and never released.
    static TradeDataEngine& Instance();

    // A free-standing engine (tests). Call on the main thread; the main run loop must exist.
    TradeDataEngine();
    ~TradeDataEngine() override;

    // ---- configuration ------------------------------------------------------------------------
    TradeEngineUI ui;
    void setTiming(const TradeEngineTiming& t);
    // Replaces the quote side's trade server list ("host:port" entries) when set (tests, tools).
    std::function<std::vector<std::string>()> serverAddressSource;

    // ---- transport and session fields ---------------------------------------------------------
    std::deque<_DataBlock> requestQueue;
    std::atomic<bool> isCreatNewSockCtx{true};
    std::vector<_RequestData> requestObserver;
    int32_t requestFailureCount = 0;
    int32_t requestMaxFailCount = 1;
    int32_t nNetWorkStatus = 0;
    bool alertNetworkVisible = false;  // the network alert is on screen
    std::string alertNetworkMessage;   // its current message
    char pws[100] = {};                // GB18030 password of the last handshake
    std::array<uint8_t, 16> m_rs{};    // client block of the last handshake
    uint8_t m_compressed = 0;
    int32_t m_cookie = 0;
    int32_t m_synID = 0;
    int32_t m_seq = 0;
    WTSessionKey privatepws{};
    std::shared_ptr<WTDataEngineObserver> observer;
    std::string Str21009;
    int32_t DType = 0;
    int32_t Judgekey = 0;
    std::atomic<int32_t> protecttime{0};
    std::string entrustName;
    int32_t entrustIndex = 0;
    std::vector<std::shared_ptr<MobileAccountList>> MobileAccountArray;
    std::string STR1459;
    bool IS_MARGIN = false;

    // ---- result slots of this core ------------------------------------------------------------
    WTTextList GDYD1019, GDYD1021;
    std::string JJDFSTR, JJVALUE, str1403, STR1017, RETURN11101_1563, Fun11101No1580;
#define WT_LAYOUT_DECL(n) WTTextList Headers##n, fields##n;
    WT_LAYOUT_TABLES(WT_LAYOUT_DECL)
#undef WT_LAYOUT_DECL
    // The layout pair of table n, or null for a table that cannot have one.
    std::optional<WTColumnLayout> columnLayout(int n);
    int32_t LoginWTType = 0;
    int32_t TYPE13028 = 0;

    // ---- send path ----------------------------------------------------------------------------
    void sendRequest(const uint8_t* body, int32_t length, int32_t packtype, void* userdata);
    void requestCBase(const std::string& text);
    // The session head of g_head in the engine's form (margin form when IS_MARGIN).
    std::string loginhead() const { return ::loginhead(IS_MARGIN); }
    // Sends a request text through requestCBase unless it is longer than a request buffer of
    // bufferSize bytes allows (then it is refused whole and false is answered).
    bool sendRequestText(const std::string& text, size_t bufferSize);
    void clearRequestQueue(bool flag = false);
    void doSendRequest();
    void InitSockServerList();
    std::vector<std::string> getServerAddressList();
    bool addRequestObserver(const _RequestData& r);
    void clearRequestObserver(int32_t reason);

    // ---- receive path -------------------------------------------------------------------------
    // The socket thread's callback (any thread).
    void WT_recvDataFunc(const uint8_t* data, uint32_t lengthOrStatus);
    void WT_parserData();
    void procResponse(const uint8_t* packet, size_t length, void* userdata);
    void procCBase(const uint8_t* body, size_t length, void* userdata);
    void showNetWorkTip();
    void alertView_clickedButtonAtIndex(int index);

    // ---- handshake ----------------------------------------------------------------------------
    // With the password of the selected verified phone.
    void requestD(const std::string& broker, int32_t ver, const std::string& cellnum, int32_t type);
    // With a verification code as the password.
    void requestD(const std::string& broker, int32_t ver, const std::string& cellnum, const std::string& verifyCode,
                  int32_t type);
    // False when the reply is shorter than its head: it is then ignored.
    bool procD(const uint8_t* body, size_t length, void* userdata);
    void request13028(const std::string& cellnum, const std::string& type);

    // ---- dispatcher ---------------------------------------------------------------------------
    void parseC(const char* text, size_t length, void* userdata);
    void ExplanFixString(const std::string& text);
    // Decoder of reply n: (first field after the function number within the zero-separated text,
    // bytes from there to the end of the text).
    using Decoder = void (TradeDataEngine::*)(const char* p, int32_t len);
    // Decoders taking the raw text with its separators.
    using RawDecoder = void (TradeDataEngine::*)(const std::string& raw);

    // Sends a plain request (packet type 15, no encryption) of at most bufferSize - 1 bytes; refused whole
    // when longer. It leaves the pending requests and the idle count alone.
    bool sendPlainText(const std::string& text, size_t bufferSize);

    // ---- session head and login ---------------------------------------------------------------
    void getDataChars(const std::string& raw);
    void ExplanFix11101String(const char* p, int32_t len);
    // Login request 11100: a1..a11 are the values of 1030, 1005, 1016, 1205, 1203, 1021, 1019, 1332,
    // 1324, 1329 and 1330 (GB18030 or ASCII texts); a9 "-1" leaves out 1324 and 1332, a8 "-1" 1332.
    bool request11100(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                      const std::string& a5, const std::string& a6, const std::string& a7, const std::string& a8,
                      const std::string& a9, const std::string& a10, const std::string& a11, int32_t type);
    // The login variant with the version (at most 9 bytes) and device id (at most 99 bytes).
    bool request11100(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                      const std::string& a5, const std::string& a6, const std::string& a7, const std::string& a8,
                      const std::string& a9, const std::string* version, const std::string* deviceId,
                      int32_t type);

    // ---- amounts as the capital screens show them, with 万 and 亿 (TradeHelper.h) ---------------------
    static std::string getAmountString(const std::string& amount);
    static std::string FormatNum(float amount);

    // ---- request operations -------------------------------------------------------------------
    // One per trade function, named after its number; the texts go into the request unchanged
    // (GB18030 or ASCII). Each answers false when its text is longer than the function's buffer and
    // was refused whole. A trailing int is the caller's tag, kept in the named field for the screen.
    using Text = const std::string&;
    bool request11102(Text s1003, Text s1036, int32_t type);
    bool request11104(Text s1028, Text s1234, int32_t type);
    bool request11106(Text s1032);
    bool request11110(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1078, Text s1247,
                      int32_t type);
    bool request11110(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1078,
                      Text s1247, int32_t type);
    bool request11114(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019, Text s1003);
    bool request11116(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1029,
                      Text s1040, int32_t type);
    bool request11122(Text s1193, Text s1186, Text s1031, Text s1189, Text s1192, Text s1028, int32_t type);
    bool request11124(Text s1186, Text s1022, Text s1023, Text s1206, Text s1277, Text s1028);
    bool request11126(Text s1186, Text s1031, Text s1189, Text s1028);
    bool request11130(int32_t type);
    bool request11132(Text s1206, Text s1277, Text s1036, Text s1026);
    bool request11134(Text s1206, Text s1277, Text s1036, Text s1026);
    bool request11136(Text s1022, Text s1023, Text s1206, Text s1277);
    bool request11140(Text s1206, Text s1277, Text s1217, Text s1036, Text s1026);
    bool request11142(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036, Text s1026);
    bool request11146(Text s1019, Text s1036, Text s1206, Text s1277, int32_t type);
    bool request11148(Text s1022, Text s1023, Text s1206, Text s1277);
    bool request11150(Text s1022, Text s1023, Text s1028, Text s1206, Text s1277);
    bool request11154(Text s1206, Text s1277, int32_t type);
    bool request11900(Text s1088, Text s1090, Text s1093, Text s1092, Text s1097, Text s1583, bool withRiskCheck);
    bool request11902(Text s1090, Text s1042, Text s1038, Text s1092);
    bool request11904(Text s1090, Text s1095, Text s1093, Text s1092, bool withRiskCheck);
    // A fund code reading as -1 asks for every fund: 1090 is left out.
    bool request11906(Text s1090, Text s1206, Text s1277, int32_t type);
    // Tag 1214 is "1" for caller tag 0, else "0".
    bool request11908(Text s1022, Text s1023, Text s1206, Text s1277, int32_t type);
    bool request11912(Text s1022, Text s1023, Text s1206, Text s1277);
    bool request11914(Text s1090, Text s1096);
    bool request11916(Text s1090, Text s1206, Text s1277, int32_t type);
    bool request11916(Text s1090, Text s1206, Text s1277, Text s1321, Text s1395, int32_t type);
    // Long form carrying the session fields itself; a plain packet.
    bool request11916(Text s1090, Text s1115, Text s1206, Text s1277, Text s1207, Text s1205, Text s1203,
                      Text s1005, Text s1016, Text s1030, Text s21010, int32_t type);
    bool request11918(Text s1115, Text s1031, Text s1182, Text s1185, Text s1290, Text s2002, Text s1025,
                      Text s1293, Text s1114, Text s1018, Text s1184, Text s1183);
    bool request11924(Text s1011, Text s1206, Text s1277);
    // Long form carrying the session fields itself; a plain packet.
    bool request11924(Text s1206, Text s1277, Text s1011, Text s1207, Text s1205, Text s1203, Text s1005,
                      Text s1016, Text s1030, Text s21010, int32_t type);
    bool request11926(Text s1206, Text s1277);
    bool request12010(Text s1208, Text s1205, int32_t type);
    bool request12014(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1213, Text s1029,
                      Text s1040, int32_t type);
    bool request12018(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040,
                      int32_t type);
    bool request12020(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040);
    bool request12052();
    bool request12056(Text s1206, Text s1277, Text s1203, Text s1295);
    bool request12058(Text s1206, Text s1277, Text s1203);
    bool request12064();
    bool request12072(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040, Text s1059,
                      Text s1347);
    bool request12074(Text s1206, Text s1277, Text s1036, Text s1026);
    bool request13006(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005);
    bool request13008(Text s1205, Text s2002, Text s2007, Text s32003, int32_t type);
    bool request13010(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005);
    // Self-selected instruments kept on the trade server under a mobile number.
    bool request13074(Text mobile, Text s1016);
    // types[i] is "0" (Shenzhen) or "1" (Shanghai) for codes[i]; codes holds at least as many entries.
    bool request13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes);
    // Verification phase: plain packets, no session head.
    bool request13056();
    bool request13054(Text mobile);
    bool request13064(Text s1205);
    bool requestCheckCodeSetting(Text type);
    // Fund password, risk questionnaire.
    bool request11108(Text s1349, Text s1031, Text s1033);
    bool request12078(Text type);
    bool request12076(Text s1352, Text s1353);
    bool request12068(Text s1334, Text s1333, Text s1322);
    // Multi-bank fund accounts and the login follow-up.
    bool request12096(Text s1028, Text s1022, Text s1023, Text s1206, Text s1277);
    bool request12098(Text s1028, Text s1206, Text s1277);
    bool request12092();
    bool request12094(Text s1405, Text s1406, Text s1192, Text s1028, Text s1031);
    bool request12100(Text s1406, Text s1028, Text s1031);
    bool request12120(Text s1205, Text s1207, Text s1203, Text s1005, Text s1016, Text s1030);
    // Margin trading.
    bool request12134(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040,
                      int32_t type);
    bool request12026(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040, Text s1028,
                      Text s1558, int32_t type);
    bool request12124(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1028);
    bool request12136(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019, Text s1003);
    bool request12140(Text s1206, Text s1277, Text s1036, Text s1026);
    bool request12132(Text s1028, Text s1234);
    bool request12130(Text s1206, Text s1277, Text s1036, Text s1019, int32_t type);
    bool request12138(Text s1206, Text s1277, Text s1036, Text s1026);
    bool request12142(Text s1206, Text s1277, Text s1036, Text s1026, Text s1217);
    bool request12122(Text s1028);
    bool request12126(Text s1206, Text s1277, Text s1028);
    bool request12028(Text s1206, Text s1277, Text s1036, Text s1019);
    bool request12050(Text s1206, Text s1277, Text s1036, Text s1026);
    bool request12024(Text s1022, Text s1023, Text s1206, Text s1277);
    bool request12154(Text s1206, Text s1277);
    bool request12152(Text s1206, Text s1277);
    bool request12144(Text s1022, Text s1023, Text s1206, Text s1277);
    bool request12150(Text s1026, Text s1021, Text s1019, Text s1036, Text s1040, int32_t type);
    bool request13082(Text s1206, Text s1277);
    bool request12146(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036, Text s1026);
    bool request12148(Text s1022, Text s1023, Text s1206, Text s1277, Text s1028);

    // Caller tags and values derived from a request's arguments.
    int32_t SearchHQType = 0, TYPE11104 = 0, TYPE11110 = 0, TYPE11116 = 0, EntrustType = 0, TYPE11122 = 0,
            TransferType = 0, TYPE11130 = 0, TYPE11146 = 0, GDSearchType = 0, FundEntrustType = 0, TYPE11906 = 0,
            TYPE11908 = 0, SFundCodeType = 0, TYPE11924 = 0, TYPE12011 = 0, TYPE12014 = 0, TYPE12018 = 0,
            AccoMsgType = 0, TYPE12078 = 0, TYPE12134 = 0, TYPE12026 = 0, TYPE12130 = 0, TYPE12150 = 0;

    // ---- reply decoders and their result slots ------------------------------------------------
    // Paged tables: record list, paging total (tag 1289).
    WTRecordList<TransferTableList> ZZCX11124;
    WTRecordList<CancelTableList> JYCD11132;
    WTRecordList<EntrustTableList> DRWT11134;
    WTRecordList<HistoryBargainTableHList> LSWT11136;
    WTRecordList<BargainTableList> DRCJ11140;
    WTRecordList<BargainTableHList> LSCJ11142;
    WTRecordList<HoldingTableList> CGMX11146;
    WTRecordList<LuckyTableList> XGPH11148;
    WTRecordList<CheckingTableList> ZJLS11150;
    WTRecordList<FundHoldingTableList> FUHO11906;
    WTRecordList<FundEntrustTableList> JJDR11908;
    WTRecordList<FundBargainTableList> JJCJ11912;
    WTRecordList<FundMessageTableList> JJXX11917;
    WTRecordList<FundOpenTableList> KHCX11926;
    int32_t ZZCXCOUNT = 0, JYCDCOUNT = 0, DRWTCOUNT = 0, LSWTCOUNT = 0, DRCJCOUNT = 0, LSCJCOUNT = 0, CGMXCOUNT = 0,
            COUNT11149 = 0, ZJLSCOUNT = 0, COUNT11907 = 0, COUNT11909 = 0, JJLSCOUNT = 0, JJXXCOUNT = 0, KHCXCOUNT = 0;
    std::string GFCX1061, GFCX1019, Str1089, Str1091, Str1094, Str1123, Str1043;
    void ExplanFix11125String(const char* p, int32_t len);
    void ExplanFix11133String(const char* p, int32_t len);
    void ExplanFix11135String(const char* p, int32_t len);
    void ExplanFix11137String(const char* p, int32_t len);
    void ExplanFix11141String(const char* p, int32_t len);
    void ExplanFix11143String(const char* p, int32_t len);
    void ExplanFix11147String(const char* p, int32_t len);
    void ExplanFix11149String(const char* p, int32_t len);
    void ExplanFix11151String(const char* p, int32_t len);
    void ExplanFix11907String(const char* p, int32_t len);
    void ExplanFix11909String(const char* p, int32_t len);
    void ExplanFix11913String(const char* p, int32_t len);
    void ExplanFix11917String(const char* p, int32_t len);
    void ExplanFix11927String(const char* p, int32_t len);

    // Numbered-record replies: capital, single results, customer data.
    WTRecordList<CapitalTableList> ZCCX11104;
    std::string ZJYE1078;
    std::string XGMM1208, Str1061, WTCD1208, GPWT1042, YZZZ1208, YHYE1194, KFJJ1042, KFJJ1208, NSS11903,
        FHFS1208, JJKH1042, RETURN12015_1042, CNJJ1042, QZXQ1042, GFZRWT1042;
    std::optional<std::string> JJZH1396, JJZH1208;
    std::optional<std::string> KHZL1018, KHZL1025, KHZL1182, KHZL1183, KHZL1184, KHZL1185, KHZL1290, KHZL2002;
    void ExplanFix11105String(const char* p, int32_t len);
    void ExplanFix11107String(const char* p, int32_t len);
    void ExplanFix11111String(const char* p, int32_t len);
    void ExplanFix11115String(const char* p, int32_t len);
    void ExplanFix11117String(const char* p, int32_t len);
    void ExplanFix11123String(const char* p, int32_t len);
    void ExplanFix11127String(const char* p, int32_t len);
    void ExplanFix11901String(const char* p, int32_t len);
    void ExplanFix11903String(const char* p, int32_t len);
    void ExplanFix11905String(const char* p, int32_t len);
    void ExplanFix11915String(const char* p, int32_t len);
    void ExplanFix11919String(const char* p, int32_t len);
    void ExplanFix12015String(const char* p, int32_t len);
    void ExplanFix12019String(const char* p, int32_t len);
    void ExplanFix12021String(const char* p, int32_t len);
    void ExplanFix12073String(const char* p, int32_t len);
    void ExplanFix12053String(const char* p, int32_t len);

    // Column layouts of 21 tables.
    void ExplanFix12065String(const char* p, int32_t len);
    // Security look-up into R11103.
    void ExplanFix11103String(const char* p, int32_t len);

    // Login-phase replies and value lists.
    std::string NSS13029;
    WTTextList Array1005, Array1016, Array1021, NSMA12011, Array1295, Array1296, DepartArray1005, Array1006,
        Array1089, Array1115;
    void ExplanFix13029String(const char* p, int32_t len);
    void ExplanFix12011String(const char* p, int32_t len);
    void ExplanFix12059String(const char* p, int32_t len);
    void ExplanFix12057String(const char* p, int32_t len);
    void ExplanFix11155String(const char* p, int32_t len);
    void ExplanFix11925String(const char* p, int32_t len);

    // Self-list.
    WTTextList DemandArray;
    std::string RETURN13081_1208;
    void ExplanFix13075String(const char* p, int32_t len);
    void ExplanFix13081String(const char* p, int32_t len);

    // Verification.
    std::string STR13055, STR13057, STR2007, STRSJHM, STR13065;
    WTTextList name13057array, value13057array;
    void ExplanFix13055String(const char* p, int32_t len);
    void ExplanFix13057String(const std::string& raw);
    void ExplanFix13065String(const std::string& raw);
    void ExplanFix13069String(const std::string& raw) {}

    // Fund password, questionnaire, 12075 list.
    std::string STR11109;
    WTRecordList<MarketInquiryList> GFZR12074;
    int32_t GFZRCOUNT = 0;
    void ExplanFix11109String(const char* p, int32_t len);
    void ExplanFix12069String(const char* p, int32_t len);
    void ExplanFix12075String(const char* p, int32_t len);

    // Multi-bank fund accounts and the login follow-up.
    WTRecordList<FundsFlittingList> ZJDB12093;
    WTRecordList<MarketInquiryList> LSZJ12097;
    WTRecordList<FundsInquiryTableList> DRDB12099;
    int32_t COUNT12093 = 0, COUNT12097 = 0, COUNT12099 = 0;
    std::string ZJDB1208, ZJGJ1208, STR12121;
    void ExplanFix12093String(const char* p, int32_t len);
    void ExplanFix12095String(const char* p, int32_t len);
    void ExplanFix12097String(const char* p, int32_t len);
    void ExplanFix12099String(const char* p, int32_t len);
    void ExplanFix12101String(const char* p, int32_t len);
    void ExplanFix12121String(const char* p, int32_t len);

    // Margin trading: one-value results.
    std::string Fun12134No1042, Fun12026No1042, Fun12124No1462, Fun12124No1568, Fun12136No1208, Fun12150No1042;
    void ExplanFix12135String(const char* p, int32_t len);
    void ExplanFix12027String(const char* p, int32_t len);
    void ExplanFix12125String(const char* p, int32_t len);
    void ExplanFix12137String(const char* p, int32_t len);
    void ExplanFix12151String(const char* p, int32_t len);

    // Bank list, account check, questionnaire.
    WTRecordList<TransferList> CXBA11130;
    WTTextList Array1186, Array1187, Array1303, Array1339, Array1340, Array1028;
    WTRecordList<TradeAccountList> ACCO13008;
    WTRecordList<JudgeNewAccountList> JUDGE13008;
    WTRecordList<JJTestList> JJTEST12076;
    WTRecordList<JJBZList> JJBZ12078;
    void ExplanFix11131String(const char* p, int32_t len);
    void ExplanFix13009String(const char* p, int32_t len);
    void ExplanFix12077String(const char* p, int32_t len);
    void ExplanFix12079String(const char* p, int32_t len);

    // Margin trading lists: records and count per request number.
#define WT_MARGIN_SLOTS(n)          \
    WTRecordList<List##n> NSMU##n; \
    int32_t COUNT##n = 0;
    WT_MARGIN_TABLES(WT_MARGIN_SLOTS)
#undef WT_MARGIN_SLOTS
    void ExplanFix12025String(const char* p, int32_t len);
    void ExplanFix12029String(const char* p, int32_t len);
    void ExplanFix12051String(const char* p, int32_t len);
    void ExplanFix12123String(const char* p, int32_t len);
    void ExplanFix12127String(const char* p, int32_t len);
    void ExplanFix12131String(const char* p, int32_t len);
    void ExplanFix12133String(const char* p, int32_t len);
    void ExplanFix12139String(const char* p, int32_t len);
    void ExplanFix12141String(const char* p, int32_t len);
    void ExplanFix12143String(const char* p, int32_t len);
    void ExplanFix12145String(const char* p, int32_t len);
    void ExplanFix12147String(const char* p, int32_t len);
    void ExplanFix12149String(const char* p, int32_t len);
    void ExplanFix12153String(const char* p, int32_t len);
    void ExplanFix12155String(const char* p, int32_t len);
    void ExplanFix13083String(const char* p, int32_t len);

    // ---- heartbeat and idle logout ------------------------------------------------------------
    void doHeart();
    void requestheart();
    void setprotecttime(int32_t seconds) { protecttime = seconds; }
    bool heartbeatRunning() const { return heartrun_.load(); }
    bool idleLogoutRunning() const { return running_.load(); }

    // ---- session state ------------------------------------------------------------------------
    bool isTradeLogin() const;
    bool isVerified() const;
    void saveUserData();
    void loadUserData();
    void clearUserData();
    void timeout();
    void tradeLogout();
    static std::string prefixWithExchangeCode(const std::string& text);

private:
    void startSessionThreads();
    // Thread bodies; `start` is the engine clock's time of the send that started them.
    void heartcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self, double start);
    void protectorcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self, double start);
    // Waits for the tick after `due` (seconds of ns::clock()), which it advances; false when the thread
    // must end.
    bool waitTick(uint64_t generation, std::atomic<bool>& flag, double& due);
    // Runs fn on the main thread and waits for it, unless the engine stops meanwhile.
    void runOnMainAndWait(const std::weak_ptr<TradeDataEngine>& self, std::function<void(TradeDataEngine&)> fn);
    void handleTransportStatus(uint32_t status);
    void sendHandshake(const std::string& broker, int32_t ver, const std::string& cellnum,
                       const std::string& password, int32_t type);
    void errorCheck(const std::string& raw, const std::string& fields, size_t next);

    ns::RunLoop* mainLoop_;
    std::weak_ptr<TradeDataEngine> weakSelf();

    std::mutex rcvdMutex_;
    ns::Data rcvdBytes_;  // received bytes not yet parsed; guarded by rcvdMutex_
    // Offsets in rcvdBytes_ where the bytes of a connection that failed end, oldest first; guarded
    // by rcvdMutex_.
    std::deque<size_t> linkBreaks_;

    std::mutex timingMutex_;
    TradeEngineTiming timing_;
    TradeEngineTiming timing();

    std::atomic<bool> heartrun_{false};
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> generation_{0};  // changes at logout: threads of an earlier session end
    std::atomic<bool> stopping_{false};
    std::mutex threadMutex_;
    std::condition_variable threadCv_;
    int activeThreads_ = 0;  // heartbeat and idle-logout threads alive; guarded by threadMutex_
    bool activityVisible_ = false;
};
