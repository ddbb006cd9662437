// The inspector before any run: the five files a run hands back, and the
// draft note once the engine's texts have loaded.
import { useVocabulary } from './useVocabulary';

const DELIVERABLE_NOTES: [string, string][] = [
  ['Overlay.pdf', ' \u2014 your sheets, every item numbered and boxed.'],
  ['Schedule.xlsx', ' \u2014 one row per item, ready to price.'],
  ['Discrepancies.md', ' \u2014 where the sheets disagree, and why it costs money.'],
  ['Summary.pdf', ' \u2014 one page of totals.'],
  ['Walkthrough.mp4', ' \u2014 a flythrough to forward to your partner.'],
];

export function WhatComesBack() {
  const draftNote = useVocabulary()?.DRAFT_NOTE ?? null;
  return (
    <div className="insp">
      <h2 className="insp__h">What comes back</h2>
      <ol className="insp__list">
        {DELIVERABLE_NOTES.map(([file, text]) => (
          <li key={file}>
            <b>{file}</b>
            {text}
          </li>
        ))}
      </ol>
      {draftNote && <p className="insp__note">{draftNote}</p>}
    </div>
  );
}
