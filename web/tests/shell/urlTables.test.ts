// The shell's URL tables (read by its C++ tests too) checked against the
// WHATWG URL parser of the JavaScript run time, so that the shell's parser
// is held to what the web view itself does.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

const table = <T>(name: string): T =>
  JSON.parse(readFileSync(new URL(`../../../shell/testdata/${name}`, import.meta.url), 'utf8'));

function parse(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

describe('shell URL tables', () => {
  it('origins and serialisations are the parser’s', () => {
    const { cases } = table<{ cases: { url: string; origin: string | null; href: string | null }[] }>('urls.json');
    for (const c of cases) {
      const url = parse(c.url);
      expect(url?.href ?? null, c.url).toBe(c.href);
      expect(url?.origin ?? null, c.url).toBe(c.origin);
    }
  });

  it('links of the scheme open the pages the table names', () => {
    const { origin, cases } = table<{ origin: string; cases: { link: string; opens: string | null }[] }>('deep_links.json');
    for (const c of cases) {
      const url = parse(c.link);
      let opens: string | null = null;
      if (url && url.protocol === 'varnolt:') {
        // search is "" for both "x" and "x?"; only the serialisation tells them apart.
        const query = url.href.split('#')[0].includes('?') ? `?${url.search.slice(1)}` : '';
        const path = url.hostname === 'welcome' ? `/welcome${query}` : '/';
        opens = new URL(origin + path).href.slice(origin.length);
      }
      expect(opens, JSON.stringify(c.link)).toBe(c.opens);
    }
  });
});
