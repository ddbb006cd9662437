// What the help tab says: the steps of a run, the keys, and the short
// articles below them. The keys themselves are handled by the workspace and
// by the tour (Escape).
export interface HelpStep {
  title: string;
  body: string;
}

export interface Shortcut {
  key: string;
  label: string;
}

export const HELP_STEPS: readonly HelpStep[] = [
  {
    title: 'Drop in the plan set',
    body: 'Drag the PDF onto the window or choose New plan set. It is read on this computer; a set of several hundred MB is fine.',
  },
  {
    title: 'Watch it read',
    body: 'Every sheet is read in turn — title blocks, tags, schedules, call-outs — then every sheet is checked against every other sheet.',
  },
  {
    title: 'Open the overlay',
    body: 'Your own sheets come back with every window, door, opening, structure and sign numbered and boxed, colour-coded by type. Outlined numbers need a second look.',
  },
  {
    title: 'Read the conflicts',
    body: 'Each conflict shows the values that disagree, the sheet and the spot on the sheet, and why it costs money. Forward Discrepancies.md to the engineer.',
  },
  {
    title: 'Price from the schedule',
    body: 'Schedule.xlsx has one row per item — mark, type, dimensions, spec, quantity, sheet. Counts, never ranges. VERIFY rows say why and where to look.',
  },
];

export const HELP_SHORTCUTS: readonly Shortcut[] = [
  { key: 'N', label: 'New plan set' },
  { key: '1', label: 'Overlay' },
  { key: '2', label: 'Conflicts' },
  { key: '3', label: 'Schedule' },
  { key: '?', label: 'Help' },
  { key: 'Esc', label: 'Close the tour' },
];

export const WHAT_IT_READS =
  'Vector PDFs exported from CAD — the normal way architects and engineers issue plan sets. Scanned sheets are listed in the index and flagged; their text cannot be read, so nothing on them is counted.';
export const FILES_GO_DESKTOP =
  'Each run is saved to Documents › Varnolt › the plan set › v1, v2… Reveal deliverables opens that folder.';
export const FILES_GO_BROWSER = 'Each run is kept in this browser; download any file from the panel on the right.';

export const QUICK_START_HREF = '/quick-start.pdf';
export const QUICK_START_SAVE_NAME = 'Varnolt quick start.pdf';
