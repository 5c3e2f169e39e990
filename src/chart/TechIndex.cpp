#include "chart/TechIndex.h"

#include <cmath>
#include <cstdlib>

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
    if (bars().empty()) return;
    m_techLines.reserve(bars().size());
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
    const auto& k = bars();
    const int S = int(m_param1), L = int(m_param2), M = int(m_param3);
    float emaS = 0, emaL = 0, dif = 0, dea = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        float c = float(k[i]->closeprice) / 1000.0f;
        if (i == 0) {
            emaS = emaL = c;
            dif = dea = 0;
        } else {
            emaS = (emaS * float(S - 1)) / float(S + 1) + (2 * c) / float(S + 1);
            emaL = (emaL * float(L - 1)) / float(L + 1) + (2 * c) / float(L + 1);
            dif = emaS - emaL;
            dea = (dea * float(M - 1)) / float(M + 1) + (2 * dif) / float(M + 1);
        }
        TechLineItem item;
        item.addSubItem(1, dif);
        item.addSubItem(1, dea);
        item.addSubItem(3, 2 * (dif - dea));
        m_techLines.push_back(item);
    }
}

// Raw stochastic of the last N bars, smoothed twice from 50; J = 3K - 2D.
void TechIndex::calcKDJ() {
    const auto& k = bars();
    const float N = m_param1, M1 = m_param2, M2 = m_param3;
    float K = 50, D = 50;
    for (size_t i = 0; i < k.size(); ++i) {
        size_t first = float(i) >= N ? i - size_t(chart::truncSat(N - 1)) : 0;
        float hi = 0, lo = float(k[first]->lowprice) / 1000.0f;
        for (size_t j = first; j <= i; ++j) {
            float h = float(k[j]->highprice) / 1000.0f, l = float(k[j]->lowprice) / 1000.0f;
            if (h > hi) hi = h;
            if (l < lo) lo = l;
        }
        float rsv = double(hi - lo) < 0.0001 ? 100.0f : (float(k[i]->closeprice) / 1000.0f - lo) * 100 / (hi - lo);
        K = (M1 - 1) * K / M1 + rsv / M1;
        D = (M2 - 1) * D / M2 + K / M2;
        TechLineItem item;
        item.addSubItem(1, K);
        item.addSubItem(1, D);
        item.addSubItem(1, 3 * K - 2 * D);
        m_techLines.push_back(item);
    }
}

// Plain ratio of the up moves among the last N moves of the close (0 until N moves exist); each line keeps
// its value from bar to bar.
void TechIndex::calcRSI() {
    const auto& k = bars();
    const int N1 = int(m_param1), N2 = int(m_param2), N3 = int(m_param3);
    float R[3] = {0, 0, 0};
    auto ratio = [](float up, float down) { return double(up + down) < 0.0001 ? 100.0f : 100 * up / (up + down); };
    for (size_t i = 0; i < k.size(); ++i) {
        float up = 0, down = 0;
        int j = 0;
        for (size_t n = i; n >= 1; --n) {
            int32_t a = k[n - 1]->closeprice, b = k[n]->closeprice;
            if (a < b)
                up += float(b - a);
            else
                down += float(a - b);
            ++j;
            if (j == N1) R[0] = ratio(up, down);
            if (j == N2) R[1] = ratio(up, down);
            if (j == N3) {
                R[2] = ratio(up, down);
                break;
            }
        }
        TechLineItem item;
        for (float r : R) item.addSubItem(1, r);
        m_techLines.push_back(item);
    }
}

// Distance of the close from its average in percent; a partial average while the window fills. An average
// of 0 (closes of 0 in bad data) gives 0.
void TechIndex::calcBIAS() {
    const auto& k = bars();
    const int N[3] = {int(m_param1), int(m_param2), int(m_param3)};
    int64_t sum[3] = {0, 0, 0};
    for (size_t i = 0; i < k.size(); ++i) {
        TechLineItem item;
        const float close = float(k[i]->closeprice);
        for (int l = 0; l < 3; ++l) {
            sum[l] += k[i]->closeprice;
            float ma;
            if (N[l] > 0 && int(i) >= N[l]) {
                sum[l] -= k[i - size_t(N[l])]->closeprice;
                ma = float(sum[l]) / float(N[l]);
            } else {
                ma = float(sum[l]) / float(i + 1);
            }
            item.addSubItem(1, ma == 0 ? 0.0f : (close - ma) / ma * 100);
        }
        m_techLines.push_back(item);
    }
}

// Commodity channel index on typical prices (integer thirds); 0 where the mean deviation is 0 (the first
// bar, a flat window), where the formula has no number.
void TechIndex::calcCCI() {
    const auto& k = bars();
    const float N = m_param1, factor = m_param2;
    const int terms = std::max(1, int(N));
    std::vector<float> tp(k.size());
    double sum = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        tp[i] = float((int64_t(k[i]->highprice) + k[i]->lowprice + k[i]->closeprice) / 3);
        sum += tp[i];
        float ma;
        if (float(i) >= N) {
            sum -= tp[size_t(chart::truncSat(float(i) - N))];
            ma = float(sum / N);
        } else {
            ma = float(sum / double(i + 1));
        }
        float md = 0;
        int taken = 0;
        for (size_t j = i + 1; j-- > 0 && taken < terms; ++taken) md += std::fabs(tp[j] - ma);
        md /= float(taken);
        float cci = (tp[i] - ma) / (factor * md);
        TechLineItem item;
        item.addSubItem(1, md == 0 || !std::isfinite(cci) ? 0.0f : cci);
        m_techLines.push_back(item);
    }
}

// Bollinger bands: population deviation of the last N closes around their mean, in currency units. The
// points of a window that is not full yet have no value.
void TechIndex::calcBOLL() {
    const auto& k = bars();
    const float N = m_param1, width = m_param2;
    const double scale = chart::priceScale(m_decimal);
    const int n = std::max(1, int(N));
    int64_t sum = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        sum += k[i]->closeprice;
        if (int(i) >= n) sum -= k[i - size_t(n)]->closeprice;
        TechLineItem item;
        if (float(i) < N) {
            for (int l = 0; l < 3; ++l) item.addSubItem(0, 0);
            m_techLines.push_back(item);
            continue;
        }
        const float mid = float(sum) / N;
        int64_t var = 0;
        for (size_t j = i + 1 - size_t(n); j <= i; ++j) {
            double d = double(k[j]->closeprice) - double(mid);
            var = chart::truncSat64(double(var) + d * d);
        }
        const float sd = float(std::sqrt(double(var) / N));
        item.addSubItem(1, float(double(mid) / scale));
        item.addSubItem(1, float(double(mid + width * sd) / scale));
        item.addSubItem(1, float(double(mid - width * sd) / scale));
        m_techLines.push_back(item);
    }
}

// Williams %R on the 0..100 scale (0 at the highest high), 0 until the window is full.
void TechIndex::calcWR() {
    const auto& k = bars();
    const float N[2] = {m_param1, m_param2};
    for (size_t i = 0; i < k.size(); ++i) {
        TechLineItem item;
        for (float n : N) {
            if (float(i) < n || n < 1) {
                item.addSubItem(1, 0);
                continue;
            }
            size_t first = size_t(chart::truncSat(float(i) - n + 1));
            int32_t hh = 0, ll = k[first]->lowprice;
            for (size_t j = first; j <= i; ++j) {
                hh = std::max(hh, k[j]->highprice);
                ll = std::min(ll, k[j]->lowprice);
            }
            const int32_t close = k[i]->closeprice;
            float wr = 0;
            if (hh != close && hh != ll) wr = float(100.0 * double(float(hh - close)) / double(float(hh - ll)));
            item.addSubItem(1, wr);
        }
        m_techLines.push_back(item);
    }
}

// Difference of the short and long averages of the close (currency units) and its 10-bar average.
void TechIndex::calcDMA() {
    const auto& k = bars();
    const float N1 = m_param1, N2 = m_param2;
    const int n1 = std::max(1, int(N1)), n2 = std::max(1, int(N2)), M = 10;
    const double scale = chart::priceScale(m_decimal);
    int64_t s1 = 0, s2 = 0;
    double dddSum = 0;  // DDD of the last M bars
    std::vector<float> ddd(k.size(), 0.0f);
    for (size_t i = 0; i < k.size(); ++i) {
        s1 += k[i]->closeprice;
        s2 += k[i]->closeprice;
        if (int(i) >= n1) s1 -= k[i - size_t(n1)]->closeprice;
        if (int(i) >= n2) s2 -= k[i - size_t(n2)]->closeprice;
        if (float(i) >= N2) {
            float ma1 = float(s1) / N1, ma2 = float(s2) / N2;
            ddd[i] = float(double(ma1 - ma2) / scale);
        }
        dddSum += ddd[i];
        if (int(i) >= M) dddSum -= ddd[i - size_t(M)];
        TechLineItem item;
        item.addSubItem(1, ddd[i]);
        item.addSubItem(1, float(i) < N2 + float(M) ? 0.0f : float(dddSum / M));
        m_techLines.push_back(item);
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

// Sums are kept exactly in 64 bits: a float running sum of volumes with subtraction drifts.
void CMA::calculate() {
    m_maValues.clear();
    const auto& k = bars();
    m_maValues.resize(k.size());
    int64_t sum[4] = {0, 0, 0, 0};
    for (size_t j = 0; j < k.size(); ++j) {
        MA_VALUE& v = m_maValues[j];
        const int32_t x = valueOf(*k[j]);
        for (int l = 0; l < 4; ++l) {
            const int D = m_maDays[l];
            sum[l] += x;
            if (D <= 0) continue;
            if (int(j) >= D) sum[l] -= valueOf(*k[j - size_t(D)]);
            v.dMA[l] = int(j) >= D - 1 ? float(double(sum[l]) / D) : 0.0f;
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
