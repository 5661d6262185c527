// A browser that keeps a page silent until the player's first gesture
// (`locked` below says how each engine is told to): the game started
// without one (a click made by the page's own script) runs as usual and
// silently, its music waiting in a suspended audio context, and at its first
// crash its crash sound too; the game held as that crash's interlude begins,
// the first real key press lets the context run, and the crash sound that
// was started then is heard (held, the game starts nothing else, however
// long the key takes to come).
//
//   node locked_audio_test.mjs --engine=ENGINE --site=DIR --sounds=DIR --cmake=CMAKE
//                              --font=FG_FONT_DATA.C --facts=GAME_FACTS.JSON [the engine's programs]
import {check, equal, ok, openPage, options, run, start, useFont} from './harness.mjs';

const given = options(['engine', 'site', 'sounds', 'cmake', 'font']);
useFont(given.font);

const locked = {
    // (This Chromium takes the older user-gesture-required as no policy.)
    chromium: {extraArguments: ['--autoplay-policy=document-user-activation-required']},
    firefox: {prefs: {'media.autoplay.default': 1, 'media.autoplay.blocking_policy': 0,
                      'media.autoplay.block-webaudio': true}},
    webkit: {settings: ['--media-playback-requires-user-gesture=true']},
};

// How a context that may not sound yet says so: 'suspended', or (WebKitGTK
// on Debian 13) 'interrupted'.
const waiting = ['suspended', 'interrupted'];

const cleanups = [];
run(async () => {
    const {server, browser} = await start(given, cleanups, {browser: locked[given.engine]});
    // Everything the test asks of the page is asked as no gesture of the
    // player's, the click included.
    const page = await openPage(browser, server);
    await page.playOffered();
    // The first crash's interlude is the game's fourth pause, after the
    // three lights.
    await page.ask((T) => { T.holdPauseAt = {game: 1, pause: 4}; });
    await page.ask(() => document.getElementById('play').click());
    // The game goes on meanwhile, its music started, and nothing is heard.
    const race = await page.until('tick 100', (T) => {
        const {ticks} = T.counts();
        return ticks >= 100 && {
            ticks, state: T.contextState(), loudness: T.loudness(),
            time: T.modules[0].audioContext.currentTime,
            music: T.sounds.find((sound) => sound.kind === 'start' && sound.name === 'song2.wav') || null,
        };
    });
    ok(`the game races on (tick ${race.ticks}) with the sound locked`);
    check(race.music !== null && waiting.includes(race.music.state),
          'the music was started, in the locked audio context', JSON.stringify(race.music));
    equal('the audio context then, its clock and what reaches the speakers',
          {locked: waiting.includes(race.state), loudness: race.loudness, time: race.time},
          {locked: true, loudness: 0, time: 0});

    await page.until('the first crash interlude, held', (T) => T.pauseHeld !== null);
    // The first key press (one the game ignores; a modifier key alone is no
    // gesture) lets it sound.
    await page.key('a');
    await page.until('the audio context running', (T) => T.contextState() === 'running');
    ok('after the first key press the audio context runs');
    // What is heard then is what the game was playing.
    const heard = await page.until('a sound heard', (T) => {
        const loudness = T.loudness();
        const playing = T.nodes.map((node, index) => node.playing && index).filter((i) => i !== false);
        return loudness > 0.01 && {loudness, playing};
    });
    const started = (await page.sounds()).filter((sound) => sound.kind === 'start');
    const current = started.filter((sound) => heard.playing.includes(sound.node));
    check(current.length === 1 && waiting.includes(current[0].state),
          `the sound heard (loudest sample ${heard.loudness.toFixed(3)}) is the one playing, ` +
          'started while the sound was locked',
          JSON.stringify({playing: heard.playing, started}));
    await page.ask((T) => T.letGo());
    await page.checkProblems('in the whole run');
}, cleanups);
