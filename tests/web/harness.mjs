// What the browser build's tests share: a private web server for the site
// (tests/web/drivers/server.mjs), a fresh browser of the test's engine
// (tests/web/drivers/engines), the page with its recorders (tests/web/recorders.mjs),
// the game's screens caught in the page itself, and pictures of the canvas
// read back here.
//
// Every wait is for a state of the game or of the page (a colour on the
// canvas, a sound started, a tick count reached); the time-outs only guard
// against a hang and are many times what a loaded machine needs. A picture
// and the tick count are always taken together, in the page, between two of
// the game's tasks or inside one of its calls: the game cannot move on
// between the two.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch} from './drivers/engines/index.mjs';
import {loadHelvetica18} from './font.mjs';
import {probes} from './probes.mjs';
import {recordersScript} from './recorders.mjs';
import {serve} from './drivers/server.mjs';

// ---------------------------------------------------------------- options

// The game's facts, from the game itself (tests/tools/game_facts.cpp, which
// the build runs into game_facts.json beside the host's test tools, given
// as --facts): the scene's size, the lanes' tops and middle rows, the lane
// dashes, the palette's colours as the canvas shows them, and the sounds'
// names.
let factsRead = null;
export function facts() {
    if (factsRead === null) {
        factsRead = JSON.parse(fs.readFileSync(options(['facts']).facts, 'utf8'));
    }
    return factsRead;
}

// --name=value pairs, as tests/web/CMakeLists.txt passes them.
export function options(required) {
    const found = {};
    for (const argument of process.argv.slice(2)) {
        const match = argument.match(/^--([^=]+)=(.*)$/);
        if (!match) throw new Error(`not an option: ${argument}`);
        found[match[1]] = match[2];
    }
    const missing = required.filter((name) => !(name in found));
    if (missing.length > 0) {
        console.log(`usage: node ${path.basename(process.argv[1])} ` +
                    required.map((name) => `--${name}=...`).join(' '));
        process.exit(2);
    }
    return found;
}

// ---------------------------------------------------------------- results

export class Failure extends Error {}

// The game ended (its third crash) before a step could be done.
export class GameEnded extends Failure {}

let passed = 0;
let failed = 0;

export function ok(what) {
    ++passed;
    console.log(`ok: ${what}`);
}

export function fail(what) {
    ++failed;
    console.log(`FAIL: ${what}`);
}

export function check(condition, what, otherwise) {
    if (condition) ok(what);
    else fail(otherwise === undefined ? what : `${what}: ${otherwise}`);
    return condition;
}

// JSON with each object's keys in order: engines give them in their own.
function canonical(value) {
    return JSON.stringify(value, (key, v) => (v && typeof v === 'object' && !Array.isArray(v)
        ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, v[k]])) : v));
}

export function equal(what, actual, expected) {
    const a = canonical(actual);
    const e = canonical(expected);
    return check(a === e, `${what} is ${e}`, `got ${a}`);
}

// Runs the test body; a Failure or any other error ends it as one more
// failure. Always ends the process with the verdict.
export async function run(body, cleanups = []) {
    try {
        await body();
    } catch (error) {
        fail(error instanceof Failure ? error.message : `the test broke: ${error.stack || error}`);
    }
    for (const cleanup of cleanups.reverse()) {
        try {
            await cleanup();
        } catch (error) {
            console.log(`(cleaning up: ${error.message})`);
        }
    }
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed === 0 && passed > 0 ? 0 : 1);
}

// ---------------------------------------------------------------- the browser

// What an engine cannot give a test, by the check's name, with the reason
// (CONTRIBUTING.md lists them).
const touchScreen = 'puppeteer emulates a touch screen in Chromium alone';
const chromiumsOwn = 'Chromium alone says it, in its DevTools protocol or its Lighthouse';
const limits = {
    chromium: {
        'Escape leaving full screen': 'headless Chromium leaves full screen on Escape in its ' +
            'window\'s own handling, which the DevTools protocol\'s keys do not reach',
        'no-web-audio': 'Chromium has no switch or setting that takes Web Audio away',
    },
    firefox: {'a touch screen': touchScreen, 'the browser\'s own audit': chromiumsOwn},
    webkit: {
        'a touch screen': touchScreen,
        'the browser\'s own audit': chromiumsOwn,
        'the reader\'s text size': 'MiniBrowser\'s options set WebKitGTK\'s switches and font families, ' +
            'none of its sizes',
        'two tabs': 'the tests drive MiniBrowser through the one window of its WebDriver session, ' +
            'and place the X pointer by where that window\'s view lies',
        'the mouse in full screen': 'MiniBrowser moves its view as it goes full screen, and the ' +
            'driver places the X pointer from where the view was when the page opened',
        'the frame shown until the flush': 'once a page has read a WebGL canvas back (drawImage, ' +
            'createImageBitmap or readPixels), WebKitGTK 2.50 shows what the game has drawn since its ' +
            'last flush; in a page that reads nothing back, as a player\'s, a crash shows the flushed frame',
        'the HTTP cache': 'WebKitGTK\'s driver runs MiniBrowser in a private session, which keeps no HTTP ' +
            'cache: every fetch crosses the wire whole, the page\'s and its worker\'s alike',
    },
};

// Whether the engine can give what the check needs; says so when not.
export function can(engine, check) {
    const why = limits[engine]?.[check];
    if (why) console.log(`SKIP: not in ${engine}: ${check}: ${why}`);
    return !why;
}

// The sounds' names by their files' sizes: decodeAudioData gets a file's
// bytes whole, so its length names the file.
export function soundSizes(folder) {
    const sizes = {};
    for (const name of Object.values(facts().sounds)) {
        sizes[fs.statSync(path.join(folder, name)).size] = name;
    }
    return sizes;
}

// The site as the test's host serves it: a copy of the build's, its page
// loading the test's recorders (tests/web/recorders.mjs) before any script
// of its own, `files` of the test's own beside them (a sound, say), and the
// release's list written again for all of it, as a host who adds a file does
// (packaging/web/release_list.cmake): so the service worker keeps the test's
// site whole, as it keeps the build's.
const packaging = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../packaging/web');
export const recordersFile = 'test-recorders.js';
export function testSite(given, cleanups, files = {}) {
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'trafvex-site-'));
    cleanups.push(() => fs.rmSync(site, {recursive: true, force: true}));
    fs.cpSync(given.site, site, {recursive: true});
    const page = path.join(site, 'index.html');
    fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace(/<head>/, `<head>\n<script src="${recordersFile}"></script>`));
    const recorders = recordersScript({sizes: soundSizes(given.sounds), facts: facts()});
    for (const [name, bytes] of Object.entries({[recordersFile]: recorders, ...files})) {
        fs.writeFileSync(path.join(site, name), bytes);
    }
    execFileSync(given.cmake, [`-DSITE=${site}`, `-DWORKER=${packaging}/service-worker.js.in`,
                               '-P', `${packaging}/release_list.cmake`]);
    return site;
}

// A new release of the test's site (testSite): its page's script another,
// as any file of a new build may be.
export function nextRelease(given, cleanups) {
    const script = fs.readFileSync(path.join(given.site, 'page.js'), 'utf8');
    return testSite(given, cleanups, {'page.js': `${script}\n// the next release\n`});
}

// The test's site (testSite) served, with the native build's sounds under
// /.test/linux/, and a fresh browser of the test's engine (--engine); both
// closed by the cleanups. `files` are testSite's; `asBuilt`, the build's
// site served as it is instead (no recorders: what a player downloads);
// `host`, serve()'s options for the kind of host, and `more`, other folders
// on its origin; `browser`, what the engine's launch takes beside its
// programs.
export async function start(given, cleanups, {files, asBuilt = false, host = {}, more = {}, browser: asked = {}} = {}) {
    const site = asBuilt ? given.site : testSite(given, cleanups, files);
    const server = await serve(site, {...host, more: {'/.test/linux/': given.sounds, ...more}});
    cleanups.push(server.close);
    const browser = await launch(given.engine, {...given, ...asked});
    cleanups.push(browser.close);
    console.log(`== in ${browser.version}`);
    return {server, browser};
}

// A fresh page of the site in the browser: its index, or the page `at`
// (a path under the server's root). The rest of `how` is the engine's
// open's (a touch screen, in Chromium).
export async function openPage(browser, server, {at = '', ...how} = {}) {
    return new Page(await browser.open(server.url + at, how), server);
}

// What a first visit may send, from opening the page to the race, the
// service worker's copy of the release included.
export const mostToTheRace = 150 * 1024;

// The game's sounds by the letter the tests write them in: M the music, C
// the crash, G the game over.
export function soundLetters() {
    const {music, crash, gameOver} = facts().sounds;
    return {[music]: 'M', [crash]: 'C', [gameOver]: 'G'};
}

// The sounds started among `sounds` (Page.sounds), in order, one letter each
// ('?' for a name not the game's).
export function startsInLetters(sounds) {
    const letters = soundLetters();
    return sounds.filter((sound) => sound.kind === 'start').map((sound) => letters[sound.name] || '?').join('');
}

// ---------------------------------------------------------------- pictures

let font = null;
export function useFont(file) {
    font = loadHelvetica18(file);
}

// A picture of the canvas (y down from the top), with the game's tick and
// frame counts when it was taken.
export class Picture {
    constructor(width, height, rgba, meta = {}) {
        Object.assign(this, {width, height, rgba}, meta);
    }

    rgb(x, y) {
        const i = 4 * (y * this.width + x);
        return [this.rgba[i], this.rgba[i + 1], this.rgba[i + 2]];
    }

    is(x, y, colour) {
        return probes.near(facts(), this.rgb(x, y), colour);
    }

    // What a probe (probes.mjs) reads of the picture.
    read(probe, ...rest) {
        return probe.read(facts(), (x, y) => this.rgb(x, y), ...rest);
    }

    // The stretches of row y in that colour, as [begin, end) pairs.
    runs(y, colour, from = 0, to = this.width) {
        const found = [];
        let begin = -1;
        for (let x = from; x <= to; ++x) {
            const match = x < to && this.is(x, y, colour);
            if (match && begin < 0) begin = x;
            if (!match && begin >= 0) {
                found.push([begin, x]);
                begin = -1;
            }
        }
        return found;
    }

    // Whether glyph `code`, its lower-left corner at canvas column `left`
    // and row `bottom` (the row below its bitmap), is what the picture shows
    // in the glyph's cell: its set bits in the colour, no other pixel so.
    glyphAt(code, left, bottom, colour) {
        const face = font.characters[code];
        const width = face[0];
        const bytesPerRow = Math.ceil(width / 8);
        for (let row = 0; row < font.height; ++row) {
            const y = bottom - 1 - row;
            for (let column = 0; column < width; ++column) {
                const set = (face[1 + row * bytesPerRow + (column >> 3)] >> (7 - (column & 7))) & 1;
                if (this.is(left + column, y, colour) !== !!set) return false;
            }
        }
        return true;
    }

    // Where each glyph of DrawTextA(x, y, text) shows, as [dx, dy] from the
    // place freeglut gives it (within a pixel), or null where it does not.
    // Read from `text` itself, or, for a number, from the digits found.
    glyphs(x, y, text, colour, digits = false) {
        const found = [];
        let pen = x;
        let read = '';
        for (let i = 0; digits || i < text.length; ++i) {
            const candidates = digits ? [...'0123456789-'] : [text[i]];
            let hit = null;
            for (const [dx, dy] of [[0, 0], [-1, 0], [1, 0], [0, -1], [0, 1], [-1, -1], [1, -1],
                                    [-1, 1], [1, 1]]) {
                for (const character of candidates) {
                    const code = character.charCodeAt(0);
                    if (this.glyphAt(code, pen - font.xorig + dx, this.height - (y - font.yorig) - dy,
                                     colour)) {
                        hit = {character, dx, dy};
                        break;
                    }
                }
                if (hit) break;
            }
            if (digits && !hit) break;
            found.push(hit && [hit.dx, hit.dy]);
            const character = hit ? hit.character : text[i];
            read += character;
            pen += font.characters[character.charCodeAt(0)][0];
        }
        return {offsets: found, read};
    }

    // Whether DrawTextA(x, y, text) in that colour shows, every glyph where
    // freeglut puts it.
    shows(x, y, text, colour) {
        return this.glyphs(x, y, text, colour).offsets.every((o) => o && o[0] === 0 && o[1] === 0);
    }

    // What is wrong with the text at (x, y), in words; '' when nothing.
    textProblems(x, y, text, colour) {
        const {offsets} = this.glyphs(x, y, text, colour);
        return offsets.map((o, i) => o === null ? `'${text[i]}' (glyph ${i}) missing`
                                   : o[0] || o[1] ? `'${text[i]}' (glyph ${i}) off by (${o})` : '')
            .filter(Boolean).join(', ');
    }

    // The number drawn at (x, y) in that colour, read glyph by glyph (each
    // within a pixel of its place); null when none is there.
    number(x, y, colour) {
        const {read} = this.glyphs(x, y, '', colour, true);
        return read === '' ? null : Number(read);
    }

    // Where the glyphs of the number at (x, y) show ([dx, dy] each).
    numberOffsets(x, y, colour) {
        return this.glyphs(x, y, '', colour, true).offsets;
    }

    // The status line's three numbers, or null unless its three labels show
    // (each glyph within a pixel of its place).
    statusLine() {
        const labels = [[10, 'Score: '], [200, 'Lives: '], [400, 'Speed: ']];
        if (!labels.every(([x, text]) => this.glyphs(x, 10, text, facts().colours.label).offsets.every(Boolean))) {
            return null;
        }
        const line = {
            score: this.number(100, 10, facts().colours.headline),
            lives: this.number(250, 10, facts().colours.headline),
            speed: this.number(470, 10, facts().colours.headline),
        };
        return Object.values(line).includes(null) ? null : line;
    }

    // What is out of place in the status line, in words; '' when nothing.
    statusLineProblems() {
        const problems = [];
        for (const [x, text] of [[10, 'Score: '], [200, 'Lives: '], [400, 'Speed: ']]) {
            const wrong = this.textProblems(x, 10, text, facts().colours.label);
            if (wrong) problems.push(`"${text}": ${wrong}`);
        }
        for (const [x, name] of [[100, 'score'], [250, 'lives'], [470, 'speed']]) {
            const offsets = this.numberOffsets(x, 10, facts().colours.headline);
            if (offsets.length === 0) problems.push(`the ${name}: missing`);
            else if (offsets.some((o) => o[0] || o[1])) problems.push(`the ${name}: off by ${JSON.stringify(offsets)}`);
        }
        return problems.join('; ');
    }

    // The top edge of the player's car; null when it does not show.
    carTop() {
        return this.read(probes.car);
    }

    // The tick whose lane dashes the picture shows, looked for from
    // `around` down to `around - 3`; null for none of those.
    dashTick(around) {
        for (let tick = around; tick >= Math.max(0, around - 3); --tick) {
            if (this.read(probes.dashes, tick)) return tick;
        }
        return null;
    }

    // The opponent's lane and edges; null when none shows.
    opponent() {
        return this.read(probes.opponent);
    }
}

// ---------------------------------------------------------------- the page

// The hang guard of any one wait, many times what it needs; a smaller one
// (TRAFVEX_GUARD, in milliseconds) makes a broken game fail sooner by hand.
const guard = Number(process.env.TRAFVEX_GUARD || 180000);

export class Page {
    constructor(driver, server) {
        this.driver = driver;
        this.server = server;
    }

    // fn(window.__test, arg) evaluated in the page, as no gesture of the
    // player's; its value (a promise is waited for).
    ask(fn, arg) {
        return this.driver.evaluate(`(${fn})(window.__test, ${JSON.stringify(arg === undefined ? null : arg)})`);
    }

    // A new document in the page's tab, once `leave(page)` has begun its
    // navigation (a reload, the page's own or the test's): waited for by its
    // time origin, each document's own. Evaluations fail while the old
    // document goes, and are tried again.
    async newDocument(what, leave) {
        const before = await this.evaluate(() => performance.timeOrigin);
        await leave(this);
        const end = Date.now() + guard;
        while (Date.now() < end) {
            const now = await this.evaluate(() => document.readyState === 'complete' && window.__test &&
                                                  performance.timeOrigin).catch(() => null);
            if (now && now !== before) return;
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
        throw new Failure(`${what}: no new page came in ${guard} ms`);
    }

    reload(what) {
        return this.newDocument(what, (page) => page.evaluate(() => {
            setTimeout(() => location.reload(), 0);
        }));
    }

    // fn(arg) evaluated in the page, as no gesture of the player's.
    evaluate(fn, arg) {
        return this.driver.evaluate(`(${fn})(${JSON.stringify(arg === undefined ? null : arg)})`);
    }

    // Once the page offers a game: its script has run and found what the
    // game needs, and the button says "Play".
    playOffered() {
        return this.until('the Play button', () => {
            const play = document.getElementById('play');
            return !play.disabled && play.textContent === 'Play';
        });
    }

    // Once a game has ended and the page offers another: "Play again".
    playAgainOffered() {
        return this.until('the offer to play again', () => {
            const play = document.getElementById('play');
            return game === null && !play.hidden && play.textContent === 'Play again';
        });
    }

    // Once the page's service worker has the release and is the one serving
    // it.
    kept() {
        return this.until('the release kept by the service worker', () =>
            navigator.serviceWorker.getRegistration().then((registration) => registration?.active?.state === 'activated'));
    }

    // Waits until fn(window.__test, arg) is truthy in the page, looking every
    // 20 ms (each look one evaluation, the game between two of its tasks);
    // gives what it returned.
    async until(what, fn, arg, timeout = guard) {
        const end = Date.now() + timeout;
        for (;;) {
            const value = await this.ask(fn, arg);
            if (value) return value;
            if (Date.now() > end) break;
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
        const state = await this.evaluate(() => ({
            ...window.__test.counts(), offer: !document.getElementById('play').hidden,
            button: document.getElementById('play').textContent,
            status: document.getElementById('status').textContent,
        })).catch(() => ({}));
        const problems = await this.problems();
        throw new Failure(`${what} never came in ${timeout} ms (the page then: ${JSON.stringify(state)}` +
                          `${problems.length > 0 ? `; page problems: ${problems.join('; ')}` : ''})`);
    }

    // The mouse, in the page's CSS pixels, and the keyboard: the engine's
    // real input. A press, a release and a key are done once the page has
    // had the event (an X server's input reaches it in its own time); what
    // eventsSeen() tells of it comes back.
    move(x, y) {
        return this.driver.move(x, y);
    }

    down(button) {
        return this.input('mousedown', () => this.driver.down(button));
    }

    up(button) {
        return this.input('mouseup', () => this.driver.up(button));
    }

    key(name) {
        return this.input('keydown', () => this.driver.key(name));
    }

    // A finger's tap in the middle of the element (a page opened with a
    // touch screen); done once the page has had `type`, the event the tap
    // makes there that the test waits for.
    async tap(selector, type) {
        const box = await this.box(selector);
        return this.input(type, () => this.driver.tap(box.x + box.width / 2, box.y + box.height / 2));
    }

    async input(type, act) {
        const before = await this.eventCount(type);
        await act();
        return this.eventsSeen(type, before + 1);
    }

    // A right click at (x, y) where the browser opens its own menu, and the
    // menu closed: the release may go to the menu rather than the page.
    async menuClick(x, y) {
        const menus = await this.eventCount('contextmenu');
        await this.move(x, y);
        await this.driver.down('right');
        await this.driver.up('right');
        await this.eventsSeen('contextmenu', menus + 1);
        await this.driver.closeMenu();
    }

    // A game started from the offer to play, and during its lights the car
    // sent to the lane that sees three opponents first (`hold`, laneToHold's)
    // and the opponents to their top speed: the shortest whole game. The
    // first light is held until the presses are in, however long they take
    // (T.holdPauseAt), then let go, with the clock if it is held. The button
    // stays held, whatever the test does next, until it releases it.
    async startAShortGame(hold) {
        await this.startHeldAtTheFirstLight(() => this.click('#play'));
        const box = await this.canvasBox();
        await this.move(box.x + box.width / 2, box.y + box.height / 2);
        await this.down(hold.button);
        for (let i = 0; i < 3; ++i) await this.key('ArrowUp');
        await this.ask((T) => T.letGo());
    }

    // A game started by `start` (a click or a tap on the offer to play), and
    // held as its first light begins (T.holdPauseAt), so that what the test
    // does next comes before the lights go on, however long it takes, until
    // T.letGo.
    async startHeldAtTheFirstLight(start) {
        await this.ask((T) => { T.holdPauseAt = {game: T.game() + 1, pause: 1}; });
        await start();
        await this.until('the first light, held', (T) => T.pauseHeld !== null);
    }

    // A left click in the middle of the element.
    // One that `leaves` the page (begins a navigation) is done once the
    // engine has sent the release: the page that would see it is gone.
    async click(selector, {leaves = false} = {}) {
        const box = await this.box(selector);
        await this.move(box.x + box.width / 2, box.y + box.height / 2);
        await this.down('left');
        await (leaves ? this.driver.up('left') : this.up('left'));
    }

    // The element's place on the page, in CSS pixels of the viewport.
    box(selector) {
        return this.evaluate((s) => {
            const {x, y, width, height} = document.querySelector(s).getBoundingClientRect();
            return {x, y, width, height};
        }, selector);
    }

    // The canvas's place on the page, for the mouse.
    canvasBox() {
        return this.box('#window');
    }

    async picture(id) {
        const {width, height, rgba, label, ticks, frames, game} = await this.ask(
            async (T, shot) => ({...await T.pixels(shot), ...T.shots[shot], bitmap: undefined}), id);
        return new Picture(width, height, Buffer.from(rgba, 'base64'), {label, ticks, frames, game, id});
    }

    // Waits for a race frame of tick `after` or later (the canvas shows the
    // dashes of the tick last run, the status line, and no headline: a pause
    // shows an older frame, or a headline, or in WebKitGTK a frame not yet
    // whole) and looks at it in the page only: the tick and
    // frame counts and the car's top edge at that moment, and the id of the
    // picture kept there.
    async look(what, after = 0) {
        const seen = await this.until(what, (T, arg) => {
            if (typeof game !== 'undefined' && game === null) return {ended: true};
            const {ticks, frames} = T.counts();
            if (ticks === null || ticks < arg.after || !T.dashesAfter(ticks) || !T.statusShown()) return null;
            if (T.shows([[401, 198, arg.headline]]) || T.shows([[405, 199, arg.headline]])) return null;
            return {ticks, frames, carTop: T.carTop(), shot: T.snap(arg.what)};
        }, {what, after, headline: facts().colours.headline});
        if (seen.ended) throw new GameEnded(`${what}: the game ended first`);
        return seen;
    }

    // A picture the page takes inside game `game` as its tick `tick` begins
    // (the canvas then shows the tick before's frame), however slowly the
    // test looks: armed before the game gets there, then waited for.
    armPicture(game, tick, label) {
        return this.ask((T, arg) => T.snapAtTick(arg.game, arg.tick, arg.label), {game, tick, label});
    }

    async armedPicture(armed, what) {
        const {shot} = await this.until(what, (T, i) => T.atTick[i].shot !== null && {shot: T.atTick[i].shot}, armed);
        return this.picture(shot);
    }

    // Lets game `game`'s clock go and holds it again as tick `tick` begins:
    // that tick runs and its frame is flushed, and no other runs until the
    // next runTo (tests/web/recorders.mjs, T.holdAt). A look at that frame:
    // the counts, the car's top edge, the opponent, a picture kept.
    async runTo(game, tick, what) {
        await this.ask((T, arg) => {
            T.holdAt = arg;
            T.letGo();
        }, {game, tick});
        return this.heldAt(game, tick, what);
    }

    // Waits until game `game` holds its clock at tick `tick` (T.holdAt set
    // before), and looks as runTo does.
    async heldAt(game, tick, what) {
        const seen = await this.until(what, (T, arg) => {
            if (typeof game !== 'undefined' && game === null) return {ended: true};
            if (!T.held || T.held.game !== arg.game || T.held.tick !== arg.tick) return null;
            return {...T.counts(), carTop: T.carTop(), opponent: T.opponent(), shot: T.snap(arg.what)};
        }, {game, tick, what});
        if (seen.ended) throw new GameEnded(`${what}: the game ended first`);
        return seen;
    }

    // The pictures of game `game`'s pauses so far, in their order: what the
    // canvas showed throughout each (the lights, the interludes' two halves,
    // the game-over screen).
    async pauses(game) {
        const ids = await this.ask((T, g) => T.pausesOf(g).map((pause) => pause.shot), game);
        const pictures = [];
        for (const id of ids) pictures.push(await this.picture(id));
        return pictures;
    }

    counts() {
        return this.ask((T) => T.counts());
    }

    sounds() {
        return this.ask((T) => T.sounds);
    }

    events() {
        return this.ask((T) => T.eventList());
    }

    // Waits until the page has had `count` events of that type in all; the
    // last of them: its target, and the tick count when it came (what it
    // does, the game takes before its next tick).
    async eventsSeen(type, count) {
        return this.until(`${type} event ${count}`, (T, arg) => {
            const events = T.events.filter((e) => e.type === arg.type);
            if (events.length < arg.count) return null;
            const {target, ticks, frames} = events[arg.count - 1];
            return {target, ticks, frames};
        }, {type, count});
    }

    eventCount(type) {
        return this.ask((T, t) => T.events.filter((e) => e.type === t).length, type);
    }

    // The page's problems not yet reported: what the page recorded, what the
    // engine reported, the requests the server refused.
    async problems() {
        // (A page without the recorders has only the engine's and the server's.)
        const inPage = await this.ask((T) => (T ? T.problems.splice(0) : [])).catch((error) => [`the page: ${error.message}`]);
        return [...inPage, ...this.driver.problems.splice(0), ...this.server.problems.splice(0)];
    }

    async checkProblems(what) {
        const found = await this.problems();
        check(found.length === 0, `no page error, console error or warning, or failed request ${what}`,
              found.slice(0, 5).join('; '));
    }
}

// ---------------------------------------------------------------- a game's screens

// A whole game pauses this many times: its three start lights, the two halves
// of each of two crash interludes, its game-over screen.
export const pausesInAGame = 8;

// The screens among a game's pauses, in the order the game shows them: the
// lights, each interlude's two halves (the last race frame it begins with,
// then its message) as far as they came, and the game-over screen once the
// game has paused as often as a whole game does (else null).
export function screensOf(pauses) {
    const interludes = [];
    for (let k = 0; k < 2 && 4 + 2 * k < pauses.length; ++k) {
        interludes.push({race: pauses[3 + 2 * k], message: pauses[4 + 2 * k]});
    }
    const over = pauses.length === pausesInAGame ? pauses[pausesInAGame - 1] : null;
    return {lights: pauses.slice(0, 3), interludes, over};
}

// ---------------------------------------------------------------- the lanes

// The end of the road to hold so that three opponents hit the car soonest,
// as tests/tools/rand_sequence chooses it from the lanes the C library the
// game is built with deals, built with it: the top with the left button, the
// bottom with the right.
export function laneToHold(program, node) {
    const output = execFileSync(node, [program, '40'], {encoding: 'utf8'});
    const lines = output.trim().split('\n');
    const dealt = lines.filter((line) => /^[0-3]$/.test(line)).length;
    const hold = lines.find((line) => line.startsWith('hold '))?.slice(5);
    if (dealt !== 40 || !['top', 'bottom'].includes(hold)) {
        throw new Failure(`the lane sequence could not be read: ${output.slice(0, 200)}`);
    }
    return hold === 'top' ? {lane: 0, button: 'left', name: 'top'} : {lane: 3, button: 'right', name: 'bottom'};
}
