#include "chart/TechIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>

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

// Working arrays of one value per bar, carved from one buffer per thread that every calculator shares: a
// recalculation allocates nothing once the buffer has grown, and the arrays stay warm in the cache from one
// formula to the next. A formula carves all its arrays of one type at once (a second carving would hand out
// the same memory again) and holds them only while it runs.
template <class T>
class Arrays {
public:
    Arrays(size_t n, size_t count) : n_(n) {
        thread_local std::vector<T> buffer;
        if (buffer.size() < n * count) buffer.resize(n * count);
        base_ = buffer.data();
    }
    T* operator[](size_t k) const { return base_ + k * n_; }

private:
    T* base_;
    size_t n_;
};

// One field of every bar, so that a formula walks plain arrays.
void read(const KLineBars& k, int32_t KLineItem::*field, int32_t* out) {
    for (size_t i = 0; i < k.size(); ++i) out[i] = (*k[i]).*field;
}

// The high, low and close of every bar, in one pass over the bars.
void readHLC(const KLineBars& k, int32_t* high, int32_t* low, int32_t* close) {
    for (size_t i = 0; i < k.size(); ++i) {
        const KLineItem& b = *k[i];
        high[i] = b.highprice;
        low[i] = b.lowprice;
        close[i] = b.closeprice;
    }
}

// The highest (std::greater) or lowest (std::less) value of each window of w bars ending at bar i (of bars
// 0..i while i < w), for every i of n, in O(n) whatever w: the bars fall into blocks of w, and a window
// ending at i covers the tail of the block before i's block and the head of i's own, so it is the better of
// that tail's extreme (a backward pass per block, kept in `tail`) and that head's (the running extreme of
// the forward pass).
template <class Better>
void windowExtremes(const int32_t* v, size_t n, size_t w, int32_t* out, int32_t* tail) {
    const Better better;
    auto pick = [&better](int32_t a, int32_t b) { return better(a, b) ? a : b; };
    w = std::max<size_t>(w, 1);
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
}

// Replaces the values of a bar's item.
void put(TechLineItem& item, std::initializer_list<float> values, short type = 1) {
    item = TechLineItem();
    for (float v : values) item.addSubItem(type, v);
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
    if (bars().empty() || !kindOf(m_techType)) {
        m_techLines.clear();
        return;
    }
    // Every formula writes the whole item of every bar in place.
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
    const size_t n = bars().size();
    const Arrays<int32_t> work(n, 1);
    int32_t* close = work[0];
    read(bars(), &KLineItem::closeprice, close);
    const int64_t S = chart::truncSat(m_param1), L = chart::truncSat(m_param2), M = chart::truncSat(m_param3);
    const chart::WholeDivisor thousand(1000), s1(double(S + 1)), l1(double(L + 1)), m1(double(M + 1));
    float emaS = 0, emaL = 0, dif = 0, dea = 0;
    for (size_t i = 0; i < n; ++i) {
        const float c = thousand.of(float(close[i]));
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
        put(item, {dif, dea});
        item.addSubItem(3, 2 * (dif - dea));
    }
}

// Raw stochastic of the last N bars, smoothed twice from 50; J = 3K - 2D. The highest high and lowest low
// of each window come from one O(n) pass over the bars, not a rescan of each window.
void TechIndex::calcKDJ() {
    const size_t n = bars().size();
    const Arrays<int32_t> work(n, 6);
    int32_t *high = work[0], *low = work[1], *close = work[2], *highest = work[3], *lowest = work[4];
    readHLC(bars(), high, low, close);
    const float N = m_param1, M1 = m_param2, M2 = m_param3;
    const chart::WholeDivisor m1(M1), m2(M2);
    // From bar N on the window is the last back + 1 bars (at least the bar itself); before, bars 0..i (the
    // running extremes from bar 0).
    const size_t back = size_t(std::max(0, chart::truncSat(N - 1)));
    windowExtremes<std::greater<>>(high, n, back + 1, highest, work[5]);
    windowExtremes<std::less<>>(low, n, back + 1, lowest, work[5]);
    for (size_t i = 1; i < n && !(float(i) >= N); ++i) {
        highest[i] = std::max(highest[i - 1], high[i]);
        lowest[i] = std::min(lowest[i - 1], low[i]);
    }
    // The raw stochastic of every bar first, so that the smoothing runs alone. Dividing by 1000 keeps the
    // order, so the extreme of the quotients is the quotient of the extreme; the highest starts from 0.
    const chart::WholeDivisor thousand(1000);
    const Arrays<float> real(n, 1);
    float* rsv = real[0];
    for (size_t i = 0; i < n; ++i) {
        const float hi = std::max(0.0f, thousand.of(float(highest[i]))), lo = thousand.of(float(lowest[i]));
        rsv[i] = double(hi - lo) < 0.0001 ? 100.0f : (thousand.of(float(close[i])) - lo) * 100 / (hi - lo);
    }
    float K = 50, D = 50;
    for (size_t i = 0; i < n; ++i) {
        K = m1.of((M1 - 1) * K) + m1.of(rsv[i]);
        D = m2.of((M2 - 1) * D) + m2.of(K);
        put(m_techLines[i], {K, D, 3 * K - 2 * D});
    }
}

// Plain ratio of the up moves among the last N moves of the close (0 until N moves exist); each line keeps
// its value from bar to bar. The up and down sums of each line's last N moves run in 64-bit integers.
void TechIndex::calcRSI() {
    const size_t n = bars().size();
    const Arrays<int32_t> work(n, 1);
    int32_t* close = work[0];
    read(bars(), &KLineItem::closeprice, close);
    const int N[3] = {chart::truncSat(m_param1), chart::truncSat(m_param2), chart::truncSat(m_param3)};
    // A line whose window is longer than the third one's (or empty) is never computed and stays 0, as a
    // walk back over the moves that stops at the third window would leave it.
    bool live[3];
    for (int l = 0; l < 3; ++l) live[l] = N[l] >= 1 && (N[2] < 1 || N[l] <= N[2]);
    // The size of every move; over a window the up moves and the down moves then follow from the sum of
    // the sizes and the net move (up = (sizes + net) / 2, down = (sizes - net) / 2), exactly.
    const Arrays<int64_t> sizes(n, 1);
    int64_t* size = sizes[0];
    size[0] = 0;
    for (size_t i = 1; i < n; ++i) size[i] = std::abs(int64_t(close[i]) - close[i - 1]);
    // Per line and bar 100 up and up + down, then their quotients (several bars to a vector division).
    const Arrays<float> real(n, 6);
    for (int l = 0; l < 3; ++l) {
        float *u = real[size_t(2 * l)], *ud = real[size_t(2 * l + 1)];
        const size_t w = size_t(std::max(N[l], 0));
        int64_t moved = 0;
        for (size_t i = 0; i < n; ++i) {
            moved += size[i];
            if (i > w) moved -= size[i - w];
            const int64_t net = int64_t(close[i]) - close[i > w ? i - w : 0];
            const int64_t up = (moved + net) / 2, down = (moved - net) / 2;
            u[i] = 100 * float(up);
            ud[i] = float(up) + float(down);
        }
        for (size_t i = 0; i < n; ++i) u[i] /= ud[i];
    }
    float R[3] = {0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        for (int l = 0; l < 3; ++l) {
            // 100 where up + down is 0 (level closes)
            const float ud = real[size_t(2 * l + 1)][i];
            if (live[l] && i >= size_t(N[l])) R[l] = double(ud) < 0.0001 ? 100.0f : real[size_t(2 * l)][i];
        }
        put(m_techLines[i], {R[0], R[1], R[2]});
    }
}

// Distance of the close from its average in percent; a partial average while the window fills. An average
// of 0 (closes of 0 in bad data) gives 0.
void TechIndex::calcBIAS() {
    const size_t n = bars().size();
    const Arrays<int32_t> work(n, 1);
    int32_t* close = work[0];
    read(bars(), &KLineItem::closeprice, close);
    const int N[3] = {chart::truncSat(m_param1), chart::truncSat(m_param2), chart::truncSat(m_param3)};
    // Per line the sums and the number of bars they hold, then (in loops of plain arrays that divide several
    // bars at once) the averages, the close's distance from them, and their quotients.
    const Arrays<float> real(n, 7);
    float* c = real[6];
    for (size_t i = 0; i < n; ++i) c[i] = float(close[i]);
    for (int l = 0; l < 3; ++l) {
        float *ma = real[size_t(2 * l)], *bias = real[size_t(2 * l + 1)];
        int64_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += close[i];
            const bool full = N[l] > 0 && int(i) >= N[l];
            if (full) sum -= close[i - size_t(N[l])];
            ma[i] = float(sum);
            bias[i] = full ? float(N[l]) : float(i + 1);
        }
        for (size_t i = 0; i < n; ++i) {
            ma[i] /= bias[i];
            bias[i] = (c[i] - ma[i]) / ma[i];
        }
    }
    for (size_t i = 0; i < n; ++i) {
        float b[3];
        for (int l = 0; l < 3; ++l) b[l] = real[size_t(2 * l)][i] == 0 ? 0.0f : real[size_t(2 * l + 1)][i] * 100;
        put(m_techLines[i], {b[0], b[1], b[2]});
    }
}

// Commodity channel index on typical prices (integer thirds); 0 where the mean deviation is 0 (the first
// bar, a flat window), where the formula has no number.
void TechIndex::calcCCI() {
    const auto& k = bars();
    const size_t n = k.size();
    const float N = m_param1, factor = m_param2;
    const size_t terms = size_t(std::max(1, chart::truncSat(N)));
    const chart::WholeDivisor perN(N), perTerm{double(terms)};
    const Arrays<float> work(n, 3);
    float *tp = work[0], *ma = work[1], *md = work[2];
    int64_t sum = 0;  // of the typical prices, which are whole numbers
    for (size_t i = 0; i < n; ++i) {
        tp[i] = float((int64_t(k[i]->highprice) + k[i]->lowprice + k[i]->closeprice) / 3);
        sum += int64_t(tp[i]);
        if (float(i) >= N) {
            // (a window of no bars or fewer takes nothing out)
            const int32_t out = chart::truncSat(float(i) - N);
            if (out >= 0 && size_t(out) <= i) sum -= int64_t(tp[size_t(out)]);
            ma[i] = perN.ofSum(sum);
        } else {
            ma[i] = float(double(sum) / double(i + 1));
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
    // (the quotients first, in a loop of plain arrays that divides several bars at once)
    float* cci = tp;
    for (i = 0; i < n; ++i) cci[i] = (tp[i] - ma[i]) / (factor * md[i]);
    for (i = 0; i < n; ++i) put(m_techLines[i], {md[i] == 0 || !std::isfinite(cci[i]) ? 0.0f : cci[i]});
}

// Bollinger bands: the mean of the last N closes and k deviations about it, in currency units; the points
// of a window that is not full yet have no value. The squared deviations are summed in a whole-number
// accumulator: each term added in single precision and the sum cut to its whole part after every term, so a
// quiet series (closes one unit apart) keeps its bands on the mean, where the exact deviation would open
// them by a unit. The accumulator has no 32-bit bound: one that stopped at 2^31 would narrow the bands of
// any instrument whose squared deviations reach it (26 terms of 9,100 price units: 91.00 on a stock of two
// decimals). It is held in a float, whose every value from 2^23 on is already whole.
void TechIndex::calcBOLL() {
    const size_t count = bars().size();
    const Arrays<int32_t> ints(count, 1);
    int32_t* close = ints[0];
    read(bars(), &KLineItem::closeprice, close);
    const Arrays<float> floats(count, 3);
    float *price = floats[0], *mid = floats[1], *var = floats[2];
    const float N = m_param1, width = m_param2;
    const chart::WholeDivisor perN(N), scale(chart::priceScale(m_decimal));
    // The first bar with a value (i >= N) and the window's length from there (bars integer(i - N + 1)..i).
    const size_t first = !(N >= 1) || double(N) > double(count) ? count : size_t(std::ceil(N));
    const size_t w = first < count ? first - size_t(chart::truncSat(float(first) - N + 1)) + 1 : 1;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        price[i] = float(close[i]);
        sum += close[i];
        if (i >= w) sum -= close[i - w];
        mid[i] = perN.of(float(sum));
    }
    // Each bar's window oldest first, 32 bars at once in eight vector registers (the windows are
    // independent). The whole part of a sum (never negative) is a conversion to int and back, which is exact
    // below 2^31 (from 2^23 on a float has no fraction to cut). Where the group's closes lie so far apart
    // that a sum might reach 2^31 (beyond twice the bound on w terms of the widest spread, to cover the
    // mean's rounding), the sums are first held below 2^23 for the conversion, and kept as they are above.
    using Floats = float __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));
    const Floats noFraction = Floats{} + 0x1p23f;
    auto cut = [](Floats sum) { return __builtin_convertvector(__builtin_convertvector(sum, Ints), Floats); };
    auto cutBelow = [&noFraction, &cut](Floats sum) {
        return sum < noFraction ? cut(sum < noFraction ? sum : noFraction) : sum;
    };
    constexpr size_t vectors = 8, lanes = vectors * sizeof(Floats) / sizeof(float);
    auto group = [&](size_t i, auto whole) {
        Floats v[vectors] = {}, m[vectors];
        std::memcpy(m, &mid[i], sizeof m);
        for (size_t t = 0; t < w; ++t) {
            Floats x[vectors];
            std::memcpy(x, &price[i + 1 - w + t], sizeof x);
            for (size_t k = 0; k < vectors; ++k) {
                const Floats d = x[k] - m[k];
                v[k] = whole(v[k] + d * d);
            }
        }
        std::memcpy(&var[i], v, sizeof v);
    };
    size_t i = first;
    for (; i + lanes <= count; i += lanes) {
        const auto [lo, hi] = std::minmax_element(&close[i + 1 - w], &close[i + lanes]);
        const double spread = double(*hi) - double(*lo) + (std::fabs(*hi) + std::fabs(*lo)) * 0x1p-20 + 1;
        if (double(w) * spread * spread < 0x1p30)
            group(i, cut);
        else
            group(i, cutBelow);
    }
    for (; i < count; ++i) {
        float v = 0;
        for (size_t j = i + 1 - w; j <= i; ++j) {
            const float d = price[j] - mid[i], sum = v + d * d;
            v = sum < 0x1p23f ? float(int32_t(sum)) : sum;
        }
        var[i] = v;
    }
    for (i = 0; i < first; ++i) put(m_techLines[i], {0, 0, 0}, 0);
    for (i = first; i < count; ++i) {
        const float sd = float(std::sqrt(double(perN.of(var[i]))));
        const float m = mid[i];
        put(m_techLines[i], {scale.of(m), scale.of(m + width * sd), scale.of(m - width * sd)});
    }
}

// Williams %R on the 0..100 scale (0 at the highest high), 0 until the window is full. The highest high
// (starting from 0) and the lowest low of each window come from one O(n) pass over the bars.
void TechIndex::calcWR() {
    const size_t n = bars().size();
    const Arrays<int32_t> work(n, 8);
    int32_t *high = work[0], *low = work[1], *close = work[2];
    readHLC(bars(), high, low, close);
    int32_t* highest[2] = {work[3], work[5]};
    int32_t* lowest[2] = {work[4], work[6]};
    size_t first[2], width[2];
    for (int l = 0; l < 2; ++l) {
        const float w = l == 0 ? m_param1 : m_param2;
        // The first bar with a full window; from there each window has the same number of bars.
        first[l] = !(w >= 1) || double(w) > double(n) ? n : size_t(std::ceil(w));
        width[l] = first[l] < n ? first[l] - size_t(chart::truncSat(float(first[l]) - w + 1)) + 1 : 1;
    }
    windowExtremes<std::greater<>>(high, n, width[0], highest[0], work[7]);
    windowExtremes<std::less<>>(low, n, width[0], lowest[0], work[7]);
    if (width[0] <= width[1] && width[1] <= 2 * width[0]) {
        // A window at most twice as wide is covered by two of the narrower ones (its last and its first).
        const size_t back = width[1] - width[0];
        for (size_t i = first[1]; i < n; ++i) {
            highest[1][i] = std::max(highest[0][i], highest[0][i - back]);
            lowest[1][i] = std::min(lowest[0][i], lowest[0][i - back]);
        }
    } else {
        windowExtremes<std::greater<>>(high, n, width[1], highest[1], work[7]);
        windowExtremes<std::less<>>(low, n, width[1], lowest[1], work[7]);
    }
    for (size_t i = 0; i < n; ++i) {
        float wr[2] = {0, 0};
        for (int l = 0; l < 2; ++l) {
            if (i < first[l]) continue;
            const int64_t hh = std::max(0, highest[l][i]), ll = lowest[l][i], c = close[i];
            if (hh != c && hh != ll) wr[l] = float(100.0 * double(float(hh - c)) / double(float(hh - ll)));
        }
        put(m_techLines[i], {wr[0], wr[1]});
    }
}

// Difference of the short and long averages of the close (currency units) and its 10-bar average.
void TechIndex::calcDMA() {
    const size_t n = bars().size();
    const Arrays<int32_t> work(n, 1);
    int32_t* close = work[0];
    read(bars(), &KLineItem::closeprice, close);
    const Arrays<float> real(n, 1);
    float* ddd = real[0];
    const float N1 = m_param1, N2 = m_param2;
    const int n1 = std::max(1, chart::truncSat(N1)), n2 = std::max(1, chart::truncSat(N2)), M = 10;
    const chart::WholeDivisor per1(N1), per2(N2), scale(chart::priceScale(m_decimal));
    int64_t s1 = 0, s2 = 0;
    double dddSum = 0;  // DDD of the last M bars
    for (size_t i = 0; i < n; ++i) {
        s1 += close[i];
        s2 += close[i];
        if (int(i) >= n1) s1 -= close[i - size_t(n1)];
        if (int(i) >= n2) s2 -= close[i - size_t(n2)];
        ddd[i] = float(i) >= N2 ? scale.of(per1.of(float(s1)) - per2.of(float(s2))) : 0.0f;
        dddSum += ddd[i];
        if (int(i) >= M) dddSum -= ddd[i - size_t(M)];
        put(m_techLines[i], {ddd[i], float(i) < N2 + float(M) ? 0.0f : float(dddSum / M)});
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

// Sums are kept exactly in 64 bits: a float running sum of volumes with subtraction drifts. One pass over
// the bars for the four lines.
void CMA::calculate() {
    const auto& k = bars();
    const size_t n = k.size();
    m_maValues.resize(n);
    const Arrays<int32_t> work(n, 1);
    int32_t* x = work[0];
    read(k, averaged(), x);
    const chart::WholeDivisor perDay[4] = {chart::WholeDivisor(m_maDays[0]), chart::WholeDivisor(m_maDays[1]),
                                           chart::WholeDivisor(m_maDays[2]), chart::WholeDivisor(m_maDays[3])};
    // The bars before every window is full, then the rest without the tests of the lead-in.
    size_t full = 0;
    bool valid = true;
    for (int D : m_maDays) {
        valid = valid && D > 0;
        full = std::max(full, size_t(std::max(D, 0)));
    }
    if (!valid) full = n;
    int64_t sum[4] = {0, 0, 0, 0};
    size_t j = 0;
    for (; j < std::min(n, full); ++j) {
        MA_VALUE& v = m_maValues[j];
        for (int l = 0; l < 4; ++l) {
            const int D = m_maDays[l];
            sum[l] += x[j];
            if (D > 0 && j >= size_t(D)) sum[l] -= x[j - size_t(D)];
            v.dMA[l] = D > 0 && j + 1 >= size_t(D) ? perDay[l].ofSum(sum[l]) : 0.0f;
        }
    }
    const size_t D[4] = {size_t(m_maDays[0]), size_t(m_maDays[1]), size_t(m_maDays[2]), size_t(m_maDays[3])};
    for (; j < n; ++j) {
        MA_VALUE& v = m_maValues[j];
        for (int l = 0; l < 4; ++l) {
            sum[l] += int64_t(x[j]) - x[j - D[l]];
            v.dMA[l] = perDay[l].ofSum(sum[l]);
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
