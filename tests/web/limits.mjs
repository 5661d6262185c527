// What an engine cannot give a test, by the check's name, with the reason
// (CONTRIBUTING.md lists them), and the one call that asks.
const touchScreen = 'puppeteer emulates a touch screen in Chromium alone';
const chromiumsOwn = 'Chromium alone says it, in its DevTools protocol or its Lighthouse';
const limits = {
    chromium: {
        'Escape leaving full screen': 'headless Chromium leaves full screen on Escape in its ' +
            'window\'s own handling, which the DevTools protocol\'s keys do not reach',
        'no-web-audio': 'Chromium has no switch or setting that takes Web Audio away',
    },
    firefox: {'a touch screen': touchScreen, 'the browser\'s own audit': chromiumsOwn},
    webkit: {
        'a touch screen': touchScreen,
        'the browser\'s own audit': chromiumsOwn,
        'the reader\'s text size': 'MiniBrowser\'s options set WebKitGTK\'s switches and font families, ' +
            'none of its sizes',
        'two tabs': 'the tests drive MiniBrowser through the one window of its WebDriver session, ' +
            'and place the X pointer by where that window\'s view lies',
        'the mouse in full screen': 'MiniBrowser moves its view as it goes full screen, and the ' +
            'driver places the X pointer from where the view was when the page opened',
        'the HTTP cache': 'WebKitGTK\'s driver runs MiniBrowser in a private session, which keeps no HTTP ' +
            'cache: every fetch crosses the wire whole, the page\'s and its worker\'s alike',
    },
};

// Whether the engine can give what the check needs; says so when not.
export function can(engine, check) {
    const why = limits[engine]?.[check];
    if (why) console.log(`SKIP: not in ${engine}: ${check}: ${why}`);
    return !why;
}
