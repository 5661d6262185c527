// A whole game in the browser, played with real input (each engine's own
// trusted mouse and keyboard events, tests/web/engines): the start lights, the race with both mouse
// buttons and both arrows, both crash interludes, the game-over screen, the
// offer to play again and a second game; the sounds in their order at the
// Web Audio boundary; no page error.
//
// Crashes may come at any moment of the race: the lights, the interludes and
// the game-over screen are pictured by the page itself as each pause begins,
// and the race is only looked at in the page while the game runs (its
// pictures are read once the game is over), so that however slow this test
// is, it misses nothing. A step of the steering that the game's end cuts
// short (its third crash) is done again in the next game, started from the
// offer to play again. Once the steps are done, the car holds whichever end
// of the road three opponents reach first (the lanes come from the C library
// the game is built with), so that the game ends soon.
//
//   node game_test.mjs --site=DIR --sounds=DIR --font=FG_FONT_DATA.C
//                      --lanes=RAND_SEQUENCE.JS --node=NODE --engine=ENGINE [its programs]
import {
    can, check, colours, equal, fail, GameEnded, laneToHold, lanes, ok, openPage, options,
    pausesInAGame, run, screensOf, start, useFont,
} from './harness.mjs';

const {red, yellow, green, black, grey} = colours;
const given = options(['site', 'sounds', 'font', 'lanes', 'node', 'engine']);
useFont(given.font);

// Where the car's top edge is after `ticks` ticks of steering down (1) or up
// (-1) from `top`: 3 pixels a tick, within the road.
function steered(top, direction, ticks) {
    for (let i = 0; i < ticks; ++i) {
        if (direction > 0 && top + 40 <= 346) top += 3;
        if (direction < 0 && top > 53) top -= 3;
    }
    return top;
}
const highest = steered(65, -1, 100);
const lowest = steered(65, 1, 200);

const cleanups = [];
run(async () => {
    const sequence = lanes(given.lanes, given.node);
    const hold = laneToHold(sequence);
    console.log(`lanes dealt: ${sequence.slice(0, 12).join(' ')} ...; ` +
                `the car ends up holding the ${hold.name} lane`);

    const {server, browser} = await start(given, cleanups);
    const page = await openPage(browser, server);

    console.log('== the page');
    await page.until('the Play button', () => {
        const play = document.getElementById('play');
        return !play.disabled && play.textContent === 'Play';
    });
    ok('the page offers "Play"');
    const icon = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="icon"]');
        if (!link) return null;
        const answer = await fetch(link.href);
        return {status: answer.status, picture: (await answer.text()).includes('<svg')};
    });
    equal('the page\'s icon', JSON.stringify(icon), JSON.stringify({status: 200, picture: true}));
    const box = await page.canvasBox();
    const at = (x, y) => [box.x + x * box.width / 900, box.y + y * box.height / 400];
    const outside = [box.x + 450, box.y + box.height + 80];
    // The controls: a page taller than the window, which the arrows could
    // scroll, and the browser's own menu for a right click beside the canvas.
    await page.evaluate(() => { document.body.style.minHeight = '3000px'; });
    await page.move(box.x + 450, box.y - 20);
    await page.down('right');
    await page.up('right');
    await page.eventsSeen('contextmenu', 1);
    await page.closeMenu();

    const count = {};
    for (const type of ['mousedown', 'mouseup', 'blur', 'focus', 'keydown']) {
        count[type] = await page.eventCount(type);
    }
    const seen = (type) => page.eventsSeen(type, ++count[type]);
    let held = null; // the mouse button the test holds down
    const press = async (button) => {
        await page.down(button);
        held = button;
        return seen('mousedown');
    };
    const letGo = async () => {
        await page.up(held);
        held = null;
        return seen('mouseup');
    };

    // Starts the next game from the page's button; waits for its first
    // light.
    let game = 0;
    const startGame = async () => {
        const n = ++game;
        await page.evaluate((g) => window.__test.snapAtTick(g, 1, `game ${g}: the first race frame`), n);
        await page.click('#play');
        await seen('mousedown');
        await seen('mouseup');
        await page.move(...at(450, 200));
        await page.until(`game ${n}'s first light`, (T, g) => T.pausesOf(g).length > 0, n);
    };
    // After a game: the offer to play again, and (the first time) the arrow
    // that scrolls the page when no game runs.
    let offers = 0;
    const offered = async () => {
        if (held) await letGo();
        await page.until('the offer to play again', () => {
            const play = document.getElementById('play');
            return game === null && !document.getElementById('offer').hidden &&
                   play.textContent === 'Play again';
        });
        ok(`after game ${game}, the page offers "Play again"`);
        if (++offers === 1) {
            await page.key('ArrowDown');
            ++count.keydown;
            const scrolled = await page.until('the page scrolled by the arrow', () => scrollY > 0 && scrollY);
            check(scrolled > 0, `with no game running, the arrow scrolls the page (by ${scrolled})`);
            await page.evaluate(() => scrollTo(0, 0));
        }
    };

    // Looked at in the page only while the game runs: the car's place and the
    // counts at once, and a picture kept there for later.
    const looks = [];
    const look = async (what, after = 0) => {
        const seen = {...await page.look(what, after), what, game};
        looks.push(seen);
        return seen;
    };
    // The car steered from `start`, its top edge at rest, held from the tick
    // of the press to that of the release (each event is taken before the
    // next tick, so those ticks say how far it must have gone, however long
    // the test took to look), then let go: it must have moved 3 pixels a
    // tick, and then hold its place. Should the test have been too slow to
    // let go before the car reached the end of the road, that says nothing:
    // 'again'.
    const judge = async (what, start, direction, pressed, released) => {
        const after = await look(`${what}: once let go`, released.ticks);
        const later = await look(`${what}: 15 ticks later`, after.ticks + 15);
        const expected = steered(start, direction, released.ticks - pressed.ticks);
        if (expected === highest || expected === lowest) return 'again';
        check(after.carTop === expected,
              `${what}: the car moved ${direction > 0 ? 'down' : 'up'} 3 pixels a tick while held`,
              `from ${start}, held from tick ${pressed.ticks} to ${released.ticks}, it is at ` +
              `${after.carTop}, not ${expected}`);
        check(later.carTop === after.carTop, `${what}: then the car holds its place`,
              `at tick ${after.ticks} it was at ${after.carTop}, at tick ${later.ticks} at ${later.carTop}`);
        return 'judged';
    };
    // `attempt` steers the car and gives what judge() needs; again until it
    // is judged.
    const stretch = async (what, attempt) => {
        for (let tries = 1; tries <= 5; ++tries) {
            const {start, direction, pressed, released} = await attempt(tries);
            if (await judge(what, start, direction, pressed, released) === 'judged') return;
            console.log(`(${what}: the car reached the end of the road before the test let go: again)`);
        }
        fail(`${what}: the car reached the end of the road before the test let go, five times`);
    };
    // From an end of the road (`button` takes it to the other end), the
    // button pressed on the canvas, held for a few ticks and let go as
    // `release` does.
    const fromTheEnd = (what, button, release) => async () => {
        const direction = button === 'left' ? -1 : 1;
        const end = direction < 0 ? lowest : highest;
        await press(direction < 0 ? 'right' : 'left');
        await page.whileRacing(`the car at ${end}`, (T, y) => T.carTop() === y, end);
        await letGo();
        const start = await look(`${what}: the car at rest`);
        const pressed = await press(button);
        await page.waitTicks(`${what}: 3 ticks of steering`, pressed.ticks + 3);
        return {start: start.carTop, direction, pressed, released: await release()};
    };
    // A step of the test, done again in the next game if this one ends first.
    const step = async (body) => {
        for (let attempt = 1; ; ++attempt) {
            try {
                return await body();
            } catch (error) {
                if (!(error instanceof GameEnded) || attempt === 3) throw error;
                console.log(`(${error.message}: again in the next game)`);
                await offered();
                await startGame();
                await look(`game ${game}'s race`, 1);
            }
        }
    };

    console.log('== the start lights');
    await startGame();
    // Pressed during the lights: the game takes them after the lights,
    // before its first tick.
    await page.key('ArrowUp');
    ++count.keydown;
    const pressed = await press('right');
    equal('ticks run when the key and the button were pressed', (await page.counts()).ticks, 0);
    await page.until('the third light', (T) => T.pausesOf(1).length >= 3);
    console.log('== the race');
    // The right button, pressed during the lights, held from the first tick
    // (or, should that come too late, pressed again from the top).
    const rightFromTheTop = fromTheEnd('the right button released on the canvas', 'right', letGo);
    await step(() => stretch('the right button held from the lights, released on the canvas', async (tries) => {
        if (tries > 1 || game > 1) return rightFromTheTop();
        await page.waitTicks('3 ticks of the race', 3);
        return {start: 65, direction: 1, pressed, released: await letGo()};
    }));
    const [first, second, third] = screensOf(await page.pauses(1)).lights;
    check(first.is(400, 200, red), 'the first light is red', `it is ${first.rgb(400, 200)}`);
    check(first.is(440, 200, black) && first.is(480, 200, black) && first.is(450, 100, black),
          'no other light yet, and no road');
    check(second.is(440, 200, yellow), 'the second light is yellow', `it is ${second.rgb(440, 200)}`);
    check(second.is(400, 200, red) && second.is(480, 200, black),
          'the red light beside it, no third light yet',
          `the first is ${second.rgb(400, 200)}, the third ${second.rgb(480, 200)}`);
    check([400, 440, 480].every((x) => third.is(x, 200, green)), 'all three lights are green',
          `they are ${[400, 440, 480].map((x) => third.rgb(x, 200)).join(' / ')}`);
    equal('the tick and frame counts at the three lights',
          [first, second, third].map((picture) => [picture.ticks, picture.frames]), [[0, 1], [0, 1], [0, 1]]);

    const heard = await page.until('the music heard', (T) => T.loudness() > 0.01);
    check(heard, 'the music reaches the speakers');
    const afterLights = looks[0];

    // The left button let go of in each of three ways; the opponents slowed
    // to the least meanwhile.
    await page.key('ArrowDown');
    ++count.keydown;
    const leftStretch = (what, release) => step(() => stretch(what, fromTheEnd(what, 'left', release)));
    await leftStretch('the left button released on the canvas', letGo);
    await leftStretch('the left button released outside the canvas', async () => {
        await page.move(...outside);
        const released = await letGo();
        await page.move(...at(450, 200));
        return released;
    });
    await leftStretch('the left button held while the page lost the focus', async () => {
        await page.evaluate(() => {
            const frame = document.createElement('iframe');
            frame.id = 'elsewhere';
            document.body.appendChild(frame);
            frame.contentWindow.focus();
        });
        const blurred = await seen('blur');
        await page.evaluate(() => {
            document.getElementById('elsewhere').remove();
            document.getElementById('window').focus();
        });
        await seen('focus');
        await letGo(); // the page had let go of it already
        return blurred;
    });

    if (game === 1) {
        console.log(`== to the end, the car holding the ${hold.name} lane, the opponents at top speed`);
        await press(hold.button);
        for (let i = 0; i < 3; ++i) {
            await page.key('ArrowUp');
            ++count.keydown;
        }
        await offered();
    }
    const events = await page.events();
    const menus = events.filter((event) => event.type === 'contextmenu');
    const rightPresses = events.filter((event) => event.type === 'mousedown' && event.button === 2 &&
                                                  event.target === '#window');
    check(menus.length === 1 + rightPresses.length && menus[0].target !== '#window' &&
          menus.slice(1).every((menu) => menu.target === '#window'),
          `a menu asked for beside the canvas, then one for each of the ${rightPresses.length} right ` +
          'presses on it', JSON.stringify(menus));
    check(menus.length > 1 && !menus[0].prevented && menus.slice(1).every((menu) => menu.prevented),
          'the right button opens no menu on the canvas (beside it, the browser\'s own)',
          JSON.stringify(menus.map((menu) => [menu.target, menu.prevented])));

    console.log('== the race, looked at again');
    const opening = await page.picture(await page.evaluate(() => window.__test.atTick[0].shot));
    equal('ticks before the first race frame', opening.ticks, 0);
    equal('the first race frame\'s status line (the key pressed during the lights not yet taken)',
          opening.statusLine(), {score: 1, lives: 3, speed: 1});
    check(opening.statusLineProblems() === '', 'the status line\'s glyphs are where freeglut puts them',
          opening.statusLineProblems());
    equal('the car\'s top edge in the first race frame', opening.carTop(), 65);
    check(opening.is(450, 100, grey) && opening.opponent() === null, 'the road, and no opponent yet');
    const pictures = [];
    for (const seen of looks) pictures.push(await page.picture(seen.shot));
    equal('the speed once the key pressed during the lights is taken',
          pictures[looks.indexOf(afterLights)].statusLine()?.speed, 2);
    check(looks.every((seen) => seen.frames - seen.ticks === 1),
          `one frame a tick across the race (frames - ticks at ${looks.length} looks)`,
          JSON.stringify(looks.map((seen) => [seen.ticks, seen.frames])));
    check(pictures.every((picture) => picture.statusLine()?.score === picture.frames),
          'the score counts the frames drawn',
          JSON.stringify(pictures.map((picture) => [picture.frames, picture.statusLine()?.score])));

    console.log('== the first game\'s interludes and end');
    const paused = await page.pauses(1);
    equal('the first game\'s pauses (lights, interludes, game over)', paused.length, pausesInAGame);
    const sounds = (await page.sounds()).filter((sound) => sound.game === 1);
    const crashes = sounds.filter((sound) => sound.kind === 'start' && sound.name === 'car_crash.wav');
    const {interludes, over} = screensOf(paused);
    for (const [k, {race: before, message: shown}] of interludes.entries()) {
        const what = `crash interlude ${k + 1}`;
        // In the interlude's first second the canvas still shows the last
        // race frame flushed: the one before the tick that crashed.
        if (can(given.engine, 'the frame shown until the flush')) check(before.dashTick(before.ticks) === before.ticks - 1 && before.statusLine() !== null &&
              !before.is(401, 198, red),
              `${what}: in its first second the canvas shows the race frame of the tick before the crash`,
              `it shows the dashes of tick ${before.dashTick(before.ticks)} at tick ${before.ticks}, ` +
              `status line ${JSON.stringify(before.statusLine())}`);
        equal(`${what}: the tick at which the crash sound starts`, crashes[k]?.ticks, before.ticks);
        for (const [x, y, text, colour] of [[400, 200, 'Learn to Drive!!', red],
                                            [350, 150, 'Lives Left: ', green]]) {
            check(shown.shows(x, y, text, colour), `${what}: "${text}"`, shown.textProblems(x, y, text, colour));
        }
        equal(`${what}: the lives left`, shown.number(500, 150, red), 2 - k);
        equal(`${what}: the tick, the same as when it began`, shown.ticks, before.ticks);
        check(shown.dashTick(shown.ticks) === shown.ticks && shown.is(450, 100, grey),
              `${what}: the scene behind it is the crashing tick's`);
        equal(`${what}: frames - ticks`, shown.frames - shown.ticks, 1);
    }

    if (over) {
        for (const [x, y, text, colour] of [[400, 200, 'Game Over!!', red], [350, 150, 'Final Score: ', green]]) {
            check(over.shows(x, y, text, colour), `"${text}"`, over.textProblems(x, y, text, colour));
        }
        equal('the final score: the frames drawn before it', over.number(500, 150, red), over.frames - 1);
        let scene = 0;
        for (let y = 45; y < 356; y += 5) {
            for (let x = 0; x < 900; x += 5) {
                if (!over.is(x, y, black) && !over.is(x, y, red) && !over.is(x, y, green)) ++scene;
            }
        }
        equal('pixels of the scene left on the game-over screen (one in 25 looked at)', scene, 0);
    }

    console.log('== the first game\'s sounds');
    const starts = sounds.filter((sound) => sound.kind === 'start');
    const letter = {'song2.wav': 'M', 'car_crash.wav': 'C', 'gameover.wav': 'G'};
    equal('the sounds in order (Music, Crash, Game over)',
          starts.map((sound) => letter[sound.name] || '?').join(''), 'MCMCMG');
    check(starts.every((sound) => sound.loop === false) &&
          (await page.evaluate(() => window.__test.loopedNow())).length === 0,
          'no sound loops', JSON.stringify(starts.map((sound) => [sound.name, sound.loop])));
    check(starts.every((sound) => sound.playing === 0), 'each sound starts with no other playing',
          JSON.stringify(starts.map((sound) => [sound.name, sound.playing])));
    check(starts.every((sound) => sound.state === 'running'), 'the audio context runs throughout');

    console.log('== the second game');
    if (game === 1) await startGame();
    // The arrows change the speed, within 1 to 4, and do not scroll the page;
    // each key's effect is seen in the frame of the tick after it was taken.
    // (In a new game, whose three lives outlast them.)
    const arrows = [['ArrowUp', 2], ['ArrowUp', 3], ['ArrowDown', 2], ['ArrowDown', 1], ['ArrowDown', 1],
                    ['ArrowUp', 2], ['ArrowUp', 3], ['ArrowUp', 4], ['ArrowUp', 4]];
    const afterKeys = await step(async () => {
        await page.look('the race at the least speed');
        const shots = [];
        for (const [key] of arrows) {
            await page.key(key);
            const {hook} = await seen('keydown');
            shots.push(await page.whileRacing(`the frame after ${key}`,
                                              (T, i) => T.atTick[i].shot !== null && T.atTick[i].shot + 1, hook) - 1);
        }
        return shots;
    });
    equal('the page\'s scroll position after the arrows', await page.evaluate(() => scrollY), 0);
    const keyed = [];
    for (const shot of afterKeys) keyed.push((await page.picture(shot)).statusLine()?.speed);
    equal('the speed after each arrow', keyed, arrows.map(([, speed]) => speed));
    const keydowns = (await page.events()).filter((event) => event.type === 'keydown' && event.running);
    check(keydowns.length > arrows.length && keydowns.every((event) => event.prevented),
          `every one of the ${keydowns.length} arrows pressed in a game had its default (scrolling) prevented`,
          JSON.stringify(keydowns.map((event) => [event.key, event.prevented])));

    const [again] = await page.pauses(2);
    check(again.is(400, 200, red), 'the second game shows its red light', `it is ${again.rgb(400, 200)}`);
    equal('its tick and frame counts', [again.ticks, again.frames], [0, 1]);
    check(await page.evaluate(() => window.__test.modules.length >= 2 &&
                                    window.__test.modules[0] !== window.__test.modules[1]),
          'the second game is a fresh instance');
    await page.until('the second game\'s music', (T) =>
        T.sounds.some((sound) => sound.kind === 'start' && sound.game === 2 && sound.name === 'song2.wav'));
    ok('the second game starts its music');
    if (held) await letGo();
    await page.checkProblems('in the whole run');
}, cleanups);
