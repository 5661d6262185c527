// Chromium (Blink), headless, compositing with SwiftShader, driven over the
// DevTools protocol by puppeteer-core.
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {puppeteerPage} from './puppeteer_page.mjs';

export async function launchChromium({chromium, extraArguments = []}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trafvex-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: [
            // Chromium will not start as root with its sandbox on.
            ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
            '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
            '--disable-background-networking', '--disable-component-update', '--no-first-run',
            '--disable-sync', '--disable-smooth-scrolling', `--user-data-dir=${profile}`,
            ...extraArguments,
        ],
        protocolTimeout: 600000,
    });
    const sessions = new WeakMap();
    // Runtime.evaluate with userGesture off: puppeteer's own evaluations
    // count as a gesture, which would let a page sound.
    const quietEvaluate = async (page, expression) => {
        if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
        const {result, exceptionDetails} = await sessions.get(page).send('Runtime.evaluate', {
            expression, returnByValue: true, awaitPromise: true, userGesture: false,
        });
        if (exceptionDetails) {
            throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
        }
        return result.value;
    };
    return {
        name: 'chromium',
        version: await browser.version(),
        pid: browser.process().pid,
        // Where the DevTools protocol listens, for a tool of its own (Lighthouse).
        port: Number(new URL(browser.wsEndpoint()).port),
        open: async (url, {touch = null} = {}) => {
            const page = await puppeteerPage(browser, url, quietEvaluate, touch);
            const session = await page.puppeteer.createCDPSession();
            // Chromium's own: the DevTools protocol, for what only it can say.
            page.devtools = (method, parameters = {}) => session.send(method, parameters);
            return page;
        },
        close: async () => {
            await browser.close();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}
