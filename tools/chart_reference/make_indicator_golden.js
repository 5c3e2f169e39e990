// Writes the golden vector of the chart's indicator table test: 300 day bars of a two-decimal stock (a
// random walk within the daily price limits, a twelve-day halt of flat bars without volume, three ex-rights
// events: a cash dividend, bonus shares with a dividend, a rights issue), the bars forward-adjusted, and
// every line the K-line chart computes over the adjusted bars. Each line is worked out here straight from
// its definition, in double precision, each window summed afresh: an independent computation, not a port
// of the chart's code. The adjustment keeps the single-precision steps and the rounding its definition
// prescribes (Math.fround), since its results are whole price units that must agree exactly; so does the
// Bollinger deviation, whose squared deviations are summed in whole numbers, cut after every term.
//
// With the argument "boll" it writes the Bollinger table instead: the same walk at three price levels (1.23,
// 12.34 and 2834.56, the events scaled alike), each forward- and backward-adjusted, with the bands over
// each: the cut sum widens the bands visibly less than the exact deviation at the low level, and passes
// 2^31 at the high one.
// Needs only node. Run once and commit the output:
//   node make_indicator_golden.js > ../../tests/src/chart/fixtures/indicator_golden.txt
//   node make_indicator_golden.js boll > ../../tests/src/chart/fixtures/boll_golden.txt
'use strict';

const BARS = 300;
const HALT = [120, 132];  // bars 120..131
// Ex-rights events by bar index: give, pei (shares per share x 10000), peiPrice, profit (currency x 10000).
const EVENTS = [
  { bar: 70, give: 0, pei: 0, peiPrice: 0, profit: 3000 },        // 0.30 cash per share
  { bar: 170, give: 5000, pei: 0, peiPrice: 0, profit: 1000 },    // 5 bonus shares per 10, 0.10 cash
  { bar: 240, give: 0, pei: 3000, peiPrice: 80000, profit: 0 },   // 3 rights per 10 at 8.00
];

// Deterministic random numbers (mulberry32) and normal deviates (Box-Muller).
let seed = 20240611;
function rand() {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
function normal() {
  const u = 1 - rand(), v = rand();
  return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
}

// Trading days from 2023-01-03, weekends left out.
function tradingDays(n) {
  const out = [];
  const d = new Date(Date.UTC(2023, 0, 3));
  while (out.length < n) {
    const w = d.getUTCDay();
    if (w !== 0 && w !== 6) out.push(d.getUTCFullYear() * 10000 + (d.getUTCMonth() + 1) * 100 + d.getUTCDate());
    d.setUTCDate(d.getUTCDate() + 1);
  }
  return out;
}

// ---- the walk, in price units of 0.01 -------------------------------------------------------------------
const dates = tradingDays(BARS);
// The walk from a first close of `start` units, with the events' cash and rights prices scaled by
// `start` / 1234; the same random steps whatever the start.
function walk(start) {
  seed = 20240611;
  const k = start / 1234;
  const evs = EVENTS.map((e) => ({ ...e, peiPrice: Math.round(e.peiPrice * k), profit: Math.round(e.profit * k) }));
  const bars = [];
  let prev = start;
  for (let i = 0; i < BARS; i++) {
    const ev = evs.find((e) => e.bar === i);
    if (ev) {
      // The exchange's reference price after the event: (P - cash + rights price x ratio) / (1 + bonus + rights).
      const g = ev.give / 10000, r = ev.pei / 10000, q = ev.peiPrice / 10000, d = ev.profit / 10000;
      prev = Math.round(((prev / 100 - d + q * r) / (1 + g + r)) * 100);
    }
    if (i >= HALT[0] && i < HALT[1]) {
      bars.push({ time: dates[i], open: prev, high: prev, low: prev, close: prev, vol: 0 });
      continue;
    }
    const up = Math.round(prev * 1.1), down = Math.round(prev * 0.9);
    const clamp = (x) => Math.min(up, Math.max(down, Math.round(x)));
    const open = clamp(prev * (1 + 0.01 * normal()));
    const close = clamp(prev * Math.exp(0.022 * normal()));
    const high = clamp(Math.max(open, close) + Math.abs(normal()) * 0.012 * prev);
    const low = clamp(Math.min(open, close) - Math.abs(normal()) * 0.012 * prev);
    const vol = Math.round(400000 * Math.exp(0.45 * normal()));
    bars.push({ time: dates[i], open, high, low, close, vol });
    prev = close;
  }
  const events = evs.map((e) => ({ date: dates[e.bar], give: e.give, pei: e.pei, peiPrice: e.peiPrice, profit: e.profit }));
  return { bars, events };
}
const { bars, events } = walk(1234);

// ---- forward adjustment -----------------------------------------------------------------------------------
const f32 = Math.fround;
const roundf = (x) => Math.sign(x) * Math.floor(Math.abs(x) + 0.5);
function forwardFactors(evs) {
  let multi = f32(1), plus = f32(0);
  const out = [];
  for (let i = evs.length - 1; i >= 0; i--) {
    const { give: g, pei: r, peiPrice: q, profit: d } = evs[i];
    const m = f32(1.0 / ((1.0 + g / 10000.0) + r / 10000.0));
    const p = f32(m * ((q / 10000.0) * r / 10000.0 - d / 10000.0));
    plus = f32(plus + f32(multi * p));
    multi = f32(multi * m);
    out.unshift({ date: evs[i].date, multi: roundf(f32(multi * 10000.0)), plus: roundf(f32(plus * 10000.0)) });
  }
  return out;
}
function forwardAdjust(list, evs, decimal) {
  const f = forwardFactors(evs);
  const n = f.length, scale = f32(10 ** decimal);
  let idx = 0, multi = f32(f[0].multi), plus = f32(f[0].plus);
  if (list[0].time > f[0].date) {
    idx = 1;
    while (idx < n && f[idx].date <= list[0].time) idx++;
    if (idx < n) [multi, plus] = [f32(f[idx].multi), f32(f[idx].plus)];
    else [multi, plus] = [10000, 0];
  }
  let cur = idx < n ? f[idx] : null;
  return list.map((b) => {
    let flag = 0;
    if (cur && b.time >= cur.date) {
      if (b.time === cur.date) flag = 2;
      idx++;
      if (idx < n) {
        cur = f[idx];
        [multi, plus] = [f32(cur.multi), f32(cur.plus)];
      } else {
        cur = null;
        [multi, plus] = [10000, 0];
      }
    }
    const adj = (p) => Math.trunc(f32(f32(p) * multi) / 10000.0 + f32(plus * scale) / 10000.0);
    return { open: adj(b.open), high: adj(b.high), low: adj(b.low), close: adj(b.close), flag };
  });
}

// ---- backward adjustment ----------------------------------------------------------------------------------
// Newer prices scaled back to the level before the first event: the factor of event i combines events
// 0..i; a bar takes the factor of the last event on or before it; everything in single precision.
function backwardFactors(evs) {
  let multi = f32(1), plus = f32(0);
  return evs.map(({ date, give: g, pei: r, peiPrice: q, profit: d }) => {
    const M = f32((1.0 + g / 10000.0) + r / 10000.0);
    const B = f32(d / 10000.0 - (q / 10000.0) * r / 10000.0);
    plus = f32(plus + f32(multi * B));
    multi = f32(multi * M);
    return { date, multi: roundf(f32(multi * 10000.0)), plus: roundf(f32(plus * 10000.0)) };
  });
}
function backwardAdjust(list, evs, decimal) {
  const f = backwardFactors(evs);
  const n = f.length, scale = f32(10 ** decimal);
  let idx = -1, multi = f32(10000), plus = f32(0);
  if (list[0].time > f[0].date) {
    idx = 1;
    while (idx < n && f[idx].date <= list[0].time) idx++;
    idx = idx < n ? idx - 1 : n - 1;
    [multi, plus] = [f32(f[idx].multi), f32(f[idx].plus)];
  }
  idx++;
  let cur = idx < n ? f[idx] : null;
  return list.map((b) => {
    let flag = 0;
    if (cur && b.time >= cur.date) {
      if (b.time === cur.date) flag = 3;
      [multi, plus] = [f32(cur.multi), f32(cur.plus)];
      idx++;
      cur = idx < n ? f[idx] : null;
    }
    const adj = (p) => Math.trunc(f32(f32(f32(f32(p) * multi) / 10000) + f32(f32(plus * scale) / 10000)));
    return { open: adj(b.open), high: adj(b.high), low: adj(b.low), close: adj(b.close), flag };
  });
}
const shown = forwardAdjust(bars, events, 2);

// ---- the lines, from their definitions -----------------------------------------------------------------
const C = shown.map((b) => b.close), H = shown.map((b) => b.high), L = shown.map((b) => b.low);
const V = bars.map((b) => b.vol);
const range = (a, b) => Array.from({ length: b - a + 1 }, (_, k) => a + k);
const mean = (xs) => xs.reduce((s, x) => s + x, 0) / xs.length;
const at = (arr) => (js) => js.map((j) => arr[j]);

// Mean of the last D values from bar D - 1 on, 0 before.
const ma = (xs, D) => xs.map((_, i) => (i >= D - 1 ? mean(at(xs)(range(i - D + 1, i))) : 0));

// MACD 12/26/9 on close / 1000: EMAs seeded with the first close, DEA from 0, stick 2 (DIFF - DEA).
function macd() {
  let s = 0, l = 0, dea = 0;
  return C.map((c0, i) => {
    const c = c0 / 1000;
    if (i === 0) { s = l = c; dea = 0; return [0, 0, 0]; }
    s = (s * 11) / 13 + (2 * c) / 13;
    l = (l * 25) / 27 + (2 * c) / 27;
    const dif = s - l;
    dea = (dea * 8) / 10 + (2 * dif) / 10;
    return [dif, dea, 2 * (dif - dea)];
  });
}

// KDJ 9/3/3: the window is the last 9 bars from bar 9 on, bars 0..i before; RSV of the close between the
// lowest low and the highest high (from 0), 100 on a flat window; K and D smoothed by thirds from 50.
function kdj() {
  let K = 50, D = 50;
  return C.map((c, i) => {
    const w = i >= 9 ? range(i - 8, i) : range(0, i);
    const hi = Math.max(0, ...w.map((j) => H[j] / 1000)), lo = Math.min(...w.map((j) => L[j] / 1000));
    const rsv = hi - lo < 0.0001 ? 100 : ((c / 1000 - lo) * 100) / (hi - lo);
    K = (2 * K) / 3 + rsv / 3;
    D = (2 * D) / 3 + K / 3;
    return [K, D, 3 * K - 2 * D];
  });
}

// RSI 6/12/24: share of the up moves among the last N moves of the close, from bar N on; 0 before, 100
// when the last N moves are all level.
function rsi(N) {
  return C.map((_, i) => {
    if (i < N) return 0;
    let up = 0, down = 0;
    for (const n of range(i - N + 1, i)) {
      const m = C[n] - C[n - 1];
      if (m > 0) up += m; else down -= m;
    }
    return up + down < 0.0001 ? 100 : (100 * up) / (up + down);
  });
}

// BIAS 6/12/24: percent distance of the close from the mean of the last N closes (of all closes so far
// while fewer than N + 1 exist).
const bias = (N) => C.map((c, i) => {
  const m = mean(at(C)(i >= N ? range(i - N + 1, i) : range(0, i)));
  return m === 0 ? 0 : ((c - m) / m) * 100;
});

// CCI 14: typical price the whole third of high + low + close; mean and mean deviation over the last 14
// (or all so far); 0 where the deviation is 0.
function cci() {
  const tp = C.map((c, i) => Math.trunc((H[i] + L[i] + c) / 3));
  return tp.map((t, i) => {
    const w = at(tp)(i >= 14 ? range(i - 13, i) : range(0, i));
    const m = mean(w), md = mean(w.map((x) => Math.abs(x - m)));
    return md === 0 ? 0 : (t - m) / (0.015 * md);
  });
}

// BOLL 26/2: from bar 26 on, the mean of the last 26 closes (a float: the sum made single, divided in single
// precision) and two deviations about it, in currency units; no value before. The squared deviation of each
// close of the window, oldest first, is a float, added to the sum in single precision, and the sum is cut to
// its whole part after every term (no bound: the sum may pass 2^31); the deviation is the square root of that
// sum over 26 (the quotient single).
const bollOf = (C) => C.map((_, i) => {
  if (i < 26) return [NaN, NaN, NaN];
  const w = at(C)(range(i - 25, i));
  const m = f32(f32(w.reduce((s, x) => s + x, 0)) / 26);
  let v = 0;
  for (const x of w) {
    const d = f32(x - m);
    v = Math.trunc(f32(v + f32(d * d)));
  }
  const sd = f32(Math.sqrt(f32(v / 26)));
  const cur = (x) => f32(x / 100);
  return [cur(m), cur(f32(m + f32(2 * sd))), cur(f32(m - f32(2 * sd)))];
});
const boll = () => bollOf(C);

// WR 14/28 on 0..100 (0 at the highest high, from 0): from bar N on, over the last N bars; 0 before and
// where the close is the highest high.
const wr = (N) => C.map((c, i) => {
  if (i < N) return 0;
  const w = range(i - N + 1, i), hh = Math.max(0, ...at(H)(w)), ll = Math.min(...at(L)(w));
  return hh === c ? 0 : (100 * (hh - c)) / (hh - ll);
});

// DMA 10/50/10: from bar 50 on, the 10-bar mean minus the 50-bar mean of the close in currency units; its
// 10-bar mean from bar 60 on.
function dma() {
  const ddd = C.map((_, i) => (i < 50 ? 0 : (mean(at(C)(range(i - 9, i))) - mean(at(C)(range(i - 49, i)))) / 100));
  return ddd.map((d, i) => [d, i < 60 ? 0 : mean(ddd.slice(i - 9, i + 1))]);
}

const lines = {
  ma: [5, 10, 20, 30].map((D) => ma(C, D)),
  vma: [5, 10, 20, 30].map((D) => ma(V, D)),
  macd: macd(), kdj: kdj(), rsi: [6, 12, 24].map(rsi), bias: [6, 12, 24].map(bias), cci: cci(), boll: boll(),
  wr: [14, 28].map(wr), dma: dma(),
};

// ---- output ----------------------------------------------------------------------------------------------
const num = (v) => (Number.isNaN(v) ? 'nan' : v.toFixed(6));
if (process.argv[2] === 'boll') {
  // Floats written with nine significant digits, so that each reads back as the same float.
  const flt = (v) => (Number.isNaN(v) ? 'nan' : v.toPrecision(9));
  console.log('# Bollinger bands 26/2 at three price levels, forward- and backward-adjusted');
  console.log('# (tools/chart_reference/make_indicator_golden.js boll); decimal 2.');
  console.log('# event level date give pei peiPrice profit');
  console.log('# bar level i time open high low close (received) | open high low close flag mid upper lower');
  console.log('#   (forward-adjusted) | the same backward-adjusted');
  for (const start of [123, 1234, 283456]) {
    const level = (start / 100).toFixed(2);
    const w = walk(start);
    for (const e of w.events) console.log(['event', level, e.date, e.give, e.pei, e.peiPrice, e.profit].join(' '));
    const modes = [forwardAdjust(w.bars, w.events, 2), backwardAdjust(w.bars, w.events, 2)].map((adj) => ({
      adj, boll: bollOf(adj.map((b) => b.close)),
    }));
    w.bars.forEach((b, i) => {
      const row = ['bar', level, i, b.time, b.open, b.high, b.low, b.close];
      for (const { adj, boll: bb } of modes) {
        const a = adj[i];
        row.push('|', a.open, a.high, a.low, a.close, a.flag, ...bb[i].map(flt));
      }
      console.log(row.join(' '));
    });
  }
  process.exit(0);
}
console.log('# Golden vector of the K-line indicators (tools/chart_reference/make_indicator_golden.js); decimal 2.');
console.log('# event date give pei peiPrice profit');
for (const e of events) console.log(['event', e.date, e.give, e.pei, e.peiPrice, e.profit].join(' '));
console.log('# bar i time open high low close vol (received) | open high low close flag (forward-adjusted) |');
console.log('#   ma5 ma10 ma20 ma30 | vma5 vma10 vma20 vma30 | diff dea macd | k d j | rsi1 rsi2 rsi3 |');
console.log('#   bias1 bias2 bias3 | cci | mid upper lower | wr1 wr2 | ddd ama');
for (let i = 0; i < BARS; i++) {
  const b = bars[i], s = shown[i], g = (xs) => xs.map((x) => num(x[i]));
  const row = ['bar', i, b.time, b.open, b.high, b.low, b.close, b.vol, '|', s.open, s.high, s.low, s.close, s.flag,
               '|', ...g(lines.ma), '|', ...g(lines.vma), '|', ...lines.macd[i].map(num), '|', ...lines.kdj[i].map(num),
               '|', ...g(lines.rsi), '|', ...g(lines.bias), '|', num(lines.cci[i]), '|', ...lines.boll[i].map(num),
               '|', ...g(lines.wr), '|', ...lines.dma[i].map(num)];
  console.log(row.join(' '));
}
