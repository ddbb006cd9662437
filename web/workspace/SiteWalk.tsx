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
import { safeFolderName, saveBytes } from '../shared/bridge';
import { isAbort } from '../shared/canvasVideo';
import { loadVocabulary, type Vocabulary } from '../shared/vocabulary';
import { overlayPageTexture } from '../walk/groundImage';
import { loadLabelFonts } from '../walk/labels';
import { showWalkMoment } from '../walk/moment';
import { dragStep, ORBIT, orbitHeight, orbitPosition, takeCamera, wheelStep, type OrbitState } from '../walk/orbit';
import { farPlane, orbitLimits } from '../walk/siteFrame';
import { buildSiteScene, type SiteScene } from '../walk/siteScene';
import { announceWalkStage } from '../walk/stageEvent';
import { formatQuantity, landedItems, landTimes, walkBeats, walkCounterRows, walkDuration } from '../walk/timeline';
import { newPose, walkCamera } from '../walk/walkCamera';
import { recordWalkVideo, WALK_CUTS } from '../walk/walkVideo';
import './SiteWalk.css';

export interface SiteWalkProps {
  model: SiteModel;
  name: string;
  overlay: Uint8Array | null;
  onClose: () => void;
  onQuantityList: () => void;
}

export interface WalkStage {
  scene: SiteScene;
  camera: THREE.PerspectiveCamera;
  renderer: THREE.WebGLRenderer;
  ground: THREE.Texture | null;
  // Sets the scene to the dialog's own moment and renders it, whatever a
  // recording left in the shared scene.
  redraw(): void;
}

const DIALOG = {
  fov: 52,
  near: 1,
  maxPixelRatio: 2,
  maxDt: 0.1,
  fpsWindow: 0.5,
  shownEvery: 0.08, // seconds between refreshes of the panels while playing
  errorMs: 6000,
  truthListed: 6,
  fallbackWidth: 1200,
  fallbackHeight: 900,
} as const;

const SAVE_FAILED = 'The walk could not be saved.';
// A web view without WebGL: the panels still work, the stage stays empty.
export const CANNOT_DRAW = "This computer's web view cannot draw the 3D walk.";
const rgb = (c: readonly number[]) => `rgb(${c.map((v) => Math.round(v * 255)).join(', ')})`;

export function SiteWalk({ model, name, overlay, onClose, onQuantityList }: SiteWalkProps) {
  const stageRef = useRef<HTMLDivElement>(null);
  const built = useRef<WalkStage | null>(null);
  const live = useRef(0);
  const playingRef = useRef(true);
  const freeRef = useRef(false);
  const orbit = useRef<OrbitState>({ yaw: 0, pitch: 0.5, dist: 100, on: false, lx: 0, ly: 0 });
  const dragged = useRef(false);
  const saveAbort = useRef<AbortController | null>(null);
  const [vocab, setVocab] = useState<Vocabulary | null>(null);
  const [shown, setShown] = useState(0);
  const [playing, setPlayingState] = useState(true);
  const [free, setFreeState] = useState(false);
  const [picked, setPicked] = useState<PlacedItem | null>(null);
  const [saving, setSaving] = useState<string | null>(null);
  const [fps, setFps] = useState(0);
  const [firstFrame, setFirstFrame] = useState<number | null>(null);
  const [ready, setReady] = useState(false);
  const [vex, setVex] = useState(1);
  const [drawError, setDrawError] = useState<string | null>(null);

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

  // Opening: the ground image, the scene, the renderer and the frame loop.
  useEffect(() => {
    if (!vocab) return;
    let closed = false;
    let frameId = 0;
    let stage: WalkStage | null = null;
    let texture: THREE.Texture | null = null;
    const started = performance.now();
    const onResize = () => {
      const el = stageRef.current;
      if (!stage || !el) return;
      stage.renderer.setSize(el.clientWidth, el.clientHeight);
      stage.camera.aspect = el.clientWidth / Math.max(1, el.clientHeight);
      stage.camera.updateProjectionMatrix();
    };
    void (async () => {
      await loadLabelFonts();
      texture = model.plate ? await overlayPageTexture(overlay, model.plate, model.source.feetPerInch) : null;
      const el = stageRef.current;
      if (closed || !el) {
        texture?.dispose();
        return;
      }
      const scene = buildSiteScene(model, texture, (c) => vocab.categoryOf(c).color);
      let renderer: THREE.WebGLRenderer;
      try {
        renderer = new THREE.WebGLRenderer({ antialias: true, powerPreference: 'high-performance' });
      } catch {
        scene.dispose();
        setDrawError(CANNOT_DRAW);
        return;
      }
      renderer.setPixelRatio(Math.min(DIALOG.maxPixelRatio, window.devicePixelRatio || 1));
      renderer.setSize(el.clientWidth, el.clientHeight);
      renderer.outputColorSpace = THREE.SRGBColorSpace;
      renderer.toneMapping = THREE.NoToneMapping;
      el.appendChild(renderer.domElement);
      const camera = new THREE.PerspectiveCamera(
        DIALOG.fov,
        el.clientWidth / Math.max(1, el.clientHeight),
        DIALOG.near,
        farPlane(scene.size),
      );
      orbit.current.dist = orbitLimits(scene.size).closest;
      const current: WalkStage = { scene, camera, renderer, ground: texture, redraw: () => {} };
      stage = current;
      built.current = stage;
      window.addEventListener('resize', onResize);
      setVex(scene.vex);

      const pose = newPose();
      const place = () => {
        if (freeRef.current) {
          orbitPosition(orbit.current, scene.size, scene.groundAt, camera.position);
          camera.lookAt(0, orbitHeight(scene.size), 0);
        } else {
          walkCamera(live.current, scene.size, pose, scene.groundAt, 1, scene.pondCentre);
          camera.position.set(pose.pos.x, pose.pos.y, pose.pos.z);
          camera.lookAt(pose.look.x, pose.look.y, pose.look.z);
        }
        scene.fitFog(camera.position);
      };
      // What the view shows follows from these alone; a frame that would look
      // like the last one is not rendered again (the canvas keeps showing
      // it), which leaves the machine to a save while the walk is paused.
      let shownKey = '';
      const viewKey = () => {
        const o = orbit.current;
        const el = renderer.domElement;
        return [live.current, freeRef.current && [o.yaw, o.pitch, o.dist], el.clientWidth, el.clientHeight].join('|');
      };
      const draw = () => {
        const key = viewKey();
        if (key === shownKey) return;
        shownKey = key;
        showWalkMoment(scene, model, beats, live.current * length, lands);
        place();
        const canvas = renderer.domElement;
        scene.sizeLabels(camera, canvas.clientWidth || DIALOG.fallbackWidth, canvas.clientHeight || DIALOG.fallbackHeight);
        renderer.render(scene.scene, camera);
      };
      current.redraw = () => {
        shownKey = '';
        draw();
      };
      draw();
      setFirstFrame(performance.now() - started);
      setReady(true);
      announceWalkStage(stage);

      let last = performance.now();
      let fpsTime = 0;
      let fpsFrames = 0;
      let sinceShown = 0;
      const tick = (now: number) => {
        if (closed) return;
        const dt = Math.min(DIALOG.maxDt, Math.max(0, (now - last) / 1000));
        last = now;
        fpsTime += dt;
        fpsFrames++;
        if (fpsTime >= DIALOG.fpsWindow) {
          setFps(Math.round(fpsFrames / fpsTime));
          fpsTime = 0;
          fpsFrames = 0;
        }
        if (playingRef.current && !freeRef.current && live.current < 1) {
          live.current = Math.min(1, live.current + dt / length);
          sinceShown += dt;
          if (live.current >= 1) {
            setShown(1);
            setPlaying(false);
          } else if (sinceShown >= DIALOG.shownEvery) {
            sinceShown = 0;
            setShown(live.current);
          }
        }
        draw();
        frameId = requestAnimationFrame(tick);
      };
      frameId = requestAnimationFrame(tick);
    })();
    return () => {
      closed = true;
      cancelAnimationFrame(frameId);
      window.removeEventListener('resize', onResize);
      saveAbort.current?.abort();
      announceWalkStage(null);
      built.current = null;
      if (stage) {
        stage.renderer.dispose();
        stage.renderer.domElement.remove();
        stage.scene.dispose();
      }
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
    const wasPlaying = playingRef.current;
    setPlaying(false);
    const abort = new AbortController();
    saveAbort.current = abort;
    try {
      for (const cut of WALK_CUTS) {
        const bytes = await recordWalkVideo(
          model,
          stage.scene,
          name,
          cut,
          (_d, _t, message) => setSaving(message),
          vocab,
          abort.signal,
        );
        if (abort.signal.aborted) return;
        await saveBytes(`${safeFolderName(name)} — walk ${cut.name}.mp4`, bytes, 'video/mp4');
      }
      setSaving(null);
    } catch (e) {
      if (abort.signal.aborted || isAbort(e)) return;
      setSaving((e instanceof Error && e.message) || SAVE_FAILED);
      setTimeout(() => {
        if (!abort.signal.aborted) setSaving(null);
      }, DIALOG.errorMs);
    } finally {
      if (!abort.signal.aborted) setPlaying(wasPlaying);
      if (saveAbort.current === abort) saveAbort.current = null;
    }
  };

  const shownTime = shown * length;
  const landed = landedItems(model, beats, shownTime);
  const rows = walkCounterRows(model, landed);
  const placedLanded = model.placed.filter((p) => landed.has(p.n)).length;
  const scheduled = model.placed.length + model.unplaced.length;
  const allPlaced = model.unplaced.length === 0;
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

      <section className="walk__counter" aria-label="Counter">
        <div className="walk__ctop">
          <span>
            {placedLanded} of {model.placed.length} items placed
          </span>
          <span className="walk__fps">{fps} fps</span>
        </div>
        {rows.map((r) => (
          <div key={r.category} className={`walk__crow${r.done ? ' walk__crow--done' : ''}`}>
            <span className="sw" style={{ background: colour(r.category) }} />
            <span>{r.label}</span>
            <span className="num">{r.display}</span>
          </div>
        ))}
      </section>

      <section className={`walk__truth${allPlaced ? '' : ' walk__truth--amber'}`} aria-label="What the walk could place">
        <h3>
          What the walk could place <span>{allPlaced ? 'All of it' : 'Needs your eye'}</span>
        </h3>
        <p>
          {model.placed.length} of {scheduled} rows are on the site.
        </p>
        {!allPlaced && (
          <ul>
            {model.unplaced.slice(0, DIALOG.truthListed).map((u) => (
              <li key={u.n}>
                #{u.n} {u.description} — {u.sheet}: {u.why}
              </li>
            ))}
            {model.unplaced.length > DIALOG.truthListed && <li>and {model.unplaced.length - DIALOG.truthListed} more</li>}
          </ul>
        )}
        {model.notes.map((n, i) => (
          <p key={i} className="walk__note">
            {n}
          </p>
        ))}
      </section>

      {picked && (
        <aside className="walk__insp" aria-label="Item">
          <button type="button" className="walk__x" aria-label="Close" onClick={() => setPicked(null)}>
            Close
          </button>
          <div className="walk__ikicker">
            <span className="sw" style={{ background: colour(picked.category) }} />
            {categoryLabel(picked.category)} · #{picked.n}
          </div>
          <h3>{picked.description}</h3>
          <dl className="kv">
            {picked.mark && (
              <div className="kv__row">
                <dt>Mark</dt>
                <dd>{picked.mark}</dd>
              </div>
            )}
            {(
              [
                [
                  'Quantity',
                  picked.quantityKnown ? `${formatQuantity(picked.quantity)} ${picked.unit}` : 'not stated on the plans',
                ],
                ['Unit', picked.unit],
                ['Sheet', picked.sheet],
                ['Status', picked.status],
              ] as const
            ).map(([k, v]) => (
              <div key={k} className="kv__row">
                <dt>{k}</dt>
                <dd>{v}</dd>
              </div>
            ))}
          </dl>
        </aside>
      )}

      {shown >= 1 && (
        <div className="walk__end">
          <h2>{name}</h2>
          {model.counts.map((c) => (
            <div key={c.category} className="walk__erow">
              <span>{c.label}</span>
              <span className="num">{c.display}</span>
            </div>
          ))}
          <button type="button" className="btn btn--primary" onClick={onQuantityList}>
            Open the quantity list
          </button>
          <button
            type="button"
            className="btn"
            onClick={() => {
              setProgress(0);
              setFree(false);
              setPlaying(true);
            }}
          >
            Play it again
          </button>
        </div>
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
