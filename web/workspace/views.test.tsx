// The tabs' and the inspector's markup for records that show their faults:
// unknown quantities, values found nowhere, long location lists, the desktop
// window's folder against a browser's, the self-check that needs an eye.
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { Conflict, Location, TakeoffItem, TakeoffResult, TruthSummary } from '../engine/records';
import type { PlanSetVersion } from '../runs/planSetStore';
import { ConflictsView } from './ConflictsView';
import { ConflictDetail, ItemDetail } from './Details';
import { RunPanel } from './RunPanel';
import { RunProgress } from './RunProgress';
import { ScheduleView } from './ScheduleView';
import { TruthPanel } from './TruthPanel';

const loc = (sheet: string, i = 0): Location => ({
  page: 1,
  sheet,
  x: 0,
  y: 0,
  x0: 0,
  y0: 0,
  x1: 0,
  y1: 0,
  inX: 1 + i,
  inY: 2,
  text: `text ${i}`,
});
const locs = (n: number) => Array.from({ length: n }, (_, i) => loc('C-2', i));
const item = (over: Partial<TakeoffItem>): TakeoffItem => ({
  key: 'A:asphalt|SF|Asphalt pavement',
  mark: '',
  category: 'asphalt',
  description: 'Asphalt pavement',
  dimensions: '',
  spec: '',
  quantity: 1234.5,
  quantityKnown: true,
  work: 'new',
  unit: 'SF',
  sheets: ['C-2', 'C-3'],
  locs: [loc('C-2')],
  status: 'OK',
  reason: '',
  source: 'table',
  n: 1,
  ...over,
});
const conflict = (over: Partial<Conflict>): Conflict => ({
  kind: 'cross-sheet',
  attribute: 'Pipe size',
  subject: 'Line A',
  headline: 'Line A reads 18 in on C-2 but 24 in nowhere',
  why: 'The wrong pipe gets bought.',
  delta: '6 in',
  severity: 'high',
  id: 'C-01',
  values: [
    { value: '18', display: '18 in', locs: [loc('C-2'), loc('C-3')] },
    { value: '24', display: '24 in', locs: [] },
  ],
  ...over,
});
const truth = (over: Partial<TruthSummary> = {}): TruthSummary => ({
  found: 3,
  categorized: 3,
  other: 0,
  unknown: 1,
  verify: 1,
  offSheet: 0,
  sheetsWithNoItems: [],
  ok: true,
  misses: [],
  ...over,
});
const version = (over: Partial<PlanSetVersion> = {}): PlanSetVersion => ({
  n: 2,
  createdAt: '',
  elapsedMs: 65_000,
  folder: null,
  site: null,
  delivered: true,
  files: [
    { name: 'Overlay.pdf', bytes: 5_452_595, sha256: '' },
    { name: 'Schedule.xlsx', bytes: 734_003, sha256: '' },
  ] as PlanSetVersion['files'],
  result: {
    items: [item({})],
    conflicts: [conflict({})],
    totals: [],
    truth: truth(),
    notes: ['One sheet is scanned.'],
  } as unknown as TakeoffResult,
  ...over,
});
const noop = () => undefined;
const html = (node: React.ReactElement) => renderToStaticMarkup(node);
const text = (markup: string) =>
  markup
    .replace(/<[^>]+>/g, '|')
    .split('|')
    .filter((t) => t.trim() !== '');
const count = (markup: string, needle: string) => markup.split(needle).length - 1;

describe('the schedule', () => {
  it.each([
    ['a known quantity in en-US form', item({}), '1,234.5'],
    ['an unknown quantity as not stated, never 0', item({ quantity: 0, quantityKnown: false }), 'not stated'],
  ])('shows %s', (_, it_, qty) => {
    const cells = text(html(<ScheduleView items={[it_]} onPick={noop} selected={null} />));
    expect(cells).toContain(qty);
    expect(cells).not.toContain('0');
  });

  it('never shows the internal key, and marks the selected and VERIFY rows', () => {
    const markup = html(
      <ScheduleView items={[item({}), item({ n: 2, status: 'VERIFY', key: 'Q:160|LF|18" RCP' })]} onPick={noop} selected={2} />,
    );
    expect(markup).not.toMatch(/A:asphalt|Q:160/);
    expect(markup).toMatch(/<tr class="verify on"[^>]*data-n="2"/);
    expect(count(markup, 'tabindex="0"')).toBe(2);
  });
});

describe('the conflicts tab', () => {
  it('shows a value found nowhere as a row without "Show on sheet", and every place of the others', () => {
    const markup = html(
      <ConflictsView conflicts={[conflict({})]} name="Oak" sheets={4} onPick={noop} onShow={noop} selected="C-01" />,
    );
    const rows = markup.match(/<tr>.*?<\/tr>/g)!.slice(1); // below the header row
    expect(rows.map((r) => text(r))).toEqual([
      ['18 in', 'C-2', '1.0 in right, 2.0 in down', 'Show on sheet'],
      ['C-3', '1.0 in right, 2.0 in down', 'Show on sheet'],
      ['24 in', 'not found on the sheets'],
    ]);
    expect(markup).toContain('class="conflict conflict--on"');
    expect(text(markup)).toContain('Oak · 4 sheets checked against each other · 1 found');
  });

  it.each([
    ['Line A', 'C-01|Pipe size, Line A'],
    ['', 'C-01|Pipe size'],
  ])('heads a conflict with the subject %j as %s', (subject, heading) => {
    const markup = html(
      <ConflictsView conflicts={[conflict({ subject })]} name="Oak" sheets={4} onPick={noop} onShow={noop} selected={null} />,
    );
    const h2 = /<h2>(.*?)<\/h2>/.exec(markup)![1];
    expect(
      text(h2)
        .map((t) => t.trim())
        .join('|'),
    ).toBe(heading);
  });

  it('says so when there are none', () => {
    expect(
      text(html(<ConflictsView conflicts={[]} name="Oak" sheets={4} onPick={noop} onShow={noop} selected={null} />)),
    ).toEqual(['Conflicts', 'Oak · 4 sheets checked against each other · 0 found', 'No conflicts found between sheets.']);
  });
});

describe('the details', () => {
  it('lists an item’s first 40 of 55 places under the count of all of them', () => {
    const markup = html(<ItemDetail item={item({ locs: locs(55) })} show={noop} close={noop} />);
    expect(markup).toContain('On the sheets (55)');
    expect(count(markup, 'class="locs__t"')).toBe(40);
  });

  it.each([
    [item({ quantityKnown: false, quantity: 0, mark: '' }), 'Asphalt pavement', 'not stated on the plans'],
    [item({ mark: 'CB-3', description: 'Catch basin', unit: 'EA', quantity: 2 }), 'CB-3 \u2014 Catch basin', '2 EA'],
  ])('heads the item and states its quantity', (it_, heading, quantity) => {
    const cells = text(html(<ItemDetail item={it_} show={noop} close={noop} />));
    expect(cells).toContain(heading);
    expect(cells.slice(cells.indexOf('Quantity'), cells.indexOf('Quantity') + 4)).toEqual([
      'Quantity',
      quantity,
      'Unit',
      it_.unit,
    ]);
    expect(cells.join(' ')).not.toContain('A:asphalt');
  });

  it('lists at most 20 places per conflict value, and the severity in the kicker', () => {
    const c = conflict({
      severity: 'medium',
      values: [
        { value: '1', display: '1', locs: locs(25) },
        { value: '2', display: '2', locs: locs(3) },
      ],
    });
    const markup = html(<ConflictDetail conflict={c} show={noop} close={noop} />);
    expect(count(markup, '<li>')).toBe(23);
    expect(text(markup)).toContain(' Medium · 6 in');
  });
});

describe('the run panel', () => {
  it.each([
    ['a browser', false, null, 'Download', false, false],
    ['the desktop with a folder', true, '/home/ann/Documents/Varnolt/Oak/v2', 'Save a copy', true, true],
    ['the desktop whose folder could not be written', true, null, 'Save a copy', false, false],
  ])('in %s', (_, desktop, folder, button, reveal, savedTo) => {
    const markup = html(
      <RunPanel
        version={version({ folder })}
        onReveal={folder ? noop : null}
        onSave={noop}
        onConflicts={noop}
        desktop={desktop}
      />,
    );
    expect(count(markup, `>${button}</button>`)).toBe(5);
    expect(markup.includes('Reveal deliverables')).toBe(reveal);
    expect(markup.includes(`Saved to ${folder}`)).toBe(savedTo);
  });

  it('shows each file’s stored size, and a dash for one not stored', () => {
    const cells = text(html(<RunPanel version={version()} onReveal={null} onSave={noop} onConflicts={noop} desktop={false} />));
    const size = (name: string) => cells[cells.indexOf(name) + 1];
    expect([size('Overlay.pdf'), size('Schedule.xlsx'), size('Summary.pdf')]).toEqual(['5.2 MB', '0.70 MB', '\u2014']);
    expect(cells).toContain('1 min 5 s');
    expect(cells).toContain('One sheet is scanned.');
  });

  it('turns the self-check amber with its misses when something needs an eye', () => {
    const markup = html(<TruthPanel truth={truth({ ok: false, sheetsWithNoItems: ['C-1', 'Page 4'], misses: ['a', 'b'] })} />);
    expect(markup).toMatch(/^<section class="truth truth--amber"/);
    expect(text(markup)).toEqual(expect.arrayContaining(['Needs your eye', 'Nothing counted on C-1, Page 4.', 'a', 'b']));
    expect(text(html(<TruthPanel truth={truth()} />))).toContain('Everything placed');
  });
});

describe('the progress view', () => {
  it.each([
    [{ step: 'read', message: 'Opening the plan set' }, ['now', '', '', ''], null],
    [{ step: 'read', message: 'Reading sheet 3 of 12', fraction: 0.25 }, ['now', '', '', ''], '25%'],
    [{ step: 'video', message: 'Framing the walkthrough', fraction: 0 }, ['done', 'done', 'now', ''], '0%'],
    [{ step: 'done', message: 'Done' }, ['', '', '', ''], null],
  ] as const)('for %j', (stage, classes, bar) => {
    const markup = html(<RunProgress run={{ name: 'Oak', stage, started: performance.now() }} />);
    expect(markup.match(/<li[^>]*>/g)!.map((li) => /class="(\w+)"/.exec(li)?.[1] ?? '')).toEqual(classes);
    expect(markup.includes(`>${stage.message}<`)).toBe(stage.step !== 'done');
    expect(/width:(\d+%)/.exec(markup)?.[1] ?? null).toBe(bar);
    expect(text(markup)).toContainEqual(expect.stringMatching(/^Working on this computer · \d+\.\d s$/));
  });
});
