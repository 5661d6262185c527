// A page a player keeps, on the kinds of host a player meets it on: one with
// ETags (tests/web/drivers/server.mjs's own), one that sends no validators and no
// cache header at all, one with pretty URLs (a folder's index.html answered
// with a 308 to the folder), and one that compresses nothing. On each, on an
// origin it shares with another app, which has a cache of its own, and with
// another folder of the game, whose worker keeps its release: a first visit,
// a second and one with the host gone each offer Play and reach the race;
// the first sends at most 50 KiB to the race (100 where nothing is
// compressed), the service worker's copy of the release and the headers
// included, the test's own recorders not; and
// neither the worker's install nor a new release, taken, touches the others'
// caches.
//
//   node hosts_test.mjs --engine=ENGINE --host=etag|no-validators|pretty-urls|no-compression --site=DIR --sounds=DIR
//                       --cmake=CMAKE --facts=GAME_FACTS.JSON [the engine's programs]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
    Failure, can, check, equal, mostToTheRace, nextRelease, ok, openPage, options, recordersFile, run, start, testSite,
} from './harness.mjs';

const given = options(['engine', 'host', 'site', 'sounds', 'cmake']);
// serve()'s options for each kind of host.
const hosts = {
    'etag': {},
    'no-validators': {validators: false},
    'pretty-urls': {prettyUrls: true},
    'no-compression': {compression: false},
};

// The other app, served under /portal/: a page of its own, in which the
// test makes a cache as that app would.
function otherApp(cleanups) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'trafvex-portal-'));
    cleanups.push(() => fs.rmSync(folder, {recursive: true, force: true}));
    fs.writeFileSync(path.join(folder, 'index.html'),
                     '<!DOCTYPE html>\n<title>Another app</title>\n<link rel="icon" href="data:,">\n');
    return folder;
}

const cleanups = [];
run(async () => {
    if (!(given.host in hosts)) throw new Error(`no such host: ${given.host} (${Object.keys(hosts).join(', ')})`);
    const more = {'/portal/': otherApp(cleanups), '/other/': testSite(given, cleanups)};
    const {server, browser} = await start(given, cleanups, {host: hosts[given.host], more});
    console.log(`== on a host with ${given.host}`);
    const open = (at) => openPage(browser, server, {at});

    // The origin's caches: of those there before the game's first visit,
    // the ones still there; and the rest, the game's.
    let others = [];
    const cachesNow = async (page) => {
        const names = await page.evaluate(() => caches.keys());
        return {others: others.filter((name) => names.includes(name)),
                game: names.filter((name) => !others.includes(name))};
    };

    // A visit: a page of the game's, offered, a game started and in its race.
    const visit = async (what) => {
        const page = await open().catch((error) => {
            throw new Failure(`${what}: no page came (${error.message})`);
        });
        const came = await page.evaluate(() => document.getElementById('play') === null && location.href);
        if (came) throw new Failure(`${what}: the page that came is not the game's (${came})`);
        await page.playOffered();
        await page.click('#play');
        await page.look(`${what}: the race`);
        const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
        ok(`${what}: the page offers Play, and a game is in its race`);
        await page.checkProblems(`in ${what}`);
        return {page, controlled};
    };

    let page = await open('other/');
    await page.kept();
    await page.driver.close();
    page = await open('portal/');
    await page.evaluate(() => caches.open('another app').then((cache) => cache.put('its own', new Response('kept'))));
    others = (await cachesNow(page)).game;
    await page.driver.close();
    console.log(`== the others' caches: ${others.join(', ')}`);

    const before = server.mark();
    ({page} = await visit('a first visit'));
    await page.kept();
    const sent = server.sentSince(before);
    const bytes = sent.bytes - (sent.bodies[`/${recordersFile}`] || 0);
    const most = hosts[given.host].compression === false ? mostToTheRace.plain : mostToTheRace.compressed;
    const figures = `${given.host}: ${(bytes / 1024).toFixed(1)} KiB sent, headers and all, from opening the page ` +
        `to the race, the worker's copy included, the recorders not (at most ${most / 1024}): ${sent.files}`;
    if (can(given.engine, 'the HTTP cache')) check(bytes <= most, figures);
    else console.log(`== ${figures}`);
    const first = await cachesNow(page);
    equal('the caches once the worker has the release: the others\', and one more',
          {others: first.others, game: first.game.length}, {others, game: 1});
    await page.driver.close();

    let controlled;
    ({page, controlled} = await visit('a second visit'));
    check(controlled, 'the second visit\'s page comes from the service worker');

    server.serveFrom(nextRelease(given, cleanups));
    console.log('== a new release served; the page reloaded, and the new release taken');
    await page.reload('the old release\'s page, reloaded');
    await page.until('the offer of the new release', () => !document.getElementById('update').hidden);
    await page.newDocument('the new release\'s page', (p) => p.click('#take-update', {leaves: true}));
    await page.playOffered();
    const taken = await cachesNow(page);
    equal('the caches once the new release is taken: the others\', and the game\'s new one alone',
          {others: taken.others, game: taken.game.length, firstRelease: taken.game.includes(first.game[0])},
          {others, game: 1, firstRelease: false});
    await page.driver.close();

    await server.close();
    console.log('== the host gone');
    ({controlled} = await visit('a visit with the host gone'));
    check(controlled, 'with the host gone, the page comes from the service worker');
}, cleanups);
