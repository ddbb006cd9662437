// The sheet viewer's arithmetic, kept apart from the component so that the
// zoom steps, the page list's labels, the canvas's size and the focus box
// are tested on their own.

export const VIEWER = {
  minZoom: 0.5,
  maxZoom: 8,
  zoomStep: 1.5,
  // A focus shows its spot at least this close.
  focusZoom: 2,
  // Sharper than twice the CSS pixels buys nothing visible and costs four times the memory.
  maxPixelRatio: 2,
  // Above about 16.7 million pixels (4096²) mobile Safari refuses a canvas and
  // desktop browsers start failing to allocate one; a bigger page is drawn at
  // fewer device pixels and stretched, so every zoom step still shows it.
  maxCanvasPixels: 4096 * 4096,
  // No side longer than this, whatever its area: the smallest limit among browsers.
  maxCanvasSide: 16384,
  // The stage's border, so that zoom 1 fits the page without a scroll bar.
  stageBorder: 2,
  // The focus box at zoom 2, in CSS pixels; it grows with the zoom above that.
  focusBox: { width: 80, height: 44 },
} as const;

export const zoomIn = (zoom: number) => Math.min(VIEWER.maxZoom, zoom * VIEWER.zoomStep);
export const zoomOut = (zoom: number) => Math.max(VIEWER.minZoom, zoom / VIEWER.zoomStep);
export const zoomToFocus = (zoom: number) => Math.max(VIEWER.focusZoom, zoom);
/** "150%". */
export const zoomText = (zoom: number) => `${Math.round(zoom * 100)}%`;

/**
 * The index pages of an "Overlay.pdf" of `pages` pages that holds `sheets`
 * sheets, for a version stored without the count its run made: one page a
 * sheet follows them.
 */
export const indexPagesIn = (pages: number, sheets: number) => Math.max(1, pages - sheets);

/** The list's label of page p of "Overlay.pdf": its index pages first, then the sheets. */
export function pageLabel(p: number, indexCount: number, sheetLabels: readonly string[]): string {
  if (p < indexCount) return indexCount === 1 ? 'Index' : `Index ${p + 1}`;
  return sheetLabels[p - indexCount] ?? `Page ${p + 1}`;
}

// Whole pixels, forgiving the rounding of (width / page) × page: 3597, not 3596.
const floorPx = (v: number) => Math.floor(v + 1e-6);

export interface CanvasSize {
  /** Device pixels of the canvas. */
  width: number;
  height: number;
  /** CSS pixels it is shown at. */
  cssWidth: number;
  cssHeight: number;
  /** CSS pixels per PDF point. */
  scale: number;
  /** Device pixels per CSS pixel actually drawn (below the screen's when capped). */
  ratio: number;
}

/**
 * The canvas for a page of `pageWidth` × `pageHeight` points (its rotation
 * applied) on a stage `stageWidth` CSS pixels wide: zoom 1 fits the page to
 * the stage, the screen's pixel ratio is honoured up to 2, and the device
 * pixels are capped in area and side.
 */
export function canvasSize(
  pageWidth: number,
  pageHeight: number,
  stageWidth: number,
  zoom: number,
  devicePixelRatio: number,
): CanvasSize {
  const scale = (Math.max(1, stageWidth - VIEWER.stageBorder) / pageWidth) * zoom;
  const cssW = pageWidth * scale;
  const cssH = pageHeight * scale;
  const wanted = Math.min(devicePixelRatio > 0 ? devicePixelRatio : 1, VIEWER.maxPixelRatio);
  const ratio = Math.min(wanted, Math.sqrt(VIEWER.maxCanvasPixels / (cssW * cssH)), VIEWER.maxCanvasSide / Math.max(cssW, cssH));
  return {
    width: Math.max(1, floorPx(cssW * ratio)),
    height: Math.max(1, floorPx(cssH * ratio)),
    cssWidth: floorPx(cssW),
    cssHeight: floorPx(cssH),
    scale,
    ratio,
  };
}

export interface FocusPlace {
  /** The box, in CSS pixels from the paper's top-left. */
  left: number;
  top: number;
  width: number;
  height: number;
  /** Where the stage scrolls so that the spot is in its middle where the paper allows. */
  scrollLeft: number;
  scrollTop: number;
}

/** The focus box and the stage's scroll for a spot `inX`, `inY` inches from the page's viewed top-left. */
export function focusPlace(
  inX: number,
  inY: number,
  scale: number,
  zoom: number,
  stage: { width: number; height: number },
): FocusPlace {
  const x = inX * 72 * scale;
  const y = inY * 72 * scale;
  const k = Math.max(1, zoom / VIEWER.focusZoom);
  const { width, height } = VIEWER.focusBox;
  return {
    left: x - (width / 2) * k,
    top: y - (height / 2) * k,
    width: width * k,
    height: height * k,
    scrollLeft: Math.max(0, x - stage.width / 2),
    scrollTop: Math.max(0, y - stage.height / 2),
  };
}
