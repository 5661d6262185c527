// A page driven through puppeteer-core, for the engines it speaks to:
// Chromium over the DevTools protocol, Firefox over WebDriver BiDi. Both
// give puppeteer's trusted mouse and keyboard; only the way to evaluate in
// the page as no gesture of the player's differs, and the engine's driver
// hands that in.
// `touch`, where the engine emulates one: the viewport as a phone's
// ({width, height}), with a touch screen in place of the mouse.
export async function puppeteerPage(browser, url, quietEvaluate, touch = null) {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    page.on('requestfailed', (request) => {
        problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
    });
    page.on('error', (error) => problems.push(`the page crashed: ${error.message}`));
    await page.setViewport(touch ? {...touch, hasTouch: true, isMobile: true} : {width: 1000, height: 700});
    await page.goto(url);
    return {
        problems,
        evaluate: (expression) => quietEvaluate(page, expression),
        move: (x, y) => page.mouse.move(x, y),
        down: (button) => page.mouse.down({button}),
        up: (button) => page.mouse.up({button}),
        key: (name) => page.keyboard.press(name),
        tap: (x, y) => page.touchscreen.tap(x, y),
        puppeteer: page,
        // The browser's own menu is not part of the page puppeteer drives.
        closeMenu: async () => {},
        close: () => page.close(),
    };
}
