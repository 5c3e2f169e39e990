#pragma once
// The trade data the device keeps, named once: the user-defaults keys, the phone file and the mark of a wipe.
// Every writer of trade data takes its key from here, and the wipe removes what kWTTradeKeys holds.
//
// A wipe (wtWipeTradeData) marks itself begun on the disk before its first removal and unmarks itself after its
// last: a start that finds the mark finishes it before anything reads the stores. While a wipe stands unfinished
// (a start that could not finish it told the customer so), trade data is written only once the wipe is finished
// first: what the customer saves then is never removed later with the old data (wtStoreTradeKey,
// wtMayWriteTradeData).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/value.h"

// ---- user-defaults keys -------------------------------------------------------------------------------------
inline constexpr const char* kWTAccountGroupsKey = "qelAccountGroups";          // saved accounts, per broker
inline constexpr const char* kWTLatestUsedAccountKey = "qelLatestUsedAccount";  // the last account used
// Where a stored value under kWTAccountGroupsKey that is not a list is kept as it was.
inline constexpr const char* kWTAccountGroupsAsideKey = "qelAccountGroups.unreadable";
inline constexpr const char* kWTDepartmentCodeKey = "QelWTDepartmentCode";  // the branch chosen at login
inline constexpr const char* kWTTraderCRCKey = "QelTraderCRC";               // the broker directory and its CRC
inline constexpr const char* kWTTraderListKey = "QelTraderList";
inline constexpr const char* kWTCurrentTraderKey = "QelCurrentTrader";
inline constexpr const char* kWTTimeoutValueKey = "QelWTTimeoutValue";  // the idle-logout minutes
inline constexpr const char* kWTCommonVersionKey = "QelIsCommonVersion";
inline constexpr const char* kWTEntrustTypeKey = "WTEntrustType";  // the kind of trading (1: margin)
// The keys a wipe of the trade data removes: every trade key but the broker last chosen.
inline constexpr const char* kWTTradeKeys[] = {
    kWTAccountGroupsKey, kWTLatestUsedAccountKey, kWTDepartmentCodeKey, kWTTraderCRCKey,  kWTTraderListKey,
    kWTCurrentTraderKey, kWTTimeoutValueKey,      kWTCommonVersionKey,  kWTEntrustTypeKey, kWTAccountGroupsAsideKey};
// The broker whose saved accounts the login shows first: the device's choice, which a wipe keeps.
inline constexpr const char* kCurrentGroupName = "kWTCurrentGroupName";

// ---- files ---------------------------------------------------------------------------------------------------
// The verified phones with their communication passwords, in the Documents folder.
inline constexpr const char* kWTPhonesFile = "mobileaccount.qel";
// The mark (ns::markWipeBegun) of a wipe of the trade data under way.
inline constexpr const char* kWTWipeMark = "tradedata.wiping";

// ---- writing while a wipe stands unfinished ------------------------------------------------------------------
// Whether trade data may be written now: true when no wipe stands unfinished, or once the one that stood is
// finished (the old data gone, as the customer was told). False while it cannot be finished: then nothing new
// is written, so that the next start's wipe takes nothing the customer saved since (his save is told as not made).
bool wtMayWriteTradeData();
// Stores a trade key (ns::UserDefaults::setObjectOrKeep) once wtMayWriteTradeData: false (the key keeps its
// value) when a wipe stands that cannot be finished, or the settings file did not take the write. For what the
// customer is told of: a save told as not made is not written later by another key's write.
bool wtStoreTradeKey(std::string_view key, ns::Value value);
// The same for several keys that make one save of the customer's (ns::UserDefaults::setObjectsOrKeep): one write of
// the settings file, which takes all of them or none; false when none (each key keeps its value).
bool wtStoreTradeKeys(const std::vector<std::pair<std::string, ns::Value>>& values);
// The same with ns::UserDefaults::setObject (the value stays in memory when the file did not take it, and the next
// write of any key takes it along), for what the customer is not told of; false and nothing set when a wipe stands
// that cannot be finished.
bool wtSetTradeKey(std::string_view key, ns::Value value);

// ---- the wipe ------------------------------------------------------------------------------------------------
// What a wipe of the trade data left on the device, read from the disk after it.
struct WTWipeLeft {
    bool accounts = false;  // saved accounts, with the phones and communication passwords they carry
    bool phones = false;    // verified phones with their communication passwords
    bool settings = false;  // the other trade settings
    bool pictures = false;  // pictures of the screen
    bool marked = false;    // the wipe's mark stands on the disk: the next start finishes it
    bool any() const { return accounts || phones || settings || pictures; }
};

class TradeDataEngine;

// Marks the wipe begun, then removes the verified phones (their file and every copy of it; the engine, when given,
// forgets them), the trade keys with the saved accounts (one write of the settings file) and the copies of the
// settings file, what cut writes left of either, and the screen pictures; the mark goes once nothing stayed. Each
// step may be stopped: the next start runs it all again (wtFinishCutWipe). A wipe whose mark cannot be made (no
// room for a file at either of its names) removes nothing: a stop in it would leave the customer untold.
WTWipeLeft wtWipeTradeData(TradeDataEngine* engine);
// At start, before anything reads the stores: a wipe that a stop cut short is finished. Answers what stayed.
WTWipeLeft wtFinishCutWipe();
