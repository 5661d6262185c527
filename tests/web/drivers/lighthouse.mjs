// Lighthouse (pinned by the lockfile), run on a Chromium of the harness's own
// launch (tests/web/drivers/engines/chromium.mjs), for the audit test and bench/: its
// mobile preset, the categories asked for. Gives Lighthouse's result (lhr).
import lighthouse from 'lighthouse';

export async function audit(url, browser, categories) {
    const {lhr} = await lighthouse(url, {port: browser.port, output: 'json', logLevel: 'error',
                                         onlyCategories: categories});
    return lhr;
}
