// The measuring side of bench/web_cost.sh (see there for what it measures and
// how): node bench/web_cost.mjs NATIVE_BUILD_DIR WEB_BUILD_DIR ROUNDS, with
// $DISPLAY a private X server for the native game, Firefox and MiniBrowser.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, programsOf } from '../tests/web/drivers/engines/index.mjs';
import { serve } from '../tests/web/drivers/server.mjs';
import { command, comm, family, hz, kinds, now, sampleMs, sampler, stat, threads, xServer } from './processes.mjs';
import { racing } from './racing.mjs';

const [nativeDir, webDir, roundsText] = process.argv.slice(2);
const siteDir = path.join(webDir, 'site');
const rounds = Number(roundsText);
const programs = programsOf(webDir);

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A whole native game: its own tick count, read from the preloaded counter's
// file, its process's CPU and the X server's.
async function nativeRun() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'web-cost-'));
    const tickFile = path.join(scratch, 'ticks');
    const game = spawn('./trafvex', [], {
        cwd: nativeDir,
        stdio: 'ignore',
        env: { ...process.env, SDL_AUDIODRIVER: 'dummy', TRAFVEX_TICKS_FILE: tickFile,
               LD_PRELOAD: path.join(nativeDir, 'tests/host/libtick_hook.so') },
    });
    const ended = new Promise((done) => game.on('exit', done));
    const x = xServer();
    let count = 0;
    const readCount = () => {
        try {
            const [a, b] = fs.readFileSync(tickFile, 'utf8').trim().split(/\s+/).map(Number);
            if (a === b) count = a; // else read halfway through a rewrite: the last one stands
        } catch {
            // not there before the first timer is armed
        }
        return count;
    };
    const watch = sampler(() => (x === null ? [game.pid] : [game.pid, x]), readCount);
    const timeOut = setTimeout(() => game.kill('SIGKILL'), 240000);
    const status = await ended;
    clearTimeout(timeOut);
    watch.stop();
    fs.rmSync(scratch, { recursive: true, force: true });
    if (status !== 0) throw new Error(`the native game ended with ${status}`);
    const s = watch.samples;
    return racing(s.map((e) => e.t), s.map((e) => e.extra), null, s,
                  (pid) => (pid === x ? 'x server' : 'game'));
}

// A whole game in a fresh browser of the engine: the page's tick and frame
// counts sampled inside it on the page's clock, and the CPU of every process
// under the one the launch gives (and of the X server, which Firefox and
// MiniBrowser draw to). `env` is given to the browser's launch only.
async function browserRun(engine, env, url) {
    const before = { ...process.env };
    Object.assign(process.env, env);
    let browser;
    try {
        browser = await launch(engine, {
            ...programs, extraArguments: ['--autoplay-policy=no-user-gesture-required', '--mute-audio'],
        });
    } finally {
        for (const name of Object.keys(env)) {
            if (name in before) process.env[name] = before[name];
            else delete process.env[name];
        }
    }
    let watch = null;
    try {
        const page = await browser.open(url);
        const until = async (what, expression, ms) => {
            for (const end = now() + ms; !(await page.evaluate(expression));) {
                if (now() > end) throw new Error(`${what}: not within ${ms / 1000} s`);
                await sleep(100);
            }
        };
        await until('the button to play', "!document.getElementById('play').disabled", 60000);
        // The page's clock against this one: the closest of a few round trips.
        let offset = 0;
        let spread = Infinity;
        for (let i = 0; i < 5; ++i) {
            const sent = now();
            const there = await page.evaluate('performance.timeOrigin + performance.now()');
            const back = now();
            if (back - sent < spread) {
                spread = back - sent;
                offset = there - (sent + back) / 2;
            }
        }
        await page.evaluate(`(() => {
            window.paceSamples = [];
            window.paceSampler = setInterval(() => {
                if (game !== null && game.toolkit) {
                    paceSamples.push([performance.timeOrigin + performance.now(),
                                      game.toolkit.timers, game.toolkit.frames]);
                }
            }, ${sampleMs});
        })()`);
        const root = browser.pid;
        const x = xServer();
        const known = new Map();
        const kindOf = (pid) => {
            if (pid === x) return 'x server';
            if (!known.has(pid)) known.set(pid, kinds[engine](pid, root));
            return known.get(pid);
        };
        // Each process is named when first seen, while its arguments can be read.
        const look = () => {
            const found = family(root);
            found.forEach(kindOf);
            return found;
        };
        let pids = look();
        let looked = now();
        const processes = () => {
            if (now() - looked > 1000) { // a process may come or go
                pids = look();
                looked = now();
            }
            return x === null ? pids : [...pids, x];
        };
        watch = sampler(processes);
        const threadsBefore = threads(pids, kindOf);
        const gameBegan = now();
        const [cx, cy] = await page.evaluate(`(() => {
            const box = document.getElementById('play').getBoundingClientRect();
            return [box.x + box.width / 2, box.y + box.height / 2];
        })()`);
        await page.move(cx, cy);
        await page.down('left');
        await page.up('left');
        await until('the game started by the click', 'game !== null', 10000);
        const end = now() + 240000;
        for (;;) {
            await sleep(500);
            const [over, said] = await page.evaluate(
                "[game === null, document.getElementById('status').textContent]");
            if (said) throw new Error(`the page says: ${said}`);
            if (over) break;
            if (now() > end) throw new Error('the game in the page did not end');
        }
        watch.stop();
        const threadsAfter = threads(family(root), kindOf);
        const gameSeconds = (now() - gameBegan) / 1000;
        const seen = await page.evaluate('(() => { clearInterval(paceSampler); return paceSamples; })()');
        if (page.problems.length > 0) console.log(`  ${engine} reported: ${page.problems.join('; ')}`);
        const result = racing(seen.map((e) => e[0] - offset), seen.map((e) => e[1]),
                              seen.map((e) => e[2]), watch.samples, kindOf);
        result.threads = [...threadsAfter].map(([name, after]) =>
            [name, (after - (threadsBefore.get(name) ?? 0)) / hz / gameSeconds])
            .sort((a, b) => b[1] - a[1]).slice(0, 6);
        result.gameSeconds = gameSeconds;
        result.version = browser.version;
        return result;
    } finally {
        if (watch) watch.stop();
        await browser.close();
    }
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor((sorted.length - 1) / 2)];
};
const f = (value, digits) => (value === null || value === undefined || Number.isNaN(value)
    ? '' : value.toFixed(digits));
// The share of the run's own processes: the game's, or every one of the browser's.
const own = (r) => Object.entries(r.share).filter(([kind]) => kind !== 'x server')
    .reduce((sum, [, share]) => sum + share, 0);
const byKind = (share) => Object.entries(share).filter(([, s]) => s >= 0.0005)
    .sort((a, b) => b[1] - a[1]).map(([kind, s]) => `${kind} ${f(s, 3)}`).join(', ');

// Each round runs every one of these once, in this order.
const variants = [
    { row: 'native', run: nativeRun },
    { row: 'chromium', engine: 'chromium', env: {} },
    { row: 'firefox', engine: 'firefox', env: {} },
    { row: 'webkit', engine: 'webkit', env: {} },
    { row: 'webkit, WEBKIT_DISABLE_COMPOSITING_MODE=1', engine: 'webkit',
      env: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' } },
];

const server = await serve(siteDir);
const url = `${server.url}index.html`;
const began = new Date();
const loadBefore = os.loadavg();
const results = new Map(variants.map((v) => [v.row, []]));
const versions = new Map();
try {
    for (let round = 1; round <= rounds; ++round) {
        console.log(`round ${round}:`);
        for (const v of variants) {
            let r;
            try {
                r = v.run ? await v.run() : await browserRun(v.engine, v.env, url);
            } catch (error) {
                console.log(`  ${v.row}: failed: ${error.message}`);
                continue;
            }
            results.get(v.row).push(r);
            if (r.version) versions.set(v.engine, r.version);
            console.log(`  ${v.row}: ${f(r.ticksPerS, 1)} ticks/s` +
                (r.framesPerS === null ? '' : `, ${f(r.framesPerS, 1)} frames/s`) +
                `, CPU ${f(own(r), 3)} (${byKind(r.share)}) over ${f(r.seconds, 1)} s in ` +
                `${r.stretches}; load average after it ${f(os.loadavg()[0], 2)}`);
            if (r.threads) {
                console.log(`    busiest threads over the whole game (${f(r.gameSeconds, 1)} s, its ` +
                    `pauses included): ${r.threads.map(([name, s]) => `${name} ${f(s, 3)}`).join(', ')}`);
            }
        }
    }
} finally {
    await server.close();
}
const loadAfter = os.loadavg();

// Each figure the median of its own over the row's runs; CPU time a tick
// moves less than the share on a busy machine, which slows the pace and the
// CPU taken with it.
const rows = [];
for (const v of variants) {
    const runs = results.get(v.row);
    if (runs.length === 0) {
        rows.push({ row: v.row, runs: 0 });
        continue;
    }
    const m = (pick) => median(runs.map(pick));
    const share = {};
    for (const kind of new Set(runs.flatMap((r) => Object.keys(r.share)))) {
        if (kind !== 'x server') share[kind] = m((r) => r.share[kind] ?? 0);
    }
    rows.push({ row: v.row, runs: runs.length, ticks: m((r) => r.ticksPerS),
                cpu: m(own), msTick: m((r) => (own(r) * 1000) / r.ticksPerS),
                x: m((r) => r.share['x server'] ?? NaN),
                frames: runs[0].framesPerS === null ? null : m((r) => r.framesPerS), share });
}
const native = rows[0];
const cpus = os.cpus();
const system = fs.readFileSync('/etc/os-release', 'utf8').match(/^PRETTY_NAME="?([^"\n]*)/m)?.[1] ?? '';
const load = (l) => l.map((v) => v.toFixed(2)).join(' ');
console.log(`
${began.toISOString().slice(0, 16).replace('T', ' ')} UTC, nproc ${os.availableParallelism()} ` +
    `(${cpus.length} x ${cpus[0].model.trim()}), ${system}, load average (1, 5, 15 min) ` +
    `${load(loadBefore)} before, ${load(loadAfter)} after; ${rounds} round${rounds === 1 ? '' : 's'}, ` +
    `each row in turn in each; native: Mesa's software renderer under Xvfb, SDL's dummy audio; ` +
    `${[...versions.values()].join(', ')}; Chromium headless with SwiftShader, muted; Firefox and ` +
    `MiniBrowser on the same Xvfb, Firefox with its mock audio device; CPU as a share of one core ` +
    `(browser: every process under its launch; native: the game), the X server's apart

| median of ${rounds} alternating runs | ticks/s while racing | against native | CPU share | ` +
    `against native | CPU ms a tick | against native | X server's share | frames/s | ` +
    `by process |
|---|---|---|---|---|---|---|---|---|---|`);
for (const r of rows) {
    if (r.runs === 0) {
        console.log(`| ${r.row} | no run measured | | | | | | | | |`);
        continue;
    }
    const against = (value, base, digits) => (r === native ? '' : f(value / base, digits));
    console.log(`| ${r.row}${r.runs < rounds ? ` (${r.runs} runs)` : ''} | ${f(r.ticks, 1)} | ` +
        `${against(r.ticks, native.ticks, 3)} | ${f(r.cpu, 3)} | ${against(r.cpu, native.cpu, 2)} | ` +
        `${f(r.msTick, 2)} | ${against(r.msTick, native.msTick, 2)} | ${f(r.x, 3)} | ` +
        `${f(r.frames, 1)} | ${r === native ? '' : byKind(r.share)} |`);
}

// The page as a host would serve it: each file, and compressed by gzip at
// its usual level (6), each file by itself.
const files = fs.readdirSync(siteDir).filter((name) => fs.statSync(path.join(siteDir, name)).isFile())
    .sort();
let bytes = 0;
let zipped = 0;
const sizes = files.map((name) => {
    const data = fs.readFileSync(path.join(siteDir, name));
    const packed = zlib.gzipSync(data, { level: 6 }).length;
    bytes += data.length;
    zipped += packed;
    return `${name} ${data.length} (${packed})`;
});
console.log(`\nthe page, bytes (gzip -6): ${sizes.join(', ')}; total ${bytes} ` +
    `(${f(bytes / 1048576, 2)} MiB), compressed ${zipped} (${f(zipped / 1048576, 2)} MiB)`);
