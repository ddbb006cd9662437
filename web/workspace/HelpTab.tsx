// The help tab. Interim: the keys and how to start, with the tour's replay.
export function HelpTab({ onReplay }: { onReplay: () => void }) {
  return (
    <article className="doc help" aria-labelledby="help-h">
      <h2 id="help-h">Help</h2>
      <p>Drop a plan-set PDF anywhere on the window, or press N to choose one. Keys 1, 2 and 3 switch the tabs; ? opens this page.</p>
      <p>
        <button type="button" className="btn" onClick={onReplay}>
          Show the tour again
        </button>
      </p>
    </article>
  );
}
