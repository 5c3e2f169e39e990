#pragma once
// The trading sessions of each market, kept in "tradetime.dat" in Documents, or a built-in table when there
// is no file; minute-line replies replace a market's sessions when the server's differ.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/object.h"

class TradeTimeItem : public ns::Object {
public:
    int16_t opentime = 0;   // HHMM
    int16_t closetime = 0;  // HHMM; below opentime: the session ends the next day
    int32_t getMinCount() const;
};

class MarketTimeItem : public ns::Object {
public:
    int32_t minCount = 0;
    std::string code;
    std::vector<ns::Ref<TradeTimeItem>> times;

    void addTradeTime(int16_t opentime, int16_t closetime);
    int32_t getMinCount() const;
};

class MarketTimes : public ns::Object {
public:
    static MarketTimes& Instance();
    // A fresh table as Instance() makes it (reads the file or loads the built-in table); for tests.
    MarketTimes();

    std::vector<ns::Ref<MarketTimeItem>> list;

    ns::Ref<MarketTimeItem> getItem(const std::optional<std::string>& code) const;
    int32_t getMinCount(const std::optional<std::string>& code) const;
    // times holds num (open, close) pairs.
    void addItemWithCheck(const std::optional<std::string>& code, const int16_t* times, int32_t num);
    void addItem(const std::optional<std::string>& code, const int16_t* times, int32_t num);
    void delItems(const std::optional<std::string>& code);
    static std::string fmtCode(const std::optional<std::string>& code);
    bool saveToFile();
    bool readFromFile();
    void loadTradeTimes();
    void showLog() const;

    // The file's bytes for the list, and the list of a file's bytes (nothing for a truncated or corrupt one).
    ns::Data encode() const;
    static std::optional<std::vector<ns::Ref<MarketTimeItem>>> decode(const ns::Data& bytes);
    static const char* const kFileName;
};
