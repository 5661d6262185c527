// The controls beside the game. The page shows those that apply to the
// device in hand: on a touch screen (a tablet's viewport, where the engine
// can give one) the speed buttons, which set the opponents' speed as the
// arrow keys do; with a mouse, the words for the mouse and keys instead. The
// full-screen control shows the game as large as the screen allows, its
// aspect kept and its pixels sharp, and the control again, or Escape, leaves.
// The canvas, reached from the keyboard, shows that it has the focus.
//
//   node controls_test.mjs --engine=ENGINE --site=DIR --sounds=DIR --cmake=CMAKE --font=FG_FONT_DATA.C
//                       --facts=GAME_FACTS.JSON [the engine's programs]
import {can, check, equal, openPage, options, run, start, useFont} from './harness.mjs';

const given = options(['engine', 'site', 'sounds', 'cmake', 'font']);
useFont(given.font);
const touch = can(given.engine, 'a touch screen');

// The canvas's place, and what the page shows of its controls.
function layout(page) {
    return page.evaluate(() => {
        const shown = (id) => {
            const style = getComputedStyle(document.getElementById(id));
            return style.display !== 'none' && style.visibility !== 'hidden';
        };
        const canvas = document.getElementById('window').getBoundingClientRect();
        return {
            shown: Object.fromEntries(['faster', 'slower', 'full'].map((id) => [id, shown(id)])),
            mouseWords: [...document.querySelectorAll('#controls .mouse')].some((e) => getComputedStyle(e).display !== 'none'),
            touchWords: [...document.querySelectorAll('#controls .touch')].some((e) => getComputedStyle(e).display !== 'none'),
            canvas: {width: canvas.width, height: canvas.height, right: canvas.right, bottom: canvas.bottom},
            screen: {width: innerWidth, height: innerHeight},
            side: {width: document.getElementById('side').getBoundingClientRect().width},
            rem: parseFloat(getComputedStyle(document.documentElement).fontSize),
            full: document.fullscreenElement?.id ?? null,
            sharp: getComputedStyle(document.getElementById('window')).imageRendering,
        };
    });
}

const cleanups = [];
run(async () => {
    const {server, browser} = await start(given, cleanups);
    const page = await openPage(browser, server, touch ? {touch: {width: 1280, height: 800}} : {});
    // Full screen's change of size may still be under way as its event
    // comes: the layout is read once the game's box fits the viewport.
    const settled = () => page.until('the page laid out for its viewport', () => {
        const game = document.getElementById('game').getBoundingClientRect();
        const side = document.getElementById('side').getBoundingClientRect();
        return side.right <= innerWidth && side.bottom <= innerHeight &&
               (document.fullscreenElement === null || (game.width === innerWidth && game.height === innerHeight));
    });
    // A tap, or a click, on the control; done once the page has had `type`.
    const press = async (selector, type) => {
        await (touch ? page.tap(selector, type) : page.input(type, () => page.click(selector)));
        await settled();
    };
    await page.playOffered();
    // The page's own layout, which full screen changes: the window follows.
    await page.ask((T) => T.unpin());
    // The keyboard's way in: Tab from the title reaches the game first, and
    // the canvas shows that it has the focus.
    await page.click('h1');
    await page.input('keydown', () => page.driver.key('Tab'));
    await page.until('the canvas focused from the keyboard', () => document.activeElement?.id === 'window');
    equal('the focused canvas\'s outline', await page.evaluate(() => {
        const canvas = document.getElementById('window');
        const {outlineStyle, outlineWidth} = getComputedStyle(canvas);
        return {focusVisible: canvas.matches(':focus-visible'), outline: outlineStyle !== 'none' && parseFloat(outlineWidth) > 0};
    }), {focusVisible: true, outline: true});
    const before = await layout(page);
    equal(`the controls shown ${touch ? 'on a touch screen' : 'with a mouse'}`,
          {...before.shown, mouseWords: before.mouseWords, touchWords: before.touchWords},
          {faster: touch, slower: touch, full: true, mouseWords: !touch, touchWords: touch});

    if (touch) {
        // The race pictured as its tenth tick begins, long before the first
        // crash can come.
        const raceAt = await page.armPicture(1, 10, 'the race, before tick 10');
        await page.startHeldAtTheFirstLight(() => page.tap('#play', 'click'));
        // Taken during the lights, as the keyboard's are.
        for (const id of ['faster', 'faster', 'faster', 'slower']) await page.tap(`#${id}`, 'keydown');
        const keys = (await page.events()).filter((e) => e.type === 'keydown' && e.running).map((e) => e.key);
        equal('the keys the speed buttons hand the game', keys, ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowDown']);
        await page.ask((T) => T.letGo());
        const race = await page.armedPicture(raceAt, 'the race at tick 10');
        equal('the speed in the status line (from 1: three faster, one slower)', race.statusLine().speed, 3);
    }

    await press('#full', 'fullscreenchange');
    const full = await layout(page);
    const aspect = full.canvas.width / full.canvas.height;
    // As large as the screen allows: across, the gaps beside the game and
    // its controls are all that is left; or down, the game fills it.
    const fills = full.screen.width - full.canvas.width - full.side.width <= 2 * full.rem ||
                  full.canvas.height >= full.screen.height - 1;
    check(full.full === 'game' && fills && Math.abs(aspect - 900 / 400) < 0.01 &&
          full.canvas.right <= full.screen.width && full.canvas.bottom <= full.screen.height &&
          full.sharp === 'pixelated',
          `full screen: the game ${Math.round(full.canvas.width)} x ${Math.round(full.canvas.height)} on ` +
          `${full.screen.width} x ${full.screen.height}, its aspect kept, its pixels sharp`, JSON.stringify(full));
    if (can(given.engine, 'Escape leaving full screen')) {
        await page.input('fullscreenchange', () => page.driver.key('Escape'));
        await settled();
        equal('Escape: the page as it was', (await layout(page)).canvas, before.canvas);
        await press('#full', 'fullscreenchange');
    }
    if (can(given.engine, 'the mouse in full screen')) {
        await press('#full', 'fullscreenchange');
        equal('the control again: the page as it was', (await layout(page)).canvas, before.canvas);
    }
    await page.checkProblems('with the controls');
}, cleanups);
