// Pictures of the canvas, read back here: pixels, runs, glyphs of the
// game's font, the status line, and what the probes (probes.mjs) read.

import {loadHelvetica18} from './font.mjs';
import {probes} from './probes.mjs';
import {facts} from './options.mjs';

// The status line as the game writes it: its labels and its numbers, each
// at its x, on the baseline 10 pixels above the bottom edge.
const statusLabels = [[10, 'Score: '], [200, 'Lives: '], [400, 'Speed: ']];
const statusNumbers = [[100, 'score'], [250, 'lives'], [470, 'speed']];

let font = null;
export function useFont(file) {
    font = loadHelvetica18(file);
}

// A picture of the canvas (y down from the top), with the game's tick and
// frame counts when it was taken.
export class Picture {
    constructor(width, height, rgba, meta = {}) {
        Object.assign(this, {width, height, rgba}, meta);
    }

    rgb(x, y) {
        const i = 4 * (y * this.width + x);
        return [this.rgba[i], this.rgba[i + 1], this.rgba[i + 2]];
    }

    is(x, y, colour) {
        return probes.near(facts(), this.rgb(x, y), colour);
    }

    // What a probe (probes.mjs) reads of the picture.
    read(probe, ...rest) {
        return probe.read(facts(), (x, y) => this.rgb(x, y), ...rest);
    }

    // The stretches of row y in that colour, as [begin, end) pairs.
    runs(y, colour, from = 0, to = this.width) {
        const found = [];
        let begin = -1;
        for (let x = from; x <= to; ++x) {
            const match = x < to && this.is(x, y, colour);
            if (match && begin < 0) begin = x;
            if (!match && begin >= 0) {
                found.push([begin, x]);
                begin = -1;
            }
        }
        return found;
    }

    // Whether glyph `code`, its lower-left corner at canvas column `left`
    // and row `bottom` (the row below its bitmap), is what the picture shows
    // in the glyph's cell: its set bits in the colour, no other pixel so.
    glyphAt(code, left, bottom, colour) {
        const face = font.characters[code];
        const width = face[0];
        const bytesPerRow = Math.ceil(width / 8);
        for (let row = 0; row < font.height; ++row) {
            const y = bottom - 1 - row;
            for (let column = 0; column < width; ++column) {
                const set = (face[1 + row * bytesPerRow + (column >> 3)] >> (7 - (column & 7))) & 1;
                if (this.is(left + column, y, colour) !== !!set) return false;
            }
        }
        return true;
    }

    // Where each glyph of DrawTextA(x, y, text) shows, as [dx, dy] from the
    // place freeglut gives it (within a pixel), or null where it does not.
    // Read from `text` itself, or, for a number, from the digits found.
    glyphs(x, y, text, colour, digits = false) {
        const found = [];
        let pen = x;
        let read = '';
        for (let i = 0; digits || i < text.length; ++i) {
            const candidates = digits ? [...'0123456789-'] : [text[i]];
            let hit = null;
            for (const [dx, dy] of [[0, 0], [-1, 0], [1, 0], [0, -1], [0, 1], [-1, -1], [1, -1],
                                    [-1, 1], [1, 1]]) {
                for (const character of candidates) {
                    const code = character.charCodeAt(0);
                    if (this.glyphAt(code, pen - font.xorig + dx, this.height - (y - font.yorig) - dy,
                                     colour)) {
                        hit = {character, dx, dy};
                        break;
                    }
                }
                if (hit) break;
            }
            if (digits && !hit) break;
            found.push(hit && [hit.dx, hit.dy]);
            const character = hit ? hit.character : text[i];
            read += character;
            pen += font.characters[character.charCodeAt(0)][0];
        }
        return {offsets: found, read};
    }

    // Whether DrawTextA(x, y, text) in that colour shows, every glyph where
    // freeglut puts it.
    shows(x, y, text, colour) {
        return this.glyphs(x, y, text, colour).offsets.every((o) => o && o[0] === 0 && o[1] === 0);
    }

    // What is wrong with the text at (x, y), in words; '' when nothing.
    textProblems(x, y, text, colour) {
        const {offsets} = this.glyphs(x, y, text, colour);
        return offsets.map((o, i) => o === null ? `'${text[i]}' (glyph ${i}) missing`
                                   : o[0] || o[1] ? `'${text[i]}' (glyph ${i}) off by (${o})` : '')
            .filter(Boolean).join(', ');
    }

    // The number drawn at (x, y) in that colour, read glyph by glyph (each
    // within a pixel of its place); null when none is there.
    number(x, y, colour) {
        const {read} = this.glyphs(x, y, '', colour, true);
        return read === '' ? null : Number(read);
    }

    // Where the glyphs of the number at (x, y) show ([dx, dy] each).
    numberOffsets(x, y, colour) {
        return this.glyphs(x, y, '', colour, true).offsets;
    }

    // The status line's three numbers, or null unless its three labels show
    // (each glyph within a pixel of its place).
    statusLine() {
        if (!statusLabels.every(([x, text]) => this.glyphs(x, 10, text, facts().colours.label).offsets.every(Boolean))) {
            return null;
        }
        const line = Object.fromEntries(statusNumbers.map(([x, name]) => [name, this.number(x, 10, facts().colours.headline)]));
        return Object.values(line).includes(null) ? null : line;
    }

    // What is out of place in the status line, in words; '' when nothing.
    statusLineProblems() {
        const problems = [];
        for (const [x, text] of statusLabels) {
            const wrong = this.textProblems(x, 10, text, facts().colours.label);
            if (wrong) problems.push(`"${text}": ${wrong}`);
        }
        for (const [x, name] of statusNumbers) {
            const offsets = this.numberOffsets(x, 10, facts().colours.headline);
            if (offsets.length === 0) problems.push(`the ${name}: missing`);
            else if (offsets.some((o) => o[0] || o[1])) problems.push(`the ${name}: off by ${JSON.stringify(offsets)}`);
        }
        return problems.join('; ');
    }

    // The top edge of the player's car; null when it does not show.
    carTop() {
        return this.read(probes.car);
    }

    // The tick whose lane dashes the picture shows, looked for from
    // `around` down to `around - 3`; null for none of those.
    dashTick(around) {
        for (let tick = around; tick >= Math.max(0, around - 3); --tick) {
            if (this.read(probes.dashes, tick)) return tick;
        }
        return null;
    }

    // The opponent's lane and edges; null when none shows.
    opponent() {
        return this.read(probes.opponent);
    }
}
