// What a player downloads and installs, from the build's site as it is,
// served as a static host serves it (gzip, ETags), to a browser that has
// never seen it: at most 50 KiB cross the wire from opening the page to the
// race, the service worker's copy of the release included; the manifest
// names the game, a display mode, colours and icons that load at their
// sizes; and Chromium's own check finds nothing that keeps it from being
// installed.
//
//   node install_test.mjs --engine=ENGINE --site=DIR --sounds=DIR --cmake=CMAKE --facts=GAME_FACTS.JSON [the engine's programs]
import {can, check, equal, mostToTheRace, openPage, options, run, start} from './harness.mjs';

const given = options(['engine', 'site', 'sounds', 'cmake']);
if (!can(given.engine, 'the browser\'s own audit')) process.exit(77);

const cleanups = [];
run(async () => {
    const {server, browser} = await start(given, cleanups, {asBuilt: true});
    const page = await openPage(browser, server);
    await page.playOffered();
    const play = await page.box('#play');
    await page.move(play.x + play.width / 2, play.y + play.height / 2);
    await page.driver.down('left');
    await page.driver.up('left');
    // The page's own counts of the game (no recorders here): the first
    // pause is the first light; and the worker has the release.
    await page.until('the first light', () => game?.toolkit?.pauses > 0);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const {bytes, files} = server.sentSince();
    check(bytes <= mostToTheRace.compressed, `${(bytes / 1024).toFixed(1)} KiB sent, headers and all, from opening ` +
          `the page to the race (at most ${mostToTheRace.compressed / 1024}): ${files}`);

    const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const found = await (await fetch(link.href)).json();
        const icons = [];
        for (const icon of found.icons) {
            const picture = new Image();
            picture.src = new URL(icon.src, link.href);
            await picture.decode();
            icons.push(`${icon.sizes} ${icon.type} ${picture.naturalWidth}x${picture.naturalHeight}`);
        }
        return {name: found.name, display: found.display, colours: [found.background_color, found.theme_color], icons};
    });
    equal('the manifest', manifest, {
        name: 'Trafvex', display: 'fullscreen', colours: ['#1c1c1c', '#1c1c1c'],
        icons: ['192x192 image/png 192x192', 'any image/svg+xml 128x128'],
    });
    const {installabilityErrors} = await page.driver.devtools('Page.getInstallabilityErrors');
    equal('what keeps the page from being installed (Chromium\'s check)', installabilityErrors, []);
    await page.checkProblems('in the visit');
}, cleanups);
