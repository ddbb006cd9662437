// The walk dialog announces its built 3D stage (and null when it closes) on
// the window with this event, for the browser tests and the bench that look
// into the 3D view of the page as a user opens it.
export const WALK_STAGE_EVENT = 'varnolt-walk-stage';

export function announceWalkStage(stage: unknown) {
  window.dispatchEvent(new CustomEvent(WALK_STAGE_EVENT, { detail: stage }));
}
