// Ex-rights adjustment of the K-line bars: events turned into cumulative price factors, and the factors
// applied to every bar from its received prices.
#include <cmath>

#include "chart/ChartMath.h"
#include "chart/KLineCtrl.h"

namespace {

// These match the item numbers of the ex-rights list; any other mode restores the received prices.
constexpr int kForward = 1;
constexpr int kBackward = 2;

// The terms of one event: a price P becomes P * multi + plus (plus in currency units).
struct Terms {
    float multi;
    float plus;
};

// The event's fields count in 1/10000. With give 10000, profit 5000 and pei 0, multi is 0.5 and
// plus is -0.25, so a price of 10 becomes 4.75.
Terms forwardTerms(const NewExrightItem& e) {
    const double g = e.give, r = e.pei, q = e.peiPrice, d = e.profit;
    const float m = float(1.0 / ((1.0 + g / 10000.0) + r / 10000.0));
    const float p = float(double(m) * ((q / 10000.0) * r / 10000.0 - d / 10000.0));
    return {m, p};
}

// The inverse of forwardTerms: the same event gives 2 and 0.5, which takes 4.75 back to 10.
Terms backwardTerms(const NewExrightItem& e) {
    const double g = e.give, r = e.pei, q = e.peiPrice, d = e.profit;
    return {float((1.0 + g / 10000.0) + r / 10000.0), float(d / 10000.0 - (q / 10000.0) * r / 10000.0)};
}

// Stores both terms as integers in 1/10000, so 0.5 becomes 5000. The caller accumulates in float,
// so this rounding does not build up from event to event.
ns::Ref<StockExrightItem> factor(int32_t date, float multi, float plus) {
    auto f = std::make_shared<StockExrightItem>();
    f->date = date;
    f->multi = chart::truncSat(std::roundf(float(double(multi) * 10000.0)));
    f->plus = chart::truncSat(std::roundf(float(double(plus) * 10000.0)));
    return f;
}

}  // namespace

// Events must be in date order, oldest first. The result has one factor for each event, or none
// for another mode.
void KLineCtrl::calcExrightData(std::vector<ns::Ref<StockExrightItem>>& out,
                                const std::vector<ns::Ref<NewExrightItem>>& events, int mode) {
    out.clear();
    float multi = 1.0f, plus = 0.0f;
    if (mode == kForward) {
        out.resize(events.size());
        // Runs from the newest event back, so that each factor covers its own event and all later
        // ones.
        for (size_t i = events.size(); i-- > 0;) {
            const Terms t = forwardTerms(*events[i]);
            // plus needs multi as it was before this event, so it comes first. Two events of 0.5
            // and -0.25 give 0.25 and -0.375: 10 becomes 2.125, as in two single steps.
            plus = plus + multi * t.plus;
            multi = multi * t.multi;
            out[i] = factor(events[i]->date, multi, plus);
        }
    } else if (mode == kBackward) {
        for (const auto& e : events) {
            const Terms t = backwardTerms(*e);
            plus = plus + multi * t.plus;
            multi = multi * t.multi;
            out.push_back(factor(e->date, multi, plus));
        }
    }
}

// Computes from the received prices, not the adjusted ones, so repeated calls and mode changes do
// not compound. Bars must be oldest first.
void KLineCtrl::calcKLineExrightData(const KLineBars& bars, const std::vector<ns::Ref<NewExrightItem>>& events,
                                     int mode, int /*period*/, int decimal) {
    if (bars.empty()) return;
    if (mode != kForward && mode != kBackward) {
        for (const auto& k : bars) {
            k->exrightFlag = 0;
            k->openprice = k->oopenprice;
            k->highprice = k->ohighprice;
            k->lowprice = k->olowprice;
            k->closeprice = k->ocloseprice;
        }
        return;
    }
    if (events.empty()) return;
    std::vector<ns::Ref<StockExrightItem>> f;
    calcExrightData(f, events, mode);
    const int n = int(f.size());
    const float scale = float(chart::priceScale(decimal));
    const int32_t firstTime = bars.front()->time;
    // The first factor dated after the first bar, or n.
    auto firstAfterFirstBar = [&] {
        int i = 1;
        while (i < n && f[size_t(i)]->date <= firstTime) ++i;
        return i;
    };

    if (mode == kForward) {
        int idx = 0;
        float multi = float(f[0]->multi), plus = float(f[0]->plus);
        // Bars before an event carry its factor, so the start is the first event still ahead of
        // the first bar.
        if (firstTime > f[0]->date) {
            idx = firstAfterFirstBar();
            if (idx < n) {
                multi = float(f[size_t(idx)]->multi);
                plus = float(f[size_t(idx)]->plus);
            } else {
                // All events are in the past; 10000 and 0 leave the prices as received.
                multi = 10000;
                plus = 0;
            }
        }
        const StockExrightItem* cur = idx < n ? f[size_t(idx)].get() : nullptr;
        auto adjust = [&](int32_t p) {
            // The scale turns plus into price units: at scale 100, a price of 1000 with 5000 and
            // -2500 gives 500 - 25 = 475.
            return chart::truncSat(double(float(p) * multi) / 10000.0 + double(plus * scale) / 10000.0);
        };
        for (const auto& k : bars) {
            // From the event's date on, prices already reflect it, so its factor ends here and the
            // next one takes over.
            if (cur && k->time >= cur->date) {
                if (k->time == cur->date) k->exrightFlag = 2;
                ++idx;
                if (idx < n) {
                    cur = f[size_t(idx)].get();
                    multi = float(cur->multi);
                    plus = float(cur->plus);
                } else {
                    cur = nullptr;
                    multi = 10000;
                    plus = 0;
                }
            }
            k->openprice = adjust(k->oopenprice);
            k->highprice = adjust(k->ohighprice);
            k->lowprice = adjust(k->olowprice);
            k->closeprice = adjust(k->ocloseprice);
        }
        return;
    }

    int idx = -1;
    float multi = 10000, plus = 0;
    if (firstTime > f[0]->date) {
        idx = firstAfterFirstBar();
        // Steps back to the last event not after the first bar: for dates 10, 20, 30 and a first
        // bar at 25, 2 becomes 1.
        idx = idx < n ? idx - 1 : n - 1;
        multi = float(f[size_t(idx)]->multi);
        plus = float(f[size_t(idx)]->plus);
    }
    ++idx;
    const StockExrightItem* cur = idx < n ? f[size_t(idx)].get() : nullptr;
    auto adjust = [&](int32_t p) { return chart::truncSat(float(p) * multi / 10000 + plus * scale / 10000); };
    for (const auto& k : bars) {
        // Unlike in forward mode, a factor begins at its event's date and holds until the next
        // event.
        if (cur && k->time >= cur->date) {
            if (k->time == cur->date) k->exrightFlag = 3;
            multi = float(cur->multi);
            plus = float(cur->plus);
            ++idx;
            cur = idx < n ? f[size_t(idx)].get() : nullptr;
        }
        k->openprice = adjust(k->oopenprice);
        k->highprice = adjust(k->ohighprice);
        k->lowprice = adjust(k->olowprice);
        k->closeprice = adjust(k->ocloseprice);
    }
}
