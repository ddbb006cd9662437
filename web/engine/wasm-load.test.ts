// The engine's WebAssembly module, as built by engine/wasm, loads under
// Node.js and reads PDFs through its C functions.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';

import { planSetPdf } from '../tests/browser/planSetPdf';
import createEngine, { type VarnoltEngine } from './wasm/varnolt-engine.mjs';

const corpus = process.env.VARNOLT_CORPUS_DIR ?? fileURLToPath(new URL('../../../shared/corpus', import.meta.url));

// The page count, or the error text when the engine cannot open the bytes.
function pageCount(engine: VarnoltEngine, bytes: Uint8Array): number | string {
  const ptr = engine._malloc(Math.max(bytes.length, 1));
  if (!ptr) throw new Error('engine out of memory');
  try {
    engine.HEAPU8.set(bytes, ptr);
    const n = engine._varnolt_page_count(ptr, bytes.length);
    return n >= 0 ? n : engine.UTF8ToString(engine._varnolt_last_error());
  } finally {
    engine._free(ptr);
  }
}

interface TextRuns {
  pages?: { text: string }[][];
  notes?: string[];
  error?: string;
}

function textRuns(engine: VarnoltEngine, bytes: Uint8Array): TextRuns {
  const ptr = engine._malloc(Math.max(bytes.length, 1));
  if (!ptr) throw new Error('engine out of memory');
  try {
    engine.HEAPU8.set(bytes, ptr);
    return JSON.parse(engine.UTF8ToString(engine._varnolt_text_runs(ptr, bytes.length))) as TextRuns;
  } finally {
    engine._free(ptr);
  }
}

function pdfinfoPages(path: string): number {
  const out = execFileSync('pdfinfo', [path], { encoding: 'utf8' });
  const m = /^Pages:\s+(\d+)/m.exec(out);
  if (!m) throw new Error(`pdfinfo gave no page count for ${path}`);
  return Number(m[1]);
}

describe('engine module', () => {
  let engine: VarnoltEngine;
  beforeAll(async () => {
    engine = await createEngine();
  });

  it.each([
    'plansets/auburn-pharmacy-research-structural-IFC-18sh.pdf',
    'plansets/phoenician-blue-greek-permit-7sh.pdf',
    'plansets/nutrient-demo-construction-plan-A3.pdf',
  ])('counts the pages of %s as pdfinfo does', (name) => {
    const path = `${corpus}/${name}`;
    expect(pageCount(engine, readFileSync(path))).toBe(pdfinfoPages(path));
  });

  it.each([
    ['a text file', new TextEncoder().encode('Sheet list\nA1 Floor plan\n')],
    ['an empty file', new Uint8Array(0)],
  ])('refuses %s as not a PDF', (_kind, bytes) => {
    expect(pageCount(engine, bytes)).toBe('This file is not a PDF.');
  });

  it('gives a page past the operator bound empty, names it, and reads the others', () => {
    const bytes = planSetPdf([
      { number: 'C-1', title: 'SITE PLAN' },
      { number: 'C-2', title: 'GRADING PLAN', drawing: 'h\n'.repeat(5_000_001) },
      { number: 'C-3', title: 'UTILITY PLAN' },
    ]);
    const got = textRuns(engine, bytes);
    expect(got.error).toBeUndefined();
    expect(got.pages?.map((runs) => runs.map((r) => r.text))).toEqual([
      ['ALL WORK SHALL CONFORM TO THE CITY STANDARDS.', 'SITE PLAN', 'C-1'],
      [],
      ['ALL WORK SHALL CONFORM TO THE CITY STANDARDS.', 'UTILITY PLAN', 'C-3'],
    ]);
    expect(got.notes).toEqual(['Page 2 was not read: its drawing holds more operations than one sheet may.']);
    // A set read in full has no notes; a file that is no PDF stays an error.
    expect(textRuns(engine, planSetPdf([{ number: 'C-1', title: 'SITE PLAN' }])).notes).toEqual([]);
    expect(textRuns(engine, new TextEncoder().encode('not a pdf'))).toEqual({ error: 'This file is not a PDF.' });
    // Five million operators take under a second alone, several beside the browser suites.
  }, 60_000);

  it('keeps reading after a failure and past the initial memory', () => {
    const path = `${corpus}/plansets/auburn-pharmacy-research-structural-IFC-18sh.pdf`;
    expect(pageCount(engine, new TextEncoder().encode('not a pdf'))).toBe('This file is not a PDF.');
    const block = engine._malloc(64 << 20); // forces the memory to grow
    expect(block).not.toBe(0);
    try {
      expect(pageCount(engine, readFileSync(path))).toBe(pdfinfoPages(path));
      expect(engine.UTF8ToString(engine._varnolt_last_error())).toBe('');
    } finally {
      engine._free(block);
    }
  });
});
