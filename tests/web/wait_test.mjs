// The toolkit's wait (platform/web/toolkit.js, web_wait_until) on a task loop
// of the test's own, whose clock moves only when the test lets it: each wait
// of the game's must be woken once, at its time or by input. A second
// wake-up would resume whatever the game sleeps in next (a pause of the
// crash interlude, or its next wait) before its time, and one that finds it
// not sleeping corrupts the game's unwound stack.
//
//   node wait_test.mjs --toolkit=platform/web/toolkit.js
import fs from 'node:fs';
import vm from 'node:vm';
import {equal, options, run} from './harness.mjs';

const given = options(['toolkit']);

// Timers fire `late` milliseconds after their time, as a loaded browser's
// do; a turn of the message loop takes a millisecond.
class TaskLoop {
    constructor(late) {
        this.late = late;
        this.clock = 0;
        this.tasks = [];
        this.serial = 0;
    }

    at(time, run) {
        this.tasks.push({id: ++this.serial, time, run});
        return this.serial;
    }

    setTimeout(run, milliseconds) {
        return this.at(this.clock + Math.max(milliseconds, 0) + this.late, run);
    }

    clearTimeout(id) {
        this.tasks = this.tasks.filter((task) => task.id !== id);
    }

    runUntil(end) {
        for (;;) {
            const due = this.tasks.filter((task) => task.time <= end);
            if (due.length === 0) break;
            const next = due.reduce((a, b) => (b.time < a.time || (b.time === a.time && b.id < a.id) ? b : a));
            this.tasks.splice(this.tasks.indexOf(next), 1);
            this.clock = Math.max(this.clock, next.time);
            next.run();
        }
        this.clock = end;
    }
}

// The page's side of the toolkit on that loop, with a game that waits as the
// table says: each wait's time from its start (-1: until input), the next
// wait begun as soon as the last one is woken (as the game's loop goes on
// inside the wake-up). Returns the wake-ups: [the wait, the clock then].
function play(late, waits, inputs) {
    const loop = new TaskLoop(late);
    const library = {};
    const page = {
        mergeInto: (target, entries) => Object.assign(target, entries),
        LibraryManager: {library},
        performance: {now: () => loop.clock},
        setTimeout: (run, milliseconds) => loop.setTimeout(run, milliseconds),
        clearTimeout: (id) => loop.clearTimeout(id),
    };
    vm.createContext(page);
    vm.runInContext(fs.readFileSync(given.toolkit, 'utf8'), page, {filename: given.toolkit});
    const T = library.$WebToolkit;
    page.WebToolkit = T;
    T.turns = {port2: {postMessage: (data) => loop.at(loop.clock + 1, () => T.turned(data))}};

    const woken = [];
    let next = 0;
    const begin = () => {
        if (next >= waits.length) return;
        const wait = next++;
        library.web_wait_until(waits[wait] < 0 ? -1 : loop.clock + waits[wait]);
    };
    page.Asyncify = {
        handleSleep: (start) => {
            const wait = next - 1;
            start(() => {
                woken.push([wait, loop.clock]);
                T.queue = []; // the game takes the input
                begin();
            });
        },
    };
    for (const time of inputs) loop.at(time, () => T.push(0, 0, 0, 0, 0));
    begin();
    loop.runUntil(200);
    return woken;
}

run(async () => {
    const cases = [
        {what: 'a wait ends at its time', waits: [20], inputs: [], woken: (late) => [[0, 20 + Math.max(late - 2, 0)]]},
        {what: 'input ends a wait at once, and its timer then does nothing', waits: [20, -1],
         inputs: [5], woken: () => [[0, 5]]},
        {what: 'input in the last turns of a wait; the next wait ended by input too',
         waits: [5, 20, -1], inputs: [0.5, 10], woken: () => [[0, 0.5], [1, 10]]},
        {what: 'input in the last turns of a wait; the next one runs to its time',
         waits: [5, 20, 30, -1], inputs: [0.5],
         woken: (late) => [[0, 0.5], [1, 20.5 + Math.max(late - 2, 0)],
                           [2, 50.5 + 2 * Math.max(late - 2, 0)]]},
    ];
    for (const late of [0, 3]) {
        for (const c of cases) {
            equal(`${c.what} (timers ${late} ms late): the wake-ups`,
                  play(late, c.waits, c.inputs), c.woken(late));
        }
    }
});
