// The page images the walkthrough's frames copy from, rendered on the main
// thread from "Overlay.pdf": one overview image per page used and one
// sharper image per zooming shot. Each has a key; `ensure` renders a shot's
// images once, `releaseBefore` lets go of those no shot from then on needs.
import type { PDFDocumentProxy, PDFPageProxy } from 'pdfjs-dist';

import type { FrameImages, RenderedImage } from './walkthroughFrame';
import { detailBox, FRAME, type Box, type PageSize, type WalkthroughShot } from './walkthroughStoryboard';

export const PAGE_IMAGES = {
  // Pixels per point of a page's overview image, and its widest size.
  wideScale: 1.4,
  wideMaxPixels: 3400,
  // Pixels per point of a zooming shot's sharper image: at most 3, and 15%
  // sharper than the close-up needs.
  detailMaxScale: 3,
  detailOversample: 1.15,
} as const;

export const wideKey = (page: number) => `wide ${page}`;
export const detailKey = (shot: number) => `detail ${shot}`;

// The keys of the images shot i is painted from.
export function shotImageKeys(shots: WalkthroughShot[], i: number): string[] {
  const shot = shots[i];
  if (shot.kind !== 'page') return [];
  return detailBox(shot) ? [wideKey(shot.page), detailKey(i)] : [wideKey(shot.page)];
}

// The last shot that needs each image.
export function lastUses(shots: WalkthroughShot[]): Map<string, number> {
  const last = new Map<string, number>();
  shots.forEach((_, i) => shotImageKeys(shots, i).forEach((key) => last.set(key, i)));
  return last;
}

// Frames are read back for the encoder, and page images drawn into frames:
// all of them stay in memory the processor reaches, rather than on a graphics
// card each frame would be copied back from.
export function newCanvas(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d', { willReadFrequently: true });
  return canvas;
}

function releaseImage(rendered: RenderedImage | undefined) {
  const image = rendered?.image;
  if (typeof HTMLCanvasElement !== 'undefined' && image instanceof HTMLCanvasElement) {
    image.width = 0; // frees the pixels now rather than at collection
    image.height = 0;
  }
}

// Renders `box` of a page (viewed points) at `scale` pixels per point on white.
async function renderBox(pdfPage: PDFPageProxy, box: Box, scale: number): Promise<RenderedImage> {
  const canvas = newCanvas(Math.max(1, Math.round(box.w * scale)), Math.max(1, Math.round(box.h * scale)));
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) throw new Error('This computer cannot draw the walkthrough frames.');
  ctx.fillStyle = '#FFFFFF';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  const viewport = pdfPage.getViewport({ scale });
  await pdfPage.render({
    canvas,
    canvasContext: ctx,
    viewport,
    transform: [1, 0, 0, 1, -box.x * scale, -box.y * scale],
    background: '#FFFFFF',
  }).promise;
  return { image: canvas, box, scale };
}

export interface PageImages {
  // Renders shot i's images that are not there yet.
  ensure(i: number): Promise<void>;
  get(key: string): RenderedImage | undefined;
  releaseBefore(i: number): void;
  releaseAll(): void;
}

export function pageImages(
  doc: PDFDocumentProxy,
  shots: WalkthroughShot[],
  pages: PageSize[],
  progress: (message: string) => void,
): PageImages {
  const kept = new Map<string, RenderedImage>();
  // A page stays open, its drawing operations read once, while its overview
  // image is kept: its close-ups are drawn from the same operations.
  const open = new Map<number, PDFPageProxy>();
  const pageOf = async (page: number) => {
    let proxy = open.get(page);
    if (!proxy) open.set(page, (proxy = await doc.getPage(page + 1)));
    return proxy;
  };
  const closePages = (keep: (page: number) => boolean) => {
    for (const [page, proxy] of open) {
      if (keep(page)) continue;
      proxy.cleanup();
      open.delete(page);
    }
  };
  const last = lastUses(shots);
  const pageShots = shots.filter((s) => s.kind === 'page').length;
  return {
    async ensure(i) {
      const shot = shots[i];
      if (shot.kind !== 'page' || shotImageKeys(shots, i).every((key) => kept.has(key))) return;
      const n = shots.slice(0, i + 1).filter((s) => s.kind === 'page').length;
      progress(`Framing shot ${n} of ${pageShots}`);
      const wide = wideKey(shot.page);
      if (!kept.has(wide)) {
        const { width, height } = pages[shot.page];
        const scale = Math.min(PAGE_IMAGES.wideScale, PAGE_IMAGES.wideMaxPixels / width);
        kept.set(wide, await renderBox(await pageOf(shot.page), { x: 0, y: 0, w: width, h: height }, scale));
      }
      const box = detailBox(shot);
      if (box) {
        const scale = Math.min(PAGE_IMAGES.detailMaxScale, (FRAME.width / shot.to.w) * PAGE_IMAGES.detailOversample);
        kept.set(detailKey(i), await renderBox(await pageOf(shot.page), box, scale));
      }
    },
    get: (key) => kept.get(key),
    releaseBefore(i) {
      for (const [key, image] of kept) {
        if ((last.get(key) ?? -1) < i) {
          releaseImage(image);
          kept.delete(key);
        }
      }
      closePages((page) => kept.has(wideKey(page)));
    },
    releaseAll() {
      for (const image of kept.values()) releaseImage(image);
      kept.clear();
      closePages(() => false);
    },
  };
}

// What a frame is painted from, looked up by key.
export function frameImages(mark: CanvasImageSource, get: (key: string) => RenderedImage | undefined): FrameImages {
  return { mark, wide: (page) => get(wideKey(page)), detail: (shot) => get(detailKey(shot)) };
}
