// What the page says when the game cannot run as it would, in words, and
// what it offers then (--case):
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
