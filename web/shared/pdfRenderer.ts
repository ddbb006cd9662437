// The PDF renderer on the page's main thread. Importing this module gives the
// renderer its worker script once, before any document is opened; from then
// on every document the main thread opens is parsed in a worker of its own,
// which ends when the document is destroyed.
import * as pdfjs from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

// The page-relative path of the renderer's worker script, one of the page's
// files under /assets/.
export const PDF_WORKER_URL: string = workerUrl;

pdfjs.GlobalWorkerOptions.workerSrc = PDF_WORKER_URL;

export { pdfjs };
