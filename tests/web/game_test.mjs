// A whole game in the browser, played with real input (puppeteer's mouse and
// keyboard are trusted events): the start lights, the race with both mouse
// buttons and both arrows, both crash interludes, the game-over screen, the
// offer to play again and a second game; the sounds in their order at the
// Web Audio boundary; no page error.
//
// The opponents' lanes come from the C library the game is built with; the
// car ends up holding whichever end of the road three of them reach first, so
// that the game ends soon. Crashes may come at any moment of the race: the
// interludes and the game-over screen are caught by the page itself while
// the game pauses, and every look at the race waits for a race frame.
//
//   node game_test.mjs --site=DIR --sounds=DIR --font=FG_FONT_DATA.C
//                      --lanes=RAND_SEQUENCE.JS --node=NODE --chromium=CHROMIUM
import {
    check, colours, equal, fail, Failure, laneToHold, lanes, launch, ok, openPage, options, run,
    serve, useFont,
} from './harness.mjs';

const {red, yellow, green, black, grey} = colours;
const given = options(['site', 'sounds', 'font', 'lanes', 'node', 'chromium']);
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

    const server = await serve(given.site);
    cleanups.push(server.close);
    const chromium = await launch(given.chromium);
    cleanups.push(chromium.close);
    const page = await openPage(chromium.browser, server.url, given.sounds);
    const mouse = page.page.mouse;
    const keyboard = page.page.keyboard;

    console.log('== the page');
    await page.until('the Play button', () => {
        const play = document.getElementById('play');
        return !play.disabled && play.textContent === 'Play';
    });
    ok('the page offers "Play"');
    const box = await page.canvasBox();
    const at = (x, y) => [box.x + x * box.width / 900, box.y + y * box.height / 400];
    const outside = [box.x + 450, box.y + box.height + 80];
    // The controls: a page taller than the window, which the arrows could
    // scroll, and the browser's own menu for a right click beside the canvas.
    await page.evaluate(() => { document.body.style.minHeight = '3000px'; });
    await mouse.click(box.x + 450, box.y - 20, {button: 'right'});
    await page.eventsSeen('contextmenu', 1);

    // Everything the page is to watch for while the first game pauses: each
    // light by its place (a light of the wrong colour then fails when looked
    // at, rather than never coming), the interludes, the game-over screen.
    const light = (x) => [[x, 200, null]];
    await page.evaluate(() => window.__test.snapAtTick(1, 1, 'the first race frame'));
    for (const x of [400, 440, 480]) await page.watch(`light ${x}`, light(x), 1, {to: 0});
    await page.watch('interlude', [[401, 198, red], [450, 100, grey]], 1);
    await page.watch('game over', [[405, 199, red], [450, 100, black]], 1, {from: 1});
    await page.page.click('#play');

    console.log('== the start lights');
    await page.until('the first light', (T) => T.seen['light 400'].length > 0);
    // Pressed during the lights: the game takes them after the lights,
    // before its first tick.
    await keyboard.press('ArrowUp');
    await mouse.move(...at(450, 200));
    await mouse.down({button: 'right'});
    await page.eventsSeen('mousedown', 2);
    equal('ticks run while the key and the button were pressed', (await page.counts()).ticks, 0);
    await page.until('the third light', (T) => T.seen['light 480'].length > 0);
    const [first, second, third] = await Promise.all([400, 440, 480].map(async (x) => {
        const seen = await page.seen(`light ${x}`);
        if (seen.length !== 1) throw new Failure(`the light at ${x} came ${seen.length} times`);
        return seen[0];
    }));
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

    console.log('== the race');
    // Looked at in the page only while the game runs (the car's place and
    // the counts at once, and a picture kept there); the pictures are read
    // here once the game is over, so that nothing here holds the test up
    // while the game goes on.
    const looks = [];
    const look = async (what, after = 0) => {
        const seen = {...await page.look(what, after), what};
        looks.push(seen);
        return seen;
    };
    const race = await look('the race', 1);
    equal(`the car's top edge at tick ${race.ticks}, the right button held since the lights`,
          race.carTop, steered(65, 1, race.ticks));
    const heard = await page.until('the music heard', (T) => T.loudness() > 0.01);
    check(heard, 'the music reaches the speakers');

    // Each event is taken by the game before its next tick, so the ticks
    // counted when the page had the press and the release say how far the
    // car must have gone, however long the test took to look.
    const count = {mousedown: await page.eventCount('mousedown'), mouseup: await page.eventCount('mouseup'),
                   blur: await page.eventCount('blur'), focus: await page.eventCount('focus')};
    const seen = (type) => page.eventsSeen(type, ++count[type]);
    const toEnd = async (button, end) => {
        await mouse.down({button});
        await seen('mousedown');
        await page.until(`the car at ${end}`, (T, top) => T.carTop() === top, end);
        await mouse.up({button});
        await seen('mouseup');
    };
    // From an end of the road: the button pressed, held for some ticks and
    // let go as `release` does; the car must have moved 3 pixels a tick
    // while held, and then hold its place.
    const stretch = async (what, button, direction, release) => {
        const start = await look(`${what}: the car at rest`);
        await mouse.down({button});
        const pressed = await seen('mousedown');
        await page.waitTicks(`${what}: 3 ticks of steering`, pressed.ticks + 3);
        const released = await release();
        const after = await look(`${what}: once let go`, released.ticks);
        const later = await look(`${what}: 15 ticks later`, after.ticks + 15);
        const expected = steered(start.carTop, direction, released.ticks - pressed.ticks);
        if (expected === highest || expected === lowest) {
            fail(`${what}: the car reached the end of the road before it was let go (tick ` +
                 `${pressed.ticks} to ${released.ticks})`);
            return;
        }
        check(after.carTop === expected,
              `${what}: the car moved ${direction > 0 ? 'down' : 'up'} 3 pixels a tick while held`,
              `from ${start.carTop}, held from tick ${pressed.ticks} to ${released.ticks}, it is at ` +
              `${after.carTop}, not ${expected}`);
        check(later.carTop === after.carTop, `${what}: then the car holds its place`,
              `at tick ${after.ticks} it was at ${after.carTop}, at tick ${later.ticks} at ${later.carTop}`);
    };

    // From the bottom of the road up, let go in each of three ways; then
    // from the top down. The opponents are slowed to the least meanwhile.
    await keyboard.press('ArrowDown');
    await page.until('the car at the bottom of the road', (T, bottom) => T.carTop() === bottom, lowest);
    await mouse.up({button: 'right'});
    await seen('mouseup');
    await stretch('the left button released on the canvas', 'left', -1, async () => {
        await mouse.up({button: 'left'});
        return seen('mouseup');
    });
    await toEnd('right', lowest);
    await stretch('the left button released outside the canvas', 'left', -1, async () => {
        await mouse.move(...outside);
        await mouse.up({button: 'left'});
        const released = await seen('mouseup');
        await mouse.move(...at(450, 200));
        return released;
    });
    await toEnd('right', lowest);
    await stretch('the left button held while the page lost the focus', 'left', -1, async () => {
        await page.evaluate(() => {
            const frame = document.createElement('iframe');
            frame.id = 'elsewhere';
            document.body.appendChild(frame);
            frame.contentWindow.focus();
        });
        return seen('blur');
    });
    await page.evaluate(() => {
        document.getElementById('elsewhere').remove();
        document.getElementById('window').focus();
    });
    await seen('focus');
    await mouse.up({button: 'left'}); // the page had let go of it already
    await seen('mouseup');
    await toEnd('left', highest);
    await stretch('the right button released on the canvas', 'right', 1, async () => {
        await mouse.up({button: 'right'});
        return seen('mouseup');
    });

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

    // The arrows change the speed, within 1 to 4, and do not scroll the page.
    // The speed was 2 from the key pressed during the lights, then 1; it ends
    // at 4.
    const arrows = [['ArrowUp', 2], ['ArrowUp', 3], ['ArrowDown', 2], ['ArrowDown', 1],
                    ['ArrowDown', 1], ['ArrowUp', 2], ['ArrowUp', 3], ['ArrowUp', 4], ['ArrowUp', 4]];
    const afterKeys = [];
    for (const [key] of arrows) {
        const keys = await page.eventCount('keydown');
        await keyboard.press(key);
        await page.eventsSeen('keydown', keys + 1);
        const {ticks} = await page.counts();
        afterKeys.push(await look(`the race after ${key}`, ticks + 1));
    }
    const keydowns = (await page.events()).filter((event) => event.type === 'keydown' && event.game === 1);
    check(keydowns.length === 2 + arrows.length && keydowns.every((event) => event.prevented),
          'every arrow pressed in the game had its default (scrolling) prevented',
          JSON.stringify(keydowns.map((event) => [event.key, event.prevented])));
    equal('the page\'s scroll position after the arrows', await page.evaluate(() => scrollY), 0);

    console.log(`== to the end, the car holding the ${hold.name} lane`);
    await mouse.move(...at(450, 200));
    await mouse.down({button: hold.button});
    await page.until('the offer to play again', () => {
        const play = document.getElementById('play');
        return game === null && !document.getElementById('offer').hidden &&
               play.textContent === 'Play again';
    });
    ok('after the game, the page offers "Play again"');
    await mouse.up({button: hold.button});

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
    equal('the speed once the key pressed during the lights is taken', pictures[0].statusLine()?.speed, 2);
    equal('the speed after each arrow',
          afterKeys.map((seen) => pictures[looks.indexOf(seen)].statusLine()?.speed),
          arrows.map(([, speed]) => speed));
    check(looks.every((seen) => seen.frames - seen.ticks === 1),
          `one frame a tick across the race (frames - ticks at ${looks.length} looks)`,
          JSON.stringify(looks.map((seen) => [seen.ticks, seen.frames])));
    check(pictures.every((picture) => picture.statusLine()?.score === picture.frames),
          'the score counts the frames drawn',
          JSON.stringify(pictures.map((picture) => [picture.frames, picture.statusLine()?.score])));

    const interludes = await page.seen('interlude');
    equal('crash interludes seen', interludes.length, 2);
    const sounds = (await page.sounds()).filter((sound) => sound.game === 1);
    const crashes = sounds.filter((sound) => sound.kind === 'start' && sound.name === 'car_crash.wav');
    for (let k = 0; k < Math.min(2, interludes.length, crashes.length); ++k) {
        const what = `crash interlude ${k + 1}`;
        // While the crash sound starts, in the interlude's first second, the
        // canvas still shows the last race frame flushed: the one before the
        // tick that crashed.
        const before = await page.picture(crashes[k].shot);
        check(before.dashTick(before.ticks) === before.ticks - 1 && before.statusLine() !== null &&
              !before.is(401, 198, red),
              `${what}: in its first second the canvas shows the race frame of the tick before the crash`,
              `it shows the dashes of tick ${before.dashTick(before.ticks)} at tick ${before.ticks}, ` +
              `status line ${JSON.stringify(before.statusLine())}`);
        const shown = interludes[k];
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

    const overs = await page.seen('game over');
    equal('game-over screens seen', overs.length, 1);
    if (overs.length > 0) {
        const over = overs[0];
        for (const [x, y, text, colour] of [[400, 200, 'Game Over!!', red], [350, 150, 'Final Score: ', green]]) {
            check(over.shows(x, y, text, colour), `"${text}"`, over.textProblems(x, y, text, colour));
        }
        equal('the final score: the frames drawn before it', over.number(500, 150, red), over.frames - 1);
        let scene = 0;
        for (let y = 45; y < 356; y += 5) {
            for (let x = 0; x < 900; x += 5) if (!over.is(x, y, black) && !over.is(x, y, red) &&
                                                 !over.is(x, y, green)) ++scene;
        }
        equal('pixels of the scene left on the game-over screen (one in 25 looked at)', scene, 0);
    }

    console.log('== the sounds');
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

    console.log('== afterwards');
    // With no game running, the same arrow scrolls the page.
    await keyboard.press('ArrowDown');
    const scrolled = await page.until('the page scrolled by the arrow', () => scrollY > 0 && scrollY);
    check(scrolled > 0, `with no game running, the arrow scrolls the page (by ${scrolled})`);
    await page.evaluate(() => scrollTo(0, 0));

    await page.page.click('#play');
    const again = await page.screen('the second game\'s first light', light(400), {game: 2});
    check(again.is(400, 200, red), 'the second game shows its red light', `it is ${again.rgb(400, 200)}`);
    equal('its tick and frame counts', [again.ticks, again.frames], [0, 1]);
    check(await page.evaluate(() => game === window.__test.modules[1] &&
                                    window.__test.modules[0] !== window.__test.modules[1]),
          'the second game is a fresh instance');
    await page.until('the second game\'s music', (T) =>
        T.sounds.some((sound) => sound.kind === 'start' && sound.game === 2 && sound.name === 'song2.wav'));
    ok('the second game starts its music');
    page.checkProblems('in the whole run');
}, cleanups);
