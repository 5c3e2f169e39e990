#pragma once
// The technical indicators of the K-line chart, computed bar by bar over the shown (possibly adjusted) bars:
// TechIndex holds one indicator kind (MACD, KDJ, RSI, BIAS, CCI, BOLL, WR, DMA); CMA and CVOLMA hold the
// four moving averages (5, 10, 20, 30 bars) of the close and of the volume.
//
// Results are plain values in flat arrays, one item per bar, written in place: recalculating over the same
// number of bars allocates nothing. Every window runs (sums, extremes), so a pass costs O(n) whatever the
// window lengths; only CCI's mean deviation and BOLL's deviation, each taken about the bar's own average,
// visit each window.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "quote/QuoteItems.h"

using KLineBars = std::vector<ns::Ref<KLineItem>>;

// One value of one bar. Type 1 is a point of a line, 3 a stick drawn from the middle of the box (the MACD
// bar), 0 a point that has no value (a window not yet full): it is neither drawn nor scaled.
struct TechLineSubItem {
    short type = 0;
    float value = 0;
};

// The values of one bar, in the order of the indicator's line names.
class TechLineItem {
public:
    void addSubItem(short type, float value) {
        if (n_ < int(items_.size())) items_[size_t(n_++)] = {type, value};
    }
    int count() const { return n_; }
    // Null outside 0..count-1.
    const TechLineSubItem* getSubItem(int i) const { return i >= 0 && i < n_ ? &items_[size_t(i)] : nullptr; }

private:
    std::array<TechLineSubItem, 3> items_{};
    int n_ = 0;
};

class TechIndex {
public:
    enum Type { VOL = 1, MACD = 2, KDJ = 3, RSI = 4, BIAS = 5, CCI = 6, BOLL = 12, WR = 13, DMA = 14 };

    TechIndex();
    virtual ~TechIndex();

    // Empties the names and the result and drops the bars.
    virtual void cleanup();
    int count() const { return int(m_techLines.size()); }
    // Null outside the result.
    const TechLineItem* getItem(int i) const {
        return i >= 0 && i < count() ? &m_techLines[size_t(i)] : nullptr;
    }
    // Stores the type, then the parameters and line names of a known kind; another type keeps the
    // parameters and has no names. The result stays until the next calculate.
    void setTechType(int type);
    int techType() const { return m_techType; }
    // The line name at an index, "" outside.
    std::string getTechItemName(int i) const;
    static std::string getTechName(int type);

    // Recomputes the result of the current kind over the bars.
    virtual void calculate();
    // The value range of bars from..to for scaling: scanned (BIAS, CCI, BOLL, WR, DMA; YES), fixed 0..100
    // (KDJ, RSI; NO), symmetric about 0 (MACD; YES); other kinds write nothing (NO). Values that are not
    // finite or have no value are left out of the scans.
    bool getMaxMinInfo(int from, int to, float* max, float* min) const;
    bool getMaxMinDefault(int from, int to, float* max, float* min) const;
    bool getMaxMinMACD(int from, int to, float* max, float* min) const;

    const std::shared_ptr<const KLineBars>& m_klines() const { return m_klines_; }
    void setM_klines(std::shared_ptr<const KLineBars> bars) { m_klines_ = std::move(bars); }
    // Decimal places of the instrument's prices: BOLL and DMA give their values in currency units.
    void setDecimal(int decimal) { m_decimal = decimal; }

    float m_param1 = 0, m_param2 = 0, m_param3 = 0;

protected:
    const KLineBars& bars() const;
    int m_techType = MACD;
    int m_decimal = 2;
    std::shared_ptr<const KLineBars> m_klines_;
    std::vector<TechLineItem> m_techLines;
    std::vector<std::string> m_techItems;

private:
    void calcMACD();
    void calcCCI();
    void calcBIAS();
    void calcKDJ();
    void calcRSI();
    void calcBOLL();
    void calcWR();
    void calcDMA();
};

// The four averages of one bar in the order of the day counts; 0 while a window is not yet full.
struct MA_VALUE {
    float dMA[4] = {0, 0, 0, 0};
};
using VOLMA_VALUE = MA_VALUE;

// Moving averages of the close.
class CMA : public TechIndex {
public:
    CMA();
    void cleanup() override;
    void calculate() override;
    const MA_VALUE* getValue(int i) const {
        return i >= 0 && i < int(m_maValues.size()) ? &m_maValues[size_t(i)] : nullptr;
    }
    // "MA5" ... "MA30" for 0..3, "" otherwise.
    std::string getMATitle(int i) const;

    int m_maDays[4] = {5, 10, 20, 30};

protected:
    // The field of the bars that is averaged.
    virtual int32_t KLineItem::*averaged() const { return &KLineItem::closeprice; }
    std::vector<MA_VALUE> m_maValues;
};

// Moving averages of the volume.
class CVOLMA : public CMA {
public:
    using TechIndex::getMaxMinInfo;
    // The volume range of bars from..to: both start at 0, the bar with index 0 sets both.
    bool getMaxMinInfo(int from, int to, int* max, int* min) const;

protected:
    int32_t KLineItem::*averaged() const override { return &KLineItem::vol; }
};
