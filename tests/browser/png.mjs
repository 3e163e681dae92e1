// PNG images read into pixels, for the tests that compare pictures: the
// forms browsers, canvases and rsvg-convert write (8 bits a sample, grey,
// grey and alpha, RGB or RGBA, not interlaced), with the five row filters.
import zlib from "node:zlib";

const CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4};

// {width, height, rgba: Uint8Array} of a PNG's bytes; throws on a form it
// does not read.
export function decodePng(bytes) {
  const buf = Buffer.from(bytes);
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let at = 8;
  let header = null;
  const data = [];
  while (at < buf.length) {
    const length = buf.readUInt32BE(at);
    const type = buf.toString("latin1", at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12]};
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const channels = CHANNELS[header?.colour];
  if (!header || header.depth !== 8 || !channels || header.interlace !== 0) {
    throw new Error(`a PNG form this reader does not know: ${JSON.stringify(header)}`);
  }
  const {width, height} = header;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = new Uint8Array(height * stride);
  for (let y = 0; y < height; y++) unfilter(raw, y * (stride + 1), rows, y * stride, stride, channels);
  const rgba = new Uint8Array(width * height * 4);
  for (let p = 0; p < width * height; p++) {
    const s = rows.subarray(p * channels, p * channels + channels);
    const [r, g, b, a] = channels >= 3 ? [s[0], s[1], s[2], channels === 4 ? s[3] : 255] : [s[0], s[0], s[0], channels === 2 ? s[1] : 255];
    rgba.set([r, g, b, a], 4 * p);
  }
  return {width, height, rgba};
}

function unfilter(raw, from, out, to, stride, bpp) {
  const filter = raw[from];
  for (let i = 0; i < stride; i++) {
    const x = raw[from + 1 + i];
    const left = i >= bpp ? out[to + i - bpp] : 0;
    const up = to >= stride ? out[to - stride + i] : 0;
    const corner = i >= bpp && to >= stride ? out[to - stride + i - bpp] : 0;
    let v = x;
    if (filter === 1) v = x + left;
    else if (filter === 2) v = x + up;
    else if (filter === 3) v = x + ((left + up) >> 1);
    else if (filter === 4) v = x + paeth(left, up, corner);
    out[to + i] = v & 255;
  }
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The luminance (0 to 255) of the pixel at (x, y), composited on white; 255
// outside the image.
export function lightness(image, x, y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 255;
  const p = 4 * (y * image.width + x);
  const [r, g, b, a] = image.rgba.subarray(p, p + 4);
  const on = (v) => (v * a + 255 * (255 - a)) / 255;
  return 0.2126 * on(r) + 0.7152 * on(g) + 0.0722 * on(b);
}
