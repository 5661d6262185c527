// The browser's frames against the Linux build's for the same world state:
// the three start-light frames and the first race frame (after the lights,
// before any tick: score 1, lives 3, speed 1, no opponent yet), pixel for
// pixel. The Linux game runs under Xvfb (run this under tests/wrappers/with-xvfb.sh)
// with the tick hook preloaded, which stops it as each light's pause begins
// and just before its first tick, so that every frame waits for xwd to take
// its window's picture, however late that comes. The browser's are taken in
// the page as the other tests take them.
//
// The two may differ only as listed in `known` below; every other difference
// fails, each reported by its colours and where it lies, and the pictures are
// kept.
//
// Then the same frames in a window twice as large (the page's stage 1,800
// CSS pixels wide): as on the desktop, the scene stretches with the window,
// each of its pixels now two by two, and the status line keeps its pixels
// and its place at the bottom left. Resized back as the game races, the
// window follows and is drawn again.
//
//   node frames_test.mjs --site=DIR --sounds=DIR --cmake=CMAKE --font=FG_FONT_DATA.C
//        --engine=ENGINE --facts=GAME_FACTS.JSON [its programs] --native=NATIVE_BUILD --programs=TEST_PROGRAMS_DIR
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {check, Failure, facts, ok, openPage, options, run, start, useFont} from './harness.mjs';
import {readXwd, writePng} from './images.mjs';

const given = options(['engine', 'site', 'sounds', 'cmake', 'font', 'native', 'programs']);
useFont(given.font);

// How the browser's frames may differ from Mesa's, and why.
const known = [
    // glColor3f(0.5, 0.5, 0.5) is 127.5: Mesa's llvmpipe makes it 127 in some
    // of its tiles and 128 in others, the browser 128 throughout.
    {linux: [127, 127, 127], browser: [128, 128, 128], why: 'the road\'s grey, 127.5 rounded'},
];

const lights = [
    {name: 'the red light', x: 400, colour: [255, 0, 0]},
    {name: 'the yellow light', x: 440, colour: [255, 255, 0]},
    {name: 'the green lights', x: 480, colour: [0, 255, 0]},
];

function stateOf(pid) {
    try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        return stat.slice(stat.lastIndexOf(')') + 2)[0];
    } catch {
        return null;
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's window once the X server shows the same picture twice.
function windowShot() {
    const window = execFileSync('xdotool', ['search', '--name', '^Trafvex$'], {encoding: 'utf8'}).split('\n')[0];
    let last = null;
    for (let tries = 0; tries < 100; ++tries) {
        const shot = execFileSync('xwd', ['-id', window, '-silent'], {maxBuffer: 64 << 20});
        if (last && shot.equals(last)) return readXwd(shot);
        last = shot;
    }
    throw new Failure('the X server\'s picture never settled');
}

async function linuxFrames(scratch) {
    const game = path.join(given.native, 'trafvex');
    if (!fs.existsSync(game)) {
        throw new Failure(`no native game at ${game}: build the native build first ` +
                          '(cmake --build build/test) or set TRAFVEX_NATIVE_BUILD to one');
    }
    if (!process.env.DISPLAY) throw new Failure('no X display: run this under tests/wrappers/with-xvfb.sh');
    let errors = '';
    const child = spawn(game, [], {
        cwd: scratch, stdio: ['ignore', 'ignore', 'pipe'],
        env: {...process.env, SDL_AUDIODRIVER: 'dummy', LD_PRELOAD: path.join(given.programs, 'libtick_hook.so'),
              TRAFVEX_STOP_AT_PAUSES: '1', TRAFVEX_STOP_BEFORE_FIRST_TICK: '1'},
    });
    child.stderr.on('data', (chunk) => { errors += chunk; });
    // Stopped by the tick hook as each light's pause begins, then just
    // before its first tick: each frame waits to be looked at.
    const stopped = async (what) => {
        while (stateOf(child.pid) !== 'T') {
            if (stateOf(child.pid) === null || child.exitCode !== null) {
                throw new Failure(`the native game ended before ${what}: ${errors}`);
            }
            await sleep(10);
        }
    };
    const frames = {};
    try {
        for (const light of lights) {
            await stopped(light.name);
            frames[light.name] = windowShot();
            process.kill(child.pid, 'SIGCONT');
        }
        await stopped('its first tick');
        frames['the first race frame'] = windowShot();
        if (errors.includes('tick_hook:')) {
            throw new Failure(`the native game's first tick did not wait for its first frame: ${errors.trim()}`);
        }
    } finally {
        child.kill('SIGKILL');
    }
    return frames;
}

// The browser's frames, in a window `scale` times the scene's size.
async function browserFrames(scale = 1) {
    const cleanups = [];
    const {server, browser} = await start(given, cleanups);
    try {
        const page = await openPage(browser, server);
        await page.playOffered();
        if (scale !== 1) {
            // Wider than the browser's window: the button scrolled to.
            await page.ask((T, width) => {
                T.pin(width);
                document.getElementById('play').scrollIntoView({block: 'center', inline: 'center'});
            }, scale * facts().scene.width);
        }
        await page.evaluate(() => window.__test.snapAtTick(1, 1, 'the first race frame'));
        await page.click('#play');
        const id = await page.until('the first tick', (T) => T.atTick[0].shot !== null && T.atTick[0].shot + 1);
        const frames = {};
        // The first frame's pauses: the game races on meanwhile, and may
        // pause again before they are all read.
        const paused = (await page.pauses(1)).filter((picture) => picture.frames === 1);
        if (paused.length !== lights.length) {
            throw new Failure(`the browser's first frame paused ${paused.length} times, not ${lights.length}`);
        }
        lights.forEach((light, k) => { frames[light.name] = paused[k]; });
        frames['the first race frame'] = await page.picture(id - 1);
        if (scale !== 1) {
            // The window resized as the game races: it follows the canvas
            // back to the scene's size, and is drawn again at once.
            const {frames: drawn} = await page.counts();
            await page.ask((T) => T.pin());
            await page.until('the window back at the scene\'s size, drawn again', (T, arg) => {
                const canvas = document.getElementById('window');
                return canvas.width === arg.width && canvas.height === arg.height && T.counts().frames > arg.drawn;
            }, {...facts().scene, drawn});
        }
        await page.checkProblems('in the browser');
        return frames;
    } finally {
        for (const cleanup of cleanups.reverse()) await cleanup();
    }
}

const key = (rgb) => rgb.join(',');

// The pixels that differ, grouped by their two colours: each group's count
// and bounding box, and whether a known difference explains it.
function differences(linux, browser) {
    const groups = new Map();
    const {width, height} = facts().scene;
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const i = 4 * (y * width + x);
            const a = [linux.rgba[i], linux.rgba[i + 1], linux.rgba[i + 2]];
            const b = [browser.rgba[i], browser.rgba[i + 1], browser.rgba[i + 2]];
            if (key(a) === key(b)) continue;
            const name = `${key(a)} -> ${key(b)}`;
            let group = groups.get(name);
            if (!group) {
                group = {linux: a, browser: b, count: 0, left: x, right: x, top: y, bottom: y};
                group.known = known.find((k) => key(k.linux) === key(a) && key(k.browser) === key(b));
                groups.set(name, group);
            }
            ++group.count;
            group.left = Math.min(group.left, x);
            group.right = Math.max(group.right, x);
            group.top = Math.min(group.top, y);
            group.bottom = Math.max(group.bottom, y);
        }
    }
    return [...groups.values()].sort((p, q) => q.count - p.count);
}

const describe = (g) => `Linux (${g.linux}) where the browser has (${g.browser}): ${g.count} pixels ` +
                        `within x ${g.left}-${g.right}, y ${g.top}-${g.bottom}`;

// The rows above the status line, in the scene's pixels: the text keeps its
// place from the bottom, so only the scene above it stretches.
const aboveTheStatusLine = 360;

// What is wrong with `big`, a frame in a window twice the scene's size, as
// the stretched `small`: its size, each of the scene's pixels above the
// status line as two by two of its colour (at an edge, of a colour beside
// it: a curve drawn larger is finer than its pixels doubled), and the status
// line's text where freeglut puts it from the bottom left ('' when all
// holds).
function stretchProblems(small, big, {status}) {
    const {width, height} = facts().scene;
    if (big.width !== 2 * width || big.height !== 2 * height) return `the window is ${big.width} x ${big.height}`;
    const beside = (x, y) => {
        const colours = new Set();
        for (let v = Math.max(0, y - 1); v <= Math.min(height - 1, y + 1); ++v) {
            for (let u = Math.max(0, x - 1); u <= Math.min(width - 1, x + 1); ++u) colours.add(key(small.rgb(u, v)));
        }
        return colours;
    };
    let wrong = 0;
    let first = null;
    for (let y = 0; y < aboveTheStatusLine; ++y) {
        for (let x = 0; x < width; ++x) {
            const want = key(small.rgb(x, y));
            for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
                const got = key(big.rgb(2 * x + dx, 2 * y + dy));
                if (got === want) continue;
                const around = beside(x, y);
                if (around.size > 1 && around.has(got)) continue;
                ++wrong;
                first ??= `(${2 * x + dx}, ${2 * y + dy}) is (${big.rgb(2 * x + dx, 2 * y + dy)}), not (${want})`;
            }
        }
    }
    const problems = wrong > 0 ? [`${wrong} pixels not the scene's stretched, the first ${first}`] : [];
    const line = status ? big.statusLineProblems() : '';
    if (line) problems.push(`the status line: ${line}`);
    return problems.join('; ');
}

const cleanups = [];
run(async () => {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'trafvex-frames-'));
    let keep = false;
    cleanups.push(() => { if (!keep) fs.rmSync(scratch, {recursive: true, force: true}); });

    console.log('== the Linux build under Xvfb');
    const linux = await linuxFrames(scratch);
    ok('the native game\'s lights and first race frame taken');
    console.log('== the browser');
    const browser = await browserFrames();
    ok('the browser\'s lights and first race frame taken');
    const ticks = Object.values(browser).map((picture) => picture.ticks);
    check(ticks.every((tick) => tick === 0), 'no tick had run in any of the browser\'s frames',
          JSON.stringify(ticks));

    console.log('== pixel for pixel');
    for (const name of Object.keys(linux)) {
        const found = differences(linux[name], browser[name]);
        for (const group of found.filter((g) => g.known)) {
            console.log(`   known: ${describe(group)} (${group.known.why})`);
        }
        const unknown = found.filter((g) => !g.known);
        if (!check(unknown.length === 0, `${name}: the same in both, but for the known differences`,
                   unknown.map(describe).join('; '))) {
            keep = true;
            const file = name.replaceAll(' ', '-');
            writePng(path.join(scratch, `${file}.linux.png`), linux[name]);
            writePng(path.join(scratch, `${file}.browser.png`), browser[name]);
        }
    }

    console.log('== the browser, its window twice as large');
    const big = await browserFrames(2);
    for (const name of Object.keys(browser)) {
        const problems = stretchProblems(browser[name], big[name], {status: name === 'the first race frame'});
        if (!check(problems === '', `${name}: the scene stretched, the status line as it was`, problems)) {
            keep = true;
            writePng(path.join(scratch, `${name.replaceAll(' ', '-')}.twice.png`), big[name]);
        }
    }
    if (keep) console.log(`the pictures that differ are kept in ${scratch}`);
}, cleanups);
