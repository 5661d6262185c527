// A whole game's sounds at the Web Audio boundary: music, crash, music,
// crash, music, game over, in that order, each started with no other playing
// and none looped, in an audio context that runs throughout; the music
// reaches the speakers.
//
// The sounds are the ones the game makes as it starts: sample for sample the
// native build's files, give or take one step of a 16-bit sample (the C
// libraries' sin, exp and pow may differ in their last bit).
//
// With --bad=NAME.wav, that file cannot be decoded: the host serves a sound
// of its own under that name (text, as long as the game's file), which the
// page hands the game in place of the one it makes. The game starts, races
// and shows its screens as usual, its other sounds still play in their
// order, and the page reports no error.
//
// The car holds whichever end of the road three opponents reach first, the
// opponents at their top speed, so that the game ends soon.
//
//   node sound_test.mjs --engine=ENGINE --bad=NAME.wav|none --site=DIR --sounds=DIR --cmake=CMAKE
//                       --font=FG_FONT_DATA.C --lanes=RAND_SEQUENCE.JS
//                       --node=NODE --facts=GAME_FACTS.JSON [the engine's programs]
import fs from 'node:fs';
import path from 'node:path';
import {
    check, equal, facts, laneToHold, ok, openPage, options, pausesInAGame, run,
    screensOf, soundLetters, start, startsInLetters, useFont,
} from './harness.mjs';

const {redLight, yellowLight, greenLight, headline} = facts().colours;
const given = options(['engine', 'bad', 'site', 'sounds', 'cmake', 'font', 'lanes', 'node']);
useFont(given.font);

// The game draws its own pixels on a 2D canvas: Chromium and Firefox play it
// with WebGL turned off, WebKit as it comes.
const withoutWebGL = {
    chromium: {extraArguments: ['--disable-webgl']},
    firefox: {prefs: {'webgl.disabled': true}},
    webkit: {},
};

const cleanups = [];
run(async () => {
    const bad = given.bad === 'none' ? null : given.bad;
    const files = {};
    if (bad) {
        const size = fs.statSync(path.join(given.sounds, bad)).size;
        files[bad] = Buffer.alloc(size, 'this is no sound, only text. ');
        console.log(`== a whole game, the host's own ${bad} (${size} bytes of text)`);
    } else {
        console.log('== a whole game');
    }

    const {server, browser} = await start(given, cleanups, {files, browser: withoutWebGL[given.engine]});
    const page = await openPage(browser, server);
    if (given.engine !== 'webkit') {
        equal('the WebGL the browser gives', await page.evaluate(() => ['webgl', 'webgl2'].filter(
            (kind) => document.createElement('canvas').getContext(kind) !== null)), []);
    }
    const hold = laneToHold(given.lanes, given.node);

    await page.playOffered();
    // The race pictured as its tenth tick begins, long before the first
    // crash can come.
    const raceAt = await page.armPicture(1, 10, 'the race, before tick 10');
    // The clock held as the first tick begins, so that the button and the
    // arrows pressed during the lights are all taken before the second,
    // however long the lights took to reach.
    await page.ask((T) => { T.holdAt = {game: 1, tick: 1}; });
    await page.startAShortGame(hold);
    await page.heldAt(1, 1, 'the race held at its first tick');
    // With no tick run, no crash can stop the music or ask for a sound: every
    // file is decoded (or found undecodable) before the race goes on, so that
    // a crash sound cannot be left decoding when the music comes back, and
    // what reaches the speakers, the loudest sample, is the music's.
    await page.until('every sound decoded', (T, names) => names.every((name) => T.sounds.some(
        (sound) => sound.name === name && (sound.kind === 'decoded' || sound.kind === 'undecodable'))),
    Object.keys(soundLetters()));
    const heard = bad === facts().sounds.music ? 0 : await page.until('the music heard', (T) => {
        const loudness = T.loudness();
        return loudness > 0.01 && loudness;
    });
    await page.ask((T) => T.letGo());
    const race = await page.armedPicture(raceAt, 'the race at tick 10');
    if (!bad) await compareMadeSounds(page);

    await page.playAgainOffered();
    ok('the game ended, and the page offers "Play again"');
    await page.up(hold.button);

    if (bad) {
        // The game is as it is with every sound (the screens test says how
        // that is, in full).
        const paused = await page.pauses(1);
        equal('the pauses', paused.length, pausesInAGame);
        const {lights, interludes, over} = screensOf(paused);
        check([400, 440, 480].every((x, k) => lights[k]?.is(x, 200, [redLight, yellowLight, greenLight][k])) &&
              lights.every((picture) => picture.ticks === 0), 'the three lights, with no tick run',
              JSON.stringify(lights.map((picture) => picture.ticks)));
        equal('the status line in the race', {...race.statusLine(), score: undefined},
              {lives: 3, speed: 4});
        interludes.forEach(({message: shown}, k) => {
            check(shown.shows(400, 200, 'Learn to Drive!!', headline) && shown.number(500, 150, headline) === 2 - k,
                  `crash interlude ${k + 1}: "Learn to Drive!!", "Lives Left: ${2 - k}"`);
        });
        check(over !== null && over.shows(400, 200, 'Game Over!!', headline), 'the game-over screen');
    }

    const sounds = (await page.sounds()).filter((sound) => sound.game === 1);
    const failed = sounds.filter((sound) => sound.kind === 'undecodable').map((sound) => sound.name);
    equal('the files that could not be decoded', failed, bad ? [bad] : []);
    const starts = sounds.filter((sound) => sound.kind === 'start');
    equal(`the sounds in order (Music, Crash, Game over)${bad ? `, ${bad} silent` : ''}`,
          startsInLetters(starts), bad ? 'MCMCMG'.replaceAll(soundLetters()[bad], '') : 'MCMCMG');
    check(starts.every((sound) => sound.loop === false) && (await page.ask((T) => T.loopedNow())).length === 0,
          'no sound loops', JSON.stringify(starts.map((sound) => [sound.name, sound.loop])));
    check(starts.every((sound) => sound.playing === 0), 'each sound starts with no other playing',
          JSON.stringify(starts.map((sound) => [sound.name, sound.playing])));
    check(starts.every((sound) => sound.state === 'running'), 'the audio context runs throughout',
          JSON.stringify(starts.map((sound) => [sound.name, sound.state])));
    if (bad !== facts().sounds.music) {
        check(heard, `the music reaches the speakers (loudest sample ${heard.toFixed(3)})`);
    }
    await page.checkProblems('in the whole run');
}, cleanups);

// The game's own sounds, as it made them among its files, against the
// native build's files (served under /.test/linux/).
async function compareMadeSounds(page) {
    await page.ask((T, names) => {
        T.compared = null;
        const module = T.modules[0];
        Promise.all(names.map((name) => fetch(`/.test/linux/${name}`).then((response) => response.arrayBuffer())))
            .then((files) => {
                T.compared = names.map((name, k) => {
                    const made = module.files.get(name);
                    const linux = new Uint8Array(files[k]);
                    const header = 44; // then 16-bit samples, least significant byte first
                    let differing = 0;
                    let most = 0;
                    const sample = (bytes, i) => (bytes[i] | (bytes[i + 1] << 8)) << 16 >> 16;
                    for (let i = header; i + 1 < Math.min(made.length, linux.length); i += 2) {
                        const difference = Math.abs(sample(made, i) - sample(linux, i));
                        if (difference > 0) ++differing;
                        most = Math.max(most, difference);
                    }
                    return {name, made: made.length, linux: linux.length, differing, most,
                            sameHeader: made.subarray(0, header).every((byte, i) => byte === linux[i])};
                });
            }, (error) => { T.compared = [{error: String(error)}]; });
    }, Object.keys(soundLetters()));
    for (const sound of await page.until('the made sounds compared', (T) => T.compared)) {
        check(!sound.error && sound.made === sound.linux && sound.sameHeader && sound.most <= 1,
              `${sound.name}, made in the page, is the native build's give or take one step ` +
              `(${sound.differing} of ${(sound.linux - 44) / 2} samples differ)`, JSON.stringify(sound));
    }
}
