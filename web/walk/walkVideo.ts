// The walk recorded as an MP4: each frame sets the dialog's scene to its
// moment, renders it with the recording's own renderer and camera, copies it
// onto a 2D canvas, paints the overlay there and hands that canvas to the
// shared video path (encoder, or stream recorder where there is none). The
// render of the next frame is set going before a frame goes to the encoder,
// so the GPU process renders while the page makes the video frame.
import * as THREE from 'three';

import type { SiteModel } from '../engine/siteModel';
import { canvasVideo, type CanvasVideoSpec } from '../shared/canvasVideo';
import { showWalkMoment } from './moment';
import { farPlane } from './siteFrame';
import type { SiteScene } from './siteScene';
import { landTimes, walkCounterRows, walkDuration, walkScript, type WalkProduct } from './timeline';
import { newPose, walkCamera } from './walkCamera';
import { loadOverlayFonts, paintWalkOverlay } from './walkOverlay';

export interface WalkCut {
  name: string;
  w: number;
  h: number;
  fov: number;
  scale: number;
}

export const WALK_CUTS: readonly WalkCut[] = [
  { name: '1080p', w: 1920, h: 1080, fov: 52, scale: 1 },
  { name: 'phone', w: 1080, h: 1920, fov: 70, scale: 0.62 },
];

export const WALK_VIDEO = {
  fps: 30,
  bitrate: 5_000_000,
  keyFrameEvery: 60,
  progressEvery: 15,
  near: 1,
} as const;

export const CANNOT_RECORD_WALK =
  "This computer's web view cannot record video. Update the operating system, then save the walk again.";

export type WalkProgress = (done: number, total: number, message: string) => void;

export const walkFrames = (model: SiteModel) => Math.floor(walkDuration(model) * WALK_VIDEO.fps + 0.5);

export async function recordWalkVideo(
  model: SiteModel,
  scene: SiteScene,
  name: string,
  cut: WalkCut,
  progress: WalkProgress,
  product: WalkProduct,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  const length = walkDuration(model);
  const frames = walkFrames(model);
  const script = walkScript(model, name, length, product);
  const lands = landTimes(model, script.beats);
  await loadOverlayFonts();

  const glCanvas = document.createElement('canvas');
  const renderer = new THREE.WebGLRenderer({ canvas: glCanvas, antialias: true, preserveDrawingBuffer: true });
  try {
    renderer.setPixelRatio(1);
    renderer.setSize(cut.w, cut.h, false);
    renderer.outputColorSpace = THREE.SRGBColorSpace;
    renderer.toneMapping = THREE.NoToneMapping;
    const camera = new THREE.PerspectiveCamera(cut.fov, cut.w / cut.h, WALK_VIDEO.near, farPlane(scene.size));
    const frame = document.createElement('canvas');
    frame.width = cut.w;
    frame.height = cut.h;
    // Read back for the encoder each frame: kept where the processor reaches it.
    const ctx = frame.getContext('2d', { willReadFrequently: true });
    if (!ctx) throw new Error('This computer cannot draw the walk frames.');
    const pose = newPose();
    const gl = renderer.getContext();
    // The frame whose render was set going last, with what its overlay counts.
    let started = { f: -1, p: 0, landed: new Set<number>() };
    const start = (f: number) => {
      const p = f / Math.max(1, frames - 1);
      const landed = showWalkMoment(scene, model, script.beats, p * length, lands);
      walkCamera(p, scene.size, pose, scene.groundAt, cut.scale, scene.pondCentre);
      camera.position.set(pose.pos.x, pose.pos.y, pose.pos.z);
      camera.lookAt(pose.look.x, pose.look.y, pose.look.z);
      scene.fitFog(camera.position);
      scene.sizeLabels(camera, cut.w, cut.h);
      renderer.render(scene.scene, camera);
      gl.flush(); // to the GPU process now, not at the end of the page's task
      started = { f, p, landed };
    };
    const spec: CanvasVideoSpec = {
      width: cut.w,
      height: cut.h,
      fps: WALK_VIDEO.fps,
      bitrate: WALK_VIDEO.bitrate,
      frames,
      keyFrameEvery: WALK_VIDEO.keyFrameEvery,
      progressEvery: WALK_VIDEO.progressEvery,
    };
    return await canvasVideo(
      {
        spec,
        canvas: frame,
        signal,
        start,
        draw(f) {
          if (started.f !== f) start(f);
          const { p, landed } = started;
          // Waits for the render to finish: the one read back of the frame.
          ctx.drawImage(glCanvas, 0, 0);
          paintWalkOverlay(ctx, cut.w, cut.h, script, p, {
            landedPlaced: scene.marks.filter((m) => landed.has(m.item.n)).length,
            placed: scene.marks.length,
            rows: walkCounterRows(model, landed),
          });
        },
        progress(f) {
          progress(f, frames, `Saving the ${cut.name} cut — ${Math.floor((f / frames) * 100 + 0.5)}%`);
        },
      },
      CANNOT_RECORD_WALK,
    );
  } finally {
    renderer.dispose();
    renderer.forceContextLoss();
  }
}
