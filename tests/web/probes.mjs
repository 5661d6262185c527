// The pixel probes the browser tests read the game's pictures by: the one
// place that interprets a picture's pixels, in node (pictures.mjs's Picture)
// and in the page (recorders.mjs, which hands them the canvas's raw pixels).
// Where they look and how closely is the probe table's (facts.probes, from
// tests/facts/probe_table.h).
//
// Each probe names the regions it reads, [x, y, width, height] each, so that
// the page copies only those out of the canvas; `at(x, y)` gives a pixel of
// them as [r, g, b].
//
// probeKit is self-contained: the page gets it as its source text.
export function probeKit() {
    // Whether colour a stands within `within` of b in every channel.
    const near = (facts, a, b, within = facts.probes.tolerance) =>
        a.every((channel, i) => Math.abs(channel - b[i]) <= within);

    // Whether column x of a lane's dashes shows a dash after `tick` ticks,
    // by the game's facts: where the game's tick puts the columns' right
    // ends, for each tick of one cycle, and a dash's length.
    const dashAt = (facts, x, tick) => {
        const cycle = facts.dashEnds.length;
        return facts.dashEnds[((tick % cycle) + cycle) % cycle].some(
            (end) => x >= end - facts.dashLength && x < end);
    };

    // Whether the dash row shows the dashes as they stand after `tick` ticks.
    const dashes = {
        regions: ({probes: p, scene}) => [[p.dashFrom, p.dashRow, scene.width - p.dashFrom, 1]],
        read: (facts, at, tick) => {
            const p = facts.probes;
            for (let x = p.dashFrom; x < facts.scene.width; ++x) {
                const shown = near(facts, at(x, p.dashRow), facts.colours.laneDash, p.dashTolerance);
                if (dashAt(facts, x, tick) !== shown) return false;
            }
            return true;
        },
    };

    // The top edge of the player's car; null when it does not show.
    const car = {
        regions: ({probes: p}) => [[p.carColumn, p.carFrom, 1, p.carTo - p.carFrom]],
        read: (facts, at) => {
            const p = facts.probes;
            for (let y = p.carFrom; y < p.carTo; ++y) {
                if (near(facts, at(p.carColumn, y), facts.colours.car)) return y;
            }
            return null;
        },
    };

    // Whether the status line's first label shows in its box.
    const status = {
        regions: ({probes: p}) => [p.statusBox],
        read: (facts, at) => {
            const [left, top, width, height] = facts.probes.statusBox;
            for (let y = top; y < top + height; ++y) {
                for (let x = left; x < left + width; ++x) {
                    if (near(facts, at(x, y), facts.colours.label)) return true;
                }
            }
            return false;
        },
    };

    // The opponent: its lane (0 at the top) and left and right edges, from
    // the middle rows of the lanes; null when none shows.
    const opponent = {
        regions: ({laneMiddles, scene}) => laneMiddles.map((y) => [0, y, scene.width, 1]),
        read: (facts, at) => {
            for (const [lane, y] of facts.laneMiddles.entries()) {
                let left = -1;
                let right = -1;
                for (let x = 0; x < facts.scene.width; ++x) {
                    if (near(facts, at(x, y), facts.colours.opponent)) {
                        if (left < 0) left = x;
                        right = x + 1;
                    }
                }
                if (left >= 0) return {lane, left, right};
            }
            return null;
        },
    };

    return {near, dashes, car, status, opponent};
}

export const probes = probeKit();
