import { describe, expect, it, vi } from 'vitest';
import type { RunOutcome } from '../runs/planSetRun';
import type { PlanSet } from '../runs/planSetStore';
import {
  copyName,
  createIntake,
  fetchExample,
  hasPdfHeader,
  NO_ACCOUNT,
  NO_ACCOUNT_YET,
  NOT_A_PDF,
  notAPdf,
  runName,
  type IntakeHost,
} from './intake';

// A file's fingerprint here is its bytes written out, so tests can name it.
const fingerprint = async (file: File) => new Uint8Array(await file.arrayBuffer()).join(',');

function host(accountId: string | null = 'acct-1', stored: PlanSet[] = []) {
  const log: string[] = [];
  const sets: PlanSet[] = [];
  let release: (o: RunOutcome) => void = () => {};
  let fail: (e: unknown) => void = () => {};
  const h: IntakeHost = {
    accountId: () => accountId,
    setNotice: (t) => log.push(`notice ${t}`),
    began: (run) => log.push(`began ${run.name} ${run.stage.message}`),
    staged: (s) => log.push(`stage ${s.message}`),
    finished: async (o) => void log.push(`finished ${o.set.name}`),
    ended: () => log.push('ended'),
    runPlanSet: (_file, set, onStage) => {
      sets.push(set);
      onStage({ step: 'read', message: 'Reading' });
      return new Promise<RunOutcome>((resolve, reject) => {
        release = resolve;
        fail = reject;
      });
    },
    clock: () => 5,
    sourceOf: fingerprint,
    storedSet: async (account, source) => stored.find((s) => s.accountId === account && s.source === source) ?? null,
  };
  return { h, log, sets, release: (o: RunOutcome) => release(o), fail: (e: unknown) => fail(e) };
}

const PDF_HEAD = new TextEncoder().encode('%PDF-1.7\n');
const pdf = (name: string, type = '', bytes: Uint8Array<ArrayBuffer> = PDF_HEAD) => new File([bytes], name, { type });
const outcome = (name: string) => ({ set: { name } }) as unknown as RunOutcome;

describe('the file intake', () => {
  it.each([
    ['PLANS.PDF', '', true],
    ['plans.bin', 'application/pdf', true],
    ['plans.png', 'image/png', false],
  ])('%s of type "%s" is accepted: %s', async (name, type, accepted) => {
    const t = host();
    void createIntake(t.h).accept(pdf(name, type));
    await vi.waitFor(() => expect(t.log.length).toBeGreaterThan(0)); // a notice, or the run's start
    expect(t.sets.length).toBe(accepted ? 1 : 0);
    if (!accepted) expect(t.log).toEqual([`notice ${NOT_A_PDF}`]);
  });

  it('makes a new set under the account, runs it, and takes one run at a time', async () => {
    const t = host();
    const intake = createIntake(t.h);
    const first = intake.accept(pdf('Oak Street.pdf', 'application/pdf'));
    // Dropped in the same moment and while the run goes: ignored, no notice.
    await intake.accept(pdf('Other.pdf'));
    await intake.accept(pdf('photo.png', 'image/png'));
    await vi.waitFor(() => expect(t.sets).toHaveLength(1));
    expect(t.sets[0]).toMatchObject({
      accountId: 'acct-1',
      name: 'Oak Street.pdf',
      fileName: 'Oak Street.pdf',
      bytes: PDF_HEAD.length,
      versions: [],
      source: PDF_HEAD.join(','),
    });
    expect(t.sets[0].id).toMatch(/^[0-9a-f-]{36}$/);
    expect(t.sets[0].createdAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    t.release(outcome('Oak Street Plans'));
    await first;
    expect(t.log).toEqual([
      'notice null',
      'began Oak Street Opening the plan set',
      'stage Reading',
      'finished Oak Street Plans',
      'ended',
    ]);
    expect(intake.running()).toBe(false);
  });

  it('shows a failed run as its message, then frees the lock', async () => {
    const t = host();
    const intake = createIntake(t.h);
    const run = intake.accept(pdf('a.pdf'));
    await vi.waitFor(() => expect(t.sets).toHaveLength(1));
    t.fail(new Error('The plan set could not be read.'));
    await run;
    expect(t.log.slice(-2)).toEqual(['notice The plan set could not be read.', 'ended']);
    void intake.accept(pdf('b.pdf'));
    await vi.waitFor(() => expect(t.sets).toHaveLength(2));
  });

  // A stored set of the account, made from the bytes of PDF_HEAD, with two versions.
  const oak: PlanSet = {
    id: 'oak',
    accountId: 'acct-1',
    name: 'Oak Street Plans',
    fileName: 'Oak Street.pdf',
    bytes: PDF_HEAD.length,
    createdAt: '2026-03-04T10:00:00.000Z',
    versions: [{ n: 1 }, { n: 3 }] as PlanSet['versions'],
    source: PDF_HEAD.join(','),
  };
  it.each([
    ['the same bytes under another name', pdf('copy of oak.pdf'), 'acct-1', 'oak'],
    ['other bytes under the same name', pdf('Oak Street.pdf', '', new TextEncoder().encode('%PDF-1.6\n')), 'acct-1', null],
    ['the same bytes in another account', pdf('Oak Street.pdf'), 'acct-2', null],
  ])('%s: runs as the stored set again, or as a new one', async (_what, file, account, runs) => {
    const t = host(account, [oak, { ...oak, id: 'unsourced', source: undefined }]);
    const going = createIntake(t.h).accept(file);
    await vi.waitFor(() => expect(t.sets).toHaveLength(1));
    if (runs)
      expect(t.sets[0]).toBe(oak); // its versions go along, so the run numbers the next one
    else expect(t.sets[0]).toMatchObject({ accountId: account, fileName: file.name, versions: [] });
    if (!runs) expect(t.sets[0].id).not.toBe('oak');
    t.release(outcome('x'));
    await going;
  });

  it('fails plainly when the file cannot be read to fingerprint it, and frees the lock', async () => {
    const t = host();
    t.h.sourceOf = () => Promise.reject(new DOMException('A requested file could not be read', 'NotReadableError'));
    const intake = createIntake(t.h);
    await intake.accept(pdf('a.pdf'));
    expect(t.sets).toEqual([]);
    expect(t.log.slice(-2)).toEqual(['notice The plan set could not be read.', 'ended']);
    expect(intake.running()).toBe(false);
  });

  it.each([
    [null, NO_ACCOUNT_YET],
    ['', NO_ACCOUNT],
  ])('refuses a file while the account id is %j, so nothing is stored under the empty account', async (id, text) => {
    const t = host(id);
    await createIntake(t.h).accept(pdf('a.pdf'));
    expect(t.sets).toEqual([]);
    expect(t.log).toEqual([`notice ${text}`]);
  });
});

describe('the content of a file named as a PDF', () => {
  const bytes = (text: string) => new TextEncoder().encode(text);
  it.each([
    ['Lot F.pdf', new Uint8Array(0), 'Lot F.pdf is empty.'],
    ['Lot F.pdf', bytes('<html>not found</html>'), notAPdf('Lot F.pdf')],
    ['Lot F.pdf', bytes('%PDF'), notAPdf('Lot F.pdf')], // a header cut short
    ['Lot F.pdf', new Uint8Array([...new Uint8Array(1100), ...bytes('%PDF-1.4')]), notAPdf('Lot F.pdf')], // too far in
  ])('%s holding %j is refused before any run starts', async (name, content, text) => {
    const t = host();
    await createIntake(t.h).accept(pdf(name, 'application/pdf', content));
    expect(t.log).toEqual([`notice ${text}`]);
    expect(t.sets).toEqual([]);
  });

  it.each([
    ['%PDF-1.7\n', true],
    ['\r\n\ufeffjunk%PDF-2.0', true], // a little junk in front, as readers allow
    ['%!PS-Adobe-3.0', false],
    ['PDF-1.4', false],
  ])('%j holds the PDF header: %s', (text, expected) => {
    expect(hasPdfHeader(bytes(text))).toBe(expected);
  });

  it('frees the lock after a refusal, so the next file runs', async () => {
    const t = host();
    const intake = createIntake(t.h);
    await intake.accept(pdf('empty.pdf', '', new Uint8Array(0)));
    void intake.accept(pdf('good.pdf'));
    await vi.waitFor(() => expect(t.sets.map((s) => s.name)).toEqual(['good.pdf']));
  });
});

describe('names and the example', () => {
  it('names runs and copies', () => {
    expect(runName('Site.Plans.PDF')).toBe('Site.Plans');
    expect(copyName('Oak Street', 2, 'Overlay.pdf')).toBe('Oak Street v2 \u2014 Overlay.pdf');
  });

  it('fetches the example as "Bramholt Lot F.pdf", and gives null when it cannot', async () => {
    const ok = (async () => new Response(new Uint8Array([1, 2, 3]))) as typeof fetch;
    const file = await fetchExample(ok);
    expect([file?.name, file?.type, file?.size]).toEqual(['Bramholt Lot F.pdf', 'application/pdf', 3]);
    expect(await fetchExample((async () => new Response('', { status: 404 })) as typeof fetch)).toBeNull();
    expect(await fetchExample((() => Promise.reject(new TypeError('offline'))) as typeof fetch)).toBeNull();
  });
});
