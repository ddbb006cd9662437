// The 3D walk dialog: the site model's scene on the plate sheet's ground
// image, played as the timed walk with its counter and truth panel; it can be
// paused, scrubbed, turned, zoomed and picked, and saved as two MP4 cuts.
//
// Closing it while a save runs stops the recording, releases its encoder and
// offers no file. A drag never changes the picked item. Escape closes the
// walk and nothing beneath it.
import { useEffect, useMemo, useRef, useState } from 'react';
import * as THREE from 'three';

import type { PlacedItem, SiteModel } from '../engine/siteModel';
import { loadVocabulary, type Vocabulary } from '../shared/vocabulary';
import { overlayPageTexture } from '../walk/groundImage';
import { loadLabelFonts } from '../walk/labels';
import { dragStep, ORBIT, takeCamera, wheelStep, type OrbitState } from '../walk/orbit';
import { announceWalkStage } from '../walk/stageEvent';
import { formatQuantity, landedItems, landTimes, walkBeats, walkCounterRows, walkDuration } from '../walk/timeline';
import { startClock, stepClock } from '../walk/walkClock';
import { CANNOT_DRAW, openWalkStage, type OpenStage } from '../walk/walkStage';
import { useWalkSave } from './useWalkSave';
import { WalkCounter, WalkEnd, WalkItem, WalkTruth } from './WalkPanels';
import './SiteWalk.css';

export interface SiteWalkProps {
  model: SiteModel;
  name: string;
  overlay: Uint8Array | null;
  onClose: () => void;
  onQuantityList: () => void;
}

const rgb = (c: readonly number[]) => `rgb(${c.map((v) => Math.round(v * 255)).join(', ')})`;

export function SiteWalk({ model, name, overlay, onClose, onQuantityList }: SiteWalkProps) {
  const stageRef = useRef<HTMLDivElement>(null);
  const built = useRef<OpenStage | null>(null);
  const live = useRef(0);
  const playingRef = useRef(true);
  const freeRef = useRef(false);
  const orbit = useRef<OrbitState>({ yaw: 0, pitch: 0.5, dist: 100, on: false, lx: 0, ly: 0 });
  const dragged = useRef(false);
  const [vocab, setVocab] = useState<Vocabulary | null>(null);
  const [shown, setShown] = useState(0);
  const [playing, setPlayingState] = useState(true);
  const [free, setFreeState] = useState(false);
  const [picked, setPicked] = useState<PlacedItem | null>(null);
  const [fps, setFps] = useState(0);
  const [firstFrame, setFirstFrame] = useState<number | null>(null);
  const [ready, setReady] = useState(false);
  const [vex, setVex] = useState(1);
  const [drawError, setDrawError] = useState<string | null>(null);
  const walkSave = useWalkSave(model, name);
  const { saving, abort: abortSave } = walkSave;

  const setPlaying = (on: boolean) => {
    playingRef.current = on;
    setPlayingState(on);
  };
  const setFree = (on: boolean) => {
    freeRef.current = on;
    setFreeState(on);
  };
  const setProgress = (p: number) => {
    live.current = p;
    setShown(p);
  };

  const length = walkDuration(model);
  const beats = useMemo(() => walkBeats(model, length), [model, length]);
  const lands = useMemo(() => landTimes(model, beats), [model, beats]);

  useEffect(() => {
    void loadVocabulary().then(setVocab, () => {});
  }, []);

  // Escape closes the walk alone: it is the topmost layer, so nothing under
  // it (a menu, the workspace) sees the key.
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      e.preventDefault();
      closeRef.current();
    };
    window.addEventListener('keydown', key, true);
    return () => window.removeEventListener('keydown', key, true);
  }, []);

  // Opening: the ground image, the stage, then the frame loop on the clock.
  useEffect(() => {
    if (!vocab) return;
    let closed = false;
    let frameId = 0;
    let stage: OpenStage | null = null;
    let texture: THREE.Texture | null = null;
    const started = performance.now();
    const onResize = () => stage?.resize();
    void (async () => {
      await loadLabelFonts();
      texture = model.plate ? await overlayPageTexture(overlay, model.plate, model.source.feetPerInch) : null;
      const el = stageRef.current;
      if (closed || !el) {
        texture?.dispose();
        return;
      }
      try {
        stage = openWalkStage(
          el,
          { model, ground: texture, categoryColor: (c) => vocab.categoryOf(c).color, beats, lands, length },
          { progress: () => live.current, free: () => freeRef.current, orbit: orbit.current },
        );
      } catch (e) {
        if (!(e instanceof Error && e.message === CANNOT_DRAW)) throw e;
        setDrawError(CANNOT_DRAW);
        return;
      }
      const current = stage;
      built.current = current;
      window.addEventListener('resize', onResize);
      setVex(current.scene.vex);
      current.draw();
      setFirstFrame(performance.now() - started);
      setReady(true);
      announceWalkStage(current);

      const clock = startClock(performance.now());
      const tick = (now: number) => {
        if (closed) return;
        const step = stepClock(clock, now, live.current, playingRef.current && !freeRef.current, length);
        live.current = step.progress;
        if (step.fps !== undefined) setFps(step.fps);
        if (step.shown !== undefined) setShown(step.shown);
        if (step.ended) setPlaying(false);
        current.draw();
        frameId = requestAnimationFrame(tick);
      };
      frameId = requestAnimationFrame(tick);
    })();
    return () => {
      closed = true;
      cancelAnimationFrame(frameId);
      window.removeEventListener('resize', onResize);
      abortSave();
      announceWalkStage(null);
      built.current = null;
      stage?.close();
      texture?.dispose();
      setReady(false);
    };
    // The stage is rebuilt for a new model or ground sheet only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [model, overlay, vocab]);

  const takeIfFree = () => {
    const stage = built.current;
    if (!stage || freeRef.current) return;
    takeCamera(orbit.current, stage.camera.position, stage.scene.size);
    setFree(true);
    setPlaying(false);
  };

  // The wheel zooms the free camera; the page under the walk does not scroll.
  const takeRef = useRef(takeIfFree);
  takeRef.current = takeIfFree;
  useEffect(() => {
    const el = stageRef.current;
    if (!el) return;
    const wheel = (e: WheelEvent) => {
      e.preventDefault();
      const stage = built.current;
      if (!stage) return;
      takeRef.current();
      wheelStep(orbit.current, e.deltaY, stage.scene.size);
    };
    el.addEventListener('wheel', wheel, { passive: false });
    return () => el.removeEventListener('wheel', wheel);
  }, []);

  const pick = (e: React.MouseEvent) => {
    const stage = built.current;
    if (!stage) return;
    stage.redraw(); // a save running meanwhile may have left its own moment in the scene
    const box = stage.renderer.domElement.getBoundingClientRect();
    const ndc = new THREE.Vector2(((e.clientX - box.left) / box.width) * 2 - 1, -((e.clientY - box.top) / box.height) * 2 + 1);
    const ray = new THREE.Raycaster();
    ray.setFromCamera(ndc, stage.camera);
    const shownMarks = stage.scene.marks.filter((m) => m.obj.visible).map((m) => m.obj);
    const hit = ray.intersectObjects(shownMarks, true).find((h) => h.object.visible);
    const item = (hit?.object.userData.item ?? hit?.object.parent?.userData.item) as PlacedItem | undefined;
    setPicked(item ?? null);
  };

  const save = async () => {
    const stage = built.current;
    if (!stage || !vocab || saving) return;
    await walkSave.save(stage.scene, vocab, playingRef.current, setPlaying);
  };

  const shownTime = shown * length;
  const landed = landedItems(model, beats, shownTime);
  const rows = walkCounterRows(model, landed);
  const placedLanded = model.placed.filter((p) => landed.has(p.n)).length;
  const colour = (c: string) => (vocab ? rgb(vocab.categoryOf(c).color) : 'transparent');
  const categoryLabel = (c: string) => vocab?.categoryOf(c).label ?? c;
  const bottom = model.pond?.bottom;
  const src =
    `Ground from ${model.contours.length} contour lines and ${model.elevations.length} labelled elevations on ${model.source.sheets.join(' + ')}` +
    (bottom !== null && bottom !== undefined ? ` · pond bottom ${formatQuantity(bottom)} ft` : '') +
    (ready && vex > 1 ? ` · vertical exaggeration ${vex}×` : '');

  return (
    <div className="walk" role="dialog" aria-label="Walk the takeoff">
      <div
        className="walk__stage"
        ref={stageRef}
        onPointerDown={(e) => {
          orbit.current.on = true;
          orbit.current.lx = e.clientX;
          orbit.current.ly = e.clientY;
          dragged.current = false;
          e.currentTarget.setPointerCapture?.(e.pointerId);
        }}
        onPointerMove={(e) => {
          if (!orbit.current.on || !built.current) return;
          const o = orbit.current;
          const dx = e.clientX - o.lx;
          const dy = e.clientY - o.ly;
          if (Math.abs(dx) + Math.abs(dy) < ORBIT.minMove) return;
          takeIfFree();
          if (dragStep(o, e.clientX, e.clientY)) dragged.current = true;
        }}
        onPointerUp={() => {
          orbit.current.on = false;
        }}
        onPointerCancel={() => {
          orbit.current.on = false;
        }}
        onClick={(e) => {
          // The click that ends a drag leaves the pick as it was.
          if (dragged.current) {
            dragged.current = false;
            return;
          }
          pick(e);
        }}
      />
      <header className="walk__top">
        <div>
          <div className="walk__name">{name}</div>
          <div className="walk__src">{src}</div>
        </div>
        <button type="button" className="walk__x" aria-label="Close the walk" onClick={onClose}>
          Close
        </button>
      </header>

      <WalkCounter landed={placedLanded} placed={model.placed.length} fps={fps} rows={rows} colour={colour} />
      <WalkTruth model={model} />
      {picked && (
        <WalkItem
          item={picked}
          colour={colour(picked.category)}
          label={categoryLabel(picked.category)}
          onClose={() => setPicked(null)}
        />
      )}
      {shown >= 1 && (
        <WalkEnd
          model={model}
          name={name}
          onQuantityList={onQuantityList}
          onAgain={() => {
            setProgress(0);
            setFree(false);
            setPlaying(true);
          }}
        />
      )}

      <footer className="walk__bar">
        <button
          type="button"
          className="btn"
          onClick={() => {
            if (free) {
              setFree(false);
              setPlaying(true);
            } else setPlaying(!playing);
          }}
        >
          {free ? 'Back to the flight' : playing ? 'Pause' : 'Play'}
        </button>
        <input
          className="walk__scrub"
          type="range"
          min={0}
          max={1000}
          step={1}
          value={Math.round(shown * 1000)}
          aria-label="Scrub the walk"
          onChange={(e) => {
            setPlaying(false);
            setFree(false);
            setProgress(Number(e.target.value) / 1000);
          }}
        />
        <span className="walk__time">
          {shownTime.toFixed(1)}s / {length.toFixed(0)}s
        </span>
        <button type="button" className="btn" disabled={saving !== null} onClick={() => void save()}>
          {saving !== null ? 'Saving…' : 'Save the walk'}
        </button>
      </footer>

      {(saving ?? drawError) !== null && (
        <div className="walk__saving" role="status">
          {saving ?? drawError}
        </div>
      )}
      {firstFrame !== null && <div className="sr-only">First frame in {(firstFrame / 1000).toFixed(2)} seconds</div>}
      <div className="walk__hint">Drag to turn it · scroll to zoom · click any item</div>
    </div>
  );
}
