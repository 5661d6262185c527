// The page on the screens players have, its text at the reader's own size
// (set larger than the browsers' default): nothing scrolls sideways at any
// width from 320 to 2,560 CSS pixels; and on a phone either way up, in a
// portal's 900 x 480 frame and on a desktop, the whole game and every
// control it shows lie on the screen without scrolling, the game with its
// aspect kept and as large as the room allows (a larger one would not fit
// across, or would not fit with the words below it).
//
// The page is held in a frame of each size, as a portal holds it, in every
// engine; in Chromium also on an emulated phone, whose touch screen shows
// the speed buttons too.
//
//   node layout_test.mjs --engine=ENGINE --site=DIR --sounds=DIR --cmake=CMAKE --facts=GAME_FACTS.JSON [the engine's programs]
import {can, check, openPage, options, run, start} from './harness.mjs';

const given = options(['engine', 'site', 'sounds', 'cmake']);

const frame = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>A portal</title><link rel="icon" href="icon.svg">
<style>html, body { margin: 0; } iframe { display: block; border: 0; }</style></head>
<body><iframe id="frame" src="index.html" allow="fullscreen" title="Trafvex"></iframe></body></html>
`;
const screens = {
    'a phone held upright': [390, 844],
    'a small phone held upright': [360, 740],
    'a phone held sideways': [844, 390],
    'a large phone held sideways': [915, 412],
    'a small phone held sideways': [740, 360],
    'a portal\'s frame': [900, 480],
    'a laptop': [1280, 800],
    'a desktop': [1920, 1080],
    'a large desktop': [2560, 1440],
};
const widths = [320, 340, 360, 375, 390, 412, 480, 568, 640, 768, 800, 844, 900, 915, 1000, 1024, 1280, 1440, 1920, 2560];

// The page's layout as it stands in `view` (a window): how far it scrolls
// sideways, the canvas, each control shown, and the room below the words.
function measure(view) {
    view.__test.unpin();
    const document = view.document;
    const place = (element) => {
        const {left, top, right, bottom, width, height} = element.getBoundingClientRect();
        return {left, top, right, bottom, width, height};
    };
    const root = document.scrollingElement;
    const controls = [...document.querySelectorAll('#side button, #play, #take-update')]
        .filter((element) => element.getClientRects().length > 0 && view.getComputedStyle(element).visibility === 'visible')
        .map((element) => ({id: element.id, ...place(element)}));
    const words = document.getElementById('controls');
    return {
        screen: {width: view.innerWidth, height: view.innerHeight},
        sideways: root.scrollWidth - root.clientWidth,
        canvas: place(document.getElementById('window')),
        row: place(document.getElementById('game')),
        side: place(document.getElementById('side')),
        controls,
        below: view.innerHeight - place(words).bottom - parseFloat(view.getComputedStyle(words).marginBottom),
        title: document.querySelector('h1').getClientRects().length > 0,
        rem: parseFloat(view.getComputedStyle(document.documentElement).fontSize),
    };
}

// The frame set to a size, and the page in it measured once laid out.
function inFrame(page, [width, height]) {
    return page.driver.evaluate(`(async () => {
        const frame = document.getElementById('frame');
        frame.style.width = '${width}px';
        frame.style.height = '${height}px';
        const view = frame.contentWindow;
        await new Promise((resolve) => view.requestAnimationFrame(() => view.requestAnimationFrame(resolve)));
        return (${measure})(view);
    })()`);
}

// Whether the screen shows the whole game and its controls, as large as
// the room allows; what is wrong, in words, if not.
function problemsOf(seen) {
    const {screen, canvas, side, controls, rem} = seen;
    const problems = [];
    if (seen.sideways > 0) problems.push(`it scrolls ${seen.sideways} px sideways`);
    for (const [what, box] of [['the game', canvas], ...controls.map((control) => [`#${control.id}`, control])]) {
        if (box.left < 0 || box.top < 0 || box.right > screen.width + 0.5 || box.bottom > screen.height + 0.5) {
            problems.push(`${what} is not wholly on the screen (${JSON.stringify(box)})`);
        }
    }
    if (Math.abs(canvas.width / canvas.height - 900 / 400) > 0.01) problems.push('the game\'s aspect is not 9:4');
    // Larger would not fit across: what is left beside the game and its
    // controls is the gaps alone; or down: the game fills its row, and
    // nothing is left below the words.
    const across = canvas.left + (screen.width - side.right) <= 2 * rem;
    const down = canvas.height >= seen.row.height - 1 && seen.below <= 0.5;
    if (!across && !down) problems.push('the game could be larger');
    return problems;
}

// The reader's own text size, larger than the browsers' 16 px: the page's
// text follows it, and every screen is measured with it.
const textSize = 20;
const readersSize = {
    chromium: {}, // set in the page, through the DevTools protocol
    firefox: {prefs: {'font.size.variable.x-western': textSize}},
};
const sized = can(given.engine, 'the reader\'s text size');

const cleanups = [];
run(async () => {
    const {server, browser} = await start(given, cleanups, {files: {'portal.html': frame},
                                                            browser: readersSize[given.engine] ?? {}});
    const page = await openPage(browser, server, {at: 'portal.html'});
    if (given.engine === 'chromium') await page.driver.devtools('Page.setFontSizes', {fontSizes: {standard: textSize}});
    await page.until('the page in the frame offers Play', () => {
        const play = document.getElementById('frame').contentDocument?.getElementById('play');
        return play && !play.disabled && play.textContent === 'Play';
    });

    if (sized) {
        const {rem} = await inFrame(page, screens['a laptop']);
        check(rem === textSize, `the page's text is the reader's size, ${textSize} px`, `it is ${rem} px`);
    }
    const wide = [];
    for (const width of widths) {
        const seen = await inFrame(page, [width, 800]);
        if (seen.sideways > 0) wide.push(`${width}: ${seen.sideways} px`);
    }
    check(wide.length === 0, `nothing scrolls sideways at any of ${widths.length} widths from 320 to 2,560 px`,
          wide.join(', '));

    const report = (what, seen) => {
        const problems = problemsOf(seen);
        check(problems.length === 0,
              `${what}, ${seen.screen.width} x ${seen.screen.height}: the game ` +
              `${Math.round(seen.canvas.width)} x ${Math.round(seen.canvas.height)} and ` +
              `${seen.controls.map((control) => `#${control.id}`).join(', ')} on the screen` +
              `${seen.title ? ', the title above' : ''}`, problems.join('; '));
    };
    for (const [what, size] of Object.entries(screens)) report(`in a frame the size of ${what}`, await inFrame(page, size));

    if (can(given.engine, 'a touch screen')) {
        for (const what of ['a phone held upright', 'a phone held sideways']) {
            const [width, height] = screens[what];
            const phone = await openPage(browser, server, {touch: {width, height}});
            await phone.playOffered();
            report(`on ${what}, its touch screen`, await phone.driver.evaluate(`(${measure})(window)`));
        }
    }
    await page.checkProblems('on every screen');
}, cleanups);
