// Firefox (Gecko) on the X display in $DISPLAY, driven over WebDriver BiDi by
// puppeteer-core.
import puppeteer from 'puppeteer-core';
import {puppeteerPage} from './puppeteer_page.mjs';

export async function launchFirefox({firefox, prefs = {}}) {
    if (!process.env.DISPLAY) {
        throw new Error('Firefox needs an X display: run it under tests/wrappers/with-xvfb.sh');
    }
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: firefox,
        headless: false,
        extraPrefsFirefox: {
            // Sound that a page starts at a click of the player's plays.
            'media.autoplay.default': 0,
            // Its own audio clock with no sound card: without one, an audio
            // context here never leaves 'suspended'.
            'media.cubeb.force_mock_context': true,
            // A scroll lands at once, as with Chromium's --disable-smooth-scrolling.
            'general.smoothScroll': false,
            ...prefs,
        },
        protocolTimeout: 600000,
    });
    // script.evaluate with userActivation off (puppeteer's own evaluations
    // turn it on, which would let a page sound). The value comes back as
    // JSON text, as BiDi serialises only plain values itself.
    const quietEvaluate = async (page, expression) => {
        const realm = page.mainFrame().mainRealm().realm;
        const answer = await realm.evaluate(
            `Promise.resolve(${expression}).then((value) => JSON.stringify(value === undefined ? null : value))`,
            true, {userActivation: false, resultOwnership: 'none'});
        if (answer.type === 'exception') throw new Error(answer.exceptionDetails.text);
        return JSON.parse(answer.result.value);
    };
    const version = await browser.version();
    // An older Firefox lacks a WebDriver BiDi command that puppeteer-core
    // sends as it sizes a page: said once, plainly, for what it is.
    const open = (url) => puppeteerPage(browser, url, quietEvaluate).catch((error) => {
        const missing = /\(([\w.]+)\): unknown command/.exec(error.message);
        if (!missing) throw error;
        throw new Error(`${version} has no WebDriver BiDi command ${missing[1]}, which puppeteer-core sends to ` +
                        'open a page: the tests need a Firefox that has it (153.9 has; on Debian 12 the ' +
                        'security suite brings it)');
    });
    return {
        name: 'firefox',
        version,
        pid: browser.process().pid,
        open,
        close: () => browser.close(),
    };
}
