// Sets a site scene to the walk's state at one instant: the terrain's rise,
// the water, the landmarks by their layers, the landed markers and their
// labels' fade. Done before every render, on screen and in video, so each
// render shows its own moment whoever rendered last.
import type { SiteModel } from '../engine/siteModel';
import type { SiteScene } from './siteScene';
import { labelFade, landedItems, layerShown, terrainRise, type WalkBeat, type WalkLayer } from './timeline';

export const MOMENT = {
  riseStep: 0.04, // the terrain is reshaped only when its rise moves by more
  labelShownAbove: 0.01,
} as const;

function landmarkLayer(kind: string | undefined): WalkLayer {
  if (kind === undefined) return 'north';
  if (kind === 'street') return 'street';
  if (kind === 'wetland' || kind === 'setback') return 'wetland';
  return 'flags';
}

export function showWalkMoment(scene: SiteScene, model: SiteModel, beats: WalkBeat[], t: number, lands: Map<number, number>) {
  const rise = terrainRise(beats, t);
  if (Math.abs(rise - scene.rise) > MOMENT.riseStep || (rise === 1 && scene.rise < 1)) scene.setRise(rise);
  if (scene.water) scene.water.visible = layerShown(beats, t, 'water');
  for (const obj of scene.landmarkObjs) {
    const kind = (obj.userData.landmark as { kind: string } | undefined)?.kind;
    obj.visible = layerShown(beats, t, landmarkLayer(kind));
  }
  const landed = landedItems(model, beats, t);
  for (const mark of scene.marks) {
    mark.obj.visible = landed.has(mark.item.n);
    const fade = labelFade(lands.get(mark.item.n), t);
    mark.label.material.opacity = fade;
    mark.label.visible = fade > MOMENT.labelShownAbove;
  }
  return landed;
}
