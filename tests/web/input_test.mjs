// The player's input in a game, as each engine delivers it (its own trusted
// mouse and keyboard events, tests/web/drivers/engines): both mouse buttons steer
// while held, and stop the car when let go on the canvas, outside it, or when
// the page loses the focus; an arrow pressed during the start lights is
// taken before the first tick; both arrows set the speed, within 1 to 4, and
// scroll nothing while a game runs (with none running, they scroll the page);
// the right button opens no menu on the canvas (beside it, the browser's
// own does).
//
// The game's clock is held at the ticks the test chooses (Page.runTo), so
// each press and release is taken before a known tick and every step is
// judged by where the car must be after that many ticks. The steps keep the
// speed at its least and start each stretch as a new opponent enters the
// road, 146 ticks before it can reach the car, so no crash comes between.
//
//   node input_test.mjs --engine=ENGINE --site=DIR --sounds=DIR --cmake=CMAKE
//                       --font=FG_FONT_DATA.C --facts=GAME_FACTS.JSON [the engine's programs]
import {check, equal, facts, ok, openPage, options, run, start, useFont} from './harness.mjs';

const given = options(['engine', 'site', 'sounds', 'cmake', 'font']);
useFont(given.font);

// The car's top edge moves 3 pixels a tick while steered, within the road.
const highest = 53;
const lowest = 308;
const stepped = (top, direction, ticks) => Math.min(lowest, Math.max(highest, top + 3 * direction * ticks));

const cleanups = [];
run(async () => {
    const {server, browser} = await start(given, cleanups);
    const page = await openPage(browser, server);
    await page.playOffered();
    const box = await page.canvasBox();
    const {width, height} = facts().scene;
    const at = (x, y) => [box.x + x * box.width / width, box.y + y * box.height / height];

    console.log('== before the game');
    // A page taller than the window, which the arrows could scroll, and the
    // browser's own menu for a right click beside the canvas.
    await page.evaluate(() => { document.body.style.minHeight = '3000px'; });
    await page.menuClick(box.x + 450, box.y - 20);
    await page.key('ArrowDown');
    const scrolled = await page.until('the page scrolled by the arrow', () => scrollY > 0 && scrollY);
    check(scrolled > 0, `with no game running, the arrow scrolls the page (by ${scrolled})`);
    await page.evaluate(() => scrollTo(0, 0));

    console.log('== the right button and an arrow, pressed during the lights');
    // The first light held until they are pressed, however long that takes.
    await page.ask((T) => { T.holdAt = {game: 1, tick: 4}; });
    await page.startHeldAtTheFirstLight(() => page.click('#play'));
    await page.move(...at(450, 200));
    await page.key('ArrowUp');
    await page.down('right');
    equal('ticks run when the key and the button were pressed', (await page.counts()).ticks, 0);
    await page.ask((T) => T.letGo());
    let seen = await page.heldAt(1, 4, 'tick 4');
    equal('the car\'s top edge after 4 ticks, steered down from the first', seen.carTop, stepped(65, 1, 4));
    equal('the speed from the first tick', (await page.picture(seen.shot)).statusLine()?.speed, 2);
    await page.up('right');
    await page.key('ArrowDown');
    seen = await page.runTo(1, 5, 'tick 5');
    equal('the car\'s top edge once the button is let go on the canvas', seen.carTop, stepped(65, 1, 4));
    seen = await page.runTo(1, 20, 'tick 20');
    equal('the car\'s top edge 15 ticks later', seen.carTop, stepped(65, 1, 4));
    equal('the speed after the arrow down', (await page.picture(seen.shot)).statusLine()?.speed, 1);

    // Runs the game to the tick at which the next opponent enters the road,
    // the car first steered out of the present one's lane. The opponent
    // moves 5 pixels a tick at the least speed, and a new one comes once it
    // has wholly left; it reaches the car 146 ticks after it came, and the
    // car leaves a lane in at most 17.
    const laneTop = facts().laneTops;
    const inLane = (top, lane) => [top, top + 40].some((y) => y >= laneTop[lane] && y <= laneTop[lane] + 60);
    const toTheNextOpponent = async (what) => {
        const {opponent} = seen;
        if (opponent && inLane(seen.carTop, opponent.lane)) {
            const up = opponent.lane > 0;
            const pixels = up ? seen.carTop + 40 - laneTop[opponent.lane] + 1
                              : laneTop[opponent.lane] + 60 - seen.carTop + 1;
            await page.down(up ? 'left' : 'right');
            seen = await page.runTo(1, seen.ticks + Math.ceil(pixels / 3), `${what}: out of the opponent's lane`);
            await page.up(up ? 'left' : 'right');
        }
        const now = seen.opponent;
        const next = seen.ticks + (now ? Math.floor(now.right / 5) + 1 : 1);
        return page.runTo(1, next, `${what}: a new opponent`);
    };

    // From an end of the road (`button` takes the car to the other end): the
    // button pressed on the canvas, held for 5 ticks, let go as `release`
    // does; then 15 ticks more.
    const stretch = async (what, button, release) => {
        const direction = button === 'left' ? -1 : 1;
        const fresh = await toTheNextOpponent(what);
        check(fresh.opponent === null || fresh.opponent.left >= 800,
              `${what}: begun as a new opponent enters the road`, JSON.stringify(fresh.opponent));
        const t = fresh.ticks;
        await page.down(direction < 0 ? 'right' : 'left');
        await page.runTo(1, t + 100, `${what}: at the end of the road`);
        await page.up(direction < 0 ? 'right' : 'left');
        const rest = await page.runTo(1, t + 101, `${what}: the car at rest`);
        equal(`${what}: the car at the end of the road`, rest.carTop, direction < 0 ? lowest : highest);
        await page.down(button);
        const held = await page.runTo(1, t + 106, `${what}: 5 ticks held`);
        equal(`${what}: the car's top edge after 5 ticks held`, held.carTop, stepped(rest.carTop, direction, 5));
        await release();
        const after = await page.runTo(1, t + 121, `${what}: 15 ticks after`);
        equal(`${what}: then the car holds its place`, after.carTop, held.carTop);
        seen = after;
    };

    console.log('== the left button, let go in three ways');
    await stretch('the left button let go on the canvas', 'left', () => page.up('left'));
    await stretch('the left button let go outside the canvas', 'left', async () => {
        await page.move(box.x + 450, box.y + box.height + 80);
        await page.up('left');
        await page.move(...at(450, 200));
    });
    await stretch('the left button held while the page lost the focus', 'left', async () => {
        const blurs = await page.eventCount('blur');
        await page.evaluate(() => {
            const frame = document.createElement('iframe');
            frame.id = 'elsewhere';
            document.body.appendChild(frame);
            frame.contentWindow.focus();
        });
        await page.eventsSeen('blur', blurs + 1);
        await page.evaluate(() => {
            document.getElementById('elsewhere').remove();
            document.getElementById('window').focus();
        });
        await page.up('left'); // the page had let go of it already
    });

    console.log('== the arrows');
    // Each taken before the next tick, its effect in that tick's frame: 9
    // ticks, in which the opponent moves at most 180 pixels.
    const arrows = [['ArrowUp', 2], ['ArrowUp', 3], ['ArrowDown', 2], ['ArrowDown', 1], ['ArrowDown', 1],
                    ['ArrowUp', 2], ['ArrowUp', 3], ['ArrowUp', 4], ['ArrowUp', 4]];
    seen = await toTheNextOpponent('the arrows');
    const speeds = [];
    for (const [key] of arrows) {
        await page.key(key);
        seen = await page.runTo(1, seen.ticks + 1, `the frame after ${key}`);
        speeds.push((await page.picture(seen.shot)).statusLine()?.speed);
    }
    equal('the speed after each arrow', speeds, arrows.map(([, speed]) => speed));
    equal('the page\'s scroll position after the arrows', await page.evaluate(() => scrollY), 0);
    equal('the lives left: no crash came', (await page.picture(seen.shot)).statusLine()?.lives, 3);

    const events = await page.events();
    const keydowns = events.filter((event) => event.type === 'keydown' && event.running);
    check(keydowns.length === arrows.length + 2 && keydowns.every((event) => event.prevented),
          `every one of the ${keydowns.length} arrows pressed in the game had its default (scrolling) prevented`,
          JSON.stringify(keydowns.map((event) => [event.key, event.prevented])));
    const menus = events.filter((event) => event.type === 'contextmenu');
    const rightPresses = events.filter((event) => event.type === 'mousedown' && event.button === 2 &&
                                                  event.target === '#window');
    check(menus.length === 1 + rightPresses.length && rightPresses.length >= 4 &&
          !menus[0].prevented && menus[0].target !== '#window' &&
          menus.slice(1).every((menu) => menu.target === '#window' && menu.prevented),
          `the right button opens no menu on the canvas (${rightPresses.length} presses), beside it the ` +
          'browser\'s own', JSON.stringify(menus.map((menu) => [menu.target, menu.prevented])));
    await page.ask((T) => T.letGo());
    ok('the steps done in one game');
    await page.checkProblems('in the whole run');
}, cleanups);
