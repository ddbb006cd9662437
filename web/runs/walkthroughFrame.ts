// Paints one 1280 × 720 frame of the walkthrough: a card, or a page shot's
// moving view with its caption strip; the brand corner on every frame.
import { FRAME, type Box, type CardShot, type PageShot, type WalkthroughShot } from './walkthroughStoryboard';

// A rendered part of a page: the image shows `box` (points, as viewed) at
// `scale` pixels per point.
export interface RenderedImage {
  image: CanvasImageSource;
  box: Box;
  scale: number;
}

export interface FrameImages {
  mark: CanvasImageSource;
  wide(page: number): RenderedImage | undefined; // the page at its overview resolution
  detail(shot: number): RenderedImage | undefined; // a zooming shot's sharper image
}

export interface FrameTexts {
  PRODUCT_NAME: string;
  POWERED_BY: string;
}

type Context = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

const colors = { white: '#FFFFFF', ink: '#141414', grey: '#4A514E', lightGrey: '#69726E', gold: '#B08D3F' };
// The page's web fonts the frames are set in; a worker painting frames loads
// the same faces (workerFonts.ts).
export const FRAME_WEB_FONTS = ['Newsreader', 'Geist Sans'] as const;
const serif = `"${FRAME_WEB_FONTS[0]}", Georgia, serif`;
const sans = `"${FRAME_WEB_FONTS[1]}", "Geist", "Helvetica Neue", Arial, sans-serif`;

// The motion runs over the first 55% of a shot, then holds.
const motionShare = 0.55;
// The detail image fades in once the zoom passes the wide image's resolution
// and is fully in at 1.6 times it.
const detailFade = 0.6;

const ease = (x: number) => (x < 0.5 ? 2 * x * x : 1 - (2 - 2 * x) ** 2 / 2);

// The text cut two characters at a time until it fits, ending in "…".
export function shortenText(ctx: Context, text: string, width: number): string {
  let s = text;
  while (s.length > 3 && ctx.measureText(s).width > width) s = s.slice(0, -2);
  return s === text ? s : `${s.trimEnd()}…`;
}

// Greedy word wrap, at most maxLines lines; the rest is dropped. A word wider
// than the width stands whole on its line.
function drawWrapped(ctx: Context, text: string, x: number, y: number, width: number, lineHeight: number, maxLines: number) {
  let line = '';
  let drawn = 0;
  for (const word of text.split(/\s+/).filter(Boolean)) {
    const candidate = line ? `${line} ${word}` : word;
    if (ctx.measureText(candidate).width <= width || !line) {
      line = candidate;
      continue;
    }
    ctx.fillText(line, x, y + drawn * lineHeight);
    if (++drawn >= maxLines) return;
    line = word;
  }
  if (line) ctx.fillText(line, x, y + drawn * lineHeight);
}

function brandCorner(ctx: Context, images: FrameImages, texts: FrameTexts) {
  ctx.drawImage(images.mark, 36, 644, 48, 48);
  ctx.globalAlpha = 0.55;
  ctx.font = `400 14px ${sans}`;
  ctx.fillStyle = colors.ink;
  ctx.textAlign = 'right';
  ctx.fillText(texts.POWERED_BY, 1244, 698);
  ctx.textAlign = 'left';
  ctx.globalAlpha = 1;
}

function paintCard(ctx: Context, shot: CardShot, images: FrameImages, texts: FrameTexts) {
  ctx.fillStyle = colors.gold;
  ctx.fillRect(0, 0, FRAME.width, 6);
  ctx.drawImage(images.mark, 96, 120, 72, 72);
  ctx.fillStyle = colors.ink;
  ctx.font = `500 44px ${serif}`;
  ctx.fillText(texts.PRODUCT_NAME, 186, 172);
  ctx.font = `400 34px ${serif}`;
  drawWrapped(ctx, shot.title, 96, 270, 1088, 42, 2);
  ctx.font = `400 22px ${sans}`;
  ctx.fillStyle = colors.grey;
  shot.lines.forEach((line, i) => ctx.fillText(line, 96, 380 + 36 * i));
  if (shot.foot) {
    ctx.font = `400 15px ${sans}`;
    ctx.fillStyle = colors.lightGrey;
    drawWrapped(ctx, shot.foot, 96, 650, 880, 20, 2);
  }
}

// Draws the part of a rendered image that falls inside the view box, each
// point (px, py) going to ((px − view.x) × c, (py − view.y) × c).
function drawView(ctx: Context, rendered: RenderedImage, view: Box, c: number) {
  const { box, scale: k } = rendered;
  const x0 = Math.max(view.x, box.x);
  const y0 = Math.max(view.y, box.y);
  const x1 = Math.min(view.x + view.w, box.x + box.w);
  const y1 = Math.min(view.y + view.h, box.y + box.h);
  if (x1 <= x0 || y1 <= y0) return;
  ctx.drawImage(
    rendered.image,
    (x0 - box.x) * k,
    (y0 - box.y) * k,
    (x1 - x0) * k,
    (y1 - y0) * k,
    (x0 - view.x) * c,
    (y0 - view.y) * c,
    (x1 - x0) * c,
    (y1 - y0) * c,
  );
}

function paintPage(ctx: Context, shot: PageShot, index: number, t: number, images: FrameImages) {
  const u = ease(Math.min(1, t / motionShare));
  const { from, to } = shot;
  const view: Box = {
    x: from.x + (to.x - from.x) * u,
    y: from.y + (to.y - from.y) * u,
    w: from.w + (to.w - from.w) * u,
    h: from.h + (to.h - from.h) * u,
  };
  const c = FRAME.width / view.w;
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, 0, FRAME.width, FRAME.pictureHeight);
  ctx.clip();
  const wide = images.wide(shot.page);
  if (wide) drawView(ctx, wide, view, c);
  const detail = images.detail(index);
  if (wide && detail) {
    const opacity = Math.min(1, Math.max(0, (c / wide.scale - 1) / detailFade));
    if (opacity > 0) {
      ctx.globalAlpha = opacity;
      drawView(ctx, detail, view, c);
      ctx.globalAlpha = 1;
    }
  }
  ctx.restore();

  ctx.fillStyle = colors.white;
  ctx.fillRect(0, FRAME.pictureHeight, FRAME.width, FRAME.height - FRAME.pictureHeight);
  ctx.fillStyle = shot.accent;
  ctx.fillRect(0, FRAME.pictureHeight, FRAME.width, 3);
  ctx.fillStyle = colors.ink;
  ctx.font = `500 26px ${serif}`;
  ctx.fillText(shortenText(ctx, shot.caption, 950), 110, 664);
  ctx.font = `400 16px ${sans}`;
  ctx.fillStyle = colors.grey;
  ctx.fillText(shortenText(ctx, shot.sub, 950), 110, 692);
}

// Paints frame t (0 to below 1) of shot `index`.
export function paintWalkthroughFrame(
  canvas: HTMLCanvasElement | OffscreenCanvas,
  shots: WalkthroughShot[],
  index: number,
  t: number,
  images: FrameImages,
  texts: FrameTexts,
): void {
  const ctx = canvas.getContext('2d') as Context | null;
  if (!ctx) throw new Error('This computer cannot draw the walkthrough frames.');
  const shot = shots[index];
  ctx.globalAlpha = 1;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'alphabetic';
  ctx.fillStyle = colors.white;
  ctx.fillRect(0, 0, FRAME.width, FRAME.height);
  if (shot.kind === 'card') paintCard(ctx, shot, images, texts);
  else paintPage(ctx, shot, index, t, images);
  brandCorner(ctx, images, texts);
}
