// The measuring side of bench/web_cost.sh (see there for what it measures and
// how): node bench/web_cost.mjs NATIVE_BUILD_DIR SITE_DIR ROUNDS, with
// $DISPLAY a private X server for the native game.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

// The puppeteer-core that the browser tests pin, wherever this is run from.
const puppeteer = createRequire(new URL('../tests/web/package.json', import.meta.url))(
    'puppeteer-core');

const [nativeDir, siteDir, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText);
const chromium = '/usr/bin/chromium';
const sampleMs = 50;    // how often the ticks and the CPU times are read
const pauseMs = 500;    // a count standing still this long is a pause, not racing
const trimMs = 250;     // left out at each end of a stretch of racing
const shortestMs = 500; // a stretch shorter than this, once trimmed, is not used
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());

const now = () => performance.timeOrigin + performance.now(); // ms since the epoch
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// /proc/PID/stat: [parent, CPU ticks (user + system)], or null once it is gone.
function stat(pid) {
    try {
        const line = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const fields = line.slice(line.lastIndexOf(')') + 2).split(' ');
        return [Number(fields[1]), Number(fields[11]) + Number(fields[12])];
    } catch {
        return null;
    }
}

// Chromium's processes may rewrite theirs as one line, the arguments spaced.
function command(pid) {
    try {
        return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
    } catch {
        return [];
    }
}

function comm(pid) {
    try {
        return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    } catch {
        return '';
    }
}

// PID and every process below it.
function family(root) {
    const children = new Map();
    for (const name of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        const s = stat(name);
        if (s === null) continue;
        if (!children.has(s[0])) children.set(s[0], []);
        children.get(s[0]).push(Number(name));
    }
    const found = [root];
    for (let i = 0; i < found.length; ++i) found.push(...(children.get(found[i]) || []));
    return found;
}

// Chromium's name for what a process of its does; the browser has none.
function chromiumKind(pid) {
    const type = command(pid).find((arg) => arg.startsWith('--type='));
    if (type === undefined) return 'browser';
    if (type === '--type=utility') {
        const sub = command(pid).find((arg) => arg.startsWith('--utility-sub-type='));
        return sub ? sub.slice(19).replace(/^\w+\.mojom\./, '') : 'utility';
    }
    return type.slice(7);
}

// The CPU ticks of each thread of the processes, by the process's kind and the
// thread's name: "kind/name" to ticks, threads of the same name summed.
function threads(pids, kindOf) {
    const ticks = new Map();
    for (const pid of pids) {
        let tasks = [];
        try {
            tasks = fs.readdirSync(`/proc/${pid}/task`);
        } catch {
            continue;
        }
        for (const tid of tasks) {
            const s = stat(`${pid}/task/${tid}`);
            if (s === null) continue;
            const name = `${kindOf(pid)}/${comm(`${pid}/task/${tid}`)}`;
            ticks.set(name, (ticks.get(name) || 0) + s[1]);
        }
    }
    return ticks;
}

// The X server that tools/with-xvfb.sh started beside this script, if found.
function xServer() {
    for (const name of fs.readdirSync('/proc')) {
        if (/^\d+$/.test(name) && comm(name) === 'Xvfb' && stat(name)?.[0] === process.ppid) {
            return Number(name);
        }
    }
    return null;
}

// Every sampleMs: the time, the CPU ticks of each process that pids() names,
// and whatever extra() reads (the native tick count).
function sampler(pids, extra = () => null) {
    const samples = [];
    const take = () => {
        const cpu = new Map();
        for (const pid of pids()) {
            const s = stat(pid);
            if (s !== null) cpu.set(pid, s[1]);
        }
        samples.push({ t: now(), cpu, extra: extra() });
    };
    take();
    const timer = setInterval(take, sampleMs);
    return {
        samples,
        stop() {
            clearInterval(timer);
            take();
        },
    };
}

// The stretches of racing in a count sampled at times: [first, last] time at
// which the count was seen to move, with no standstill of pauseMs between.
function stretches(times, counts) {
    const found = [];
    let first = null;
    let last = null;
    for (let i = 1; i < times.length; ++i) {
        if (counts[i] > counts[i - 1]) {
            if (first === null || times[i - 1] - last >= pauseMs) {
                if (first !== null) found.push([first, last]);
                first = times[i];
            }
            last = times[i];
        }
    }
    if (first !== null) found.push([first, last]);
    return found;
}

function interpolate(times, values, t) {
    let i = 1;
    while (i < times.length - 1 && times[i] < t) ++i;
    const [t0, t1, v0, v1] = [times[i - 1], times[i], values[i - 1], values[i]];
    return t1 === t0 ? v1 : v0 + ((v1 - v0) * (t - t0)) / (t1 - t0);
}

// Over the trimmed stretches: ticks (and frames) per second and the CPU
// share of each group of processes, each group a function of the pid.
function racing(times, counts, frames, samples, groupOf) {
    let ms = 0;
    let ticks = 0;
    let drawn = 0;
    let used = 0;
    const cpu = {};
    const lengths = [];
    for (const [first, last] of stretches(times, counts)) {
        lengths.push(Math.round(interpolate(times, counts, last) - interpolate(times, counts, first)));
        const from = samples.find((s) => s.t >= first + trimMs);
        const to = samples.findLast((s) => s.t <= last - trimMs);
        if (!from || !to || to.t - from.t < shortestMs) {
            lengths[lengths.length - 1] = `(${lengths[lengths.length - 1]})`;
            continue;
        }
        ++used;
        ms += to.t - from.t;
        ticks += interpolate(times, counts, to.t) - interpolate(times, counts, from.t);
        if (frames) drawn += interpolate(times, frames, to.t) - interpolate(times, frames, from.t);
        for (const [pid, after] of to.cpu) {
            const group = groupOf(pid);
            cpu[group] = (cpu[group] || 0) + after - (from.cpu.get(pid) ?? after);
        }
    }
    if (used === 0) throw new Error('no stretch of racing long enough to measure');
    const share = {};
    for (const group in cpu) share[group] = cpu[group] / hz / (ms / 1000);
    return { seconds: ms / 1000, stretches: `${used} stretches (ticks: ${lengths.join(', ')})`,
             ticksPerS: (ticks * 1000) / ms,
             framesPerS: frames ? (drawn * 1000) / ms : null, share };
}

// A whole native game: its own tick count, read from the preloaded counter's
// file, its process's CPU and the X server's.
async function nativeRun() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'web-cost-'));
    const tickFile = path.join(scratch, 'ticks');
    const game = spawn('./trafvex', [], {
        cwd: nativeDir,
        stdio: 'ignore',
        env: { ...process.env, SDL_AUDIODRIVER: 'dummy', TRAFVEX_TICKS_FILE: tickFile,
               LD_PRELOAD: path.join(nativeDir, 'tests/tools/libtick_probe.so') },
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

// A static server for the site on a free port of 127.0.0.1.
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                '.svg': 'image/svg+xml' };
function serve() {
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://here').pathname).slice(1) ||
            'index.html';
        const file = path.join(siteDir, path.basename(name));
        if (name.includes('/') || !fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': types[path.extname(file)] ||
                                                  'application/octet-stream',
                                  'Cache-Control': 'no-store' });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

let chromiumVersion = '';

// A whole game in a fresh browser: the page's tick and frame counts sampled
// inside it on the page's clock, and the CPU of every process of the launch.
async function browserRun(url) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-cost-profile-'));
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        userDataDir: profile,
        defaultViewport: { width: 1024, height: 640 }, // the canvas at its own 900 x 400
        args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
               '--disable-background-networking', '--disable-component-update',
               '--no-first-run', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
               '--window-size=1024,640'],
    });
    let watch = null;
    try {
        chromiumVersion = await browser.version();
        const root = browser.process().pid;
        const page = await browser.newPage();
        await page.goto(url, { waitUntil: 'load' });
        await page.waitForFunction(() => !document.getElementById('play').disabled,
                                   { polling: 100, timeout: 60000 });
        // The page's clock against this one: the closest of a few round trips.
        let offset = 0;
        let spread = Infinity;
        for (let i = 0; i < 5; ++i) {
            const before = now();
            const there = await page.evaluate(() => performance.timeOrigin + performance.now());
            const after = now();
            if (after - before < spread) {
                spread = after - before;
                offset = there - (before + after) / 2;
            }
        }
        await page.evaluate((every) => {
            window.paceSamples = [];
            window.paceSampler = setInterval(() => {
                if (game !== null && game.toolkit) {
                    paceSamples.push([performance.timeOrigin + performance.now(),
                                      game.toolkit.timers, game.toolkit.frames]);
                }
            }, every);
        }, sampleMs);
        const kinds = new Map();
        let pids = family(root);
        let looked = now();
        const processes = () => {
            if (now() - looked > 1000) { // a process may come or go
                pids = family(root);
                looked = now();
            }
            return pids;
        };
        watch = sampler(processes);
        const kindOf = (pid) => {
            if (!kinds.has(pid)) kinds.set(pid, chromiumKind(pid));
            return kinds.get(pid);
        };
        const threadsBefore = threads(pids, kindOf);
        const gameBegan = now();
        await page.click('#play');
        const end = now() + 240000;
        for (;;) {
            await sleep(500);
            const [over, said] = await page.evaluate(
                () => [game === null, document.getElementById('status').textContent]);
            if (said) throw new Error(`the page says: ${said}`);
            if (over) break;
            if (now() > end) throw new Error('the game in the page did not end');
        }
        watch.stop();
        const threadsAfter = threads(family(root), kindOf);
        const gameSeconds = (now() - gameBegan) / 1000;
        for (const s of watch.samples) for (const pid of s.cpu.keys()) kindOf(pid);
        const seen = await page.evaluate(() => {
            clearInterval(paceSampler);
            return paceSamples;
        });
        const result = racing(seen.map((e) => e[0] - offset), seen.map((e) => e[1]),
                              seen.map((e) => e[2]), watch.samples,
                              (pid) => kinds.get(pid) || 'gone');
        result.threads = [...threadsAfter].map(([name, after]) =>
            [name, (after - (threadsBefore.get(name) ?? 0)) / hz / gameSeconds])
            .sort((a, b) => b[1] - a[1]).slice(0, 8);
        result.gameSeconds = gameSeconds;
        return result;
    } finally {
        if (watch) watch.stop();
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor((sorted.length - 1) / 2)];
};
const total = (share) => Object.values(share).reduce((a, b) => a + b, 0);
const f = (value, digits) => (value === null || Number.isNaN(value) ? '' : value.toFixed(digits));

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const began = new Date();
const loadBefore = os.loadavg();
const natives = [];
const pages = [];
try {
    for (let round = 1; round <= rounds; ++round) {
        const n = await nativeRun();
        const w = await browserRun(url);
        natives.push(n);
        pages.push(w);
        console.log(`round ${round} (load average after it, this run's own load in it: ` +
            `${os.loadavg()[0].toFixed(2)}): ` +
            `native ${f(n.ticksPerS, 1)} ticks/s, CPU ${f(n.share.game, 3)} ` +
            `(X server ${f(n.share['x server'] ?? NaN, 3)}) over ${f(n.seconds, 1)} s ` +
            `in ${n.stretches}; browser ${f(w.ticksPerS, 1)} ticks/s, ` +
            `${f(w.framesPerS, 1)} frames/s, CPU ${f(total(w.share), 3)} (` +
            Object.entries(w.share).sort((a, b) => b[1] - a[1])
                .map(([kind, share]) => `${kind} ${f(share, 3)}`).join(', ') +
            `) over ${f(w.seconds, 1)} s in ${w.stretches}`);
        console.log(`  the browser's busiest threads over the whole game (${f(w.gameSeconds, 1)} s, ` +
            `its pauses included): ` + w.threads.map(([name, share]) => `${name} ${f(share, 3)}`)
            .join(', '));
    }
} finally {
    server.close();
}
const loadAfter = os.loadavg();

const m = (runs, pick) => median(runs.map(pick));
const nt = m(natives, (r) => r.ticksPerS);
const wt = m(pages, (r) => r.ticksPerS);
const nc = m(natives, (r) => r.share.game);
const nx = m(natives, (r) => r.share.game + (r.share['x server'] ?? NaN));
const wc = m(pages, (r) => total(r.share));
const wr = m(pages, (r) => r.share.renderer ?? 0);
const wg = m(pages, (r) => r.share['gpu-process'] ?? 0);
const wo = m(pages, (r) => total(r.share) - (r.share.renderer ?? 0) - (r.share['gpu-process'] ?? 0));
const wf = m(pages, (r) => r.framesPerS);
// CPU time a tick, which a busy machine changes less than the share: it
// slows the pace and the CPU taken with it.
const nk = m(natives, (r) => (r.share.game * 1000) / r.ticksPerS);
const wk = m(pages, (r) => (total(r.share) * 1000) / r.ticksPerS);

const cpus = os.cpus();
const system = fs.readFileSync('/etc/os-release', 'utf8').match(/^PRETTY_NAME="?([^"\n]*)/m)?.[1] ?? '';
const load = (l) => l.map((v) => v.toFixed(2)).join(' ');
console.log(`
${began.toISOString().slice(0, 16).replace('T', ' ')} UTC, ${cpus.length} x ${cpus[0].model.trim()}, ` +
    `${system}, load average (1, 5, 15 min) ${load(loadBefore)} before, ${load(loadAfter)} ` +
    `after; native: Mesa's software renderer under Xvfb, SDL's dummy audio; browser: ` +
    `${chromiumVersion} headless, SwiftShader, muted; ${rounds} rounds, native then browser ` +
    `in each; CPU as a share of one core; each row the median of its own runs

| measure (median of ${rounds} alternating runs) | browser | native | ratio |
|---|---|---|---|
| ticks per second while racing | ${f(wt, 1)} | ${f(nt, 1)} | ${f(wt / nt, 3)} |
| CPU share while racing (browser: every process; native: the game) | ${f(wc, 3)} | ${f(nc, 3)} | ${f(wc / nc, 2)} |
| CPU time a tick while racing, ms (browser: every process; native: the game) | ${f(wk, 2)} | ${f(nk, 2)} | ${f(wk / nk, 2)} |
| CPU share, the native game with the X server | | ${f(nx, 3)} | ${f(wc / nx, 2)} |
| CPU share, the browser's renderer | ${f(wr, 3)} | | |
| CPU share, the browser's GPU process | ${f(wg, 3)} | | |
| CPU share, the browser's other processes | ${f(wo, 3)} | | |
| frames drawn per second while racing | ${f(wf, 1)} | | |
`);

// The page as a host would serve it: each file, and compressed by gzip at
// its usual level (6), each file by itself.
const files = fs.readdirSync(siteDir).filter((name) => fs.statSync(path.join(siteDir, name)).isFile())
    .sort();
let bytes = 0;
let zipped = 0;
console.log('| the page | bytes | gzip -6 |\n|---|---|---|');
for (const name of files) {
    const data = fs.readFileSync(path.join(siteDir, name));
    const packed = zlib.gzipSync(data, { level: 6 }).length;
    bytes += data.length;
    zipped += packed;
    console.log(`| ${name} | ${data.length} | ${packed} |`);
}
console.log(`| total | ${bytes} (${f(bytes / 1048576, 2)} MiB) | ${zipped} (${f(zipped / 1048576, 2)} MiB) |`);
