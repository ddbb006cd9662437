// The 2D overlay painted over every frame of a recorded walk: title band,
// counter panel, the panel of unplaced items, footer, badge and caption.
// Sizes scale with the frame's width; portrait cuts enlarge some of them.
import { beatAt, layerShown, walkCaption, type WalkCounterRow, type WalkScript } from './timeline';

export const OVERLAY_FACES = {
  sans: '"Geist Sans", system-ui, sans-serif',
  serif: '"Newsreader", Georgia, serif',
} as const;

const INK = {
  band: 'rgba(10,10,10,0.55)',
  panel: 'rgba(10,10,10,0.62)',
  unplacedPanel: 'rgba(10,10,10,0.72)',
  title: '#F7F4EC',
  sub: '#B9B4A6',
  gold: '#C9A227',
  row: '#E7E3D8',
  value: '#FFFFFF',
  foot: '#8A8577',
  dark: '#0A0A0A',
} as const;

const CAPTION = { fadeSeconds: 0.22, floor: 0.55, boxOpacity: 0.78 } as const;
const UNPLACED_SHOWN = 5;

// [x]: to the nearest whole number, halves up.
const rnd = (x: number) => Math.floor(x + 0.5);

export interface OverlayCounts {
  landedPlaced: number;
  placed: number;
  rows: WalkCounterRow[];
}

export function overlayMetrics(width: number, height: number) {
  const s = width / 1920;
  const portrait = width < height;
  const p15 = portrait ? 1.5 : 1;
  const p14 = portrait ? 1.4 : 1;
  const m = rnd(0.028 * width);
  return {
    s,
    portrait,
    m,
    band: rnd(120 * s * (portrait ? 1.6 : 1)),
    titleSize: rnd(46 * s * p15),
    titleTop: rnd(24 * s),
    subSize: rnd(21 * s * p15),
    subTop: rnd(78 * s * p14),
    row: rnd(34 * s * p15),
    panelWidth: portrait ? rnd(width - 2 * m) : rnd(560 * s),
    headSize: rnd(20 * s * p15),
    rowSize: rnd(22 * s * p15),
    inset: rnd(14 * s),
    pad: rnd(12 * s),
    unplacedSize: rnd(20 * s * p15),
    unplacedTop: rnd(0.22 * height),
    footSize: rnd(18 * s * p15),
    footTop: height - rnd(30 * s) - rnd(6 * s),
    badge: rnd(15 * s * p14),
    badgeDrop: rnd(58 * s),
    captionSize: portrait ? rnd(40 * s * 1.4) : rnd(34 * s),
    captionTop: height * (portrait ? 0.6 : 0.74),
  };
}

export function captionOpacity(at: number, until: number, t: number): number {
  const fadeIn = Math.min(1, (t - at) / CAPTION.fadeSeconds + CAPTION.floor);
  const fadeOut = Math.min(1, (until - t) / CAPTION.fadeSeconds + CAPTION.floor);
  return Math.min(1, Math.max(CAPTION.floor, Math.min(fadeIn, fadeOut)));
}

export function paintWalkOverlay(
  ctx: CanvasRenderingContext2D,
  width: number,
  height: number,
  script: WalkScript,
  progress: number,
  counts: OverlayCounts,
) {
  const k = overlayMetrics(width, height);
  const t = progress * script.seconds;
  const sans = (px: number) => `400 ${px}px ${OVERLAY_FACES.sans}`;
  const serif = (px: number) => `500 ${px}px ${OVERLAY_FACES.serif}`;
  ctx.save();
  ctx.textBaseline = 'top';
  ctx.textAlign = 'left';
  ctx.globalAlpha = 1;

  ctx.fillStyle = INK.band;
  ctx.fillRect(0, 0, width, k.band);
  ctx.font = serif(k.titleSize);
  ctx.fillStyle = INK.title;
  ctx.fillText(script.title, k.m, k.titleTop);
  ctx.font = sans(k.subSize);
  ctx.fillStyle = INK.sub;
  ctx.fillText(script.sub, k.m, k.subTop);

  const panelHeight = k.row * (counts.rows.length + 1) + k.m;
  const top = height - panelHeight - k.m;
  ctx.fillStyle = INK.panel;
  ctx.fillRect(k.m, top, k.panelWidth, panelHeight);
  ctx.font = sans(k.headSize);
  ctx.fillStyle = INK.gold;
  ctx.fillText(`${counts.landedPlaced} of ${counts.placed} items placed`, k.m + k.inset, top + k.pad);
  ctx.font = sans(k.rowSize);
  counts.rows.forEach((row, i) => {
    const y = top + k.pad + k.row * (i + 1);
    ctx.textAlign = 'left';
    ctx.fillStyle = INK.row;
    ctx.fillText(row.label, k.m + k.inset, y);
    ctx.textAlign = 'right';
    ctx.fillStyle = INK.value;
    ctx.fillText(row.display, k.m + k.panelWidth - k.inset, y);
  });
  ctx.textAlign = 'left';

  if (script.unplaced.length && layerShown(script.beats, t, 'unplaced')) {
    const f = k.unplacedSize;
    ctx.font = sans(f);
    const lines = [
      `${script.unplaced.length} items counted, not drawn:`,
      ...script.unplaced.slice(0, UNPLACED_SHOWN),
      'See truth panel.',
    ];
    const b = Math.max(...lines.map((l) => ctx.measureText(l).width)) + k.m;
    const x = width - b - k.m;
    const y = k.unplacedTop;
    ctx.fillStyle = INK.unplacedPanel;
    ctx.fillRect(x - 10 * k.s, y - 10 * k.s, b + 20 * k.s, lines.length * f * 1.35 + 20 * k.s);
    lines.forEach((line, j) => {
      ctx.fillStyle = j === 0 || j === lines.length - 1 ? INK.gold : INK.row;
      ctx.fillText(line, x, y + j * f * 1.35);
    });
  }

  ctx.font = sans(k.footSize);
  ctx.fillStyle = INK.foot;
  ctx.textAlign = 'right';
  ctx.fillText(script.foot, width - k.m, k.footTop);

  const g = k.badge;
  const bx = width - k.m - g;
  const by = height - k.badgeDrop - g;
  ctx.fillStyle = INK.gold;
  ctx.beginPath();
  ctx.arc(bx, by, g, 0, 2 * Math.PI);
  ctx.fill();
  ctx.font = serif(rnd(1.25 * g));
  ctx.fillStyle = INK.dark;
  ctx.textAlign = 'center';
  ctx.fillText('D', bx, by - 0.62 * g);

  const caption = walkCaption(script.beats, t, script.seconds);
  const beat = beatAt(script.beats, t);
  if (caption && beat) {
    const alpha = captionOpacity(beat.at, beat.until, t);
    const F = k.captionSize;
    ctx.font = serif(F);
    ctx.textAlign = 'left';
    const w = ctx.measureText(caption).width;
    const x = (width - w) / 2;
    const y = k.captionTop;
    ctx.globalAlpha = CAPTION.boxOpacity * alpha;
    ctx.fillStyle = INK.dark;
    ctx.fillRect(x - 0.7 * k.m, y - 0.28 * F, w + 1.4 * k.m, 1.5 * F);
    ctx.globalAlpha = alpha;
    ctx.fillStyle = INK.title;
    ctx.fillText(caption, x, y);
    ctx.globalAlpha = 1;
  }
  ctx.restore();
}

export async function loadOverlayFonts(): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return;
  try {
    await Promise.all([
      document.fonts.load(`500 46px ${OVERLAY_FACES.serif}`),
      document.fonts.load(`400 20px ${OVERLAY_FACES.sans}`),
    ]);
  } catch {
    // the overlay falls back to the lists' other faces
  }
}
