// The messages between the page's main thread and the takeoff worker: one
// request in, any number of progress replies, then exactly one done or error.
import type { TakeoffResult } from './records';
import type { SiteModel } from './siteModel';

export interface TakeoffRequest {
  file: File;
  name: string; // empty: the engine derives the plan-set name
  // The page's compiled engine module, which the worker instantiates instead
  // of fetching and compiling its own; absent where the page has none.
  module?: WebAssembly.Module;
}

export type TakeoffPhase = 'open' | 'read' | 'index' | 'items' | 'conflicts' | 'done' | 'site' | 'overlay';

export interface TakeoffProgress {
  type: 'progress';
  phase: TakeoffPhase;
  page?: number; // 1-based sheet being read or marked up; absent on phase messages
  pages?: number; // absent on the first open, the site and the first overlay message
  message: string;
}

export interface TakeoffDone {
  type: 'done';
  result: TakeoffResult;
  overlay: Uint8Array; // "Overlay.pdf"; its buffer is transferred
  discrepancies: string; // "Discrepancies.md"
  site: SiteModel | null;
  indexCount: number;
}

export interface TakeoffError {
  type: 'error';
  message: string;
}

export type TakeoffReply = TakeoffProgress | TakeoffDone | TakeoffError;
