// Runs the merger's field benchmark and docxtemplater on the same templates,
// one process per size (so peak memory is per size), and prints a table.
// node compare.js BENCH_BINARY WORK_FOLDER
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');

const [bench, work] = process.argv.slice(2);
const sizes = [10, 100, 1000, 10000];
const rows = [];
for (const n of sizes) {
    const json = JSON.parse(execFileSync(bench, [
        `--benchmark_filter=BM_Fields/${n}/`, '--benchmark_format=json', '--benchmark_repetitions=5',
        '--benchmark_report_aggregates_only=true'], { encoding: 'utf8', maxBuffer: 64 << 20 }));
    const median = json.benchmarks.find((b) => b.aggregate_name === 'median');
    const template = path.join(work, `fields-${n}.docx`);
    execFileSync(bench, ['--write-template', String(n), template]);
    const dt = JSON.parse(execFileSync(process.execPath, [path.join(__dirname, 'docxtemplater_bench.js'), template,
        String(n), path.join(work, `dt-${n}.docx`), String(n >= 10000 ? 5 : 15)], { encoding: 'utf8' }));
    rows.push({ n, fk: median, dt });
}
const f = (x) => x < 10 ? x.toFixed(2) : x.toFixed(1);
console.log('| fields | folioknit load / fill / save ms | total ms | fill µs/field | peak MB '
    + '| docxtemplater load / fill / save ms | total ms | peak MB | speed-up |');
console.log('|---:|---|---:|---:|---:|---|---:|---:|---:|');
for (const { n, fk, dt } of rows) {
    const total = fk.load_ms + fk.fill_ms + fk.save_ms;
    console.log(`| ${n} | ${f(fk.load_ms)} / ${f(fk.fill_ms)} / ${f(fk.save_ms)} | ${f(total)} | `
        + `${f(fk.fill_us_per_field)} | ${f(fk.peak_rss_MB)} | ${f(dt.load_ms)} / ${f(dt.fill_ms)} / `
        + `${f(dt.save_ms)} | ${f(dt.total_ms)} | ${f(dt.peak_rss_MB)} | ${(dt.total_ms / total).toFixed(1)}× |`);
}
