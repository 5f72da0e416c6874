// svgo's inlineStyles plugin alone on one plan file: the median time of a
// run, after a warm-up, in milliseconds.
//
//   node svgo_inline_styles.mjs PLAN.svg [RUNS]
import { readFileSync } from 'node:fs';
import { optimize } from 'svgo';

const [file, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 200);
const plan = readFileSync(file, 'utf8');
const options = { multipass: false, plugins: ['inlineStyles'] };

for (let i = 0; i < 20; ++i) optimize(plan, options);
const times = [];
for (let i = 0; i < runs; ++i) {
  const start = process.hrtime.bigint();
  optimize(plan, options);
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(3));
