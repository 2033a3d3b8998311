// Reads the PNG files the tests compare: the headless driver's (4-bit
// palette) and the browser's canvas pictures (8-bit RGB or RGBA). Gives
// width, height and one RGB triple per pixel.
import { inflateSync } from "node:zlib";

const Signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

export function decodePng(bytes) {
  const data = Buffer.from(bytes);
  if (data.length < 8 || !data.subarray(0, 8).equals(Signature)) throw new Error("not a PNG file");
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null;
  const chunks = [];
  for (let at = 8; at + 8 <= data.length;) {
    const length = data.readUInt32BE(at);
    const kind = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === "PLTE") {
      palette = body;
    } else if (kind === "IDAT") {
      chunks.push(body);
    } else if (kind === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  if (!channels || interlace !== 0 || (type !== 3 && depth !== 8) || (type === 3 && !palette))
    throw new Error(`PNG form not read here: colour type ${type}, depth ${depth}, interlace ${interlace}`);
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = Math.ceil((width * channels * depth) / 8);
  const step = Math.max(1, (channels * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? out[i - step] : 0;
      const b = up ? up[i] : 0;
      const c = up && i >= step ? up[i - step] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`PNG filter ${filter}`);
      out[i] = (line[i] + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = rows.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 3;
      if (type === 3) {
        const perByte = 8 / depth;
        const index = (row[Math.floor(x / perByte)] >> ((perByte - 1 - (x % perByte)) * depth)) & ((1 << depth) - 1);
        rgb[o] = palette[3 * index];
        rgb[o + 1] = palette[3 * index + 1];
        rgb[o + 2] = palette[3 * index + 2];
      } else if (type === 0 || type === 4) {
        rgb[o] = rgb[o + 1] = rgb[o + 2] = row[x * channels];
      } else {
        rgb[o] = row[x * channels];
        rgb[o + 1] = row[x * channels + 1];
        rgb[o + 2] = row[x * channels + 2];
      }
    }
  }
  return { width, height, rgb };
}

// Pixels that differ, outside the rectangles of Masks ([x1, y1, x2, y2],
// inclusive): their count and the box around them.
export function comparePictures(a, b, masks = []) {
  if (a.width !== b.width || a.height !== b.height)
    return { count: -1, box: null, reason: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  let count = 0;
  const box = [Infinity, Infinity, -1, -1];
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (masks.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2)) continue;
      const o = (y * a.width + x) * 3;
      if (a.rgb[o] === b.rgb[o] && a.rgb[o + 1] === b.rgb[o + 1] && a.rgb[o + 2] === b.rgb[o + 2]) continue;
      ++count;
      box[0] = Math.min(box[0], x);
      box[1] = Math.min(box[1], y);
      box[2] = Math.max(box[2], x);
      box[3] = Math.max(box[3], y);
    }
  }
  return { count, box: count ? box : null };
}
