// A whole game's screens, and another game after it: the page with its icon
// and "Play"; the three start lights,
// each in its pause with no tick run; the first race frame; one frame a tick
// across the race, the score counting them; both crash interludes, their
// first second still showing the last race frame flushed; the game-over
// screen; then the offer to play again and a fresh second game.
//
// The car holds whichever end of the road three opponents reach first (the
// lanes come from the C library the game is built with), the opponents at
// their top speed from the lights, so that the game ends soon. Each pause is
// pictured by the page as it begins, and the race is looked at in the page
// while the game runs, so however slow this test is, it misses nothing.
//
//   node screens_test.mjs --engine=ENGINE --site=DIR --sounds=DIR --cmake=CMAKE
//                         --font=FG_FONT_DATA.C --lanes=RAND_SEQUENCE.JS --node=NODE
//                         --facts=GAME_FACTS.JSON [the engine's programs]
import {
    can, check, equal, facts, GameEnded, laneToHold, ok, openPage, options, pausesInAGame,
    run, screensOf, start, useFont,
} from './harness.mjs';

const {redLight, yellowLight, greenLight, background, road, headline, label} = facts().colours;
const given = options(['engine', 'site', 'sounds', 'cmake', 'font', 'lanes', 'node']);
useFont(given.font);

const cleanups = [];
run(async () => {
    const hold = laneToHold(given.lanes, given.node);
    const {server, browser} = await start(given, cleanups);
    const page = await openPage(browser, server);
    await page.playOffered();
    ok('the page offers "Play"');
    const icon = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="icon"]');
        if (!link) return null;
        const answer = await fetch(link.href);
        return {status: answer.status, picture: (await answer.text()).includes('<svg')};
    });
    equal('the page\'s icon', icon, {status: 200, picture: true});

    console.log(`== the first game, the car holding the ${hold.name} lane`);
    // Taken once the lights are over, before the first tick.
    await page.ask((T) => T.snapAtTick(1, 1, 'game 1: the first race frame'));
    await page.startAShortGame(hold);
    const looks = [];
    try {
        for (let after = 1; looks.length < 10; after = looks[looks.length - 1].ticks + 10) {
            looks.push(await page.look(`the race at tick ${after} or later`, after));
        }
    } catch (error) {
        if (!(error instanceof GameEnded)) throw error;
    }
    await page.playAgainOffered();
    ok('after the game, the page offers "Play again"');
    await page.up(hold.button);

    const paused = await page.pauses(1);
    equal('the pauses (lights, interludes, game over)', paused.length, pausesInAGame);
    const {lights: [first, second, third], interludes, over} = screensOf(paused);
    console.log('== the start lights');
    check(first.is(400, 200, redLight), 'the first light is red', `it is ${first.rgb(400, 200)}`);
    check(first.is(440, 200, background) && first.is(480, 200, background) && first.is(450, 100, background),
          'no other light yet, and no road');
    check(second.is(440, 200, yellowLight) && second.is(400, 200, redLight) && second.is(480, 200, background),
          'the second light is yellow, the red beside it, no third yet',
          `they are ${[400, 440, 480].map((x) => second.rgb(x, 200)).join(' / ')}`);
    check([400, 440, 480].every((x) => third.is(x, 200, greenLight)), 'all three lights are green',
          `they are ${[400, 440, 480].map((x) => third.rgb(x, 200)).join(' / ')}`);
    equal('the tick and frame counts at the three lights',
          [first, second, third].map((picture) => [picture.ticks, picture.frames]), [[0, 1], [0, 1], [0, 1]]);

    console.log('== the race');
    const opening = await page.picture(await page.ask((T) => T.atTick[0].shot));
    equal('ticks before the first race frame', opening.ticks, 0);
    // Drawn after the lights in the same display call: the input that came
    // during them is taken only after it.
    equal('the first race frame\'s status line', opening.statusLine(), {score: 1, lives: 3, speed: 1});
    check(opening.statusLineProblems() === '', 'the status line\'s glyphs are where freeglut puts them',
          opening.statusLineProblems());
    equal('the car\'s top edge in the first race frame', opening.carTop(), 65);
    check(opening.is(450, 100, road) && opening.opponent() === null, 'the road, and no opponent yet');
    const pictures = [];
    for (const seen of looks) pictures.push(await page.picture(seen.shot));
    check(looks.length > 1 && looks.every((seen) => seen.frames - seen.ticks === 1),
          `one frame a tick across the race (frames - ticks at ${looks.length} looks)`,
          JSON.stringify(looks.map((seen) => [seen.ticks, seen.frames])));
    check(pictures.every((picture) => picture.statusLine()?.score === picture.frames),
          'the score counts the frames drawn',
          JSON.stringify(pictures.map((picture) => [picture.frames, picture.statusLine()?.score])));

    console.log('== the interludes');
    const crashes = (await page.sounds()).filter((sound) => sound.game === 1 && sound.kind === 'start' &&
                                                            sound.name === facts().sounds.crash);
    for (const [k, {race: before, message: shown}] of interludes.entries()) {
        const what = `crash interlude ${k + 1}`;
        // In the interlude's first second the canvas still shows the last
        // race frame flushed: the one before the tick that crashed.
        if (can(given.engine, 'the frame shown until the flush')) {
            check(before.dashTick(before.ticks) === before.ticks - 1 && before.statusLine() !== null &&
                  !before.is(401, 198, headline),
                  `${what}: in its first second the canvas shows the race frame of the tick before the crash`,
                  `it shows the dashes of tick ${before.dashTick(before.ticks)} at tick ${before.ticks}, ` +
                  `status line ${JSON.stringify(before.statusLine())}`);
        }
        equal(`${what}: the tick at which the crash sound starts`, crashes[k]?.ticks, before.ticks);
        for (const [x, y, text, colour] of [[400, 200, 'Learn to Drive!!', headline], [350, 150, 'Lives Left: ', label]]) {
            check(shown.shows(x, y, text, colour), `${what}: "${text}"`, shown.textProblems(x, y, text, colour));
        }
        equal(`${what}: the lives left`, shown.number(500, 150, headline), 2 - k);
        equal(`${what}: the tick, the same as when it began`, shown.ticks, before.ticks);
        check(shown.dashTick(shown.ticks) === shown.ticks && shown.is(450, 100, road),
              `${what}: the scene behind it is the crashing tick's`);
        equal(`${what}: frames - ticks`, shown.frames - shown.ticks, 1);
    }

    console.log('== the game-over screen');
    for (const [x, y, text, colour] of [[400, 200, 'Game Over!!', headline], [350, 150, 'Final Score: ', label]]) {
        check(over.shows(x, y, text, colour), `"${text}"`, over.textProblems(x, y, text, colour));
    }
    equal('the final score: the frames drawn before it', over.number(500, 150, headline), over.frames - 1);
    let scene = 0;
    for (let y = 45; y < 356; y += 5) {
        for (let x = 0; x < 900; x += 5) {
            if (!over.is(x, y, background) && !over.is(x, y, headline) && !over.is(x, y, label)) ++scene;
        }
    }
    equal('pixels of the scene left on the game-over screen (one in 25 looked at)', scene, 0);

    console.log('== the second game');
    await page.click('#play');
    await page.until('the second game\'s first light', (T) => T.pausesOf(2).length > 0);
    const [again] = await page.pauses(2);
    check(again.is(400, 200, redLight), 'the second game shows its red light', `it is ${again.rgb(400, 200)}`);
    equal('its tick and frame counts', [again.ticks, again.frames], [0, 1]);
    check(await page.ask((T) => T.modules.length === 2 && T.modules[0] !== T.modules[1]),
          'the second game is a fresh instance');
    await page.look('the second game\'s race', 1);
    ok('the second game races');
    await page.checkProblems('in the whole run');
}, cleanups);
