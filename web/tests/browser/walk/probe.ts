// The walk probe, run in the page before its own script (as an init script,
// so it is self-contained: it holds no imports and reaches 3D maths through
// the stage's own objects). It breaks the recording as a test asks, counts
// the video encoders made and released and the keys that reach the page
// under the walk, keeps the stage the dialog announces and answers
// questions about its 3D view on `window.walk`.
import type { WalkStage } from '../../../walk/walkStage';

export type Breakage = 'none' | 'no-encoder' | 'nothing-records';

export interface ScreenBox {
  n: number;
  x: number;
  y: number;
}

export interface WalkProbe {
  webglMissing(): string | null;
  built(): boolean;
  labels(): ScreenBox[];
  camera(): { x: number; y: number; z: number };
  groundFrame(n: number, reachFt: number[]): boolean[];
  encoders(): { made: number; open: number };
  // Display frames per second over `ms` of the playing walk.
  frameRate(ms: number): Promise<number>;
  escapesBelow(): number;
  // Whether the label face was loaded when the scene (and its labels) was built.
  labelFaceAtBuild(): boolean | null;
}

declare global {
  interface Window {
    walk: WalkProbe;
  }
}

export function installWalkProbe({ breakage, stageEvent }: { breakage: Breakage; stageEvent: string }) {
  let stage: WalkStage | null = null;
  let escapes = 0;
  let faceAtBuild: boolean | null = null;
  const encoders = { made: 0, open: 0 };

  // Keys that reach the page under the walk, as a menu behind it would see them.
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') escapes++;
  });
  window.addEventListener(stageEvent, (e) => {
    stage = (e as CustomEvent<WalkStage | null>).detail;
    if (stage) faceAtBuild = document.fonts.check('500 60px "Geist Sans"') && document.fonts.check('400 54px "Geist Sans"');
  });

  if (breakage === 'none') {
    const Real = window.VideoEncoder;
    // Counts the encoders made and those still open, to see them released.
    class CountedEncoder extends Real {
      constructor(init: VideoEncoderInit) {
        super(init);
        encoders.made++;
        encoders.open++;
      }
      override close() {
        if (this.state !== 'closed') encoders.open--;
        super.close();
      }
    }
    window.VideoEncoder = CountedEncoder;
  } else {
    Object.defineProperty(window, 'VideoEncoder', { value: undefined, configurable: true });
    if (breakage === 'nothing-records') Object.defineProperty(window, 'MediaRecorder', { value: undefined, configurable: true });
  }

  const built = () => {
    if (!stage) throw new Error('the walk is not built');
    return stage;
  };
  // Where a scene point shows in the window, and whether it is in view.
  const project = (v: { clone(): { project(c: unknown): { x: number; y: number; z: number } } }) => {
    const s = built();
    const p = v.clone().project(s.camera);
    const box = s.renderer.domElement.getBoundingClientRect();
    return { x: box.left + ((p.x + 1) / 2) * box.width, y: box.top + ((1 - p.y) / 2) * box.height, inView: Math.abs(p.z) <= 1 };
  };

  window.walk = {
    webglMissing: () => (document.createElement('canvas').getContext('webgl2') ? null : 'This browser has no WebGL 2.'),
    built: () => stage !== null,
    // The screen centres of the item labels shown now.
    labels() {
      const s = built();
      const out: ScreenBox[] = [];
      for (const m of s.scene.marks) {
        if (!m.obj.visible || !m.label.visible) continue;
        const at = m.label.getWorldPosition(m.label.position.clone());
        at.y += m.label.scale.y / 2;
        const p = project(at);
        // Only where the stage itself takes the click, not a panel over it.
        if (p.inView && document.elementFromPoint(p.x, p.y) === s.renderer.domElement) out.push({ n: m.item.n, x: p.x, y: p.y });
      }
      return out;
    },
    camera() {
      const p = built().camera.position;
      return { x: p.x, y: p.y, z: p.z };
    },
    // Looks down on item n's spot of the ground with every marker hidden and
    // tells, for each distance in feet, whether the gold frame the overlay
    // draws round the item lies within it to the right, left, below and above.
    groundFrame(n, reachFt) {
      const s = built();
      const mark = s.scene.marks.find((m) => m.item.n === n)!;
      const spot = mark.obj.position.clone();
      const camera = s.camera.clone();
      camera.position.set(spot.x, spot.y + 90, spot.z + 25);
      camera.lookAt(spot);
      camera.updateMatrixWorld();
      const shown = s.scene.scene.children.map((o) => o.visible);
      for (const m of s.scene.marks) m.obj.visible = false;
      for (const o of s.scene.landmarkObjs) o.visible = false;
      s.scene.setRise(1);
      s.renderer.render(s.scene.scene, camera);
      const gl = s.renderer.domElement;
      const copy = document.createElement('canvas');
      copy.width = gl.width;
      copy.height = gl.height;
      const ctx = copy.getContext('2d')!;
      ctx.drawImage(gl, 0, 0);
      s.scene.scene.children.forEach((o, i) => (o.visible = shown[i]));
      s.redraw();
      const gold = (x: number, z: number) => {
        const p = spot.clone().set(x, s.scene.groundAt(x, z), z).project(camera);
        const px = ctx.getImageData(
          Math.round(((p.x + 1) / 2) * copy.width),
          Math.round(((1 - p.y) / 2) * copy.height),
          1,
          1,
        ).data;
        const hi = Math.max(px[0], px[1], px[2]);
        return px[0] > px[2] && hi > 60 && (hi - Math.min(px[0], px[1], px[2])) / hi > 0.3;
      };
      const along = (dx: number, dz: number, reach: number) => {
        for (let k = 0.25; k <= reach; k += 0.25) if (gold(spot.x + dx * k, spot.z + dz * k)) return true;
        return false;
      };
      return [along(1, 0, reachFt[0]), along(-1, 0, reachFt[1]), along(0, 1, reachFt[2]), along(0, -1, reachFt[3])];
    },
    encoders: () => ({ ...encoders }),
    frameRate: (ms) =>
      new Promise((resolve) => {
        let frames = 0;
        const start = performance.now();
        const tick = (now: number) => {
          if (now - start >= ms) return resolve((frames * 1000) / (now - start));
          frames++;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    escapesBelow: () => escapes,
    labelFaceAtBuild: () => faceAtBuild,
  };
}
