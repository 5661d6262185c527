// The test's recorders in the page, loaded before any of the page's own
// scripts (site.mjs, testSite, puts them there): each game's module and its
// counts, pictures of the canvas taken in the page at the moments that
// matter, the sounds at the Web Audio boundary, the input and focus events,
// and the page's errors. Everything lives in window.__test.

import {probeKit} from './probes.mjs';

// The script's text, for the sound files' sizes in `config.sizes` and the
// game's facts in `config.facts` (options.mjs, facts), with the probes that
// read the canvas's pixels (probes.mjs).
export function recordersScript(config) {
    return `(() => {\nconst probes = (${probeKit})();\n(${recorders})(${JSON.stringify(config)});\n})();\n`;
}

function recorders(config) {
    const {scene, colours} = config.facts;
    const T = {
        modules: [],  // each game's module object, in the order started
        shots: [],    // pictures of the canvas: {label, ticks, frames, game, bitmap}
        atTick: [],   // {game, tick, label}: a picture just before that tick runs
        sounds: [],   // what the game did at the Web Audio boundary
        nodes: [],    // the sources started, by the index in their 'start' entry
        events: [],   // input and focus events: {type, target, button, key, event}
        problems: [], // the page's errors, uncaught rejections and console errors
        taps: new Map(), // an AudioContext: an analyser fed with what reaches its speakers
    };
    window.__test = T;

    const canvas = () => document.getElementById('window');

    // The window at the scene's own size in CSS pixels, whatever room the
    // browser's window gives the page, so that its frames are the native
    // game's: the page's window follows the size it shows the canvas at. A
    // test that resizes the window pins it at another width; a test of the
    // page's own layout takes the pin out.
    const stage = () => document.getElementById('stage');
    T.pin = (width = scene.width) => { stage().style.width = `${width}px`; };
    T.unpin = () => stage().style.removeProperty('width');
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => T.pin());
    else T.pin();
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

    // A scratch canvas at least width x height, to read pictures back from;
    // it only grows, so that the probes' small reads between two pictures of
    // a larger window do not make it again.
    let reader = null;
    const readerContext = (width = 1, height = 1) => {
        if (!reader) {
            reader = document.createElement('canvas').getContext('2d', {willReadFrequently: true});
        }
        if (reader.canvas.width < width || reader.canvas.height < height) {
            reader.canvas.width = Math.max(reader.canvas.width, width);
            reader.canvas.height = Math.max(reader.canvas.height, height);
        }
        return reader;
    };

    // The shot's pixels, RGBA from the top row down, in base64.
    T.pixels = async (id) => {
        const shot = T.shots[id];
        const bitmap = await shot.bitmap;
        const context = readerContext(bitmap.width, bitmap.height);
        context.clearRect(0, 0, bitmap.width, bitmap.height);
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
    T.near = (a, b, within) => probes.near(config.facts, a, b, within);
    // Whether every [x, y, [r, g, b]] shows its colour (null: any but black).
    T.shows = (points) => {
        const seen = T.colours(points.map(([x, y]) => [x, y]));
        return points.every(([, , colour], i) => colour === null ? !T.near(seen[i], colours.background)
                                                                 : T.near(seen[i], colour));
    };

    // What a probe (probes.mjs) reads of the canvas now: the canvas's raw
    // pixels in the probe's regions, handed to it as they are. A region is
    // copied out of the canvas when the probe first looks into it, so a
    // probe that has its answer early reads no more.
    const read = (probe, ...rest) => {
        const regions = probe.regions(config.facts).map(([x, y, width, height]) => ({x, y, width, height}));
        const context = readerContext(Math.max(...regions.map((r) => r.width)),
                                      Math.max(...regions.map((r) => r.height)));
        const at = (x, y) => {
            const r = regions.find((r) => x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
            if (!r.data) {
                context.drawImage(canvas(), r.x, r.y, r.width, r.height, 0, 0, r.width, r.height);
                r.data = context.getImageData(0, 0, r.width, r.height).data;
            }
            const i = 4 * ((y - r.y) * r.width + (x - r.x));
            return [r.data[i], r.data[i + 1], r.data[i + 2]];
        };
        return probe.read(config.facts, at, ...rest);
    };
    // Whether the canvas shows the lane dashes as they stand after `tick` ticks.
    T.dashesAfter = (tick) => read(probes.dashes, tick);
    // Whether the status line's first label shows.
    T.statusShown = () => read(probes.status);
    // The top edge of the player's car; null when it does not show.
    T.carTop = () => read(probes.car);
    // The opponent's lane and edges; null when none shows.
    T.opponent = () => read(probes.opponent);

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
                        if (T.holdAt !== null && T.holdAt.game === game && T.holdAt.tick === value) T.hold();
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
                        if (T.holdPauseAt !== null && T.holdPauseAt.game === game && T.holdPauseAt.pause === value) {
                            holdNextTimer = T.holdPauseAt;
                            T.holdPauseAt = null;
                        }
                    },
                });
            },
        });
    }
    // The game's clock, which a test may hold still: the page's clock (the
    // toolkit's, through emscripten_get_now) less the time it was held. The
    // clock is held as a tick begins (T.holdAt), so that the tick runs, its
    // frame is drawn and flushed, and the game then waits for its next timer,
    // due 10 ms later on a clock that does not move: it looks again every
    // 8 ms or so, and runs no tick, until the test lets the clock go. Input
    // that comes meanwhile is taken at once, before that next tick, and
    // pauses (sleeps) run on the page's timers as usual.
    const pageClock = performance.now.bind(performance);
    let heldSince = null;
    let heldFor = 0;
    performance.now = () => (heldSince === null ? pageClock() : heldSince) - heldFor;
    T.holdAt = null; // {game, tick}: hold the clock as that tick begins
    T.held = null;   // {game, tick}: the tick the clock is held after
    T.hold = () => {
        heldSince = pageClock();
        T.held = T.holdAt;
        T.holdAt = null;
    };
    // A pause, which a test may hold as it begins (T.holdPauseAt), so that
    // what it does during the pause is done before the pause can end however
    // long it takes: the pause's timer, which the game's sleep sets at once
    // after the pause is counted, is set only when the test lets go, and then
    // for the pause's whole length. Every other timer runs as usual.
    const pageSetTimeout = window.setTimeout.bind(window);
    let holdNextTimer = null;
    let heldTimer = null;
    window.setTimeout = (callback, ms, ...rest) => {
        if (holdNextTimer === null) return pageSetTimeout(callback, ms, ...rest);
        T.pauseHeld = holdNextTimer;
        holdNextTimer = null;
        heldTimer = () => pageSetTimeout(callback, ms, ...rest);
        return 0;
    };
    T.holdPauseAt = null; // {game, pause}: hold that pause (counted from 1) as it begins
    T.pauseHeld = null;   // {game, pause}: the pause held now
    // Lets the clock go, and the pause held.
    T.letGo = () => {
        if (heldSince !== null) heldFor += pageClock() - heldSince;
        heldSince = null;
        T.held = null;
        if (heldTimer !== null) {
            const set = heldTimer;
            heldTimer = null;
            T.pauseHeld = null;
            set();
        }
    };

    T.snapAtTick = (game, tick, label) => {
        T.atTick.push({game, tick, label, shot: null});
        return T.atTick.length - 1;
    };

    // Each pause of each game as it began: the picture the canvas holds
    // throughout it, with the counts.
    T.pauses = [];
    T.pausesOf = (game) => T.pauses.filter((pause) => pause.game === game);

    // The sounds, at the Web Audio boundary (in a browser that has it).
    if (typeof BaseAudioContext !== 'undefined' && typeof AudioBufferSourceNode !== 'undefined') hookWebAudio();
    function hookWebAudio() {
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
    }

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
    for (const type of ['mousedown', 'mouseup', 'keydown', 'contextmenu', 'blur', 'focus', 'click', 'fullscreenchange']) {
        window.addEventListener(type, (event) => {
            if (event.target !== window && type === 'blur') return; // an element's own blur
            if (event.target !== window && type === 'focus') return;
            const entry = {
                type, event, game: T.game(), ...T.counts(),
                running: typeof game !== 'undefined' && game !== null,
                target: event.target === window ? 'the window'
                        : event.target.id ? `#${event.target.id}` : event.target.nodeName,
            };
            T.events.push(entry);
        }, true);
    }
    // What the status line is given, each time, and whether the line showed
    // then: a screen reader hears the words of a line that is there as they
    // come, not of one that shows with them already in it.
    T.said = [];
    new MutationObserver((records, observer) => {
        const line = document.getElementById('status');
        if (!line) return;
        observer.disconnect();
        const own = Object.getOwnPropertyDescriptor(Node.prototype, 'textContent');
        Object.defineProperty(line, 'textContent', {
            get() { return own.get.call(this); },
            set(text) {
                T.said.push({text, shown: line.getClientRects().length > 0});
                own.set.call(this, text);
            },
        });
    }).observe(document, {childList: true, subtree: true});
    // The page's problems, in words, whichever engine shows it: a script
    // or WebAssembly that its Content-Security-Policy refused among them.
    document.addEventListener('securitypolicyviolation', (event) => {
        T.problems.push(`refused by the page's policy: ${event.effectiveDirective} ${event.blockedURI}`);
    });
    window.addEventListener('error', (event) => {
        T.problems.push(`page error: ${event.message}${event.filename ? ` (${event.filename}:${event.lineno})` : ''}`);
    });
    window.addEventListener('unhandledrejection', (event) => {
        T.problems.push(`unhandled rejection: ${event.reason && event.reason.message || event.reason}`);
    });
    // A warning too: the page writes nothing to a player's console.
    for (const [kind, what] of [['error', 'console error'], ['warn', 'console warning']]) {
        const write = console[kind];
        console[kind] = function (...rest) {
            T.problems.push(`${what}: ${rest.map(String).join(' ')}`);
            return write.apply(this, rest);
        };
    }

    T.eventList = () => T.events.map(({event, ...rest}) => ({
        ...rest, button: event.button, key: event.key, prevented: event.defaultPrevented,
    }));
}
