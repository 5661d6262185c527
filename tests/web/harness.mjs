// What the browser build's tests share: a private web server for the site, a
// fresh headless Chromium, the page with its recorders, the game's screens
// caught in the page itself, and pictures of the canvas read back here.
//
// Every wait is for a state of the game or of the page (a colour on the
// canvas, a sound started, a tick count reached); the time-outs only guard
// against a hang and are many times what a loaded machine needs. A picture
// and the tick count are always taken together, in the page, between two of
// the game's tasks or inside one of its calls: the game cannot move on
// between the two.
import puppeteer from 'puppeteer-core';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {loadHelvetica18} from './font.mjs';

// ---------------------------------------------------------------- options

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

export function equal(what, actual, expected) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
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

// ---------------------------------------------------------------- the server

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.svg': 'image/svg+xml',
};

// Serves the folder on a free port of 127.0.0.1 until closed. `replace` may
// give other bytes for a path ("/trafvex.data"), or null for the file's own.
export async function serve(folder, replace = () => null) {
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        if (name.endsWith('/')) name += 'index.html';
        const file = path.join(folder, path.normalize(name));
        const send = (bytes) => {
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Content-Length': bytes.length,
                'Cache-Control': 'no-store',
            });
            response.end(bytes);
        };
        const replaced = replace(name);
        if (replaced) {
            send(replaced);
            return;
        }
        fs.readFile(file, (error, bytes) => {
            if (error || !file.startsWith(folder)) {
                response.writeHead(404);
                response.end();
            } else {
                send(bytes);
            }
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}

// Where each file lies in the packed file system (trafvex.data), as the
// loader in trafvex.js has it.
export function packedFiles(site) {
    const loader = fs.readFileSync(path.join(site, 'trafvex.js'), 'utf8');
    const match = loader.match(/"files":(\[[^\]]*\])/);
    if (!match) throw new Error('trafvex.js names no packed files');
    return JSON.parse(match[1]);
}

// ---------------------------------------------------------------- the browser

export async function launch(chromium, extra = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trafvex-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: [
            '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
            '--disable-background-networking', '--disable-component-update', '--no-first-run',
            '--disable-sync', '--disable-smooth-scrolling', `--user-data-dir=${profile}`,
            ...extra,
        ],
        protocolTimeout: 600000,
    });
    return {
        browser,
        close: async () => {
            await browser.close();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}

// The sounds' names by their files' sizes: decodeAudioData gets a file's
// bytes whole, so its length names the file.
export function soundSizes(folder) {
    const sizes = {};
    for (const name of ['song2.wav', 'car_crash.wav', 'gameover.wav']) {
        sizes[fs.statSync(path.join(folder, name)).size] = name;
    }
    return sizes;
}

// Installed in the page before any of its scripts runs.
function pageLibrary(config) {
    const T = {
        modules: [],  // each game's module object, in the order started
        shots: [],    // pictures of the canvas: {label, ticks, frames, game, bitmap}
        atTick: [],   // {game, tick, label}: a picture just before that tick runs
        sounds: [],   // what the game did at the Web Audio boundary
        nodes: [],    // the sources started, by the index in their 'start' entry
        events: [],   // input and focus events: {type, target, button, key, event}
        taps: new Map(), // an AudioContext: an analyser fed with what reaches its speakers
    };
    window.__test = T;

    const canvas = () => document.getElementById('window');
    T.game = () => T.modules.length;
    T.counts = () => {
        const module = T.modules[T.modules.length - 1];
        const toolkit = module && module.toolkit;
        return toolkit ? {ticks: toolkit.timers, frames: toolkit.frames} : {ticks: null, frames: null};
    };

    // A picture of what the canvas holds now, with the counts: the bitmap is
    // taken at once, read out later.
    T.snap = (label) => {
        const shot = {label, game: T.game(), ...T.counts(), bitmap: null};
        try {
            shot.bitmap = createImageBitmap(canvas());
            shot.bitmap.catch(() => {});
        } catch (error) {
            shot.error = String(error);
        }
        T.shots.push(shot);
        return T.shots.length - 1;
    };

    let reader = null;
    const readerContext = () => {
        if (!reader) {
            const scratch = document.createElement('canvas');
            scratch.width = 900;
            scratch.height = 400;
            reader = scratch.getContext('2d', {willReadFrequently: true});
        }
        return reader;
    };

    // The shot's pixels, RGBA from the top row down, in base64.
    T.pixels = async (id) => {
        const shot = T.shots[id];
        const bitmap = await shot.bitmap;
        const context = readerContext();
        context.clearRect(0, 0, 900, 400);
        context.drawImage(bitmap, 0, 0);
        const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        }
        return {width: bitmap.width, height: bitmap.height, rgba: btoa(text)};
    };

    // The canvas's colours at a few pixels now: [[x, y], ...] -> [[r, g, b], ...].
    T.colours = (points) => {
        const context = readerContext();
        const source = canvas();
        return points.map(([x, y]) => {
            context.drawImage(source, x, y, 1, 1, 0, 0, 1, 1);
            const data = context.getImageData(0, 0, 1, 1).data;
            return [data[0], data[1], data[2]];
        });
    };
    T.near = (a, b) => Math.abs(a[0] - b[0]) <= 6 && Math.abs(a[1] - b[1]) <= 6 &&
                       Math.abs(a[2] - b[2]) <= 6;
    // Whether every [x, y, [r, g, b]] shows its colour (null: any but black).
    T.shows = (points) => {
        const seen = T.colours(points.map(([x, y]) => [x, y]));
        return points.every(([, , colour], i) => colour === null ? !T.near(seen[i], [0, 0, 0])
                                                                 : T.near(seen[i], colour));
    };

    // Whether the canvas shows the lane dashes as they stand after `tick`
    // ticks: each column of dashes moves one pixel left a tick and comes back
    // at 960 once past the left end. Row 127 from x = 100 on holds only road
    // and dashes during the race.
    T.dashesAfter = (tick) => {
        const ends = [300, 600, 900].map((start) => (((start - tick) % 961) + 961) % 961);
        const context = readerContext();
        context.drawImage(canvas(), 100, 127, 800, 1, 0, 0, 800, 1);
        const data = context.getImageData(0, 0, 800, 1).data;
        for (let i = 0; i < 800; ++i) {
            const x = 100 + i;
            const dash = ends.some((end) => x >= end - 60 && x < end);
            const yellow = data[4 * i] > 200 && data[4 * i + 1] > 200 && data[4 * i + 2] < 60;
            if (dash !== yellow) return false;
        }
        return true;
    };

    // The top edge of the player's car (x 15 to 95), from column 20 of the
    // road; null when it does not show.
    T.carTop = () => {
        const context = readerContext();
        context.drawImage(canvas(), 20, 40, 1, 320, 0, 0, 1, 320);
        const data = context.getImageData(0, 0, 1, 320).data;
        for (let i = 0; i < 320; ++i) {
            if (T.near([data[4 * i], data[4 * i + 1], data[4 * i + 2]], [255, 77, 0])) return 40 + i;
        }
        return null;
    };

    // The game's factory, so that each game's counters can be watched: the
    // toolkit counts a timer callback (a tick) and a display call just before
    // making it, so a picture taken then shows what the previous one left,
    // and a pause as it begins, so a picture taken then shows the pause.
    let factory;
    Object.defineProperty(window, 'Trafvex', {
        configurable: true,
        get: () => factory,
        set: (made) => {
            factory = function (module, ...rest) {
                T.modules.push(module);
                watch(module, T.modules.length);
                return made.call(this, module, ...rest);
            };
        },
    });
    function watch(module, game) {
        let toolkit;
        Object.defineProperty(module, 'toolkit', {
            configurable: true,
            enumerable: true,
            get: () => toolkit,
            set: (counts) => {
                toolkit = counts;
                if (counts === null || typeof counts !== 'object') return; // the runtime copying its options
                let timers = counts.timers;
                let frames = counts.frames;
                Object.defineProperty(counts, 'timers', {
                    enumerable: true,
                    get: () => timers,
                    set: (value) => {
                        for (const hook of T.atTick) {
                            if (hook.game === game && hook.tick === value) hook.shot = T.snap(hook.label);
                        }
                        timers = value;
                    },
                });
                Object.defineProperty(counts, 'frames', {
                    enumerable: true,
                    get: () => frames,
                    set: (value) => { frames = value; },
                });
                let pauses = counts.pauses;
                Object.defineProperty(counts, 'pauses', {
                    enumerable: true,
                    get: () => pauses,
                    set: (value) => {
                        pauses = value;
                        T.pauses.push({game, shot: T.snap(`game ${game}: pause ${value}`)});
                    },
                });
            },
        });
    }
    T.snapAtTick = (game, tick, label) => {
        T.atTick.push({game, tick, label, shot: null});
        return T.atTick.length - 1;
    };

    // Each pause of each game as it began: the picture the canvas holds
    // throughout it, with the counts.
    T.pauses = [];
    T.pausesOf = (game) => T.pauses.filter((pause) => pause.game === game);

    // The sounds, at the Web Audio boundary.
    const names = new WeakMap(); // AudioBuffer: the file it was decoded from
    const decode = BaseAudioContext.prototype.decodeAudioData;
    BaseAudioContext.prototype.decodeAudioData = function (data, ...rest) {
        const name = config.sizes[data.byteLength] || `${data.byteLength} bytes`;
        T.sounds.push({kind: 'decode', name, game: T.game(), ...T.counts()});
        return decode.call(this, data, ...rest).then(
            (buffer) => {
                names.set(buffer, name);
                T.sounds.push({kind: 'decoded', name, game: T.game(), ...T.counts()});
                return buffer;
            },
            (error) => {
                T.sounds.push({kind: 'undecodable', name, game: T.game(), ...T.counts()});
                throw error;
            });
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...rest) {
        const entry = {
            kind: 'start', name: names.get(this.buffer) || 'an unknown buffer', loop: this.loop,
            state: this.context.state, game: T.game(), ...T.counts(), node: T.nodes.length,
            playing: T.nodes.filter((node) => node.playing).length,
        };
        entry.shot = T.snap(`${entry.name} started`);
        const node = {source: this, playing: true, name: entry.name};
        this.addEventListener('ended', () => { node.playing = false; });
        T.nodes.push(node);
        T.sounds.push(entry);
        return start.apply(this, rest);
    };
    const stop = AudioBufferSourceNode.prototype.stop;
    AudioBufferSourceNode.prototype.stop = function (...rest) {
        const index = T.nodes.findIndex((node) => node.source === this);
        if (index >= 0) T.nodes[index].playing = false;
        T.sounds.push({kind: 'stop', node: index, game: T.game(), ...T.counts()});
        return stop.apply(this, rest);
    };
    // Whatever reaches a context's speakers also feeds an analyser.
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
        const result = connect.call(this, target, ...rest);
        if (target instanceof AudioDestinationNode) {
            const context = target.context;
            if (!T.taps.has(context)) {
                const analyser = context.createAnalyser();
                analyser.fftSize = 2048;
                T.taps.set(context, analyser);
            }
            connect.call(this, T.taps.get(context));
        }
        return result;
    };
    // The loudest sample now reaching the speakers of the latest game's
    // context, 0 to 1.
    T.loudness = () => {
        const module = T.modules[T.modules.length - 1];
        const analyser = module && T.taps.get(module.audioContext);
        if (!analyser) return 0;
        const samples = new Float32Array(analyser.fftSize);
        analyser.getFloatTimeDomainData(samples);
        return samples.reduce((loudest, sample) => Math.max(loudest, Math.abs(sample)), 0);
    };
    T.contextState = () => {
        const module = T.modules[T.modules.length - 1];
        return module && module.audioContext ? module.audioContext.state : null;
    };
    T.loopedNow = () => T.nodes.filter((node) => node.source.loop).map((node) => node.name);

    // Input and focus, as the page received it; whether a handler prevented
    // the default is read once the event is over.
    for (const type of ['mousedown', 'mouseup', 'keydown', 'contextmenu', 'blur', 'focus']) {
        window.addEventListener(type, (event) => {
            if (event.target !== window && type === 'blur') return; // an element's own blur
            if (event.target !== window && type === 'focus') return;
            const entry = {
                type, event, game: T.game(), ...T.counts(),
                running: typeof game !== 'undefined' && game !== null,
                target: event.target === window ? 'the window'
                        : event.target.id ? `#${event.target.id}` : event.target.nodeName,
            };
            // A key is taken before the next tick, so the frame of the tick
            // after that one shows what it did.
            if (type === 'keydown' && entry.running && entry.ticks !== null) {
                entry.hook = T.snapAtTick(entry.game, entry.ticks + 2, `after ${event.key}`);
            }
            T.events.push(entry);
        }, true);
    }
    T.eventList = () => T.events.map(({event, ...rest}) => ({
        ...rest, button: event.button, key: event.key, prevented: event.defaultPrevented,
    }));
}

// A fresh page of the site, with the recorders in, the window size set, and
// every page error, console error and failed request (a refused one, or one
// answered with an error status) collected.
export async function openPage(browser, url, sounds) {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    const messages = [];
    page.on('console', (message) => {
        messages.push(message.text());
        if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    page.on('requestfailed', (request) => {
        problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
    });
    page.on('response', (response) => {
        if (response.status() >= 400) problems.push(`request failed: ${response.url()} (${response.status()})`);
    });
    page.on('error', (error) => problems.push(`the page crashed: ${error.message}`));
    await page.setViewport({width: 1000, height: 700});
    await page.evaluateOnNewDocument(pageLibrary, {sizes: soundSizes(sounds)});
    const opened = new Page(page, problems, messages);
    await page.goto(url);
    return opened;
}

// ---------------------------------------------------------------- pictures

export const colours = {
    black: [0, 0, 0],
    red: [255, 0, 0],
    yellow: [255, 255, 0],
    green: [0, 255, 0],
    grey: [128, 128, 128],
    white: [255, 255, 255],
    orange: [255, 77, 0],
};

function near(a, b, tolerance = 6) {
    return Math.abs(a[0] - b[0]) <= tolerance && Math.abs(a[1] - b[1]) <= tolerance &&
           Math.abs(a[2] - b[2]) <= tolerance;
}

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
        return near(this.rgb(x, y), colour);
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
        if (!labels.every(([x, text]) => this.glyphs(x, 10, text, colours.green).offsets.every(Boolean))) {
            return null;
        }
        const line = {
            score: this.number(100, 10, colours.red),
            lives: this.number(250, 10, colours.red),
            speed: this.number(470, 10, colours.red),
        };
        return Object.values(line).includes(null) ? null : line;
    }

    // What is out of place in the status line, in words; '' when nothing.
    statusLineProblems() {
        const problems = [];
        for (const [x, text] of [[10, 'Score: '], [200, 'Lives: '], [400, 'Speed: ']]) {
            const wrong = this.textProblems(x, 10, text, colours.green);
            if (wrong) problems.push(`"${text}": ${wrong}`);
        }
        for (const [x, name] of [[100, 'score'], [250, 'lives'], [470, 'speed']]) {
            const offsets = this.numberOffsets(x, 10, colours.red);
            if (offsets.length === 0) problems.push(`the ${name}: missing`);
            else if (offsets.some((o) => o[0] || o[1])) problems.push(`the ${name}: off by ${JSON.stringify(offsets)}`);
        }
        return problems.join('; ');
    }

    // The top edge of the player's car (x 15 to 95), found in column 20.
    carTop() {
        for (let y = 40; y < 360; ++y) if (this.is(20, y, colours.orange, 30)) return y;
        return null;
    }

    // The tick whose lane dashes the picture shows, looked for from `near`
    // down to `near - 3`; null for none of those.
    dashTick(around) {
        for (let tick = around; tick >= Math.max(0, around - 3); --tick) {
            const ends = [300, 600, 900].map((start) => (((start - tick) % 961) + 961) % 961);
            let same = true;
            for (let x = 100; x < 900 && same; ++x) {
                const dash = ends.some((end) => x >= end - 60 && x < end);
                same = dash === this.is(x, 127, colours.yellow, 50);
            }
            if (same) return tick;
        }
        return null;
    }

    // The opponent: its lane (0 at the top) and left edge, from the middle
    // rows of the lanes; null when none shows.
    opponent() {
        const middles = [90, 165, 240, 315];
        for (let lane = 0; lane < 4; ++lane) {
            const runs = this.runs(middles[lane], colours.red, 0, this.width);
            if (runs.length > 0) return {lane, left: runs[0][0], right: runs[runs.length - 1][1]};
        }
        return null;
    }
}

// ---------------------------------------------------------------- the page

// The hang guard of any one wait, many times what it needs; a smaller one
// (TRAFVEX_GUARD, in milliseconds) makes a broken game fail sooner by hand.
const guard = Number(process.env.TRAFVEX_GUARD || 180000);

export class Page {
    constructor(page, problems, messages) {
        this.page = page;
        this.problems = problems;
        this.messages = messages;
    }

    // fn(window.__test, arg) evaluated in the page as no gesture of the
    // player's: puppeteer's own evaluations count as one, which lets a page
    // sound.
    async quiet(fn, arg) {
        if (!this.session) this.session = await this.page.createCDPSession();
        const {result, exceptionDetails} = await this.session.send('Runtime.evaluate', {
            expression: `(${fn})(window.__test, ${JSON.stringify(arg === undefined ? null : arg)})`,
            returnByValue: true, awaitPromise: true, userGesture: false,
        });
        if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
        return result.value;
    }

    // The same as until(), asking the page as no gesture: each look is one
    // evaluation in the page, the game between two of its tasks.
    async quietUntil(what, fn, arg, timeout = guard) {
        const end = Date.now() + timeout;
        for (;;) {
            const value = await this.quiet(fn, arg);
            if (value) return value;
            if (Date.now() > end) throw new Failure(`${what} never came`);
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
    }

    evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    // Waits until fn(window.__test, arg) is truthy in the page, looking every
    // 20 ms; gives what it returned.
    async until(what, fn, arg, timeout = guard) {
        try {
            const handle = await this.page.waitForFunction(
                `(${fn})(window.__test, ${JSON.stringify(arg === undefined ? null : arg)})`,
                {polling: 20, timeout});
            return await handle.jsonValue();
        } catch (error) {
            const state = await this.page.evaluate(() => ({
                ...window.__test.counts(), offer: !document.getElementById('offer').hidden,
                button: document.getElementById('play').textContent,
            })).catch(() => ({}));
            const problems = this.problems.length > 0 ? `; page problems: ${this.problems.join('; ')}` : '';
            throw new Failure(`${what} never came (${error.message.split('\n')[0]}; ` +
                              `the page then: ${JSON.stringify(state)}${problems})`);
        }
    }

    async picture(id) {
        const {width, height, rgba, label, ticks, frames, game} = await this.page.evaluate(
            async (shot) => ({...await window.__test.pixels(shot), ...window.__test.shots[shot],
                              bitmap: undefined}),
            id);
        return new Picture(width, height, Buffer.from(rgba, 'base64'), {label, ticks, frames, game, id});
    }

    // Waits for a race frame of tick `after` or later (the canvas shows the
    // dashes of the tick last run, and no headline: a pause shows an older
    // frame or a headline) and looks at it in the page only: the tick and
    // frame counts and the car's top edge at that moment, and the id of the
    // picture kept there.
    async look(what, after = 0) {
        const seen = await this.until(what, (T, arg) => {
            if (typeof game !== 'undefined' && game === null) return {ended: true};
            const {ticks, frames} = T.counts();
            if (ticks === null || ticks < arg.after || !T.dashesAfter(ticks)) return null;
            if (T.shows([[401, 198, [255, 0, 0]]]) || T.shows([[405, 199, [255, 0, 0]]])) return null;
            return {ticks, frames, carTop: T.carTop(), shot: T.snap(arg.what)};
        }, {what, after});
        if (seen.ended) throw new GameEnded(`${what}: the game ended first`);
        return seen;
    }

    // The same as until(), while the game races: a game that ends first
    // throws GameEnded.
    async whileRacing(what, fn, arg) {
        const value = await this.until(what, `(T, arg) => (typeof game !== 'undefined' && game === null)
            ? {ended: true} : (${fn})(T, arg)`, arg);
        if (value && value.ended === true) throw new GameEnded(`${what}: the game ended first`);
        return value;
    }

    // The pictures of game `game`'s pauses so far, in their order: what the
    // canvas showed throughout each (the lights, the interludes' two halves,
    // the game-over screen).
    async pauses(game) {
        const ids = await this.page.evaluate((g) => window.__test.pausesOf(g).map((pause) => pause.shot), game);
        const pictures = [];
        for (const id of ids) pictures.push(await this.picture(id));
        return pictures;
    }

    counts() {
        return this.page.evaluate(() => window.__test.counts());
    }

    async waitTicks(what, tick) {
        await this.whileRacing(what, (T, arg) => T.counts().ticks >= arg, tick);
    }

    sounds() {
        return this.page.evaluate(() => window.__test.sounds);
    }

    events() {
        return this.page.evaluate(() => window.__test.eventList());
    }

    // Waits until the page has had `count` events of that type in all.
    // Waits until the page has had `count` events of that type in all; the
    // last of them: its target, and the tick count when it came (what it
    // does, the game takes before its next tick).
    async eventsSeen(type, count) {
        return this.until(`${type} event ${count}`, (T, arg) => {
            const events = T.events.filter((e) => e.type === arg.type);
            if (events.length < arg.count) return null;
            const {target, ticks, frames, hook} = events[arg.count - 1];
            return {target, ticks, frames, hook};
        }, {type, count});
    }

    async eventCount(type) {
        return this.page.evaluate((t) => window.__test.events.filter((e) => e.type === t).length, type);
    }

    // The canvas's place on the page, for the mouse.
    async canvasBox() {
        return (await this.page.$('#window')).boundingBox();
    }

    // The page's problems so far, each reported once.
    checkProblems(what) {
        const found = this.problems.splice(0);
        check(found.length === 0, `no page error, console error or failed request ${what}`,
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

// The lanes the game's opponents come in: rand() % 4 of the C library the
// game is built with, printed by a program built with it.
export function lanes(program, node, count = 40) {
    const output = execFileSync(node, [program, String(count)], {encoding: 'utf8'});
    const found = output.trim().split(/\s+/).map(Number);
    if (found.length !== count || found.some((lane) => !(lane >= 0 && lane < 4))) {
        throw new Failure(`the lane sequence could not be read: ${output.slice(0, 200)}`);
    }
    return found;
}

// Which end of the road to hold (the top with the left button, the bottom
// with the right) so that three opponents hit the car soonest.
export function laneToHold(sequence) {
    const thirdHit = (lane) => {
        let hits = 0;
        for (let i = 0; i < sequence.length; ++i) {
            if (sequence[i] === lane && ++hits === 3) return i;
        }
        return Infinity;
    };
    return thirdHit(0) <= thirdHit(3) ? {lane: 0, button: 'left', name: 'top'}
                                      : {lane: 3, button: 'right', name: 'bottom'};
}
