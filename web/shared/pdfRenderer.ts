// The PDF renderer on the page's main thread. Importing this module gives the
// renderer its worker script once, before any document is opened.
//
// Documents opened with `openPdf` share one worker for the page's lifetime:
// a worker started per document (per viewer mount, per tab switch, per
// version) costs a script load and its memory each time, and workers left
// over from documents not yet destroyed pile up.
import * as pdfjs from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

// The page-relative path of the renderer's worker script, one of the page's
// files under /assets/.
export const PDF_WORKER_URL: string = workerUrl;

pdfjs.GlobalWorkerOptions.workerSrc = PDF_WORKER_URL;

export { pdfjs };

let shared: pdfjs.PDFWorker | null = null;

/** The page's one renderer worker, started on first use. */
export function pageWorker(): pdfjs.PDFWorker {
  if (!shared || shared.destroyed) shared = new pdfjs.PDFWorker();
  return shared;
}

/**
 * Opens a copy of `bytes` (the renderer takes over the buffer it is given)
 * in the page's worker. Destroying the task ends the document, not the worker.
 */
export function openPdf(bytes: Uint8Array): pdfjs.PDFDocumentLoadingTask {
  return pdfjs.getDocument({ data: bytes.slice(), worker: pageWorker() });
}
