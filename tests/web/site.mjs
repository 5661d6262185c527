// The test's site, its host, its browser and its page: each started for
// the test and stopped by its cleanups.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch} from './drivers/engines/index.mjs';
import {recordersScript} from './recorders.mjs';
import {serveReal} from './drivers/real_servers.mjs';
import {serve} from './drivers/server.mjs';
import {facts} from './options.mjs';
import {Page} from './page.mjs';

// The sounds' names by their files' sizes: decodeAudioData gets a file's
// bytes whole, so its length names the file.
export function soundSizes(folder) {
    const sizes = {};
    for (const name of Object.values(facts().sounds)) {
        sizes[fs.statSync(path.join(folder, name)).size] = name;
    }
    return sizes;
}

// The site as the test's host serves it: a copy of the build's, its page
// loading the test's recorders (tests/web/recorders.mjs) before any script
// of its own but the one that sets its address, `files` of the test's own
// beside them (a sound, say), and the release's list written again for all
// of it, as a host who adds a file does (packaging/web/release_list.cmake):
// so the service worker keeps the test's site whole, as it keeps the
// build's.
const packaging = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../packaging/web');
export const recordersFile = 'test-recorders.js';
export function testSite(given, cleanups, files = {}) {
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'trafvex-site-'));
    cleanups.push(() => fs.rmSync(site, {recursive: true, force: true}));
    fs.cpSync(given.site, site, {recursive: true});
    const page = path.join(site, 'index.html');
    fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace(/<\/script>/, `$&\n<script src="${recordersFile}"></script>`));
    const recorders = recordersScript({sizes: soundSizes(given.sounds), facts: facts()});
    for (const [name, bytes] of Object.entries({[recordersFile]: recorders, ...files})) {
        fs.writeFileSync(path.join(site, name), bytes);
    }
    execFileSync(given.cmake, [`-DSITE=${site}`, `-DWORKER=${packaging}/service-worker.js.in`,
                               '-P', `${packaging}/release_list.cmake`]);
    return site;
}

// A new release of the test's site (testSite): its page's script another,
// as any file of a new build may be.
export function nextRelease(given, cleanups) {
    const script = fs.readFileSync(path.join(given.site, 'page.js'), 'utf8');
    return testSite(given, cleanups, {'page.js': `${script}\n// the next release\n`});
}

// The test's site (testSite) served, and a fresh browser of the test's
// engine (--engine); both closed by the cleanups. `files` are testSite's;
// `asBuilt`, the build's site served as it is instead (no recorders: what
// a player downloads); `host`, serve()'s options for the kind of host, with
// the native build's sounds under /.test/linux/, or {real: KIND, base} for
// a real server of that kind (serveReal(), from the servers in --servers);
// `more`, other folders on its origin; `browser`, what the engine's launch
// takes beside its programs.
export async function start(given, cleanups, {files, asBuilt = false, host = {}, more = {}, browser: asked = {}} = {}) {
    const site = asBuilt ? given.site : testSite(given, cleanups, files);
    const server = host.real
        ? await serveReal(host.real, site, {more, base: host.base, servers: given.servers})
        : await serve(site, {...host, more: {'/.test/linux/': given.sounds, ...more}});
    cleanups.push(server.close);
    const browser = await launch(given.engine, {...given, ...asked});
    cleanups.push(browser.close);
    console.log(`== in ${browser.version}`);
    return {server, browser};
}

// A fresh page of the site in the browser: its index, or the page `at`
// (a path under the server's root). The rest of `how` is the engine's
// open's (a touch screen, in Chromium).
export async function openPage(browser, server, {at = '', ...how} = {}) {
    return new Page(await browser.open(server.url + at, how), server);
}

// What a first visit may send, headers and all, from opening the page to the
// race, the service worker's copy of the release included: from a host that
// compresses, and from one that compresses nothing.
export const mostToTheRace = {compressed: 50 * 1024, plain: 100 * 1024};
