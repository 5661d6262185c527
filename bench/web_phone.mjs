// The page on a phone, as Lighthouse has one: its mobile preset's score for
// performance with its largest contentful paint and the other timings it
// weighs (simulated throttling: 150 ms round trips, 1.6 Mbit/s down, a CPU
// four times slower), then the same throttling applied for real in Chromium
// (the DevTools protocol's network conditions and CPU slow-down, a fresh
// profile each round): the time from opening the page to the offer to play,
// and to the game's first light once the offer is taken at once. The site is
// served as a static host serves it (tests/web/drivers/server.mjs: gzip, ETags).
// The game draws its own pixels, and Chromium composites them in software
// (SwiftShader), so the first light's time holds the drawing's cost too.
// Nothing is asserted.
//
//   node bench/web_phone.mjs SITE_DIR [ROUNDS]     (default 3 rounds; the
//   site of a web build with its tests, whose Chromium it runs)
import os from 'node:os';
import path from 'node:path';
import {launch, programsOf} from '../tests/web/drivers/engines/index.mjs';
import {audit} from '../tests/web/drivers/lighthouse.mjs';
import {serve} from '../tests/web/drivers/server.mjs';

const [siteDir, roundsText = '3'] = process.argv.slice(2);
if (!siteDir) {
    console.error('usage: node bench/web_phone.mjs SITE_DIR [ROUNDS]');
    process.exit(2);
}
const rounds = Number(roundsText);
const {chromium} = programsOf(path.dirname(path.resolve(siteDir))); // the web build's, with its tests
// Lighthouse's mobile throttling (its constants.throttling.mobileSlow4G).
const network = {offline: false, latency: 150, downloadThroughput: 1.6 * 1024 * 1024 / 8 * 0.9,
                 uploadThroughput: 750 * 1024 / 8 * 0.9};
const cpuSlowdown = 4;

const server = await serve(siteDir);
const rows = [];
for (let round = 1; round <= rounds; ++round) {
    let browser = await launch('chromium', {chromium});
    const lhr = await audit(server.url, browser, ['performance']);
    const value = (id) => lhr.audits[id].numericValue;
    await browser.close();

    browser = await launch('chromium', {chromium});
    const page = await browser.open('about:blank');
    await page.devtools('Network.enable');
    await page.devtools('Network.emulateNetworkConditions', network);
    await page.devtools('Emulation.setCPUThrottlingRate', {rate: cpuSlowdown});
    await page.devtools('Page.navigate', {url: server.url});
    // Polled from here, each look a few milliseconds of the page's clock.
    const offered = await page.evaluate(`new Promise((resolve) => {
        const look = () => {
            const play = document.getElementById('play');
            if (play && !play.disabled && play.textContent === 'Play' && !document.getElementById('play').hidden) {
                resolve(performance.now());
            } else {
                setTimeout(look, 5);
            }
        };
        look();
    })`);
    await page.evaluate(`document.getElementById('play').click()`);
    const light = await page.evaluate(`new Promise((resolve) => {
        const look = () => (game?.toolkit?.pauses > 0 ? resolve(performance.now()) : setTimeout(look, 5));
        look();
    })`);
    await browser.close();
    rows.push({version: lhr.lighthouseVersion, score: lhr.categories.performance.score,
               lcp: value('largest-contentful-paint'), fcp: value('first-contentful-paint'),
               tbt: value('total-blocking-time'), si: value('speed-index'), cls: value('cumulative-layout-shift'),
               offered, light});
    console.log(`round ${round}: ${JSON.stringify(rows[rows.length - 1])}`);
}
await server.close();

const f = (x, digits = 0) => x.toFixed(digits);
const s = (ms) => f(ms / 1000, 2);
console.log(`\n${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC, nproc ${os.availableParallelism()}, ` +
            `load ${os.loadavg().map((x) => f(x, 2)).join(' ')}, Lighthouse ${rows[0].version} mobile preset`);
console.log('| round | performance | LCP s | FCP s | TBT ms | Speed Index s | CLS | throttled: Play offered s | first light s |');
console.log('|---|---|---|---|---|---|---|---|---|');
rows.forEach((r, k) => console.log(`| ${k + 1} | ${f(r.score, 2)} | ${s(r.lcp)} | ${s(r.fcp)} | ${f(r.tbt)} | ` +
                                   `${s(r.si)} | ${f(r.cls, 3)} | ${s(r.offered)} | ${s(r.light)} |`));
