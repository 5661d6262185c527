// The test's options, as tests/web/CMakeLists.txt passes them, and the
// game's facts they name.

import fs from 'node:fs';
import path from 'node:path';

// The game's facts, from the game itself (tests/facts/game_facts.cpp, which
// the build runs into game_facts.json beside the host's test programs, given
// as --facts): the scene's size, the lanes' tops and middle rows, the lane
// dashes, the palette's colours as the canvas shows them, and the sounds'
// names.
let factsRead = null;
export function facts() {
    if (factsRead === null) {
        factsRead = JSON.parse(fs.readFileSync(options(['facts']).facts, 'utf8'));
    }
    return factsRead;
}

// --name=value pairs, as tests/web/CMakeLists.txt passes them.
export function options(required) {
    const found = {};
    for (const argument of process.argv.slice(2)) {
        const match = argument.match(/^--([^=]+)=(.*)$/);
        if (!match) throw new Error(`not an option: ${argument}`);
        found[match[1]] = match[2];
    }
    const missing = required.filter((name) => !(name in found));
    if (missing.length > 0) {
        console.log(`usage: node ${path.basename(process.argv[1])} ` +
                    required.map((name) => `--${name}=...`).join(' '));
        process.exit(2);
    }
    return found;
}
