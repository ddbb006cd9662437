// What the walkthrough recorder says when it cannot record, apart from the
// renderer and the encoder, so that callers and tests need not load either.

export const CANNOT_RECORD =
  "This computer's web view cannot record video. Update the operating system, then run the plan set again.";
