// The signed-in workspace: header bar, the plan-set rail with version chips,
// the main area (drop zone, run progress, the result's tabs or help) and the
// inspector. It owns the file intake, window-wide drag and drop, the keys,
// what is selected, where the sheet viewer points, "Walk it" and "Save a
// copy"; the views it hosts only read what it hands them and call back.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { currentAccount, signOut, type SignedInAccount } from '../account/backend';
import { PoweredByBadge } from '../account/PoweredByBadge';
import { LOGO_PATH, PRODUCT_NAME, PRODUCT_TAGLINE } from '../shared/product.generated';
import type { Conflict, Location, TakeoffItem } from '../engine/records';
import { DELIVERABLE_MIME, revealInFolder, saveBytes } from '../shared/bridge';
import { runPlanSet } from '../runs/planSetRun';
import { fileKey, findPlanSetBySource, getFile, listPlanSets, sha256Hex, type PlanSet } from '../runs/planSetStore';
import { AccountMenu } from './AccountMenu';
import { ConflictsView } from './ConflictsView';
import { ConflictDetail, ItemDetail } from './Details';
import { countText, formatElapsed } from './format';
import { HelpTab } from './HelpTab';
import { copyName, createIntake, EXAMPLE_FAILED, fetchExample, type RunState } from './intake';
import { PhoneBackBar, PhoneListHeader } from './PhoneBars';
import { RunPanel } from './RunPanel';
import { RunProgress } from './RunProgress';
import { ScheduleView } from './ScheduleView';
import { SheetViewer } from './SheetViewer';
import { SiteWalk } from './SiteWalk';
import { TOUR_STEPS, TourPopover, useTourSeen } from './tour';
import { useIsNarrow } from './useIsNarrow';
import { useVocabulary } from './useVocabulary';
import {
  deriveShown,
  isFirstRun,
  planSetCount,
  railMeta,
  type Selection,
  type SheetFocus,
  type WorkspaceTab,
} from './workspaceState';
import './Workspace.css';

export type { WorkspaceTab } from './workspaceState';

const DELIVERABLE_NOTES: [string, string][] = [
  ['Overlay.pdf', ' \u2014 your sheets, every item numbered and boxed.'],
  ['Schedule.xlsx', ' \u2014 one row per item, ready to price.'],
  ['Discrepancies.md', ' \u2014 where the sheets disagree, and why it costs money.'],
  ['Summary.pdf', ' \u2014 one page of totals.'],
  ['Walkthrough.mp4', ' \u2014 a flythrough to forward to your partner.'],
];

const TABS: [WorkspaceTab, string][] = [
  ['overlay', 'Overlay'],
  ['conflicts', 'Conflicts '],
  ['schedule', 'Schedule '],
];

const KEY_TABS: Record<string, WorkspaceTab> = { '1': 'overlay', '2': 'conflicts', '3': 'schedule', '?': 'help' };

/** A stored file's bytes, or null when it cannot be read. */
const readStored = (setId: string, n: number, name: string) => getFile(fileKey(setId, n, name)).catch(() => null);

export function Workspace() {
  const [account, setAccount] = useState<SignedInAccount | null>(null);
  const [sets, setSets] = useState<PlanSet[]>([]);
  const [chosenSet, setChosenSet] = useState<string | null>(null);
  const [chosenVersion, setChosenVersion] = useState<number | null>(null);
  const [tab, setTab] = useState<WorkspaceTab>('overlay');
  const [selection, setSelection] = useState<Selection | null>(null);
  const [focus, setFocus] = useState<SheetFocus | null>(null);
  const [overlay, setOverlay] = useState<Uint8Array | null>(null);
  const [run, setRun] = useState<RunState | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [veil, setVeil] = useState(false);
  const [phoneItemView, setPhoneItemView] = useState(false);
  const [tourOpen, setTourOpen] = useState(false);
  const [walkOpen, setWalkOpen] = useState(false);
  const [walkOverlay, setWalkOverlay] = useState<Uint8Array | null>(null);
  const walkOpenNow = useRef(false); // read by the key listener: the walk covers the workspace
  walkOpenNow.current = walkOpen;
  const picker = useRef<HTMLInputElement>(null);
  const accountId = useRef<string | null>(null); // null until the account has been read
  const narrow = useIsNarrow();
  const tour = useTourSeen(PRODUCT_NAME.toLowerCase());

  const reloadPlanSets = useCallback(async () => {
    if (accountId.current) setSets(await listPlanSets(accountId.current));
  }, []);

  useEffect(() => {
    let live = true;
    void currentAccount().then(
      (a) => {
        if (!live) return;
        setAccount(a);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  // The list follows the account's id: read once it is known, again when it changes.
  const accountKey = account ? account.account_id : null;
  useEffect(() => {
    accountId.current = accountKey;
    void reloadPlanSets().catch(() => undefined);
  }, [accountKey, reloadPlanSets]);

  const intake = useMemo(
    () =>
      createIntake({
        accountId: () => accountId.current,
        setNotice,
        began: (r) => {
          setPhoneItemView(true);
          setSelection(null);
          setFocus(null);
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
        sourceOf: async (file) => sha256Hex(new Uint8Array(await file.arrayBuffer())),
        storedSet: findPlanSetBySource,
      }),
    [reloadPlanSets],
  );
  const accept = intake.accept;

  const openPicker = () => picker.current?.click();
  const openExamplePlanSet = async () => {
    const file = await fetchExample();
    if (file) await accept(file);
    else setNotice(EXAMPLE_FAILED);
  };

  const shown = useMemo(
    () => deriveShown(sets, chosenSet, chosenVersion, selection),
    [sets, chosenSet, chosenVersion, selection],
  );
  const { set: shownSet, version: shownVersion, result } = shown;
  const firstRun = isFirstRun(shown, !!run, sets.length, tab);

  // The viewer's "Overlay.pdf" follows the shown set and version; an answer
  // for one that is no longer shown is dropped.
  const shownSetId = shownSet?.id ?? null;
  const shownN = shownVersion?.n ?? null;
  useEffect(() => {
    setOverlay(null);
    if (shownSetId === null || shownN === null) return;
    let live = true;
    void readStored(shownSetId, shownN, 'Overlay.pdf').then((bytes) => live && setOverlay(bytes));
    return () => {
      live = false;
    };
  }, [shownSetId, shownN]);

  const focusOn = (loc: Location, tone: SheetFocus['tone']) => setFocus({ page: loc.page, inX: loc.inX, inY: loc.inY, tone });
  const selectItem = (item: TakeoffItem, loc: Location | undefined = item.locs[0]) => {
    setSelection({ kind: 'item', n: item.n });
    if (loc) focusOn(loc, 'gold');
  };
  const selectConflict = (conflict: Conflict, loc: Location | undefined = conflict.values[0]?.locs[0]) => {
    setSelection({ kind: 'conflict', id: conflict.id });
    if (loc) focusOn(loc, 'flag');
  };
  const showOnSheet = (loc: Location, tone: SheetFocus['tone']) => {
    focusOn(loc, tone);
    setTab('overlay');
  };

  const saveDeliverableCopy = async (name: string) => {
    if (!shownSet || !shownVersion) return;
    const bytes = await readStored(shownSet.id, shownVersion.n, name);
    if (bytes) await saveBytes(copyName(shownSet.name, shownVersion.n, name), bytes, DELIVERABLE_MIME[name]);
  };

  const openWalk = async () => {
    setTourOpen(false); // closed, not seen: it comes back when the walk closes
    if (!shownSet || !shownVersion) return;
    setWalkOverlay(await readStored(shownSet.id, shownVersion.n, 'Overlay.pdf'));
    setWalkOpen(true);
  };

  // The tour opens by itself for an account with plan sets while the walk is
  // closed, until it has been seen once.
  const hasSets = sets.length > 0;
  useEffect(() => {
    if (!tour.seen && hasSets && !walkOpen) setTourOpen(true);
  }, [tour.seen, hasSets, walkOpen]);
  const replayTour = () => {
    tour.reset();
    setTourOpen(true);
    setTab('overlay');
  };
  const signOutAndReload = () => void signOut().finally(() => location.reload());

  // Window-wide drag and drop and the keys, while the workspace is shown.
  useEffect(() => {
    const over = (e: DragEvent) => {
      if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
      e.preventDefault();
      setVeil(true);
    };
    const leave = (e: DragEvent) => {
      if (e.relatedTarget === null) setVeil(false);
    };
    const drop = (e: DragEvent) => {
      e.preventDefault();
      setVeil(false);
      const file = e.dataTransfer?.files[0];
      if (file) void accept(file);
    };
    const key = (e: KeyboardEvent) => {
      if (e.target instanceof Element && e.target.closest('input, select, textarea')) return;
      if (walkOpenNow.current) return; // the workspace's keys would act behind the walk
      if (e.key === 'n' && !e.metaKey && !e.ctrlKey) picker.current?.click();
      else if (Object.hasOwn(KEY_TABS, e.key)) setTab(KEY_TABS[e.key]);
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

  const who = account?.owner_name || account?.org_name || 'Your account';
  const classes = [
    'app',
    firstRun && 'app--first',
    veil && 'app--drop',
    narrow && (phoneItemView ? 'app--phone-item' : 'app--phone-list'),
  ];
  const goBack = () => {
    setPhoneItemView(false);
    if (tab === 'help') setTab('overlay');
    window.scrollTo(0, 0);
  };

  const tabView = () => {
    if (!result || !shownSet) return null;
    if (tab === 'conflicts')
      return (
        <ConflictsView
          conflicts={result.conflicts}
          name={shownSet.name}
          sheets={result.sheets.length}
          onPick={(c) => selectConflict(c)}
          onShow={(loc) => showOnSheet(loc, 'flag')}
          selected={shown.conflict?.id ?? null}
        />
      );
    if (tab === 'schedule')
      return <ScheduleView items={result.items} onPick={(item) => selectItem(item)} selected={shown.item?.n ?? null} />;
    return <SheetViewer bytes={overlay} indexCount={shown.indexCount} sheetLabels={shown.sheetLabels} focus={focus} />;
  };

  const inspector = () => {
    const close = () => setSelection(null);
    if (shown.item) return <ItemDetail item={shown.item} show={(loc) => showOnSheet(loc, 'gold')} close={close} />;
    if (shown.conflict)
      return <ConflictDetail conflict={shown.conflict} show={(loc) => showOnSheet(loc, 'flag')} close={close} />;
    if (result && shownVersion) {
      const folder = shownVersion.folder;
      return (
        <RunPanel
          version={shownVersion}
          onReveal={folder ? () => void revealInFolder(folder) : null}
          onSave={(name) => void saveDeliverableCopy(name)}
          onConflicts={() => setTab('conflicts')}
        />
      );
    }
    return <WhatComesBack />;
  };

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
        <button type="button" className="btn btn--quiet" onClick={signOutAndReload}>
          Sign out
        </button>
        <AccountMenu
          name={who}
          detail={account?.org_name || null}
          items={[
            {
              label: 'Help',
              action: () => {
                setTab('help');
                setPhoneItemView(true);
              },
            },
            { label: 'Show me around again', action: replayTour },
            { label: 'Sign out', action: signOutAndReload },
          ]}
          buttonProps={{ 'data-account-id': account?.account_id ?? '' }}
        />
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
      </header>

      {!firstRun && (
        <nav className="app__rail" data-tovik="rail" aria-label="Plan sets">
          <div className="mc-phone-only">
            <PhoneListHeader
              title="Plan sets"
              summary={planSetCount(sets.length)}
              action={
                <button type="button" className="btn btn--primary mc-keep" disabled={!!run} onClick={openPicker}>
                  + New plan set
                </button>
              }
              note={null}
            />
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
            const meta = railMeta(s);
            const isShown = s.id === shownSet?.id;
            return (
              <div key={s.id}>
                <button
                  type="button"
                  className={`rail__item${isShown && !run ? ' rail__item--on' : ''}`}
                  onClick={() => {
                    setChosenSet(s.id);
                    setChosenVersion(null);
                    setSelection(null);
                    setFocus(null);
                    setPhoneItemView(true);
                  }}
                >
                  <span className="rail__name">{s.name}</span>
                  <span className="rail__meta">
                    {meta.date} · {countText(meta.sheets, 'sheet')} ·{' '}
                    <span className={meta.conflicts ? 't-flag' : undefined}>{countText(meta.conflicts, 'conflict')}</span>
                  </span>
                </button>
                {isShown && s.versions.length > 1 && (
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

      <main className="app__doc" aria-live="polite">
        {/* In the first run there is no list to go back to: the drop zone stands alone. */}
        {narrow && phoneItemView && !firstRun && (
          <PhoneBackBar label="Plan sets" onBack={goBack} title={tab === 'help' ? 'Help' : (shownSet?.name ?? null)} />
        )}
        {tab === 'help' ? (
          <HelpTab onReplay={replayTour} />
        ) : run ? (
          <RunProgress run={run} />
        ) : result && shownSet && shownVersion ? (
          <>
            <div className="tabs" role="tablist" data-tovik="tabs">
              {TABS.map(([key, label]) => (
                <button
                  type="button"
                  role="tab"
                  className="tab"
                  key={key}
                  aria-selected={tab === key}
                  onClick={() => setTab(key)}
                >
                  {label}
                  {key === 'conflicts' && (
                    <span className={`count${result.conflicts.length ? ' count--flag' : ''}`}>{result.conflicts.length}</span>
                  )}
                  {key === 'schedule' && <span className="count">{result.items.length}</span>}
                </button>
              ))}
              <span className="tabs__sp" />
              {shownVersion.site && (
                <button type="button" className="btn btn--primary tabs__walk" onClick={() => void openWalk()}>
                  Walk it
                </button>
              )}
              <span className="tabs__meta">
                {shownSet.name} · v{shownVersion.n} · {countText(result.sheets.length, 'sheet')} ·{' '}
                {formatElapsed(shownVersion.elapsedMs ?? result.elapsedMs)}
              </span>
            </div>
            {notice && (
              <p className="notice" role="status">
                {notice}
              </p>
            )}
            {tabView()}
          </>
        ) : (
          <div className="empty">
            <button type="button" className="drop" onClick={openPicker}>
              <span className="drop__h">Drop the plan set you’re bidding.</span>
              <span className="drop__s">Or choose the PDF. It is read on this computer.</span>
            </button>
            <p className="empty__eg">
              No set to hand?{' '}
              <button type="button" className="linkbtn" onClick={() => void openExamplePlanSet()}>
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
        )}
      </main>

      {!firstRun && (
        <aside className="app__inspector" data-tovik="inspector" aria-label="Details">
          {inspector()}
        </aside>
      )}

      <footer className="app__foot">
        <span className="foot__l" />
        <PoweredByBadge />
      </footer>

      {walkOpen && shownSet && shownVersion?.site && (
        <SiteWalk
          model={shownVersion.site}
          name={shownSet.name}
          overlay={walkOverlay}
          onClose={() => setWalkOpen(false)}
          onQuantityList={() => {
            setWalkOpen(false);
            setTab('schedule');
          }}
        />
      )}
      {veil && (
        <div className="dropveil" aria-hidden="true">
          <div className="dropveil__card">Drop the plan set to start</div>
        </div>
      )}
      {tourOpen && (
        <TourPopover
          marks={TOUR_STEPS}
          onDone={() => {
            tour.done();
            setTourOpen(false);
          }}
        />
      )}
    </div>
  );
}

/** The five files a run hands back, and the draft note. */
function WhatComesBack() {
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
