// What a whole game is, to the tests: its sounds by letter, its pauses and
// screens, and the lane to hold.

import {execFileSync} from 'node:child_process';
import {facts} from './options.mjs';
import {Failure} from './results.mjs';

// The game's sounds by the letter the tests write them in: M the music, C
// the crash, G the game over.
export function soundLetters() {
    const {music, crash, gameOver} = facts().sounds;
    return {[music]: 'M', [crash]: 'C', [gameOver]: 'G'};
}

// The sounds started among `sounds` (Page.sounds), in order, one letter each
// ('?' for a name not the game's).
export function startsInLetters(sounds) {
    const letters = soundLetters();
    return sounds.filter((sound) => sound.kind === 'start').map((sound) => letters[sound.name] || '?').join('');
}

// A whole game pauses this many times: its three start lights, the two halves
// of each of two crash interludes, its game-over screen.
export const pausesInAGame = 8;

// The screens among a game's pauses, in the order the game shows them: the
// lights, each interlude's two halves (the last race frame it begins with,
// then its message) as far as they came, and the game-over screen once the
// game has paused as often as a whole game does (else null).
export function screensOf(pauses) {
    const interludes = [];
    for (let k = 0; k < 2 && 4 + 2 * k < pauses.length; ++k) {
        interludes.push({race: pauses[3 + 2 * k], message: pauses[4 + 2 * k]});
    }
    const over = pauses.length === pausesInAGame ? pauses[pausesInAGame - 1] : null;
    return {lights: pauses.slice(0, 3), interludes, over};
}

// ---------------------------------------------------------------- the lanes

// The end of the road to hold so that three opponents hit the car soonest,
// as tests/facts/rand_sequence chooses it from the lanes the C library the
// game is built with deals, built with it: the top with the left button, the
// bottom with the right.
export function laneToHold(program, node) {
    const output = execFileSync(node, [program, '40'], {encoding: 'utf8'});
    const lines = output.trim().split('\n');
    const dealt = lines.filter((line) => /^[0-3]$/.test(line)).length;
    const hold = lines.find((line) => line.startsWith('hold '))?.slice(5);
    if (dealt !== 40 || !['top', 'bottom'].includes(hold)) {
        throw new Failure(`the lane sequence could not be read: ${output.slice(0, 200)}`);
    }
    return hold === 'top' ? {lane: 0, button: 'left', name: 'top'} : {lane: 3, button: 'right', name: 'bottom'};
}
