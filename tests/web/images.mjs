// Pictures as files: an xwd screenshot read (the X side of the frame
// comparison) and a PNG written (to look at what a test saw).
import fs from 'node:fs';
import zlib from 'node:zlib';

// An xwd dump of a ZPixmap at 24 or 32 bits a pixel, as xwd writes
// on Xvfb: {width, height, rgba}.
export function readXwd(bytes) {
    const field = (i) => bytes.readUInt32BE(4 * i);
    const headerSize = field(0);
    const format = field(2);
    const width = field(4);
    const height = field(5);
    const byteOrder = field(7);
    const bitsPerPixel = field(11);
    const bytesPerLine = field(12);
    const masks = [field(14), field(15), field(16)];
    const colours = field(19);
    if (format !== 2 || (bitsPerPixel !== 32 && bitsPerPixel !== 24)) {
        throw new Error('not an xwd ZPixmap of 24 or 32 bits a pixel');
    }
    const start = headerSize + colours * 12;
    const pixelBytes = bitsPerPixel / 8;
    const shift = (mask) => {
        let s = 0;
        while (mask !== 0 && ((mask >>> s) & 1) === 0) ++s;
        return s;
    };
    const shifts = masks.map(shift);
    const rgba = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const offset = start + y * bytesPerLine + x * pixelBytes;
            let value = 0;
            for (let i = 0; i < pixelBytes; ++i) {
                const byte = bytes[offset + i];
                value += byteOrder === 0 ? byte * 2 ** (8 * i) : byte * 2 ** (8 * (pixelBytes - 1 - i));
            }
            const o = 4 * (y * width + x);
            for (let c = 0; c < 3; ++c) rgba[o + c] = Math.floor(value / 2 ** shifts[c]) & 0xff;
            rgba[o + 3] = 255;
        }
    }
    return {width, height, rgba};
}

const crcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

export function writePng(file, {width, height, rgba}) {
    const chunk = (type, data) => {
        const length = Buffer.alloc(4);
        length.writeUInt32BE(data.length);
        const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
        const crc = Buffer.alloc(4);
        crc.writeUInt32BE(crc32(body));
        return Buffer.concat([length, body, crc]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8; // bits a channel
    header[9] = 6; // RGBA
    const rows = Buffer.alloc(height * (1 + 4 * width));
    for (let y = 0; y < height; ++y) {
        rgba.copy(rows, y * (1 + 4 * width) + 1, 4 * y * width, 4 * (y + 1) * width);
    }
    fs.writeFileSync(file, Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0)),
    ]));
}
