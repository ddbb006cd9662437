// The signed-in workspace: header bar, the plan-set rail with version chips,
// the main area (drop zone, run progress, the result's tabs or help) and the
// inspector. It ties together the jobs kept in their own modules — the
// account and its list (useAccountPlanSets), the file intake (intake.ts),
// what is shown and selected (workspaceView.ts), the window's drop and keys
// (useWindowIntake.ts) — and owns the stored "Overlay.pdf" reads, "Walk it",
// "Save a copy" and the tour; the views it hosts only read what it hands them
// and call back.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'react';

import { signOut } from '../account/backend';
import { PoweredByBadge } from '../account/PoweredByBadge';
import { runPlanSet } from '../runs/planSetRun';
import { fileKey, findPlanSetBySource, getFile, sha256Hex } from '../runs/planSetStore';
import { DELIVERABLE_MIME, revealInFolder, saveBytes } from '../shared/bridge';
import { PRODUCT_NAME } from '../shared/product.generated';
import { AppBar } from './AppBar';
import { ConflictsView } from './ConflictsView';
import { ConflictDetail, ItemDetail } from './Details';
import { DropZone } from './DropZone';
import { HelpTab } from './HelpTab';
import { copyName, createIntake, EXAMPLE_FAILED, fetchExample, type RunState } from './intake';
import { PhoneBackBar } from './PhoneBars';
import { PlanSetRail } from './PlanSetRail';
import { RunPanel } from './RunPanel';
import { RunProgress } from './RunProgress';
import { ScheduleView } from './ScheduleView';
import { SheetViewer } from './SheetViewer';
import { SiteWalk } from './SiteWalk';
import { TabRow } from './TabRow';
import { TOUR_STEPS, TourPopover, useTourSeen } from './tour';
import { useAccountPlanSets } from './useAccountPlanSets';
import { useIsNarrow } from './useIsNarrow';
import { useWindowDrop, useWorkspaceKeys } from './useWindowIntake';
import { WhatComesBack } from './WhatComesBack';
import { deriveShown, isFirstRun, type WorkspaceTab } from './workspaceState';
import { changeView, INITIAL_VIEW } from './workspaceView';
import './Workspace.css';

export type { WorkspaceTab } from './workspaceState';

/** A stored file's bytes, or null when it cannot be read. */
const readStored = (setId: string, n: number, name: string) => getFile(fileKey(setId, n, name)).catch(() => null);

/** The shown version's "Overlay.pdf"; an answer for one no longer shown is dropped. */
function useStoredOverlay(setId: string | null, n: number | null): Uint8Array | null {
  const [overlay, setOverlay] = useState<Uint8Array | null>(null);
  useEffect(() => {
    setOverlay(null);
    if (setId === null || n === null) return;
    let live = true;
    void readStored(setId, n, 'Overlay.pdf').then((bytes) => live && setOverlay(bytes));
    return () => {
      live = false;
    };
  }, [setId, n]);
  return overlay;
}

export function Workspace() {
  const { account, accountId, sets, reloadPlanSets } = useAccountPlanSets();
  const [view, dispatch] = useReducer(changeView, INITIAL_VIEW);
  const { tab, focus, phoneItemView } = view;
  const [run, setRun] = useState<RunState | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [tourOpen, setTourOpen] = useState(false);
  const [walkOpen, setWalkOpen] = useState(false);
  const [walkOverlay, setWalkOverlay] = useState<Uint8Array | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const narrow = useIsNarrow();
  const tour = useTourSeen(PRODUCT_NAME.toLowerCase());
  const setTab = useCallback((next: WorkspaceTab) => dispatch({ type: 'tab', tab: next }), []);

  const intake = useMemo(
    () =>
      createIntake({
        accountId: () => accountId.current,
        setNotice,
        began: (r) => {
          dispatch({ type: 'runBegan' });
          setRun(r);
        },
        staged: (stage) => setRun((r) => (r ? { ...r, stage } : r)),
        finished: async (outcome) => {
          await reloadPlanSets();
          dispatch({ type: 'runStored', setId: outcome.set.id, n: outcome.version.n });
        },
        ended: () => setRun(null),
        runPlanSet: (file, set, onStage) => runPlanSet(file, set, onStage),
        clock: () => performance.now(),
        sourceOf: async (file) => sha256Hex(new Uint8Array(await file.arrayBuffer())),
        storedSet: findPlanSetBySource,
      }),
    [accountId, reloadPlanSets],
  );
  const accept = intake.accept;
  const veil = useWindowDrop(accept);
  useWorkspaceKeys(picker, setTab, walkOpen);

  const openPicker = () => picker.current?.click();
  const openExamplePlanSet = async () => {
    const file = await fetchExample();
    if (file) await accept(file);
    else setNotice(EXAMPLE_FAILED);
  };

  const shown = useMemo(
    () => deriveShown(sets, view.chosenSet, view.chosenVersion, view.selection),
    [sets, view.chosenSet, view.chosenVersion, view.selection],
  );
  const { set: shownSet, version: shownVersion, result } = shown;
  const firstRun = isFirstRun(shown, !!run, sets.length, tab);
  const overlay = useStoredOverlay(shownSet?.id ?? null, shownVersion?.n ?? null);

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

  const classes = [
    'app',
    firstRun && 'app--first',
    veil && 'app--drop',
    narrow && (phoneItemView ? 'app--phone-item' : 'app--phone-list'),
  ];
  const goBack = () => {
    dispatch({ type: 'backToList' });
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
          onPick={(conflict) => dispatch({ type: 'selectConflict', conflict })}
          onShow={(loc) => dispatch({ type: 'showOnSheet', loc, tone: 'flag' })}
          selected={shown.conflict?.id ?? null}
        />
      );
    if (tab === 'schedule')
      return (
        <ScheduleView
          items={result.items}
          onPick={(item) => dispatch({ type: 'selectItem', item })}
          selected={shown.item?.n ?? null}
        />
      );
    return <SheetViewer bytes={overlay} indexCount={shown.indexCount} sheetLabels={shown.sheetLabels} focus={focus} />;
  };

  const inspector = () => {
    const close = () => dispatch({ type: 'clearSelection' });
    if (shown.item)
      return <ItemDetail item={shown.item} show={(loc) => dispatch({ type: 'showOnSheet', loc, tone: 'gold' })} close={close} />;
    if (shown.conflict)
      return (
        <ConflictDetail
          conflict={shown.conflict}
          show={(loc) => dispatch({ type: 'showOnSheet', loc, tone: 'flag' })}
          close={close}
        />
      );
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
      <AppBar
        account={account}
        picker={picker}
        running={!!run}
        helpShown={tab === 'help'}
        onHelp={() => dispatch({ type: 'toggleHelp' })}
        onMenuHelp={() => dispatch({ type: 'helpFromMenu' })}
        onReplayTour={replayTour}
        onSignOut={signOutAndReload}
        onFile={(file) => void accept(file)}
      />

      {!firstRun && (
        <PlanSetRail
          sets={sets}
          run={run}
          shownSetId={shownSet?.id ?? null}
          shownN={shownVersion?.n ?? null}
          onNew={openPicker}
          onChooseSet={(id) => dispatch({ type: 'chooseSet', id })}
          onChooseVersion={(n) => dispatch({ type: 'chooseVersion', n })}
        />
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
            <TabRow
              tab={tab}
              set={shownSet}
              version={shownVersion}
              result={result}
              onTab={setTab}
              onWalk={() => void openWalk()}
            />
            {notice && (
              <p className="notice" role="status">
                {notice}
              </p>
            )}
            {tabView()}
          </>
        ) : (
          <DropZone notice={notice} onChoose={openPicker} onExample={() => void openExamplePlanSet()} />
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
