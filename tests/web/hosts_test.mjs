// A page a player keeps, on the kinds of host a player meets it on: the
// real servers that hosts and self-hosters run, each in its default set-up
// (tests/web/drivers/real_servers.mjs: Debian's nginx, apache2 and lighttpd,
// Python's http.server, npm's serve), and the test's own server
// (tests/web/drivers/server.mjs) as kinds of host those do not show: one
// with ETags and Cache-Control: no-cache, one that sends no validators and
// no cache header at all, one with pretty URLs (a folder's index.html
// answered with a 308 to the folder), one that compresses nothing, and one
// with clean URLs (a folder's page at its address without the slash).
//
// On each, on an origin it shares with another app, which has a cache of
// its own, and with another folder of the game, whose worker keeps its
// release: a first visit, a second, and with the host gone a reload and a
// new tab each offer Play and reach the race. The first sends at most 50 KiB
// to the race (100 where the host compresses nothing), the service worker's
// copy of the release and the headers included, the test's own recorders
// not; Chromium finds nothing in it that keeps the page from being
// installed. Neither the worker's install nor a new release, taken, touches
// the others' caches.
//
// With --folder, the game is in that folder of the host (a portal's); with
// --without-slash as well, a visit to the folder's address without its
// slash plays too, its page names no file outside its folder, and it takes
// the folder's address, slash and all: with the host gone, that page
// reloaded plays from the worker.
//
//   node hosts_test.mjs --engine=ENGINE --host=KIND [--folder=PATH [--without-slash=yes]] --site=DIR
//                       --sounds=DIR [--servers=DIR, for a real server] --cmake=CMAKE
//                       --facts=GAME_FACTS.JSON [the engine's programs]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
    Failure, can, check, equal, mostToTheRace, nextRelease, ok, openPage, options, recordersFile, run, start, testSite,
} from './harness.mjs';

const given = options(['engine', 'host', 'site', 'sounds', 'cmake']);
// Each kind of host: serve()'s options, or the real server; and whether it
// compresses the scripts and the WebAssembly (compression: false, it sends
// them as they are).
const hosts = {
    'etag': {},
    'no-validators': {validators: false},
    'pretty-urls': {prettyUrls: true},
    'no-compression': {compression: false},
    'clean-urls': {cleanUrls: true},
    'nginx': {real: 'nginx', compression: false}, // (gzip for HTML alone)
    'apache2': {real: 'apache2'},
    'lighttpd': {real: 'lighttpd', compression: false},
    'python': {real: 'python', compression: false},
    'serve': {real: 'serve'},
};
const folder = given.folder ? `/${given.folder}/` : '/';
const slashless = given['without-slash'] && folder.slice(0, -1);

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
    if (hosts[given.host].real && !given.servers) throw new Error(`${given.host} needs --servers=DIR`);
    const more = {'/portal/': otherApp(cleanups), '/other/': testSite(given, cleanups)};
    const {server, browser} = await start(given, cleanups, {host: {...hosts[given.host], base: folder}, more});
    console.log(`== on a host: ${given.host}, the game at ${folder}`);
    const open = (at) => openPage(browser, server, {at: at.slice(1)});

    // The origin's caches: of those there before the game's first visit,
    // the ones still there; and the rest, the game's.
    let others = [];
    const cachesNow = async (page) => {
        const names = await page.evaluate(() => caches.keys());
        return {others: others.filter((name) => names.includes(name)),
                game: names.filter((name) => !others.includes(name))};
    };

    // Firefox reads a page ahead of its first script, and asks for the files
    // its markup names as the address it came in at names them: at the
    // folder's address without the slash, one folder up, before the page has
    // given its address the slash. It uses none of them (raced() holds what
    // its elements name); those requests are said, not counted as the page's.
    const upOne = folder.replace(/[^/]+\/$/, '');
    const siteFiles = [...fs.readdirSync(given.site), recordersFile];
    const aheadOfTheAddress = (what) => {
        const ahead = server.problems.filter((problem) =>
            siteFiles.some((name) => problem.startsWith(`request failed: ${upOne}${name} `)));
        server.problems.splice(0, Infinity, ...server.problems.filter((problem) => !ahead.includes(problem)));
        if (ahead.length > 0) console.log(`== ${what}: read ahead of the page's address: ${ahead.join('; ')}`);
    };

    // A page of the game's come (at the address `at`, for a visit): offered,
    // a game started and in its race; whether the service worker serves it.
    const raced = async (what, page, at = folder) => {
        const came = await page.evaluate(() => document.getElementById('play') === null && location.href);
        if (came) throw new Failure(`${what}: the page that came is not the game's (${came})`);
        if (at === slashless) {
            const used = await page.evaluate(() => [...document.querySelectorAll('[src], link[href]')]
                .map((element) => new URL(element.src || element.href).pathname));
            equal(`${what}: the page's address, and the files its elements name outside its folder`,
                  {address: await page.evaluate(() => location.pathname),
                   outside: used.filter((name) => !name.startsWith(folder))},
                  {address: folder, outside: []});
        }
        await page.playOffered();
        await page.click('#play');
        await page.look(`${what}: the race`);
        const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
        ok(`${what}: the page offers Play, and a game is in its race`);
        if (at === slashless) aheadOfTheAddress(what);
        await page.checkProblems(`in ${what}`);
        return controlled;
    };
    // A visit: a new tab at `at`, raced.
    const visit = async (what, at = folder) => {
        const page = await open(at).catch((error) => {
            throw new Failure(`${what}: no page came (${error.message})`);
        });
        return {page, controlled: await raced(what, page, at)};
    };

    let page = await open('/other/');
    await page.kept();
    await page.driver.close();
    page = await open('/portal/');
    await page.evaluate(() => caches.open('another app').then((cache) => cache.put('its own', new Response('kept'))));
    others = (await cachesNow(page)).game;
    await page.driver.close();
    console.log(`== the others' caches: ${others.join(', ')}`);

    const before = server.mark();
    ({page} = await visit('a first visit'));
    await page.kept();
    const sent = server.sentSince(before);
    const bytes = sent.bytes - (sent.bodies[`${folder}${recordersFile}`] || 0);
    const most = hosts[given.host].compression === false ? mostToTheRace.plain : mostToTheRace.compressed;
    const figures = `${given.host}: ${(bytes / 1024).toFixed(1)} KiB sent, headers and all, from opening the page ` +
        `to the race, the worker's copy included, the recorders not (at most ${most / 1024}): ${sent.files}`;
    if (can(given.engine, 'the HTTP cache')) check(bytes <= most, figures);
    else console.log(`== ${figures}`);
    if (can(given.engine, 'the browser\'s own audit')) {
        const {installabilityErrors} = await page.driver.devtools('Page.getInstallabilityErrors');
        equal('what keeps the page from being installed (Chromium\'s check)', installabilityErrors, []);
    }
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

    if (slashless) {
        // A new tab at the folder's address without its slash, which the
        // worker's folder does not take in: the page from the host.
        ({page} = await visit('a visit to the folder\'s address without its slash', slashless));
    }

    await server.close();
    console.log('== the host gone');
    await page.reload('the page, reloaded with the host gone');
    check(await raced('the page reloaded with the host gone', page),
          'with the host gone, the page reloaded comes from the service worker');
    ({controlled} = await visit('a new tab with the host gone'));
    check(controlled, 'with the host gone, a new tab\'s page comes from the service worker');
}, cleanups);
