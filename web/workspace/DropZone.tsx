// The main area before anything is shown: the drop zone (a button that opens
// the file picker), the example plan set, and the notice under them.
export interface DropZoneProps {
  notice: string | null;
  onChoose(): void;
  onExample(): void;
}

export function DropZone({ notice, onChoose, onExample }: DropZoneProps) {
  return (
    <div className="empty">
      <button type="button" className="drop" onClick={onChoose}>
        <span className="drop__h">Drop the plan set you’re bidding.</span>
        <span className="drop__s">Or choose the PDF. It is read on this computer.</span>
      </button>
      <p className="empty__eg">
        No set to hand?{' '}
        <button type="button" className="linkbtn" onClick={onExample}>
          Open Bramholt Lot F
        </button>{' '}
        — 14 sheets, a real grading and stormwater set.
      </p>
      {notice && (
        <p className="empty__err" role="alert">
          {notice}
        </p>
      )}
    </div>
  );
}
