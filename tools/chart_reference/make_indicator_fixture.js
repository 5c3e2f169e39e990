// Writes the indicator reference fixture of the chart tests from a published implementation of the
// textbook formulas (the npm package "technicalindicators", version 3.1.0), so the chart's own code is
// checked against an independent computation. Run once and commit the output:
//   npm install technicalindicators@3.1.0 && node make_indicator_fixture.js > ../../tests/src/chart/fixtures/indicators.txt
// Bars: a saw-tooth of closes with high = close + a and low = close - a (so the typical price is the close
// and integer and real thirds agree), then a flat stretch long enough for a zero mean deviation.
const ti = require('technicalindicators');

const n = 90;
const open = [], high = [], low = [], close = [], vol = [];
for (let i = 0; i < n; i++) {
  const flat = i >= 60 && i < 80;
  const c = flat ? 1500 : 1000 + 37 * ((i * 7) % 23) + 3 * i;
  const a = flat ? 0 : 5 + (i * 11) % 17;
  close.push(c);
  high.push(c + a);
  low.push(c - a);
  open.push(flat ? c : c + ((i % 3) - 1) * 4);
  vol.push(10000 + (i * 7919) % 50000);
}

// Values aligned to the bar index: NaN before the first full window.
const pad = (arr) => Array(n - arr.length).fill(NaN).concat(arr);
const sma = (values, period) => pad(ti.SMA.calculate({ period, values }));
const ma = [5, 10, 20, 30].map((p) => sma(close, p));
const vma = [5, 10, 20, 30].map((p) => sma(vol, p));
// The CCI of a window whose typical prices are all equal is 0/0.
const cci = pad(ti.CCI.calculate({ high, low, close, period: 14 }));
const bb = pad(ti.BollingerBands.calculate({ period: 26, stdDev: 2, values: close }));
const wr = [14, 28].map((p) => pad(ti.WilliamsR.calculate({ high, low, close, period: p })));

const f = (v) => (v === undefined || Number.isNaN(v) || !Number.isFinite(v) ? 'nan' : v.toFixed(6));
console.log('# i open high low close vol | ma5 ma10 ma20 ma30 | vma5 vma10 vma20 vma30 | cci14 | ' +
            'bb26mid bb26upper bb26lower (price units) | wr14 wr28 (-100..0)');
for (let i = 0; i < n; i++) {
  const b = bb[i] || {};
  const row = [i, open[i], high[i], low[i], close[i], vol[i], '|', ...ma.map((m) => f(m[i])), '|',
               ...vma.map((m) => f(m[i])), '|', f(cci[i]), '|', f(b.middle), f(b.upper), f(b.lower), '|',
               ...wr.map((w) => f(w[i]))];
  console.log(row.join(' '));
}
