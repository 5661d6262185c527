// freeglut's 18-pixel Helvetica, read from freeglut's own font data (the
// fg_font_data.c that the web build compiles), so that the tests know to the
// pixel what a string drawn by the game's text routine must look like: each
// glyph is its width, then its rows, bottom row first, as glBitmap takes them.
import fs from 'node:fs';

export function loadHelvetica18(path) {
    const source = fs.readFileSync(path, 'utf8');
    const glyphs = new Map(); // array name: its bytes
    for (const match of source.matchAll(
        /static const GLubyte (Helvetica18_Character_\d+)\[\]\s*=\s*\{([^}]*)\}/g)) {
        glyphs.set(match[1], match[2].split(',').map((byte) => Number(byte.trim())));
    }
    const map = source.match(/Helvetica18_Character_Map\[\]\s*=\s*\{([^}]*)\}/);
    const font = source.match(
        /SFG_Font fgFontHelvetica18\s*=\s*\{\s*"[^"]*",\s*(\d+),\s*(\d+),\s*Helvetica18_Character_Map,\s*([\d.]+)f?,\s*([\d.]+)f?\s*\}/);
    if (!map || !font || glyphs.size === 0) {
        throw new Error(`${path} holds no Helvetica 18 font that this reader understands`);
    }
    const characters = map[1].split(',').map((name) => name.trim()).filter(Boolean)
        .map((name) => glyphs.get(name));
    return {
        quantity: Number(font[1]),
        height: Number(font[2]),
        xorig: Number(font[3]),
        yorig: Number(font[4]),
        characters,
    };
}
