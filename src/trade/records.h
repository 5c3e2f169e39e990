#pragma once
// Reply record classes: one record of a trade table reply. Each holds a text field per tag it knows
// (`str1036` for tag 1036, null when unset) and the two parallel lists `WTHead` (tags as decimal
// text) and `WTField` (values) that carry the whole record in the server's layout.
//
// Layout form (the engine holds a column layout for the reply): WTHead/WTField filled with every
// field, the tag fields null. Fixed form: the known tag fields set, the lists null.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/object.h"

using WTTextList = std::vector<std::string>;

// The two lists every member of the family carries.
class WTRecord : public ns::Object {
public:
    std::optional<WTTextList> WTHead;
    std::optional<WTTextList> WTField;

    // Borrowed readers: null while unset.
    const WTTextList* getWTHead() const { return WTHead ? &*WTHead : nullptr; }
    const WTTextList* getWTField() const { return WTField ? &*WTField : nullptr; }

    // Fixed form: sets the tag field of this tag; false when the class has none (the field is skipped).
    virtual bool setTag(int tag, const std::string& value) { return false; }
    // Layout form: appends one field to both lists, creating them on first use.
    void appendField(const std::string& tag, const std::string& value);
};

#define WT_TAG_DECL(t)                                                                        \
    std::optional<std::string> str##t;                                                        \
    const std::string* get##t##String() const { return str##t ? &*str##t : nullptr; }
#define WT_TAG_SET(t)     \
    if (tag == t) {       \
        str##t = value;   \
        return true;      \
    }
#define WT_RECORD_CLASS(Name, FIELDS)                                      \
    class Name : public WTRecord {                                         \
    public:                                                                \
        FIELDS(WT_TAG_DECL)                                                \
        bool setTag(int tag, const std::string& value) override {          \
            FIELDS(WT_TAG_SET)                                             \
            return false;                                                  \
        }                                                                  \
    };

#define WT_CapitalTableList(X) X(1028) X(1077) X(1078) X(1064) X(1065) X(1087)
#define WT_MarketInquiryList(X) \
    X(1346) X(1036) X(1037) X(1040) X(1041) X(1026) X(1027) X(1059) X(1018) X(1024) X(1248) X(1347) X(1348) X(1382)
#define WT_CancelTableList(X) X(1037) X(1040) X(1041) X(1026) X(1039) X(1036) X(1042) X(1019) X(1003)
#define WT_BargainTableList(X) X(1037) X(1294) X(1047) X(1048) X(1026) X(1046) X(1036) X(1027)
#define WT_EntrustTableList(X) X(1037) X(1043) X(1040) X(1041) X(1026) X(1039) X(1047) X(1048) X(1036) X(1042)
#define WT_BargainTableHList(X) X(1037) X(1047) X(1048) X(1026) X(1045) X(1046) X(1036)
#define WT_HoldingTableList(X) X(1037) X(1060) X(1061) X(1181) X(1062) X(1064) X(1320) X(1036) X(1091)
#define WT_TransferTableList(X) X(1042) X(1028) X(1193) X(1192) X(1274) X(1195) X(1196) X(1191) X(1187) X(1083)
#define WT_FundOpenTableList(X) X(1089) X(1114) X(1020) X(1288)
#define WT_FundBargainTableList(X) X(1091) X(1045) X(1112) X(1027) X(1287) X(1090)
#define WT_FundEntrustTableList(X) \
    X(1091) X(1043) X(1111) X(1093) X(1283) X(1038) X(1042) X(1090) X(1115) X(1114) X(1282) X(1027)
#define WT_FundHoldingTableList(X) X(1091) X(1092) X(1098) X(1065) X(1123) X(1090)
#define WT_LuckyTableList(X) X(1037) X(1057) X(1058) X(1056) X(1036)
#define WT_CheckingTableList(X) X(1045) X(1047) X(1083) X(1080) X(1081)
#define WT_HistoryBargainTableHList(X) \
    X(1037) X(1043) X(1040) X(1041) X(1026) X(1039) X(1047) X(1048) X(1036) X(1042) X(1038)
#define WT_FundMessageTableList(X) X(1091) X(1094) X(1089) X(1115) X(1123) X(1090) X(1336) X(1043) X(1414)

WT_RECORD_CLASS(CapitalTableList, WT_CapitalTableList)
WT_RECORD_CLASS(MarketInquiryList, WT_MarketInquiryList)
WT_RECORD_CLASS(CancelTableList, WT_CancelTableList)
WT_RECORD_CLASS(BargainTableList, WT_BargainTableList)
WT_RECORD_CLASS(EntrustTableList, WT_EntrustTableList)
WT_RECORD_CLASS(BargainTableHList, WT_BargainTableHList)
WT_RECORD_CLASS(HoldingTableList, WT_HoldingTableList)
WT_RECORD_CLASS(TransferTableList, WT_TransferTableList)
WT_RECORD_CLASS(FundOpenTableList, WT_FundOpenTableList)
WT_RECORD_CLASS(FundBargainTableList, WT_FundBargainTableList)
WT_RECORD_CLASS(FundEntrustTableList, WT_FundEntrustTableList)
WT_RECORD_CLASS(FundHoldingTableList, WT_FundHoldingTableList)
WT_RECORD_CLASS(LuckyTableList, WT_LuckyTableList)
WT_RECORD_CLASS(CheckingTableList, WT_CheckingTableList)
WT_RECORD_CLASS(HistoryBargainTableHList, WT_HistoryBargainTableHList)
WT_RECORD_CLASS(FundMessageTableList, WT_FundMessageTableList)

// Layout form only: no tag fields.
class FundsInquiryTableList : public WTRecord {};
// Declared, but no reply creates it.
class HistoryFundsTableList : public WTRecord {};

// Multi-bank fund accounts: capital-S tag fields and readers without the String suffix. Its decoder
// fills both forms at once.
#define WT_FundsFlittingList(X) X(1017) X(1028) X(1078) X(1187) X(1415) X(1079)
#define WT_STAG_DECL(t)                \
    std::optional<std::string> Str##t; \
    const std::string* get##t() const { return Str##t ? &*Str##t : nullptr; }
#define WT_STAG_SET(t) \
    if (tag == t) {    \
        Str##t = value; \
        return true;   \
    }
class FundsFlittingList : public WTRecord {
public:
    WT_FundsFlittingList(WT_STAG_DECL)
    bool setTag(int tag, const std::string& value) override {
        WT_FundsFlittingList(WT_STAG_SET) return false;
    }
};

// Declared without the two lists; no reply creates it.
class FundMarketTableList : public ns::Object {
public:
    std::optional<std::string> str1115;
    std::optional<std::string> str1089;
    const std::string* get1115String() const { return str1115 ? &*str1115 : nullptr; }
    const std::string* get1089String() const { return str1089 ? &*str1089 : nullptr; }
};

// A phone number verified with a broker, with the communication password that goes with it.
// No reply fills it; the two lists stay null.
class MobileAccountList : public WTRecord {
public:
    std::string mobile;
    std::string password;
    std::string qsname;  // the broker the entry belongs to
    // What the phone file holds of the entry (empty: nothing), and whether the entry is held back: a write of it
    // the disk did not take was told as not kept, so the file keeps what it holds of the entry until the entry
    // itself is saved again (TradeDataEngine::savePhone), whatever other entry's save writes the file.
    std::string storedMobile, storedPassword;
    bool heldBack = false;
    // The phone file holds the entry as it stands.
    bool inPhoneFile() const { return mobile == storedMobile && password == storedPassword; }

    MobileAccountList() = default;
    MobileAccountList(std::string m, std::string p, std::string q)
        : mobile(std::move(m)), password(std::move(p)), qsname(std::move(q)) {}
};

// A reply's records in reply order; the engine owns the list, screens share the records.
template <class T> using WTRecordList = std::vector<std::shared_ptr<T>>;
