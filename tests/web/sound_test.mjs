// A whole game's sounds at the Web Audio boundary: music, crash, music,
// crash, music, game over, in that order, each started with no other playing
// and none looped, in an audio context that runs throughout; the music
// reaches the speakers.
//
// With --bad=NAME.wav, that file cannot be decoded: the site serves the
// program's packed files (trafvex.data) with its bytes replaced by text of
// the same length. The game starts, races and shows its screens as usual,
// its other sounds still play in their order, and the page reports no error.
//
// The car holds whichever end of the road three opponents reach first, the
// opponents at their top speed, so that the game ends soon.
//
//   node sound_test.mjs --engine=ENGINE --bad=NAME.wav|none --site=DIR --sounds=DIR
//                       --font=FG_FONT_DATA.C --lanes=RAND_SEQUENCE.JS
//                       --node=NODE [the engine's programs]
import fs from 'node:fs';
import path from 'node:path';
import {
    check, colours, equal, laneToHold, lanes, ok, openPage, options, packedFiles, pausesInAGame, run,
    screensOf, start, useFont,
} from './harness.mjs';

const {red, yellow, green} = colours;
const given = options(['engine', 'bad', 'site', 'sounds', 'font', 'lanes', 'node']);
useFont(given.font);
const letter = {'song2.wav': 'M', 'car_crash.wav': 'C', 'gameover.wav': 'G'};

const cleanups = [];
run(async () => {
    const bad = given.bad === 'none' ? null : given.bad;
    let replace;
    if (bad) {
        const packed = packedFiles(given.site).find((file) => file.filename === `/${bad}`);
        if (!packed) throw new Error(`${bad} is not packed in trafvex.data`);
        const data = fs.readFileSync(path.join(given.site, 'trafvex.data'));
        Buffer.alloc(packed.end - packed.start, 'this is no sound, only text. ').copy(data, packed.start);
        replace = (name) => (name === '/trafvex.data' ? data : null);
        console.log(`== a whole game, ${bad} (bytes ${packed.start} to ${packed.end}) made unreadable`);
    } else {
        console.log('== a whole game');
    }

    const {server, browser} = await start(given, cleanups, {replace});
    const page = await openPage(browser, server);
    const hold = laneToHold(lanes(given.lanes, given.node));

    await page.until('the Play button', () => document.getElementById('play').textContent === 'Play');
    await page.click('#play');

    // The car sent to its lane and the opponents to their top speed during
    // the lights, for a short game.
    await page.until('the first light', (T) => T.pausesOf(1).length > 0);
    const box = await page.canvasBox();
    await page.move(box.x + 450 * box.width / 900, box.y + 200 * box.height / 400);
    await page.down(hold.button);
    for (let i = 0; i < 3; ++i) await page.key('ArrowUp');
    const race = await page.look('the race', 1);
    // What reaches the speakers, the loudest sample while the music plays.
    const heard = bad === 'song2.wav' ? 0 : await page.until('the music heard', (T) => {
        const loudness = T.loudness();
        return loudness > 0.01 && loudness;
    });

    await page.until('the offer to play again', () => {
        const play = document.getElementById('play');
        return game === null && !document.getElementById('offer').hidden &&
               play.textContent === 'Play again';
    });
    ok('the game ended, and the page offers "Play again"');
    await page.up(hold.button);

    if (bad) {
        // The game is as it is with every sound (the screens test says how
        // that is, in full).
        const paused = await page.pauses(1);
        equal('the pauses', paused.length, pausesInAGame);
        const {lights, interludes, over} = screensOf(paused);
        check([400, 440, 480].every((x, k) => lights[k]?.is(x, 200, [red, yellow, green][k])) &&
              lights.every((picture) => picture.ticks === 0), 'the three lights, with no tick run',
              JSON.stringify(lights.map((picture) => picture.ticks)));
        equal('the status line in the race', {...(await page.picture(race.shot)).statusLine(), score: undefined},
              {lives: 3, speed: 4});
        interludes.forEach(({message: shown}, k) => {
            check(shown.shows(400, 200, 'Learn to Drive!!', red) && shown.number(500, 150, red) === 2 - k,
                  `crash interlude ${k + 1}: "Learn to Drive!!", "Lives Left: ${2 - k}"`);
        });
        check(over !== null && over.shows(400, 200, 'Game Over!!', red), 'the game-over screen');
    }

    const sounds = (await page.sounds()).filter((sound) => sound.game === 1);
    const failed = sounds.filter((sound) => sound.kind === 'undecodable').map((sound) => sound.name);
    equal('the files that could not be decoded', failed, bad ? [bad] : []);
    const starts = sounds.filter((sound) => sound.kind === 'start');
    equal(`the sounds in order (Music, Crash, Game over)${bad ? `, ${bad} silent` : ''}`,
          starts.map((sound) => letter[sound.name] || '?').join(''),
          bad ? 'MCMCMG'.replaceAll(letter[bad], '') : 'MCMCMG');
    check(starts.every((sound) => sound.loop === false) && (await page.ask((T) => T.loopedNow())).length === 0,
          'no sound loops', JSON.stringify(starts.map((sound) => [sound.name, sound.loop])));
    check(starts.every((sound) => sound.playing === 0), 'each sound starts with no other playing',
          JSON.stringify(starts.map((sound) => [sound.name, sound.playing])));
    check(starts.every((sound) => sound.state === 'running'), 'the audio context runs throughout',
          JSON.stringify(starts.map((sound) => [sound.name, sound.state])));
    if (bad !== 'song2.wav') {
        check(heard, `the music reaches the speakers (loudest sample ${heard.toFixed(3)})`);
    }
    await page.checkProblems('in the whole run');
}, cleanups);
