// A page a player keeps. After one visit the site's service worker holds the
// release whole: with the server gone, a new visit plays a whole game, its
// sounds and all, and nothing it asks for fails. Then a new release: served
// beside a page of the old one, it is offered, and once taken every file the
// page gets is the new release's, from the one cache left. With two tabs of
// the old release open, once one takes the new release the other offers it
// too, and its control takes it.
//
//   node offline_test.mjs --engine=ENGINE --case=offline|new-release|two-tabs --site=DIR --sounds=DIR
//                         --cmake=CMAKE --lanes=RAND_SEQUENCE.JS --node=NODE --facts=GAME_FACTS.JSON [the engine's programs]
import fs from 'node:fs';
import path from 'node:path';
import {
    can, check, equal, laneToHold, ok, openPage, options, run, nextRelease, start, startsInLetters,
} from './harness.mjs';

const given = options(['engine', 'case', 'site', 'sounds', 'cmake', 'lanes', 'node']);
if (given.case === 'two-tabs' && !can(given.engine, 'two tabs')) process.exit(77);

// What the page gets for each file of the list it is given, through its
// worker: the SHA-256 of each, with the caches that are left.
function whatThePageGets(page, names) {
    return page.evaluate(async (list) => {
        const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
        const got = {};
        for (const name of list) {
            const response = await fetch(name);
            got[name] = response.ok ? hex(await crypto.subtle.digest('SHA-256', await response.arrayBuffer()))
                                    : `status ${response.status}`;
        }
        return {got, caches: await caches.keys(), controlled: navigator.serviceWorker.controller !== null};
    }, names);
}

function releaseOf(site) {
    return JSON.parse(fs.readFileSync(path.join(site, 'release.json'), 'utf8')).files;
}

const cleanups = [];
run(async () => {
    const {server, browser} = await start(given, cleanups);
    let page = await openPage(browser, server);
    await page.playOffered();
    await page.kept();
    ok('after one visit the service worker keeps the release');

    if (given.case === 'offline') {
        await server.close();
        console.log('== the server stopped; the page visited again');
        page = await openPage(browser, server);
        await page.playOffered();
        check(await page.evaluate(() => navigator.serviceWorker.controller !== null),
              'the page comes from the service worker');
        const hold = laneToHold(given.lanes, given.node);
        await page.startAShortGame(hold);
        await page.playAgainOffered();
        await page.up(hold.button);
        ok('a whole game played, and the page offers "Play again"');
        equal('the sounds in order (Music, Crash, Game over)', startsInLetters(await page.sounds()), 'MCMCMG');
        await page.checkProblems('offline');
        return;
    }

    // A second tab of the same release, open as the new one comes.
    const other = given.case === 'two-tabs' ? await openPage(browser, server) : null;
    if (other) await other.playOffered();

    // A new release on the server.
    const old = releaseOf(server.site);
    const next = nextRelease(given, cleanups);
    const fresh = releaseOf(next);
    server.serveFrom(next);
    console.log('== a new release served; the page of the old one reloaded');
    await page.reload('the old release\'s page, reloaded');
    const offered = () => !document.getElementById('update').hidden;
    await page.until('the offer of the new release', offered);
    check(await page.evaluate(() => document.getElementById('update').closest('[role="status"], [aria-live]') !== null),
          'the page offers the new release, in a line a screen reader announces');
    const before = await whatThePageGets(page, Object.keys(old));
    equal('what the old release\'s page gets', before.got, old);
    await page.newDocument('the new release\'s page', (p) => p.click('#take-update', {leaves: true}));
    await page.playOffered();
    const after = await whatThePageGets(page, Object.keys(fresh));
    equal('what the page gets once the new release is taken', after.got, fresh);
    check(after.controlled && after.caches.length === 1, 'one cache left, the new release\'s',
          JSON.stringify(after.caches));
    await page.checkProblems('through the new release');

    if (other) {
        // Its release gone from the worker, the other tab offers the new
        // one, and its control takes it.
        console.log('== the other tab, once the first has taken the new release');
        await other.until('the other tab\'s offer of the new release', offered);
        await other.newDocument('the other tab\'s new page', (p) => p.click('#take-update', {leaves: true}));
        await other.playOffered();
        equal('what the other tab gets then', (await whatThePageGets(other, Object.keys(fresh))).got, fresh);
        await other.checkProblems('in the other tab');
    }
}, cleanups);
