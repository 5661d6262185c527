// The three browser engines behind the same few steps. launch(engine, given)
// starts one: given names its programs (--chromium, --firefox,
// --webkit-driver, --minibrowser, as tests/web/CMakeLists.txt passes them)
// and what the test asks of it (extraArguments for Chromium, prefs for
// Firefox, settings for MiniBrowser: its --NAME=VALUE options). What it gives:
//   name, version, pid (the process under which all of the browser's run)
//   port: Chromium's alone, where its DevTools protocol listens
//   open(url): a page, with
//     evaluate(expression): the expression's value, evaluated in the page
//         as no gesture of the player's (a promise is waited for)
//     move(x, y), down(button), up(button): the mouse, in CSS pixels of the
//         page's viewport; 'left' or 'right'
//     key(name): a key pressed and released ('ArrowUp', 'ArrowDown', 'Escape', 'Tab', 'a')
//     closeMenu(): closes the browser's own menu, if a right click opened one
//     tap(x, y): a finger on a touch screen, in Chromium's page opened with
//         open(url, {touch: {width, height}}), a phone's viewport
//     devtools(method, parameters): Chromium's own DevTools protocol
//     problems: what the engine itself reported of the page (its errors),
//         where it reports any
//   close()
import fs from 'node:fs';
import path from 'node:path';

import {launchChromium} from './chromium.mjs';
import {launchFirefox} from './firefox.mjs';
import {launchWebKit} from './webkit.mjs';

export const engines = ['chromium', 'firefox', 'webkit'];

// The programs, as the web build with its tests found them (its
// CMakeCache.txt, tests/web/CMakeLists.txt's find_program): for the
// benchmarks, which are given that build.
export function programsOf(buildDir) {
    const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
    const found = (name) => {
        const line = cache.match(new RegExp(`^${name}_EXECUTABLE:FILEPATH=(.+)$`, 'm'));
        if (!line || line[1].endsWith('-NOTFOUND')) throw new Error(`${buildDir} found no ${name}`);
        return line[1];
    };
    return {chromium: found('CHROMIUM'), firefox: found('FIREFOX'), 'webkit-driver': found('WEBKIT_DRIVER'),
            minibrowser: found('MINIBROWSER')};
}

export function launch(engine, given) {
    switch (engine) {
    case 'chromium':
        return launchChromium(given);
    case 'firefox':
        return launchFirefox(given);
    case 'webkit':
        return launchWebKit({...given, webkitDriver: given['webkit-driver'], miniBrowser: given.minibrowser});
    default:
        throw new Error(`no such engine: ${engine} (${engines.join(', ')})`);
    }
}
