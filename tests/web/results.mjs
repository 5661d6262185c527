// A test's results: each check printed as it passes or fails, and the
// run that ends the test with its verdict.

export class Failure extends Error {}

// The game ended (its third crash) before a step could be done.
export class GameEnded extends Failure {}

let passed = 0;
let failed = 0;

export function ok(what) {
    ++passed;
    console.log(`ok: ${what}`);
}

export function fail(what) {
    ++failed;
    console.log(`FAIL: ${what}`);
}

export function check(condition, what, otherwise) {
    if (condition) ok(what);
    else fail(otherwise === undefined ? what : `${what}: ${otherwise}`);
    return condition;
}

// JSON with each object's keys in order: engines give them in their own.
function canonical(value) {
    return JSON.stringify(value, (key, v) => (v && typeof v === 'object' && !Array.isArray(v)
        ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, v[k]])) : v));
}

export function equal(what, actual, expected) {
    const a = canonical(actual);
    const e = canonical(expected);
    return check(a === e, `${what} is ${e}`, `got ${a}`);
}

// Runs the test body; a Failure or any other error ends it as one more
// failure. Always ends the process with the verdict.
export async function run(body, cleanups = []) {
    try {
        await body();
    } catch (error) {
        fail(error instanceof Failure ? error.message : `the test broke: ${error.stack || error}`);
    }
    for (const cleanup of cleanups.reverse()) {
        try {
            await cleanup();
        } catch (error) {
            console.log(`(cleaning up: ${error.message})`);
        }
    }
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed === 0 && passed > 0 ? 0 : 1);
}
