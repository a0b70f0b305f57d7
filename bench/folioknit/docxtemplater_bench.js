// Fills the field template with docxtemplater: node docxtemplater_bench.js
// TEMPLATE N OUTPUT ITERATIONS. The template's {F0}..{F(N-1)} are its tags.
// Prints one JSON line with the median times in milliseconds and peak RSS.
'use strict';
const fs = require('fs');
const PizZip = require('pizzip');
const Docxtemplater = require('docxtemplater');

const [template, nArg, output, iterArg] = process.argv.slice(2);
const n = Number(nArg);
const iterations = Number(iterArg || 5);
const data = {};
for (let i = 0; i < n; ++i)
    data['F' + i] = 'value ' + i + ' \u00b5m';

const ms = (a, b) => Number(b - a) / 1e6;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const load = [], fill = [], save = [], total = [];
for (let k = 0; k < iterations; ++k) {
    const t0 = process.hrtime.bigint();
    const zip = new PizZip(fs.readFileSync(template));
    const doc = new Docxtemplater(zip, { paragraphLoop: true });
    const t1 = process.hrtime.bigint();
    doc.render(data);
    const t2 = process.hrtime.bigint();
    fs.writeFileSync(output, doc.getZip().generate({ type: 'nodebuffer', compression: 'DEFLATE' }));
    const t3 = process.hrtime.bigint();
    load.push(ms(t0, t1));
    fill.push(ms(t1, t2));
    save.push(ms(t2, t3));
    total.push(ms(t0, t3));
}
const out = fs.readFileSync(output);
const check = new Docxtemplater(new PizZip(out), {}).getFullText();
if (!check.includes('value ' + (n - 1) + ' \u00b5m') || check.includes('{F'))
    throw new Error('docxtemplater did not fill every field');
console.log(JSON.stringify({
    n, iterations,
    load_ms: median(load), fill_ms: median(fill), save_ms: median(save), total_ms: median(total),
    peak_rss_MB: process.resourceUsage().maxRSS / 1024,
}));
