// freeglut's 18-pixel Helvetica, read from freeglut's own font data (the
// fg_font_data.c that the web build compiles), so that the tests know to the
// pixel what a string drawn by the game's text routine must look like.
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

// The pixels that DrawTextA(x, y, text) sets, as canvas coordinates (y down
// from the top of a window `height` pixels high): each glyph's lower-left
// corner at the raster position less the font's origin, the raster position
// moving on by the glyph's width; codes below 32 draw nothing.
export function textPixels(font, x, y, text, height = 400) {
    const pixels = [];
    let penX = x;
    for (const character of text) {
        const code = character.charCodeAt(0);
        if (code < 32 || code >= font.quantity) continue;
        const face = font.characters[code];
        const width = face[0];
        const bytesPerRow = Math.ceil(width / 8);
        const left = Math.floor(penX - font.xorig);
        const bottom = Math.floor(y - font.yorig);
        for (let row = 0; row < font.height; ++row) {
            for (let column = 0; column < width; ++column) {
                const byte = face[1 + row * bytesPerRow + (column >> 3)];
                if ((byte >> (7 - (column & 7))) & 1) {
                    pixels.push([left + column, height - 1 - (bottom + row)]);
                }
            }
        }
        penX += width;
    }
    return pixels;
}

// The box, in canvas coordinates, that the text's glyphs can touch.
export function textBox(font, x, y, text, height = 400) {
    let width = 0;
    for (const character of text) {
        const code = character.charCodeAt(0);
        if (code >= 32 && code < font.quantity) width += font.characters[code][0];
    }
    const left = Math.floor(x - font.xorig);
    const bottom = Math.floor(y - font.yorig);
    return {left, right: left + width, top: height - (bottom + font.height), bottom: height - bottom};
}
