// What the walkthrough recorder says when it cannot record, apart from the
// renderer and the encoder, so that callers and tests need not load either.

export const CANNOT_RECORD =
  "This computer's web view cannot record video. Update the operating system, then run the plan set again.";

// Set to "main-thread" in the page's local storage, the walkthrough is
// encoded on the main thread even where workers could: for comparing the two.
export const WALKTHROUGH_PATH_KEY = 'varnolt.walkthroughPath';
