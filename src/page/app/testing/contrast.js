// Contrast ratios of colours, as WCAG 2 defines them: the relative
// luminance of each sRGB colour, and (L1 + 0.05) / (L2 + 0.05), the
// lighter over the darker.

function channel(v) {
  const c = v / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

// "#rgb" or "#rrggbb".
export function luminance(hex) {
  const full = hex.length === 4 ? "#" + [...hex.slice(1)].map((c) => c + c).join("") : hex;
  if (!/^#[0-9a-fA-F]{6}$/.test(full)) throw new Error(`not a colour: ${hex}`);
  const n = parseInt(full.slice(1), 16);
  return 0.2126 * channel(n >> 16) + 0.7152 * channel((n >> 8) & 255) + 0.0722 * channel(n & 255);
}

export function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}
