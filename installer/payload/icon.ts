// The application icon as a PNG, drawn here so no image file is kept in the
// sources: a rounded dark-blue square with a gold border and a light envelope.

import { deflateSync, crc32 } from 'node:zlib';

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

type Rgba = [number, number, number, number];

function pixel(x: number, y: number, size: number): Rgba {
  const radius = size * 0.22;
  const cx = Math.min(Math.max(x + 0.5, radius), size - radius);
  const cy = Math.min(Math.max(y + 0.5, radius), size - radius);
  const outside = Math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
  if (outside > 0.5) return [0, 0, 0, 0];
  const alpha = outside > -0.5 ? Math.round((0.5 - outside) * 255) : 255;
  const border = size * 0.045;
  if (outside > -border) return [201, 164, 90, alpha];
  const t = y / size;
  const body: Rgba = [
    Math.round(42 - 25 * t),
    Math.round(63 - 36 * t),
    Math.round(102 - 56 * t),
    alpha,
  ];
  const left = size * 0.24;
  const right = size * 0.76;
  const top = size * 0.32;
  const bottom = size * 0.7;
  if (x >= left && x <= right && y >= top && y <= bottom) {
    // The flap: two lines from the top corners to the middle.
    const mid = (left + right) / 2;
    const flapY = top + size * 0.2 * (1 - Math.abs(x - mid) / (mid - left));
    if (Math.abs(y - flapY) < size * 0.018) return [42, 63, 102, 255];
    return [244, 242, 238, 255];
  }
  return body;
}

/** A square PNG of `size` pixels. */
export function iconPng(size = 256): Buffer {
  const rows: Buffer[] = [];
  for (let y = 0; y < size; y++) {
    const row = Buffer.alloc(1 + size * 4);
    for (let x = 0; x < size; x++) {
      const [r, g, b, a] = pixel(x, y, size);
      row.set([r, g, b, a], 1 + x * 4);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(rows), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
