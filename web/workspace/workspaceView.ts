// What the user is looking at in the workspace, and every way it changes:
// the chosen plan set and version, the tab, what is selected, where the
// sheet viewer points and, on a narrow screen, whether one plan set is shown
// instead of the list. One reducer, so each change of view is one step that
// is tested on its own.
import type { Conflict, Location, TakeoffItem } from '../engine/records';
import type { Selection, SheetFocus, WorkspaceTab } from './workspaceState';

export interface WorkspaceView {
  chosenSet: string | null; // none: the first plan set of the list
  chosenVersion: number | null; // none: the last version of the shown set
  tab: WorkspaceTab;
  selection: Selection | null;
  focus: SheetFocus | null;
  phoneItemView: boolean;
}

export const INITIAL_VIEW: WorkspaceView = {
  chosenSet: null,
  chosenVersion: null,
  tab: 'overlay',
  selection: null,
  focus: null,
  phoneItemView: false,
};

export type ViewChange =
  | { type: 'tab'; tab: WorkspaceTab }
  // The header's "Help": the help tab, or back to the overlay from it.
  | { type: 'toggleHelp' }
  // The account menu's "Help": the help tab, shown on a narrow screen too.
  | { type: 'helpFromMenu' }
  | { type: 'selectItem'; item: TakeoffItem; loc?: Location }
  | { type: 'selectConflict'; conflict: Conflict; loc?: Location }
  | { type: 'clearSelection' }
  | { type: 'showOnSheet'; loc: Location; tone: SheetFocus['tone'] }
  | { type: 'chooseSet'; id: string }
  | { type: 'chooseVersion'; n: number }
  // A file was accepted and its run begins.
  | { type: 'runBegan' }
  // The run stored this version: show it.
  | { type: 'runStored'; setId: string; n: number }
  // The narrow screen's back bar: the list again.
  | { type: 'backToList' };

const focusOn = (loc: Location, tone: SheetFocus['tone']): SheetFocus => ({ page: loc.page, inX: loc.inX, inY: loc.inY, tone });

export function changeView(view: WorkspaceView, change: ViewChange): WorkspaceView {
  switch (change.type) {
    case 'tab':
      return { ...view, tab: change.tab };
    case 'toggleHelp':
      return { ...view, tab: view.tab === 'help' ? 'overlay' : 'help' };
    case 'helpFromMenu':
      return { ...view, tab: 'help', phoneItemView: true };
    case 'selectItem': {
      // The item's first location unless another is given; the tab stays.
      const loc = change.loc ?? change.item.locs[0];
      return { ...view, selection: { kind: 'item', n: change.item.n }, focus: loc ? focusOn(loc, 'gold') : view.focus };
    }
    case 'selectConflict': {
      const loc = change.loc ?? change.conflict.values[0]?.locs[0];
      return {
        ...view,
        selection: { kind: 'conflict', id: change.conflict.id },
        focus: loc ? focusOn(loc, 'flag') : view.focus,
      };
    }
    case 'clearSelection':
      return { ...view, selection: null };
    case 'showOnSheet':
      return { ...view, focus: focusOn(change.loc, change.tone), tab: 'overlay' };
    case 'chooseSet':
      return { ...view, chosenSet: change.id, chosenVersion: null, selection: null, focus: null, phoneItemView: true };
    case 'chooseVersion':
      return { ...view, chosenVersion: change.n };
    case 'runBegan':
      return { ...view, phoneItemView: true, selection: null, focus: null, tab: 'overlay' };
    case 'runStored':
      return { ...view, chosenSet: change.setId, chosenVersion: change.n };
    case 'backToList':
      return { ...view, phoneItemView: false, tab: view.tab === 'help' ? 'overlay' : view.tab };
  }
}
