// The workspace's file intake, the only starter of a run, kept apart from
// the view so that its lock and its refusals can be tested on their own.
//
// The lock is taken synchronously, before anything awaits, so two files
// dropped in the same moment start one run, not two.
//
// A file whose bytes the account has run before (the example again, or the
// same PDF dropped a second time) is that plan set's next version, beside
// the earlier ones; any other file makes a new plan set.
import { UNREADABLE, type RunOutcome, type RunStage, type StageCallback } from '../runs/planSetRun';
import type { PlanSet } from '../runs/planSetStore';

export interface RunState {
  name: string;
  stage: RunStage;
  started: number;
}

export const NOT_A_PDF = "That isn't a PDF. Varnolt reads plan sets saved as PDF.";
export const EXAMPLE_FAILED = 'The example set could not be opened. Drop your own plan set instead.';
// A run made without an account id would be stored under the empty account
// and never listed: refused while the account is being read, and for a
// session that was signed in without one.
export const NO_ACCOUNT_YET = 'Your account is still opening. Try again in a moment.';
export const NO_ACCOUNT = 'This sign-in opened no workspace. Sign out, then open the link from your email again.';
export const EXAMPLE_URL = '/example/Bramholt-LotF.pdf';
export const EXAMPLE_NAME = 'Bramholt Lot F.pdf';

export const isPdfFile = (file: File) => /\.pdf$/i.test(file.name) || file.type === 'application/pdf';
export const emptyFile = (name: string) => `${name} is empty.`;
// Named .pdf but holding something else (a saved error page): the file is named.
export const notAPdf = (name: string) => `${name} isn't a PDF. Varnolt reads plan sets saved as PDF.`;
export const unreadableFile = (name: string) => `${name} could not be read.`;

// Readers accept a PDF whose "%PDF-" header comes after a little junk
// (mail gateways and some scanners put some there); further in, it is not a PDF.
const HEADER_WINDOW = 1024;
const PDF_HEADER = [0x25, 0x50, 0x44, 0x46, 0x2d]; // "%PDF-"

/** Whether `head` (a file's first bytes) holds the PDF header. */
export function hasPdfHeader(head: Uint8Array): boolean {
  const last = Math.min(head.length, HEADER_WINDOW) - PDF_HEADER.length;
  for (let i = 0; i <= last; i++) if (PDF_HEADER.every((b, k) => head[i + k] === b)) return true;
  return false;
}

/**
 * Why the file's content cannot be a plan set, or null when it may be one:
 * an empty file, and a file without the PDF header, are refused before a
 * run starts, so no run shows for a file that was never a PDF.
 */
export async function contentRefusal(file: File): Promise<string | null> {
  if (file.size === 0) return emptyFile(file.name);
  try {
    return hasPdfHeader(new Uint8Array(await file.slice(0, HEADER_WINDOW).arrayBuffer())) ? null : notAPdf(file.name);
  } catch {
    return unreadableFile(file.name);
  }
}
export const runName = (fileName: string) => fileName.replace(/\.pdf$/i, '');

/** "Oak Street v2 — Overlay.pdf". */
export const copyName = (setName: string, n: number, fileName: string) => `${setName} v${n} \u2014 ${fileName}`;

export interface IntakeHost {
  accountId(): string | null; // null while the account is being read, empty when the session has none
  setNotice(text: string | null): void;
  /** The run has begun: clear the selection and focus, show the overlay tab and the phone's item view. */
  began(run: RunState): void;
  staged(stage: RunStage): void;
  /** Reload the list and show the new set and version. */
  finished(outcome: RunOutcome): Promise<void>;
  ended(): void;
  runPlanSet(file: File, set: PlanSet, onStage: StageCallback): Promise<RunOutcome>;
  clock(): number;
  /** The file's fingerprint: SHA-256 of its bytes. */
  sourceOf(file: File): Promise<string>;
  /** The account's stored plan set made from bytes of that fingerprint, or null. */
  storedSet(accountId: string, source: string): Promise<PlanSet | null>;
}

export function createIntake(host: IntakeHost) {
  let going = false;
  const accept = async (file: File): Promise<void> => {
    if (going) return;
    if (!isPdfFile(file)) {
      host.setNotice(NOT_A_PDF);
      return;
    }
    const accountId = host.accountId();
    if (!accountId) {
      host.setNotice(accountId === null ? NO_ACCOUNT_YET : NO_ACCOUNT);
      return;
    }
    going = true;
    const refusal = await contentRefusal(file);
    if (refusal) {
      going = false;
      host.setNotice(refusal);
      return;
    }
    host.setNotice(null);
    host.began({ name: runName(file.name), stage: { step: 'read', message: 'Opening the plan set' }, started: host.clock() });
    try {
      const source = await host.sourceOf(file).catch(() => {
        throw new Error(UNREADABLE);
      });
      const set: PlanSet = (await host.storedSet(accountId, source)) ?? {
        id: crypto.randomUUID(),
        accountId,
        name: file.name,
        fileName: file.name,
        bytes: file.size,
        createdAt: new Date().toISOString(),
        versions: [],
        source,
      };
      const outcome = await host.runPlanSet(file, set, host.staged);
      await host.finished(outcome);
    } catch (e) {
      host.setNotice(e instanceof Error ? e.message : String(e));
    } finally {
      going = false;
      host.ended();
    }
  };
  return { accept, running: () => going };
}

/** The example plan set as a file, or null (with nothing thrown) when it cannot be fetched. */
export async function fetchExample(fetcher: typeof fetch = fetch): Promise<File | null> {
  try {
    const answer = await fetcher(EXAMPLE_URL);
    if (!answer.ok) return null;
    return new File([await answer.arrayBuffer()], EXAMPLE_NAME, { type: 'application/pdf' });
  } catch {
    return null;
  }
}
