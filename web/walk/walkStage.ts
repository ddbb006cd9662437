// The walk dialog's 3D stage: the site scene on its ground image, a renderer
// whose canvas goes into the dialog's stage element, and a camera that
// follows the walk's path or, while the user has taken it, the free orbit.
//
// Contract: `openWalkStage` throws CANNOT_DRAW when the web view has no
// WebGL (the scene is released first). `draw` renders only when the view
// would differ from the last frame (progress, free camera, canvas size), so
// a paused walk leaves the machine to a save; `redraw` renders whatever a
// recording left in the shared scene. `close` releases the renderer, its
// canvas and the scene (not the ground texture, which the caller owns).
import * as THREE from 'three';

import type { SiteModel } from '../engine/siteModel';
import { showWalkMoment } from './moment';
import { orbitHeight, orbitPosition, type OrbitState } from './orbit';
import { farPlane, orbitLimits } from './siteFrame';
import { buildSiteScene, type CategoryColour, type SiteScene } from './siteScene';
import type { WalkBeat } from './timeline';
import { newPose, walkCamera } from './walkCamera';

export interface WalkStage {
  scene: SiteScene;
  camera: THREE.PerspectiveCamera;
  renderer: THREE.WebGLRenderer;
  ground: THREE.Texture | null;
  // Sets the scene to the dialog's own moment and renders it, whatever a
  // recording left in the shared scene.
  redraw(): void;
}

export interface OpenStage extends WalkStage {
  draw(): void;
  // Follows the stage element's new size.
  resize(): void;
  close(): void;
}

// What the camera and the scene follow, read on every frame.
export interface WalkView {
  progress(): number; // 0 … 1
  free(): boolean;
  orbit: OrbitState;
}

export const STAGE = {
  fov: 52,
  near: 1,
  maxPixelRatio: 2,
  fallbackWidth: 1200,
  fallbackHeight: 900,
} as const;

// A web view without WebGL: the panels still work, the stage stays empty.
export const CANNOT_DRAW = "This computer's web view cannot draw the 3D walk.";

export interface StageSetup {
  model: SiteModel;
  ground: THREE.Texture | null;
  categoryColor: CategoryColour;
  beats: WalkBeat[];
  lands: Map<number, number>;
  length: number;
}

export function openWalkStage(el: HTMLElement, setup: StageSetup, view: WalkView): OpenStage {
  const { model, ground, beats, lands, length } = setup;
  const scene = buildSiteScene(model, ground, setup.categoryColor);
  let renderer: THREE.WebGLRenderer;
  try {
    renderer = new THREE.WebGLRenderer({ antialias: true, powerPreference: 'high-performance' });
  } catch {
    scene.dispose();
    throw new Error(CANNOT_DRAW);
  }
  renderer.setPixelRatio(Math.min(STAGE.maxPixelRatio, window.devicePixelRatio || 1));
  renderer.setSize(el.clientWidth, el.clientHeight);
  renderer.outputColorSpace = THREE.SRGBColorSpace;
  renderer.toneMapping = THREE.NoToneMapping;
  el.appendChild(renderer.domElement);
  const camera = new THREE.PerspectiveCamera(
    STAGE.fov,
    el.clientWidth / Math.max(1, el.clientHeight),
    STAGE.near,
    farPlane(scene.size),
  );
  view.orbit.dist = orbitLimits(scene.size).closest;

  const pose = newPose();
  const place = () => {
    if (view.free()) {
      orbitPosition(view.orbit, scene.size, scene.groundAt, camera.position);
      camera.lookAt(0, orbitHeight(scene.size), 0);
    } else {
      walkCamera(view.progress(), scene.size, pose, scene.groundAt, 1, scene.pondCentre);
      camera.position.set(pose.pos.x, pose.pos.y, pose.pos.z);
      camera.lookAt(pose.look.x, pose.look.y, pose.look.z);
    }
    scene.fitFog(camera.position);
  };
  // What the view shows follows from these alone; a frame that would look
  // like the last one is not rendered again (the canvas keeps showing it).
  let shownKey = '';
  const viewKey = () => {
    const o = view.orbit;
    const canvas = renderer.domElement;
    return [view.progress(), view.free() && [o.yaw, o.pitch, o.dist], canvas.clientWidth, canvas.clientHeight].join('|');
  };
  const draw = () => {
    const key = viewKey();
    if (key === shownKey) return;
    shownKey = key;
    showWalkMoment(scene, model, beats, view.progress() * length, lands);
    place();
    const canvas = renderer.domElement;
    scene.sizeLabels(camera, canvas.clientWidth || STAGE.fallbackWidth, canvas.clientHeight || STAGE.fallbackHeight);
    renderer.render(scene.scene, camera);
  };
  return {
    scene,
    camera,
    renderer,
    ground,
    draw,
    redraw() {
      shownKey = '';
      draw();
    },
    resize() {
      renderer.setSize(el.clientWidth, el.clientHeight);
      camera.aspect = el.clientWidth / Math.max(1, el.clientHeight);
      camera.updateProjectionMatrix();
    },
    close() {
      renderer.dispose();
      renderer.domElement.remove();
      scene.dispose();
    },
  };
}
