// The sheet viewer of the Overlay tab: the shown version's "Overlay.pdf"
// page by page (index pages first, then every marked-up sheet), with a page
// list, previous / next, zoom steps and "Fit". A focus from anywhere in the
// workspace jumps to its sheet, raises the zoom to at least 200 % and
// centres a box on the spot.
//
// Each change of bytes, page or zoom supersedes the work in flight: the
// earlier loading task is destroyed, the earlier drawing cancelled and only
// the latest drawn (see drawQueue.ts). The stage's width is read when a page
// is drawn; resizing the window does not redraw.
import type { PDFDocumentLoadingTask, PDFDocumentProxy } from 'pdfjs-dist';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';

import { createDrawQueue } from './drawQueue';
import { canvasSize, focusPlace, indexPagesIn, pageLabel, zoomIn, zoomOut, zoomText, zoomToFocus } from './viewerMath';
import type { SheetFocus } from './workspaceState';
import './SheetViewer.css';

export interface SheetViewerProps {
  bytes: Uint8Array | null;
  // Index pages in front of the sheets; null: counted in the document.
  indexCount: number | null;
  sheetLabels: readonly string[];
  focus: SheetFocus | null;
}

/** The last page drawn: its CSS size, its CSS pixels per point, and what was asked for. */
interface Paper {
  width: number;
  height: number;
  scale: number;
  page: number;
  zoom: number;
}

const NO_PAPER: Paper = { width: 0, height: 0, scale: 1, page: -1, zoom: 0 };

// The renderer is loaded with the first document, not with the page: most
// visits start on the drop zone or the list, and the renderer is large.
const loadRenderer = () => import('../shared/pdfRenderer');

export function SheetViewer({ bytes, indexCount, sheetLabels, focus }: SheetViewerProps) {
  const [doc, setDoc] = useState<PDFDocumentProxy | null>(null);
  const [page, setPage] = useState(0);
  const [zoom, setZoom] = useState(1);
  const [drawing, setDrawing] = useState(false);
  const [paper, setPaper] = useState<Paper>(NO_PAPER);
  const stage = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const queue = useRef(createDrawQueue());
  // Read when a document has loaded, without reopening it on a new focus.
  const opening = useRef({ focus, indexCount, sheets: sheetLabels.length });
  opening.current = { focus, indexCount, sheets: sheetLabels.length };

  useEffect(() => {
    setDoc(null);
    setPaper(NO_PAPER);
    if (!bytes) return;
    let live = true;
    let task: PDFDocumentLoadingTask | null = null;
    const draws = queue.current;
    loadRenderer()
      .then(({ openPdf }) => {
        if (!live) return;
        task = openPdf(bytes);
        return task.promise.then((d) => {
          if (!live) return;
          const { focus: f, indexCount: given, sheets } = opening.current;
          const ix = given ?? indexPagesIn(d.numPages, sheets);
          setDoc(d);
          setPage(f ? ix + f.page : 0);
        });
      })
      .catch(() => undefined); // not a PDF the renderer can open: no document, nothing reported
    return () => {
      live = false;
      draws.stop();
      void task?.destroy().catch(() => undefined);
    };
  }, [bytes]);

  const ix = indexCount ?? (doc ? indexPagesIn(doc.numPages, sheetLabels.length) : null);
  useEffect(() => {
    if (!focus || ix === null) return;
    setPage(ix + focus.page);
    setZoom(zoomToFocus);
  }, [focus, ix]);

  useEffect(() => {
    if (!doc) return;
    setDrawing(true);
    queue.current.request(async (control) => {
      const pdfPage = await doc.getPage(Math.min(page, doc.numPages - 1) + 1);
      const st = stage.current;
      const cv = canvas.current;
      if (control.cancelled || !st || !cv) return;
      const unit = pdfPage.getViewport({ scale: 1 });
      const size = canvasSize(unit.width, unit.height, st.clientWidth, zoom, window.devicePixelRatio || 1);
      cv.width = size.width;
      cv.height = size.height;
      cv.style.width = `${size.cssWidth}px`;
      cv.style.height = `${size.cssHeight}px`;
      const task = pdfPage.render({ canvas: cv, viewport: pdfPage.getViewport({ scale: size.scale * size.ratio }) });
      control.onCancel(() => task.cancel());
      try {
        await task.promise;
      } catch {
        // Cancelled, or the page cannot be drawn: the canvas stays blank at its new size.
      }
      if (control.cancelled) return;
      setPaper({ width: size.cssWidth, height: size.cssHeight, scale: size.scale, page, zoom });
      setDrawing(false);
    });
  }, [doc, page, zoom]);

  const pages = doc?.numPages ?? 0;
  const focusPage = focus && ix !== null ? ix + focus.page : -1;
  const drawn = !drawing && paper.page === page && paper.zoom === zoom;
  const place =
    focus && drawn && page === focusPage && stage.current
      ? focusPlace(focus.inX, focus.inY, paper.scale, zoom, {
          width: stage.current.clientWidth,
          height: stage.current.clientHeight,
        })
      : null;

  // Centre the spot after every drawing and on every new focus (not on every
  // render, which builds `place` anew).
  useLayoutEffect(() => {
    if (place && stage.current) stage.current.scrollTo({ left: place.scrollLeft, top: place.scrollTop });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- see above
  }, [focus, paper, drawn]);

  return (
    <section
      className="viewer"
      aria-label="Overlay"
      data-section="viewer"
      data-loaded={bytes ? 'yes' : 'no'}
      data-page={page}
      data-zoom={zoom}
      data-drawing={drawing ? 'yes' : 'no'}
      data-drawn={doc && drawn ? 'yes' : 'no'}
    >
      {bytes && (
        <>
          <div className="viewer__bar">
            <button
              type="button"
              className="btn"
              aria-label="Previous sheet"
              disabled={page <= 0}
              onClick={() => setPage((p) => Math.max(0, p - 1))}
            >
              Previous
            </button>
            <label className="sr-only" htmlFor="viewer-pick">
              Sheet
            </label>
            <select
              id="viewer-pick"
              className="viewer__pick"
              value={pages ? Math.min(page, pages - 1) : ''}
              onChange={(e) => setPage(Number(e.currentTarget.value))}
            >
              {Array.from({ length: pages }, (_, p) => (
                <option key={p} value={p}>
                  {pageLabel(p, ix ?? 1, sheetLabels)}
                </option>
              ))}
            </select>
            <button
              type="button"
              className="btn"
              aria-label="Next sheet"
              disabled={page >= pages - 1}
              onClick={() => setPage((p) => Math.min(pages - 1, p + 1))}
            >
              Next
            </button>
            <span className="viewer__sp" />
            <span className="viewer__zooms">
              <button type="button" className="btn" aria-label="Zoom out" onClick={() => setZoom(zoomOut)}>
                {'\u2212'}
              </button>
              <span className="viewer__zoom">{zoomText(zoom)}</span>
              <button type="button" className="btn" aria-label="Zoom in" onClick={() => setZoom(zoomIn)}>
                +
              </button>
              <button type="button" className="btn" onClick={() => setZoom(1)}>
                Fit
              </button>
            </span>
          </div>
          <div className="viewer__stage" ref={stage}>
            <div className="viewer__paper">
              <canvas ref={canvas} hidden={!doc} />
              {place && focus && (
                <div
                  className={`viewer__focus viewer__focus--${focus.tone}`}
                  style={{ left: place.left, top: place.top, width: place.width, height: place.height }}
                />
              )}
            </div>
          </div>
        </>
      )}
    </section>
  );
}
