import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it, vi } from 'vitest';

import { HELP_SHORTCUTS, HELP_STEPS } from './helpContent';
import { HelpPage } from './HelpPage';
import { saveQuickStart } from './HelpTab';

const page = (over: Partial<Parameters<typeof HelpPage>[0]> = {}) =>
  renderToStaticMarkup(
    <HelpPage
      product="Varnolt"
      descriptor="Plan counts & bid intelligence"
      version="1.0.0"
      steps={HELP_STEPS}
      shortcuts={HELP_SHORTCUTS}
      quickStartHref="/quick-start.pdf"
      onReplayTour={() => {}}
      {...over}
    />,
  );
const text = (html: string) =>
  html
    .replace(/<[^>]+>/g, '|')
    .replace(/&amp;/g, '&')
    .split('|')
    .filter((t) => t.trim());

describe('the help page', () => {
  it('reads in order: heading, product line, steps, keys, guides, About', () => {
    const t = text(page());
    const at = (s: string) => t.indexOf(s);
    expect(t.slice(0, 2)).toEqual(['Help', 'Varnolt · Plan counts & bid intelligence']);
    const order = [
      'How it works',
      'Drop in the plan set',
      'Keyboard',
      'Esc',
      'Close the tour',
      'Guides',
      'Quick-start guide (PDF)',
      'Show the tour again',
      'About',
    ];
    expect(order.map(at)).toEqual([...order.map(at)].sort((a, b) => a - b));
    expect(order.every((s) => at(s) >= 0)).toBe(true);
  });

  it('writes each step as its bold title, a full stop and its body, and each key as a keyboard key', () => {
    const html = page();
    expect(html).toContain('<li><b>Watch it read</b>. Every sheet is read in turn');
    expect(html.match(/<kbd>[^<]*<\/kbd>/g)).toEqual(['N', '1', '2', '3', '?', 'Esc'].map((k) => `<kbd>${k}</kbd>`));
  });

  it('opens the guide in a new tab without a referrer', () => {
    expect(page()).toMatch(/<a href="\/quick-start\.pdf" target="_blank" rel="noreferrer">Quick-start guide \(PDF\)<\/a>/);
  });

  it.each([
    ['1.0.0', 'Varnolt 1.0.0 · Tovik OS LLC · Denver, Colorado'],
    ['', 'Varnolt · Tovik OS LLC · Denver, Colorado'], // the engine's texts not loaded yet
  ])('names the product, version %j, maker and place in About, then the support address', (version, about) => {
    const t = text(page({ version }));
    expect(t.slice(t.indexOf('About') + 1).join('')).toBe(`${about}Support: support@tovikos.com`);
  });
});

describe('saving the guide on the desktop', () => {
  it.each([
    ['the guide', async () => new Response(new Uint8Array([37, 80, 68, 70])), 1],
    ['nothing when the page answers 404', async () => new Response('', { status: 404 }), 0],
    ['nothing when the fetch fails', () => Promise.reject(new TypeError('offline')), 0],
  ])('saves %s', async (_what, fetcher, saves) => {
    const save = vi.fn(async () => {});
    await saveQuickStart(fetcher as typeof fetch, save);
    expect(save).toHaveBeenCalledTimes(saves);
    if (saves) expect(save).toHaveBeenCalledWith('Varnolt quick start.pdf', new Uint8Array([37, 80, 68, 70]), 'application/pdf');
  });

  it('shows nothing when the save itself fails', async () => {
    const fetcher = (async () => new Response(new Uint8Array([1]))) as typeof fetch;
    await expect(saveQuickStart(fetcher, () => Promise.reject(new Error('Permission denied')))).resolves.toBeUndefined();
  });
});
