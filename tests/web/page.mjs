// The page of a test: its evaluations, the waits for the game's states and
// ticks, the input, and the pictures taken in the page.

import {facts} from './options.mjs';
import {Failure, GameEnded, check} from './results.mjs';
import {Picture} from './pictures.mjs';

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
