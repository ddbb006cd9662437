// The page's web fonts carried into a worker. A worker does not see the
// page's fonts: its canvas text falls back to system fonts unless the same
// faces are loaded into the worker's own font set. The page's @font-face
// rules of the wanted families are read from its style sheets (same files,
// same weights and character ranges) and declared again in the worker.

export interface FontSource {
  family: string;
  src: string; // the rule's src with every address made absolute
  weight: string;
  style: string;
  unicodeRange: string;
}

const unquote = (family: string) => family.trim().replace(/^(["'])(.*)\1$/, '$2');

// Every @font-face rule of the page (its own origin's sheets) for the families.
export function pageFontSources(families: readonly string[], doc: Document = document): FontSource[] {
  const found: FontSource[] = [];
  const visit = (rules: CSSRuleList, base: string) => {
    for (const rule of Array.from(rules)) {
      if (rule instanceof CSSImportRule && rule.styleSheet) visitSheet(rule.styleSheet);
      else if (rule instanceof CSSMediaRule) visit(rule.cssRules, base);
      else if (rule instanceof CSSFontFaceRule) {
        const family = unquote(rule.style.getPropertyValue('font-family'));
        if (!families.includes(family)) continue;
        const src = rule.style
          .getPropertyValue('src')
          .replace(/url\(\s*(["']?)(.*?)\1\s*\)/g, (_, _q: string, url: string) => `url("${new URL(url, base).href}")`);
        found.push({
          family,
          src,
          weight: rule.style.getPropertyValue('font-weight') || 'normal',
          style: rule.style.getPropertyValue('font-style') || 'normal',
          unicodeRange: rule.style.getPropertyValue('unicode-range'),
        });
      }
    }
  };
  const visitSheet = (sheet: CSSStyleSheet) => {
    let rules: CSSRuleList;
    try {
      rules = sheet.cssRules;
    } catch {
      return; // a sheet of another origin cannot be read, and holds none of the page's own fonts
    }
    visit(rules, sheet.href ?? doc.baseURI);
  };
  for (const sheet of Array.from(doc.styleSheets)) visitSheet(sheet);
  return found;
}

// Declares and loads the faces in this thread's font set. A face that fails
// to load is left out: its text falls back as the page's would.
export async function installFonts(sources: FontSource[], set: FontFaceSet): Promise<void> {
  await Promise.all(
    sources.map(async ({ family, src, weight, style, unicodeRange }) => {
      try {
        const face = new FontFace(family, src, { weight, style, ...(unicodeRange ? { unicodeRange } : {}) });
        set.add(face);
        await face.load();
      } catch {
        // falls back to the font list's next entries
      }
    }),
  );
}
