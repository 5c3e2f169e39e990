#include "chart/TechIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "chart/ChartMath.h"

namespace {

const KLineBars kNoBars;

struct Kind {
    int type;
    const char* name;
    float p1, p2, p3;
    std::vector<std::string> lines;
};

const Kind* kindOf(int type) {
    static const std::vector<Kind> kinds = {
        {TechIndex::MACD, "MACD", 12, 26, 9, {"DIFF", "DEA", "MACD"}},
        {TechIndex::KDJ, "KDJ", 9, 3, 3, {"K", "D", "J"}},
        {TechIndex::RSI, "RSI", 6, 12, 24, {"RSI1", "RSI2", "RSI3"}},
        {TechIndex::BIAS, "BIAS", 6, 12, 24, {"BIAS1", "BIAS2", "BIAS3"}},
        {TechIndex::CCI, "CCI", 14, 0.015f, 10, {"CCI"}},
        {TechIndex::BOLL, "BOLL", 26, 2, 0, {"MID", "UPPER", "LOWER"}},
        {TechIndex::WR, "WR", 14, 28, 0, {"WR1", "WR2"}},
        {TechIndex::DMA, "DMA", 10, 50, 0, {"DDD", "AMA"}},
    };
    for (const auto& k : kinds)
        if (k.type == type) return &k;
    return nullptr;
}

// Fields of every bar read in one pass, so that a formula walks plain arrays.
struct Columns {
    Columns(const KLineBars& k, bool withHighLow) : close(k.size()) {
        if (withHighLow) {
            high.resize(k.size());
            low.resize(k.size());
            for (size_t i = 0; i < k.size(); ++i) {
                high[i] = k[i]->highprice;
                low[i] = k[i]->lowprice;
                close[i] = k[i]->closeprice;
            }
        } else {
            for (size_t i = 0; i < k.size(); ++i) close[i] = k[i]->closeprice;
        }
    }
    std::vector<int32_t> high, low, close;
};

// The highest (std::greater) or lowest (std::less) value of each window of w bars ending at bar i (of bars
// 0..i while i < w), for every i, in O(n) whatever w: the bars fall into blocks of w, and a window ending at
// i covers the tail of the block before i's block and the head of i's own, so it is the better of that
// tail's extreme (a backward pass per block) and that head's (the running extreme of the forward pass).
template <class Better>
std::vector<int32_t> windowExtremes(const std::vector<int32_t>& v, size_t w) {
    const Better better;
    auto pick = [&better](int32_t a, int32_t b) { return better(a, b) ? a : b; };
    const size_t n = v.size();
    w = std::max<size_t>(w, 1);
    std::vector<int32_t> tail(n), out(n);
    for (size_t start = 0; start < n; start += w) {
        const size_t end = std::min(n, start + w);
        tail[end - 1] = v[end - 1];
        for (size_t j = end - 1; j-- > start;) tail[j] = pick(v[j], tail[j + 1]);
        int32_t head = v[start];
        for (size_t j = start; j < end; ++j) {
            head = pick(head, v[j]);
            out[j] = j + 1 >= w ? pick(tail[j + 1 - w], head) : head;
        }
    }
    return out;
}

}  // namespace

TechIndex::TechIndex() = default;
TechIndex::~TechIndex() = default;

const KLineBars& TechIndex::bars() const { return m_klines_ ? *m_klines_ : kNoBars; }

void TechIndex::cleanup() {
    m_techItems.clear();
    m_techLines.clear();
    m_klines_.reset();
}

void TechIndex::setTechType(int type) {
    m_techType = type;
    m_techItems.clear();
    if (const Kind* k = kindOf(type)) {
        m_param1 = k->p1;
        m_param2 = k->p2;
        m_param3 = k->p3;
        m_techItems = k->lines;
    }
}

std::string TechIndex::getTechItemName(int i) const {
    return i >= 0 && i < int(m_techItems.size()) ? m_techItems[size_t(i)] : std::string();
}

std::string TechIndex::getTechName(int type) {
    if (type == VOL) return "VOL";
    const Kind* k = kindOf(type);
    return k ? k->name : "";
}

void TechIndex::calculate() {
    m_techLines.clear();
    if (bars().empty() || !kindOf(m_techType)) return;
    // Every formula gives one item per bar, filled in place.
    m_techLines.resize(bars().size());
    switch (m_techType) {
        case MACD: calcMACD(); break;
        case KDJ: calcKDJ(); break;
        case RSI: calcRSI(); break;
        case BIAS: calcBIAS(); break;
        case CCI: calcCCI(); break;
        case BOLL: calcBOLL(); break;
        case WR: calcWR(); break;
        case DMA: calcDMA(); break;
        default: break;
    }
}

// Exponential averages of close / 1000 seeded with the first close; the stick is twice DIFF - DEA.
void TechIndex::calcMACD() {
    const Columns col(bars(), false);
    const int64_t S = chart::truncSat(m_param1), L = chart::truncSat(m_param2), M = chart::truncSat(m_param3);
    const chart::WholeDivisor thousand(1000), s1(double(S + 1)), l1(double(L + 1)), m1(double(M + 1));
    float emaS = 0, emaL = 0, dif = 0, dea = 0;
    for (size_t i = 0; i < col.close.size(); ++i) {
        const float c = thousand.of(float(col.close[i]));
        if (i == 0) {
            emaS = emaL = c;
            dif = dea = 0;
        } else {
            emaS = s1.of(emaS * float(S - 1)) + s1.of(2 * c);
            emaL = l1.of(emaL * float(L - 1)) + l1.of(2 * c);
            dif = emaS - emaL;
            dea = m1.of(dea * float(M - 1)) + m1.of(2 * dif);
        }
        TechLineItem& item = m_techLines[i];
        item.addSubItem(1, dif);
        item.addSubItem(1, dea);
        item.addSubItem(3, 2 * (dif - dea));
    }
}

// Raw stochastic of the last N bars, smoothed twice from 50; J = 3K - 2D. The highest high and lowest low
// of each window come from one O(n) pass over the bars, not a rescan of each window.
void TechIndex::calcKDJ() {
    const Columns col(bars(), true);
    const size_t n = col.close.size();
    const float N = m_param1, M1 = m_param2, M2 = m_param3;
    const chart::WholeDivisor thousand(1000), m1(M1), m2(M2);
    // From bar N on the window is the last back + 1 bars (at least the bar itself); before, bars 0..i.
    const size_t back = size_t(std::max(0, chart::truncSat(N - 1)));
    const std::vector<int32_t> highest = windowExtremes<std::greater<>>(col.high, back + 1),
                               lowest = windowExtremes<std::less<>>(col.low, back + 1);
    int32_t leadHigh = col.high[0], leadLow = col.low[0];
    float K = 50, D = 50;
    for (size_t i = 0; i < n; ++i) {
        int32_t hh = highest[i], ll = lowest[i];
        if (!(float(i) >= N)) {
            leadHigh = std::max(leadHigh, col.high[i]);
            leadLow = std::min(leadLow, col.low[i]);
            hh = leadHigh;
            ll = leadLow;
        }
        // Dividing by 1000 keeps the order, so the extreme of the quotients is the quotient of the extreme;
        // the highest starts from 0.
        const float hi = std::max(0.0f, thousand.of(float(hh)));
        const float lo = thousand.of(float(ll));
        const float rsv = double(hi - lo) < 0.0001 ? 100.0f : (thousand.of(float(col.close[i])) - lo) * 100 / (hi - lo);
        K = m1.of((M1 - 1) * K) + m1.of(rsv);
        D = m2.of((M2 - 1) * D) + m2.of(K);
        TechLineItem& item = m_techLines[i];
        item.addSubItem(1, K);
        item.addSubItem(1, D);
        item.addSubItem(1, 3 * K - 2 * D);
    }
}

// Plain ratio of the up moves among the last N moves of the close (0 until N moves exist); each line keeps
// its value from bar to bar. The up and down sums of each line's last N moves run in 64-bit integers.
void TechIndex::calcRSI() {
    const Columns col(bars(), false);
    const auto& close = col.close;
    const int N[3] = {chart::truncSat(m_param1), chart::truncSat(m_param2), chart::truncSat(m_param3)};
    // A line whose window is longer than the third one's (or empty) is never computed and stays 0, as a
    // walk back over the moves that stops at the third window would leave it.
    bool live[3];
    for (int l = 0; l < 3; ++l) live[l] = N[l] >= 1 && (N[2] < 1 || N[l] <= N[2]);
    int64_t up[3] = {0, 0, 0}, down[3] = {0, 0, 0};
    float R[3] = {0, 0, 0};
    auto ratio = [](float u, float d) { return double(u + d) < 0.0001 ? 100.0f : 100 * u / (u + d); };
    for (size_t i = 0; i < close.size(); ++i) {
        const int64_t move = i == 0 ? 0 : int64_t(close[i]) - close[i - 1];
        for (int l = 0; l < 3; ++l) {
            if (!live[l]) continue;
            if (move > 0)
                up[l] += move;
            else
                down[l] -= move;
            const size_t w = size_t(N[l]);
            if (i > w) {
                const int64_t old = int64_t(close[i - w]) - close[i - w - 1];
                if (old > 0)
                    up[l] -= old;
                else
                    down[l] += old;
            }
            if (i >= w) R[l] = ratio(float(up[l]), float(down[l]));
        }
        TechLineItem& item = m_techLines[i];
        for (float r : R) item.addSubItem(1, r);
    }
}

// Distance of the close from its average in percent; a partial average while the window fills. An average
// of 0 (closes of 0 in bad data) gives 0.
void TechIndex::calcBIAS() {
    const Columns col(bars(), false);
    const auto& close = col.close;
    const int N[3] = {chart::truncSat(m_param1), chart::truncSat(m_param2), chart::truncSat(m_param3)};
    const chart::WholeDivisor per[3] = {chart::WholeDivisor(float(N[0])), chart::WholeDivisor(float(N[1])),
                                        chart::WholeDivisor(float(N[2]))};
    int64_t sum[3] = {0, 0, 0};
    for (size_t i = 0; i < close.size(); ++i) {
        TechLineItem& item = m_techLines[i];
        const float c = float(close[i]);
        for (int l = 0; l < 3; ++l) {
            sum[l] += close[i];
            float ma;
            if (N[l] > 0 && int(i) >= N[l]) {
                sum[l] -= close[i - size_t(N[l])];
                ma = per[l].of(float(sum[l]));
            } else {
                ma = float(sum[l]) / float(i + 1);
            }
            item.addSubItem(1, ma == 0 ? 0.0f : (c - ma) / ma * 100);
        }
    }
}

// Commodity channel index on typical prices (integer thirds); 0 where the mean deviation is 0 (the first
// bar, a flat window), where the formula has no number.
void TechIndex::calcCCI() {
    const Columns col(bars(), true);
    const size_t n = col.close.size();
    const float N = m_param1, factor = m_param2;
    const size_t terms = size_t(std::max(1, chart::truncSat(N)));
    const chart::WholeDivisor perN(N), perTerm{double(terms)};
    std::vector<float> tp(n), ma(n), md(n);
    double sum = 0;  // of whole typical prices, so exact
    for (size_t i = 0; i < n; ++i) {
        tp[i] = float((int64_t(col.high[i]) + col.low[i] + col.close[i]) / 3);
        sum += tp[i];
        if (float(i) >= N) {
            // (a window of no bars or fewer takes nothing out)
            const int32_t out = chart::truncSat(float(i) - N);
            if (out >= 0 && size_t(out) <= i) sum -= tp[size_t(out)];
            ma[i] = perN.ofSum(int64_t(sum));
        } else {
            ma[i] = float(sum / double(i + 1));
        }
    }
    // The mean deviation is taken about each bar's own average, so it cannot run; the bars of a full window
    // are summed eight at a time, each in its own lane and in the same order as alone (newest first).
    constexpr size_t lanes = 8;
    size_t i = 0;
    for (; i < n && i + 1 < terms; ++i) {
        float s = 0;
        for (size_t j = i + 1; j-- > 0;) s += std::fabs(tp[j] - ma[i]);
        md[i] = s / float(i + 1);
    }
    for (; i + lanes <= n; i += lanes) {
        float s[lanes] = {}, m[lanes];
        for (size_t l = 0; l < lanes; ++l) m[l] = ma[i + l];
        for (size_t t = 0; t < terms; ++t) {
            const float* x = &tp[i - t];
            for (size_t l = 0; l < lanes; ++l) s[l] += std::fabs(x[l] - m[l]);
        }
        for (size_t l = 0; l < lanes; ++l) md[i + l] = perTerm.of(s[l]);
    }
    for (; i < n; ++i) {
        float s = 0;
        for (size_t t = 0; t < terms; ++t) s += std::fabs(tp[i - t] - ma[i]);
        md[i] = perTerm.of(s);
    }
    for (i = 0; i < n; ++i) {
        const float cci = (tp[i] - ma[i]) / (factor * md[i]);
        TechLineItem& item = m_techLines[i];
        item.addSubItem(1, md[i] == 0 || !std::isfinite(cci) ? 0.0f : cci);
    }
}

// Bollinger bands: population deviation of the last N closes around their mean, in currency units. The
// points of a window that is not full yet have no value. The sums of the closes and of their squares run
// exactly in integers (the squares in 128 bits: a window of 26 squared prices passes 2^63 at prices of
// about 6e8 units), so the deviation needs no pass over the window.
void TechIndex::calcBOLL() {
    const Columns col(bars(), false);
    const auto& close = col.close;
    const float N = m_param1, width = m_param2;
    const chart::WholeDivisor perN(N), scale(chart::priceScale(m_decimal));
    const int n = std::max(1, chart::truncSat(N));
    const double perBar = 1.0 / n, perWindow = 1.0 / N;
    int64_t sum = 0;
    __int128 squares = 0;
    for (size_t i = 0; i < close.size(); ++i) {
        sum += close[i];
        squares += int64_t(close[i]) * close[i];
        if (int(i) >= n) {
            const int32_t old = close[i - size_t(n)];
            sum -= old;
            squares -= int64_t(old) * old;
        }
        TechLineItem& item = m_techLines[i];
        if (float(i) < N) {
            for (int l = 0; l < 3; ++l) item.addSubItem(0, 0);
            continue;
        }
        const float mid = perN.of(float(sum));
        // The squared distances from the shown mid: those from the exact mean (n times the variance, from
        // the integer sums) plus n times the square of the mid's distance from that mean.
        const __int128 spread = __int128(n) * squares - __int128(sum) * sum;
        // Within 64 bits (all but absurd prices) the short conversion, not the library's 128-bit one.
        const double exact = spread == int64_t(spread) ? double(int64_t(spread)) : double(spread);
        const double off = double(sum) * perBar - double(mid);
        const double var = exact * perBar + n * off * off;
        const float sd = float(std::sqrt(var * perWindow));
        item.addSubItem(1, scale.of(mid));
        item.addSubItem(1, scale.of(mid + width * sd));
        item.addSubItem(1, scale.of(mid - width * sd));
    }
}

// Williams %R on the 0..100 scale (0 at the highest high), 0 until the window is full. The highest high
// (starting from 0) and the lowest low of each window come from one O(n) pass over the bars.
void TechIndex::calcWR() {
    const Columns col(bars(), true);
    const size_t n = col.close.size();
    for (const float w : {m_param1, m_param2}) {
        // The first bar with a full window; from there each window has the same number of bars.
        const size_t first = !(w >= 1) || double(w) > double(n) ? n : size_t(std::ceil(w));
        const size_t width = first < n ? first - size_t(chart::truncSat(float(first) - w + 1)) + 1 : 1;
        const std::vector<int32_t> highest = windowExtremes<std::greater<>>(col.high, width),
                                   lowest = windowExtremes<std::less<>>(col.low, width);
        for (size_t i = 0; i < n; ++i) {
            float wr = 0;
            if (i >= first) {
                const int64_t hh = std::max(0, highest[i]), ll = lowest[i], c = col.close[i];
                if (hh != c && hh != ll) wr = float(100.0 * double(float(hh - c)) / double(float(hh - ll)));
            }
            m_techLines[i].addSubItem(1, wr);
        }
    }
}

// Difference of the short and long averages of the close (currency units) and its 10-bar average.
void TechIndex::calcDMA() {
    const Columns col(bars(), false);
    const auto& close = col.close;
    const float N1 = m_param1, N2 = m_param2;
    const int n1 = std::max(1, chart::truncSat(N1)), n2 = std::max(1, chart::truncSat(N2)), M = 10;
    const chart::WholeDivisor per1(N1), per2(N2), scale(chart::priceScale(m_decimal));
    int64_t s1 = 0, s2 = 0;
    double dddSum = 0;  // DDD of the last M bars
    std::vector<float> ddd(close.size(), 0.0f);
    for (size_t i = 0; i < close.size(); ++i) {
        s1 += close[i];
        s2 += close[i];
        if (int(i) >= n1) s1 -= close[i - size_t(n1)];
        if (int(i) >= n2) s2 -= close[i - size_t(n2)];
        if (float(i) >= N2) ddd[i] = scale.of(per1.of(float(s1)) - per2.of(float(s2)));
        dddSum += ddd[i];
        if (int(i) >= M) dddSum -= ddd[i - size_t(M)];
        TechLineItem& item = m_techLines[i];
        item.addSubItem(1, ddd[i]);
        item.addSubItem(1, float(i) < N2 + float(M) ? 0.0f : float(dddSum / M));
    }
}

bool TechIndex::getMaxMinInfo(int from, int to, float* max, float* min) const {
    switch (m_techType) {
        case BIAS:
        case CCI:
        case BOLL:
        case WR:
        case DMA: return getMaxMinDefault(from, to, max, min);
        case KDJ:
        case RSI:
            *max = 100;
            *min = 0;
            return false;
        case MACD: return getMaxMinMACD(from, to, max, min);
        default: return false;
    }
}

bool TechIndex::getMaxMinDefault(int from, int to, float* max, float* min) const {
    float lo = 1e8f, hi = -1e8f;
    for (int i = std::max(from, 0); i <= to && i < count(); ++i) {
        const TechLineItem& item = m_techLines[size_t(i)];
        for (int j = 0; j < item.count(); ++j) {
            const TechLineSubItem* s = item.getSubItem(j);
            if (s->type == 0 || !std::isfinite(s->value)) continue;
            if (!(lo < s->value)) lo = s->value;
            if (s->value > hi) hi = s->value;
        }
    }
    *max = hi;
    *min = lo;
    return true;
}

bool TechIndex::getMaxMinMACD(int from, int to, float* max, float* min) const {
    getMaxMinDefault(from, to, max, min);
    float m = std::max(std::fabs(*max), std::fabs(*min));
    *max = m;
    *min = 0 - m;
    return true;
}

// ---- moving averages ------------------------------------------------------------------------------------

CMA::CMA() = default;

void CMA::cleanup() {
    m_maValues.clear();
    TechIndex::cleanup();
}

std::string CMA::getMATitle(int i) const {
    return i >= 0 && i < 4 ? "MA" + std::to_string(m_maDays[i]) : std::string();
}

// Sums are kept exactly in 64 bits: a float running sum of volumes with subtraction drifts. One pass per
// line over the values read once.
void CMA::calculate() {
    const auto& k = bars();
    const size_t n = k.size();
    m_maValues.assign(n, MA_VALUE{});
    const auto field = averaged();
    std::vector<int32_t> x(n);
    for (size_t j = 0; j < n; ++j) x[j] = (*k[j]).*field;
    for (int l = 0; l < 4; ++l) {
        const int D = m_maDays[l];
        if (D <= 0) continue;
        const chart::WholeDivisor perDay(D);
        int64_t sum = 0;
        for (size_t j = 0; j < n; ++j) {
            sum += x[j];
            if (j >= size_t(D)) sum -= x[j - size_t(D)];
            if (j + 1 >= size_t(D)) m_maValues[j].dMA[l] = perDay.ofSum(sum);
        }
    }
}

bool CVOLMA::getMaxMinInfo(int from, int to, int* max, int* min) const {
    const auto& k = bars();
    int hi = 0, lo = 0;
    for (int i = std::max(from, 0); i <= to && i < int(k.size()); ++i) {
        const int v = k[size_t(i)]->vol;
        if (i == 0) {
            hi = lo = v;
        } else {
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    }
    *max = hi;
    *min = lo;
    return true;
}
