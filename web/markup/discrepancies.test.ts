// "Discrepancies.md" as a CommonMark reader renders it: drawing text with
// table pipes, line breaks, HTML and heading marks must come out as text,
// one table per conflict and no raw HTML.
import MarkdownIt from 'markdown-it';
import { beforeAll, describe, expect, it } from 'vitest';

import createEngine, { type VarnoltEngine } from '../engine/wasm/varnolt-engine.mjs';

let engine: VarnoltEngine;
beforeAll(async () => {
  engine = await createEngine();
});

function report(result: object): string {
  const bytes = new TextEncoder().encode(`${JSON.stringify(result)}\0`);
  const ptr = engine._malloc(bytes.length);
  engine.HEAPU8.set(bytes, ptr);
  try {
    return engine.UTF8ToString(engine._varnolt_discrepancies(ptr));
  } finally {
    engine._free(ptr);
  }
}

const loc = (sheet: string, page: number, text: string) => ({
  page,
  sheet,
  x: 100,
  y: 100,
  x0: 90,
  y0: 95,
  x1: 110,
  y1: 105,
  inX: 12.5,
  inY: 3.25,
  text,
});

// Every piece of drawing text holds something Markdown would act on.
const hostile = [
  'a | b',
  'line\rbreak\nhere',
  '<script>alert(1)</script>',
  '# not a heading',
  '> not a quote',
  '1. not a list',
  '*x* _y_ `z` [w](u)',
];

function conflict(i: number) {
  const t = (k: number) => hostile[(i + k) % hostile.length];
  return {
    kind: 'cross-sheet',
    attribute: t(0),
    subject: t(1),
    values: [
      { value: '1', display: t(2), locs: [loc(t(3), 0, t(4))] },
      { value: '2', display: t(5), locs: [loc('C-2', 1, t(6)), loc('C-3', 2, t(0))] },
    ],
    headline: t(1),
    why: t(2),
    delta: t(3),
    severity: i % 2 ? 'high' : 'medium',
    id: `C-0${i + 1}`,
  };
}

const result = {
  engineVersion: '1.0.0',
  planSet: { name: '# <b>Lot</b> | F', fileName: 'a.pdf', bytes: 1, pages: 3 },
  sheets: [{ page: 0, number: 'C-1', title: 'T', scale: null, kind: 'vector', widthIn: 34, heightIn: 22, label: 'C-1' }],
  items: [
    {
      key: 'D1',
      mark: '<i>D1</i>',
      category: 'doors',
      description: "# door | 3'",
      dimensions: '',
      spec: '',
      quantity: 1,
      quantityKnown: true,
      work: 'new',
      unit: 'EA',
      sheets: ['C-1'],
      locs: [loc('C-1', 0, 'D1')],
      status: 'VERIFY',
      reason: '<script>x</script>\r\nsee schedule',
      source: 'tag',
      n: 1,
    },
  ],
  conflicts: [0, 1, 2, 3, 4, 5, 6].map(conflict),
  totals: [],
  notes: ['<img src=x onerror=alert(1)>', '1. first\n# second'],
  startedAt: '2026-12-14T15:58:00.000Z',
  finishedAt: '2026-12-14T15:58:04.200Z',
  elapsedMs: 4200,
};

describe('Discrepancies.md', () => {
  const md = new MarkdownIt('commonmark', { html: true }).enable('table');

  it('renders one table per conflict, every text as written and no raw HTML', () => {
    const text = report(result);
    const tokens = md.parse(text, {});
    expect(tokens.filter((t) => t.type === 'table_open')).toHaveLength(result.conflicts.length);
    expect(tokens.filter((t) => t.type === 'html_block' || t.type === 'html_inline')).toEqual([]);
    // Headings: the title and one per conflict, then Notes and the VERIFY rows.
    const headings = tokens.filter((t) => t.type === 'heading_open').map((t) => t.tag);
    expect(headings).toEqual(['h1', ...result.conflicts.map(() => 'h2'), 'h2', 'h2']);
    expect(tokens.some((t) => t.type === 'blockquote_open')).toBe(true);
    expect(tokens.filter((t) => t.type === 'ordered_list_open')).toEqual([]);
    // Each table has the header and one row per location (three per conflict).
    const html = md.render(text);
    expect(html).not.toMatch(/<script|<img|<b>|<i>/);
    expect(html.match(/<tr>/g)).toHaveLength(result.conflicts.length * 4);
    expect(html).toContain('&lt;script&gt;alert(1)&lt;/script&gt;');
    expect(html).toContain('<h1>Discrepancies — # &lt;b&gt;Lot&lt;/b&gt; | F</h1>');
    expect(html).toContain('<td>a | b</td>');
    expect(html).toContain('line break here');
    expect(html).toContain('<li>1. first # second</li>');
    expect(text).not.toContain('\r');
  });

  it('reports a run without conflicts in its blocks', () => {
    const tokens = md.parse(report({ ...result, conflicts: [] }), {});
    expect(tokens.filter((t) => t.type === 'table_open')).toEqual([]);
    const paragraphs = tokens.filter((t) => t.type === 'inline').map((t) => t.content);
    expect(paragraphs).toContain('No conflicts found between sheets.');
    expect(paragraphs[paragraphs.length - 1]).toBe('*Powered by Tovik OS*');
    expect(tokens.some((t) => t.type === 'hr')).toBe(true);
  });
});
