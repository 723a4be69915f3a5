// Makes the page's icons from the program's 32 x 32 icon (RGB bytes from icon_pixels):
// PNG files at whole multiples of it, each pixel repeated into a square, as the desktop's
// icons are made.
//
// usage: node icons.mjs ICON.rgb OUT_DIR SIZE...
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const IconSize = 32;
const [input, outDir, ...sizes] = process.argv.slice(2);
if (!input || !outDir || sizes.length === 0) {
  console.error('usage: node icons.mjs ICON.rgb OUT_DIR SIZE...');
  process.exit(2);
}
const rgb = readFileSync(input);
if (rgb.length !== IconSize * IconSize * 3) {
  console.error(`icons: ${input} holds ${rgb.length} bytes, not a ${IconSize} x ${IconSize} RGB icon`);
  process.exit(1);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

for (const text of sizes) {
  const size = Number(text);
  if (!Number.isInteger(size) || size <= 0 || size % IconSize !== 0) {
    console.error(`icons: sizes must be multiples of ${IconSize}: ${text}`);
    process.exit(2);
  }
  const factor = size / IconSize;
  // Each row: filter byte 0, then RGB.
  const raw = Buffer.alloc(size * (1 + size * 3));
  for (let y = 0; y < size; ++y) {
    const row = y * (1 + size * 3);
    for (let x = 0; x < size; ++x) {
      const from = (Math.floor(y / factor) * IconSize + Math.floor(x / factor)) * 3;
      rgb.copy(raw, row + 1 + x * 3, from, from + 3);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per sample
  header[9] = 2; // RGB
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  writeFileSync(join(outDir, `velmora-${size}.png`), png);
}
