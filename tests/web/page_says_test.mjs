// What the page says when the game cannot run, in words, and what it offers
// then (--case):
//   no-webgl     the browser gives no WebGL 2 context: said by the time the
//                page has loaded, and nothing offered to click;
//   context-lost the game's drawing context taken away during the race: said,
//                and another game offered, which plays;
//   no-web-audio the browser has no Web Audio: said once, and the game plays
//                silently.
// Whatever the line says, it says while it shows, so that a screen reader
// hears it. Each case in the engines that can be made to lack what it needs
// (`lacking` below); the test says so by name where one cannot.
//
//   node page_says_test.mjs --case=CASE --engine=ENGINE --site=DIR --sounds=DIR
//                           --cmake=CMAKE --facts=GAME_FACTS.JSON [the engine's programs]
import {can, check, equal, ok, openPage, options, run, start} from './harness.mjs';

const given = options(['case', 'engine', 'site', 'sounds', 'cmake']);

// How each engine is made to lack what the case takes away (an engine that
// cannot be is among the harness's limits).
const lacking = {
    'no-webgl': {
        chromium: {extraArguments: ['--disable-webgl2']},
        firefox: {headless: true}, // Firefox draws WebGL only on a display
        webkit: {settings: ['--enable-webgl=false']},
    },
    'context-lost': {chromium: {}, firefox: {}, webkit: {}},
    'no-web-audio': {firefox: {prefs: {'dom.webaudio.enabled': false}}, webkit: {settings: ['--enable-webaudio=false']}},
};

// What the page offers and says: read once it stands (nothing changes it
// until the player clicks).
const offered = () => ({
    button: document.getElementById('play').textContent,
    disabled: document.getElementById('play').disabled,
    offered: !document.getElementById('play').hidden,
    status: document.getElementById('status').textContent,
});

const cases = {
    async 'no-webgl'(page) {
        // The page's own script decides as it runs, before the load event.
        await page.until('the page loaded', () => document.readyState === 'complete');
        const seen = await page.evaluate(offered);
        equal('what the page offers and says once loaded', seen, {
            button: 'Cannot play here', disabled: true, offered: true,
            status: 'This browser cannot draw the game: it gives no WebGL 2 (its hardware acceleration may be turned off).',
        });
    },

    async 'context-lost'(page) {
        await page.playOffered();
        await page.click('#play');
        await page.until('the race', (T) => T.counts().ticks >= 10);
        await page.ask(() => document.getElementById('window').getContext('webgl2')
            .getExtension('WEBGL_lose_context').loseContext());
        await page.until('the offer after the loss', () => game === null && !document.getElementById('play').hidden);
        equal('what the page offers and says', await page.evaluate(offered), {
            button: 'Try again', disabled: false, offered: true,
            status: 'The game stopped: the browser took away its drawing context (WebGL 2).',
        });
        const stood = await page.ask((T) => T.counts().ticks);
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 100)));
        equal('the lost game\'s ticks since', (await page.ask((T) => T.counts().ticks)) - stood, 0);
        await page.click('#play');
        await page.until('the next game\'s race', (T) => T.game() === 2 && T.counts().ticks >= 10);
        ok('another game, offered, plays');
    },

    async 'no-web-audio'(page) {
        await page.playOffered();
        const seen = await page.evaluate(offered);
        equal('what the page offers and says', seen, {
            button: 'Play', disabled: false, offered: true,
            status: 'This browser gives no Web Audio: the game plays without sound.',
        });
        await page.click('#play');
        await page.until('the race', (T) => T.counts().ticks >= 100);
        equal('the status line once the game plays (said once)', await page.evaluate(() =>
            document.getElementById('status').textContent), '');
        ok('the game races without sound');
    },
};

const cleanups = [];
run(async () => {
    if (!cases[given.case]) throw new Error(`no such case: ${given.case}`);
    if (!can(given.engine, given.case)) process.exit(77);
    const how = lacking[given.case][given.engine];
    const {server, browser} = await start(given, cleanups, {browser: how});
    const page = await openPage(browser, server);
    await cases[given.case](page);
    const said = (await page.ask((T) => T.said)).filter(({text}) => text !== '');
    check(said.length > 0 && said.every(({shown}) => shown), 'each thing said in the status line, said while it shows',
          JSON.stringify(said));
    await page.checkProblems('in the whole run');
}, cleanups);
