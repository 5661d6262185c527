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

    // Everything the page is to watch for while the first game pauses.
    await page.evaluate(() => window.__test.snapAtTick(1, 1, 'the first race frame'));
    await page.watch('interlude', [[401, 198, red], [450, 100, grey]], 1);
    await page.watch('game over', [[405, 199, red], [450, 100, black]], 1, 1);
    await page.page.click('#play');

    console.log('== the start lights');
    // Each light is waited for by its place, then looked at: a light of the
    // wrong colour fails here, rather than never coming.
    const light = (x) => [[x, 200, null]];
    const first = await page.screen('the first light', light(400), {game: 1});
    check(first.is(400, 200, red), 'the first light is red', `it is ${first.rgb(400, 200)}`);
    equal('the tick and frame counts at the first light', [first.ticks, first.frames], [0, 1]);
    check(first.is(440, 200, black) && first.is(480, 200, black), 'no other light yet');
    check(first.is(450, 100, black), 'no road yet');
    // Pressed during the lights: the game takes them after the lights,
    // before its first tick.
    await keyboard.press('ArrowUp');
    await mouse.move(...at(450, 200));
    await mouse.down({button: 'right'});
    await page.eventsSeen('mousedown', 2);
    equal('ticks run while the key and the button were pressed', (await page.counts()).ticks, 0);
    const second = await page.screen('the second light', light(440), {game: 1});
    check(second.is(440, 200, yellow), 'the second light is yellow', `it is ${second.rgb(440, 200)}`);
    check(second.is(400, 200, red) && second.is(480, 200, black),
          'the red light beside it, no third light yet',
          `the first is ${second.rgb(400, 200)}, the third ${second.rgb(480, 200)}`);
    equal('ticks at the second light', second.ticks, 0);
    const third = await page.screen('the third light', light(480), {game: 1});
    check([400, 440, 480].every((x) => third.is(x, 200, green)), 'all three lights are green',
          `they are ${[400, 440, 480].map((x) => third.rgb(x, 200)).join(' / ')}`);
    equal('ticks at the green lights', third.ticks, 0);

    console.log('== the race');
    const firstId = await page.until('the first tick', (T) => T.atTick[0].shot !== null &&
                                                               T.atTick[0].shot + 1);
    const opening = await page.picture(firstId - 1);
    equal('ticks before the first race frame', opening.ticks, 0);
    equal('the first race frame\'s status line (the key pressed during the lights not yet taken)',
          opening.statusLine(), {score: 1, lives: 3, speed: 1});
    check(opening.statusLineProblems() === '', 'the status line\'s glyphs are where freeglut puts them',
          opening.statusLineProblems());
    equal('the car\'s top edge in the first race frame', opening.carTop(), 65);
    check(opening.is(450, 100, grey) && opening.opponent() === null, 'the road, and no opponent yet');

    const race = await page.racing('the race', 1);
    equal('the car\'s top edge after tick ' + race.ticks + ' with the right button held since the lights',
          race.carTop(), steered(65, 1, race.ticks));
    equal('the speed once the key pressed during the lights is taken', race.statusLine().speed, 2);
    const paces = [race];
    const heard = await page.until('the music heard', (T) => T.loudness() > 0.01);
    check(heard, 'the music reaches the speakers');

    // The car holds its place once the button is released.
    const holds = async (what) => {
        const from = await page.look(`${what}: a frame after it`);
        const later = await page.look(`${what}: 15 ticks later`, from.ticks + 15);
        paces.push(from, later);
        if (from.carTop <= highest || from.carTop >= lowest) {
            fail(`${what}: the car was at the end of the road (top ${from.carTop}) before it could be seen stop`);
        } else {
            check(later.carTop === from.carTop, `${what}: the car stays at ${from.carTop}`,
                  `from tick ${from.ticks} to ${later.ticks} it went from ${from.carTop} to ${later.carTop}`);
        }
    };
    // The car moves 3 pixels a tick while the button is held.
    const moves = async (what, direction) => {
        const from = await page.look(`${what}: a frame after the press`);
        const later = await page.look(`${what}: 5 ticks later`, from.ticks + 5);
        paces.push(from, later);
        const expected = steered(from.carTop, direction, later.ticks - from.ticks);
        check(later.carTop === expected && expected !== from.carTop,
              `${what}: the car moves ${direction > 0 ? 'down' : 'up'} 3 pixels a tick`,
              `from ${from.carTop} at tick ${from.ticks} to ${later.carTop} at tick ${later.ticks}, ` +
              `expected ${expected}`);
    };

    // Released halfway down the road, with room to move either way.
    await page.waitTicks('tick 45', 45);
    let ups = await page.eventCount('mouseup');
    await mouse.up({button: 'right'});
    await page.eventsSeen('mouseup', ++ups);
    await holds('the right button released on the canvas');

    let downs = await page.eventCount('mousedown');
    await mouse.down({button: 'left'});
    await page.eventsSeen('mousedown', ++downs);
    await moves('the left button held', -1);
    await mouse.move(...outside);
    await mouse.up({button: 'left'});
    await page.eventsSeen('mouseup', ++ups);
    await holds('the left button released outside the canvas');

    await mouse.move(...at(450, 200));
    await mouse.down({button: 'right'});
    await page.eventsSeen('mousedown', ++downs);
    await moves('the right button held', 1);
    const blurs = await page.eventCount('blur');
    await page.evaluate(() => {
        const frame = document.createElement('iframe');
        frame.id = 'elsewhere';
        document.body.appendChild(frame);
        frame.contentWindow.focus();
    });
    await page.eventsSeen('blur', blurs + 1);
    await holds('the right button held while the page lost the focus');
    const focuses = await page.eventCount('focus');
    await page.evaluate(() => {
        document.getElementById('elsewhere').remove();
        document.getElementById('window').focus();
    });
    await page.eventsSeen('focus', focuses + 1);
    await mouse.up({button: 'right'}); // the page had let go of it already

    const menus = (await page.events()).filter((event) => event.type === 'contextmenu');
    check(menus.length === 3 && menus[0].target !== '#window' &&
          menus.slice(1).every((menu) => menu.target === '#window'),
          'a menu asked for beside the canvas, then one for each right press on it',
          JSON.stringify(menus));
    check(menus.length === 3 && !menus[0].prevented && menus.slice(1).every((menu) => menu.prevented),
          'the right button opens no menu on the canvas (beside it, the browser\'s own)',
          JSON.stringify(menus.map((menu) => [menu.target, menu.prevented])));

    // The arrows change the speed, 1 to 4, and do not scroll the page.
    for (const [key, speed] of [['ArrowUp', 3], ['ArrowUp', 4], ['ArrowDown', 3], ['ArrowDown', 2],
                                ['ArrowDown', 1], ['ArrowUp', 2], ['ArrowUp', 3], ['ArrowUp', 4]]) {
        const keys = await page.eventCount('keydown');
        await keyboard.press(key);
        await page.eventsSeen('keydown', keys + 1);
        const {ticks} = await page.counts();
        const after = await page.racing(`the race after ${key}`, ticks + 1);
        paces.push(after);
        equal(`the speed after ${key}`, after.statusLine().speed, speed);
    }
    const keydowns = (await page.events()).filter((event) => event.type === 'keydown' && event.game === 1);
    check(keydowns.length === 9 && keydowns.every((event) => event.prevented),
          'every arrow press during the game had its default (scrolling) prevented',
          JSON.stringify(keydowns.map((event) => [event.key, event.prevented])));
    equal('the page\'s scroll position after the arrows', await page.evaluate(() => scrollY), 0);

    const pace = paces.map((look) => look.frames - look.ticks);
    check(pace.every((difference) => difference === 1),
          `one frame a tick across the race (frames - ticks at ${paces.length} looks)`,
          JSON.stringify(paces.map((look) => [look.ticks, look.frames])));
    const scored = paces.filter((look) => look instanceof Object && typeof look.statusLine === 'function');
    check(scored.every((picture) => picture.statusLine().score === picture.frames),
          `the score counts the frames drawn (${scored.length} pictures)`);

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
