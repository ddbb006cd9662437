// The signed-in workspace: header bar, the plan-set rail with version chips,
// the main area (drop zone, run progress or the result's tabs) and the
// inspector. It owns the file intake, window-wide drag and drop, the keys
// and "Save a copy". The sheet viewer and the tabs' contents plug in here;
// until they do, each tab shows its empty frame.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { currentAccount, signOut, type SignedInAccount } from '../account/backend';
import { PoweredByBadge } from '../account/PoweredByBadge';
import { LOGO_PATH, PRODUCT_NAME, PRODUCT_TAGLINE } from '../account/product';
import { DELIVERABLE_MIME, saveBytes } from '../runs/bridge';
import { runPlanSet, type RunStep } from '../runs/planSetRun';
import { fileKey, getFile, listPlanSets, type PlanSet } from '../runs/planSetStore';
import { copyName, createIntake, EXAMPLE_FAILED, fetchExample, type RunState } from './intake';

export type WorkspaceTab = 'overlay' | 'conflicts' | 'schedule' | 'help';

const DELIVERABLE_NOTES: [string, string][] = [
  ['Overlay.pdf', ' \u2014 your sheets, every item numbered and boxed.'],
  ['Schedule.xlsx', ' \u2014 one row per item, ready to price.'],
  ['Discrepancies.md', ' \u2014 where the sheets disagree, and why it costs money.'],
  ['Summary.pdf', ' \u2014 one page of totals.'],
  ['Walkthrough.mp4', ' \u2014 a flythrough to forward to your partner.'],
];

const STEP_ROWS: [RunStep, string][] = [
  ['read', 'Read every sheet'],
  ['markup', 'Mark up the sheets'],
  ['video', 'Record the walkthrough'],
  ['deliver', 'Deliver the five files'],
];

/** 42.0 s below a minute; 1 min 5 s above. */
export function formatElapsed(ms: number): string {
  if (ms < 60_000) return `${(ms / 1000).toFixed(1)} s`;
  const s = Math.round(ms / 1000);
  return `${Math.floor(s / 60)} min ${s % 60} s`;
}

const railDate = (iso: string) => new Date(iso).toLocaleDateString('en-US', { month: 'short', day: 'numeric' });

export function Workspace() {
  const [account, setAccount] = useState<SignedInAccount | null>(null);
  const [sets, setSets] = useState<PlanSet[]>([]);
  const [chosenSet, setChosenSet] = useState<string | null>(null);
  const [chosenVersion, setChosenVersion] = useState<number | null>(null);
  const [tab, setTab] = useState<WorkspaceTab>('overlay');
  const [run, setRun] = useState<RunState | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [veil, setVeil] = useState(false);
  const [phoneItemView, setPhoneItemView] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const accountId = useRef('');

  const reloadPlanSets = useCallback(async () => {
    if (accountId.current) setSets(await listPlanSets(accountId.current));
  }, []);

  useEffect(() => {
    let live = true;
    void currentAccount().then(
      (a) => {
        if (!live) return;
        accountId.current = a?.account_id ?? '';
        setAccount(a);
        void reloadPlanSets().catch(() => undefined);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [reloadPlanSets]);

  const intake = useMemo(
    () =>
      createIntake({
        accountId: () => accountId.current,
        setNotice,
        began: (r) => {
          setPhoneItemView(true);
          setTab('overlay');
          setRun(r);
        },
        staged: (stage) => setRun((r) => (r ? { ...r, stage } : r)),
        finished: async (outcome) => {
          await reloadPlanSets();
          setChosenSet(outcome.set.id);
          setChosenVersion(outcome.version.n);
        },
        ended: () => setRun(null),
        runPlanSet: (file, set, onStage) => runPlanSet(file, set, onStage),
        clock: () => performance.now(),
      }),
    [reloadPlanSets],
  );
  const accept = intake.accept;

  const openPicker = () => picker.current?.click();
  const openExample = async () => {
    const file = await fetchExample();
    if (file) await accept(file);
    else setNotice(EXAMPLE_FAILED);
  };

  const shownSet = sets.find((s) => s.id === chosenSet) ?? sets[0] ?? null;
  const shownVersion =
    shownSet?.versions.find((v) => v.n === chosenVersion) ?? shownSet?.versions[shownSet.versions.length - 1] ?? null;
  const result = shownVersion?.result ?? null;
  const firstRun = !result && !run && sets.length === 0 && tab !== 'help';

  const saveDeliverableCopy = async (name: string) => {
    if (!shownSet || !shownVersion) return;
    const bytes = await getFile(fileKey(shownSet.id, shownVersion.n, name));
    if (bytes) await saveBytes(copyName(shownSet.name, shownVersion.n, name), bytes, DELIVERABLE_MIME[name]);
  };

  // Window-wide drag and drop: only drags that carry files can be dropped.
  useEffect(() => {
    const carriesFiles = (e: DragEvent) => !!e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
    const over = (e: DragEvent) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      setVeil(true);
    };
    const leave = (e: DragEvent) => {
      if (e.relatedTarget === null) setVeil(false);
    };
    const drop = (e: DragEvent) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      setVeil(false);
      const file = e.dataTransfer?.files[0];
      if (file) void accept(file);
    };
    const key = (e: KeyboardEvent) => {
      const t = e.target as HTMLElement | null;
      if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable)) return;
      if (e.key === 'n' && !e.metaKey && !e.ctrlKey) picker.current?.click();
      else if (e.key === '1') setTab('overlay');
      else if (e.key === '2') setTab('conflicts');
      else if (e.key === '3') setTab('schedule');
      else if (e.key === '?') setTab('help');
    };
    window.addEventListener('dragover', over);
    window.addEventListener('dragleave', leave);
    window.addEventListener('drop', drop);
    window.addEventListener('keydown', key);
    return () => {
      window.removeEventListener('dragover', over);
      window.removeEventListener('dragleave', leave);
      window.removeEventListener('drop', drop);
      window.removeEventListener('keydown', key);
    };
  }, [accept]);

  const name = account?.owner_name || account?.org_name || 'Your account';
  const classes = ['app', firstRun && 'app--first', veil && 'app--drop', phoneItemView ? 'app--phone-item' : 'app--phone-list'];
  const noticeLine = notice && !run && tab !== 'help' && (
    <p className="empty__err" role="alert">
      {notice}
    </p>
  );

  return (
    <div className={classes.filter(Boolean).join(' ')}>
      <header className="app__bar">
        <div className="brand">
          <img src={LOGO_PATH} alt="" width={28} height={28} />
          <span className="brand__name">{PRODUCT_NAME}</span>
          <span className="brand__desc">{PRODUCT_TAGLINE}</span>
        </div>
        <div className="bar__sp" />
        <button type="button" className="btn btn--primary" data-tovik="new" disabled={!!run} onClick={openPicker}>
          New plan set
        </button>
        <button
          type="button"
          className="btn"
          aria-pressed={tab === 'help'}
          onClick={() => setTab(tab === 'help' ? 'overlay' : 'help')}
        >
          Help
        </button>
        <button type="button" className="btn btn--quiet" onClick={() => void signOut().finally(() => location.reload())}>
          Sign out
        </button>
        <span className="mc-who" data-account-id={account?.account_id ?? ''}>
          {name}
        </span>
      </header>

      {!firstRun && (
        <nav className="app__rail" data-tovik="rail" aria-label="Plan sets">
          <div className="mc-phone-only rail__phone">
            <strong>Plan sets</strong>{' '}
            <span className="rail__meta">
              {sets.length} plan set{sets.length === 1 ? '' : 's'}
            </span>
            <button type="button" className="btn btn--primary mc-keep" disabled={!!run} onClick={openPicker}>
              + New plan set
            </button>
          </div>
          <h2 className="rail__h">Plan sets</h2>
          {run && (
            <div className="rail__item rail__item--on">
              <span className="rail__name">{run.name}</span>
              <span className="rail__meta">Working…</span>
            </div>
          )}
          {sets.length === 0 && !run && <p className="rail__empty">Nothing here yet.</p>}
          {sets.map((s) => {
            const last = s.versions[s.versions.length - 1]?.result;
            const conflicts = last?.conflicts.length ?? 0;
            const shown = s.id === shownSet?.id;
            return (
              <div key={s.id}>
                <button
                  type="button"
                  className={`rail__item${shown && !run ? ' rail__item--on' : ''}`}
                  onClick={() => {
                    setChosenSet(s.id);
                    setChosenVersion(null);
                    setPhoneItemView(true);
                  }}
                >
                  <span className="rail__name">{s.name}</span>
                  <span className="rail__meta">
                    {railDate(s.createdAt)} · {last?.sheets.length ?? 0} sheets ·{' '}
                    <span className={conflicts ? 't-flag' : undefined}>{conflicts} conflicts</span>
                  </span>
                </button>
                {shown && s.versions.length > 1 && (
                  <div className="rail__versions">
                    {s.versions.map((v) => (
                      <button
                        type="button"
                        key={v.n}
                        className={`chip${v.n === shownVersion?.n ? ' chip--on' : ''}`}
                        onClick={() => setChosenVersion(v.n)}
                      >
                        v{v.n}
                      </button>
                    ))}
                  </div>
                )}
              </div>
            );
          })}
        </nav>
      )}

      <main className="app__main">
        {phoneItemView && (
          <div className="mc-back mc-phone-only">
            <button
              type="button"
              className="linkbtn"
              onClick={() => {
                setPhoneItemView(false);
                if (tab === 'help') setTab('overlay');
                window.scrollTo(0, 0);
              }}
            >
              ‹ Plan sets
            </button>
          </div>
        )}
        {tab === 'help' ? (
          <section className="doc help" aria-label="Help">
            <h2>Help</h2>
            <p>Drop a plan-set PDF anywhere on the window, or press N to choose one. Keys 1, 2 and 3 switch the tabs.</p>
          </section>
        ) : run ? (
          <RunProgress run={run} />
        ) : result && shownSet && shownVersion ? (
          <>
            <div className="tabs" role="tablist" data-tovik="tabs">
              {(
                [
                  ['overlay', 'Overlay', null],
                  ['conflicts', 'Conflicts ', result.conflicts.length],
                  ['schedule', 'Schedule ', result.items.length],
                ] as const
              ).map(([key, label, count]) => (
                <button type="button" role="tab" key={key} aria-selected={tab === key} onClick={() => setTab(key)}>
                  {label}
                  {count !== null && (
                    <span className={`count${key === 'conflicts' && count ? ' count--flag' : ''}`}>{count}</span>
                  )}
                </button>
              ))}
              <span className="tabs__sp" />
              <span className="tabs__meta">
                {shownSet.name} · v{shownVersion.n} · {result.sheets.length} sheets ·{' '}
                {formatElapsed(shownVersion.elapsedMs ?? result.elapsedMs)}
              </span>
            </div>
            {noticeLine}
            <section className="tabview" data-tab={tab} />
          </>
        ) : (
          <div className="empty">
            <button type="button" className="drop" onClick={openPicker}>
              <span className="drop__h">Drop the plan set you’re bidding.</span>
              <span className="drop__s">Or choose the PDF. It is read on this computer.</span>
            </button>
            <p className="empty__eg">
              No set to hand?{' '}
              <button type="button" className="linkbtn" onClick={() => void openExample()}>
                Open Bramholt Lot F
              </button>{' '}
              — 14 sheets, a real grading and stormwater set.
            </p>
            {noticeLine}
          </div>
        )}
      </main>

      {!firstRun && (
        <aside className="app__inspector" data-tovik="inspector" aria-label="Details">
          {result && shownSet && shownVersion && !run ? (
            <div className="insp">
              <h2 className="insp__h">Deliverables · v{shownVersion.n}</h2>
              <ul className="insp__files">
                {shownVersion.files.map((f) => (
                  <li key={f.name}>
                    <span className="mono">{f.name}</span>{' '}
                    <button type="button" className="btn btn--quiet" onClick={() => void saveDeliverableCopy(f.name)}>
                      Save a copy
                    </button>
                  </li>
                ))}
              </ul>
            </div>
          ) : (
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
            </div>
          )}
        </aside>
      )}

      <footer className="app__foot">
        <span className="foot__l" />
        <PoweredByBadge />
      </footer>

      <input
        ref={picker}
        type="file"
        accept="application/pdf,.pdf"
        hidden
        onChange={(e) => {
          const file = e.currentTarget.files?.[0];
          e.currentTarget.value = '';
          if (file) void accept(file);
        }}
      />
      {veil && (
        <div className="dropveil" aria-hidden="true">
          <div className="dropveil__card">Drop the plan set to start</div>
        </div>
      )}
    </div>
  );
}

function RunProgress({ run }: { run: RunState }) {
  const current = STEP_ROWS.findIndex(([step]) => step === run.stage.step);
  return (
    <section className="progress" aria-live="polite" aria-label="Run progress">
      <h2 className="progress__h">{run.name}</h2>
      <ol className="progress__steps">
        {STEP_ROWS.map(([step, label], i) => (
          <li
            key={step}
            className={`progress__step${i === current ? ' progress__step--on' : i < current || current < 0 ? ' progress__step--done' : ''}`}
          >
            <span>{label}</span>
            {i === current && <span className="progress__msg">{run.stage.message}</span>}
            {i === current && run.stage.fraction !== undefined && (
              <span className="progress__bar">
                <span style={{ width: `${Math.round(run.stage.fraction * 100)}%` }} />
              </span>
            )}
          </li>
        ))}
      </ol>
    </section>
  );
}
