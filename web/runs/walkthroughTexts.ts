// What the walkthrough recorder fetches and says, apart from the renderer and
// the encoder, so that callers and tests need not load either.

// The brand mark the documents embed, one of the page's files.
export const MARK_PNG_PATH = '/assets/varnolt-mark-256-4v-JIRSM.png';

export const CANNOT_RECORD =
  "This computer's web view cannot record video. Update the operating system, then run the plan set again.";
