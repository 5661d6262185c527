// WebKitGTK's MiniBrowser on the X display in $DISPLAY, driven through
// WebKitWebDriver, a WebDriver classic server: this is a client of the few
// commands the tests need (a session, a page, scripts, key actions), over
// the HTTP and JSON that WebDriver speaks. The mouse is the X server's own
// (xdotool, through XTEST): WebKitGTK's WebDriver releases every button as
// the left one, so a right button it pressed would stay held.
import {execFile, spawn} from 'node:child_process';
import net from 'node:net';
import {promisify} from 'node:util';

const xdotool = (...rest) => promisify(execFile)('xdotool', rest.map(String));

// A free port of 127.0.0.1 for the driver to listen on.
function freePort() {
    return new Promise((resolve, reject) => {
        const trial = net.createServer();
        trial.on('error', reject);
        trial.listen(0, '127.0.0.1', () => {
            const {port} = trial.address();
            trial.close(() => resolve(port));
        });
    });
}

// WebDriver's codes for the keys the tests press.
const keys = {ArrowUp: '\uE013', ArrowDown: '\uE015', Escape: '\uE00C', Tab: '\uE004', a: 'a'};
const buttons = {left: 1, right: 3}; // X's

export async function launchWebKit({webkitDriver, miniBrowser, settings = []}) {
    if (!process.env.DISPLAY) throw new Error('WebKitGTK needs an X display: run it under tests/wrappers/with-xvfb.sh');
    const port = await freePort();
    const driver = spawn(webkitDriver, [`--port=${port}`], {stdio: ['ignore', 'ignore', 'pipe']});
    let driverLog = '';
    driver.stderr.on('data', (chunk) => { driverLog = (driverLog + chunk).slice(-2000); });
    const exited = new Promise((resolve) => driver.on('exit', resolve));
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, route, body) => {
        const answer = await fetch(base + route, {
            method, headers: {'Content-Type': 'application/json; charset=utf-8'},
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const {value} = await answer.json();
        if (value && value.error) throw new Error(`WebDriver ${route}: ${value.error}: ${value.message}`);
        return value;
    };
    // The driver listens once it has started: asked until it answers.
    for (let tries = 0; ; ++tries) {
        try {
            await call('GET', '/status');
            break;
        } catch (error) {
            if (driver.exitCode !== null || tries === 600) {
                driver.kill();
                throw new Error(`WebKitWebDriver did not answer: ${error.message} ${driverLog}`);
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }
    const made = await call('POST', '/session', {
        capabilities: {
            alwaysMatch: {
                'browserName': 'MiniBrowser',
                'webkitgtk:browserOptions': {
                    binary: miniBrowser, args: ['--automation', '--enable-smooth-scrolling=false', ...settings],
                },
            },
        },
    });
    const session = `/session/${made.sessionId}`;
    const version = `MiniBrowser/${made.capabilities.browserVersion}`;
    return {
        name: 'webkit',
        version,
        pid: driver.pid,
        // One page a session: the browser's own window.
        open: async (url) => {
            await call('POST', `${session}/window/rect`, {width: 1000, height: 700});
            await call('POST', `${session}/url`, {url});
            const perform = (actions) => call('POST', `${session}/actions`, {actions});
            // Where the page's viewport lies on the X screen: the pointer
            // put in the middle of the window, and the place the page saw.
            const script = (text) => call('POST', `${session}/execute/sync`, {script: text, args: []});
            const window = await call('GET', `${session}/window/rect`);
            await script(`window.addEventListener('mousemove', (event) => {
                              window.__pointerSeen = [event.clientX, event.clientY];
                          }, true);`);
            const middle = [Math.round(window.x + window.width / 2), Math.round(window.y + window.height / 2)];
            let seen = null;
            for (let tries = 0; seen === null && tries < 100; ++tries) {
                await script('window.__pointerSeen = null;');
                await xdotool('mousemove', middle[0] + tries % 2, middle[1]);
                for (let looks = 0; seen === null && looks < 20; ++looks) {
                    seen = await script('return window.__pointerSeen;');
                }
                if (seen !== null) seen = [middle[0] + tries % 2 - seen[0], middle[1] - seen[1]];
            }
            if (seen === null) throw new Error('MiniBrowser never saw the X pointer');
            const [left, top] = seen;
            return {
                problems: [],
                // Scripts the driver runs are no gesture of the player's.
                evaluate: async (expression) => {
                    const answer = await call('POST', `${session}/execute/async`, {
                        script: `const done = arguments[0];
                                 Promise.resolve(${expression}).then(
                                     (value) => done({value: value === undefined ? null : value}),
                                     (error) => done({error: String(error && error.stack || error)}));`,
                        args: [],
                    });
                    if (answer.error) throw new Error(answer.error);
                    return answer.value;
                },
                move: (x, y) => xdotool('mousemove', left + Math.round(x), top + Math.round(y)),
                down: (button) => xdotool('mousedown', buttons[button]),
                up: (button) => xdotool('mouseup', buttons[button]),
                key: (name) => perform([{
                    type: 'key', id: 'keyboard',
                    actions: [{type: 'keyDown', value: keys[name]}, {type: 'keyUp', value: keys[name]}],
                }]),
                // The menu a right click beside the canvas opens is the
                // browser's own window, which holds the pointer until closed.
                closeMenu: () => xdotool('key', 'Escape'),
                close: async () => {},
            };
        },
        close: async () => {
            await call('DELETE', session).catch(() => {});
            driver.kill();
            await exited;
        },
    };
}
