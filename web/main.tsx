// The interface's own font faces come from the page's files (fontsource), so
// a closed network never stalls the page; the canvas faces are declared in
// styles/base.css.
import '@fontsource/ibm-plex-sans/400.css';
import '@fontsource/ibm-plex-sans/500.css';
import '@fontsource/ibm-plex-sans/600.css';
import '@fontsource/ibm-plex-mono/400.css';
import '@fontsource/ibm-plex-mono/500.css';
import '@fontsource/source-serif-4/400.css';
import '@fontsource/source-serif-4/500.css';
import '@fontsource/source-serif-4/600.css';
import './styles/base.css';

import { createRoot } from 'react-dom/client';

import { AppRoot } from './workspace/AppRoot';

// A public web-font service's style sheet, when the build names one
// (VITE_WEB_FONT_CSS, empty by default): linked ahead of the page's own, so
// that the own faces, declared later, win wherever both have a face.
const webFontCss = String(import.meta.env.VITE_WEB_FONT_CSS ?? '');
if (webFontCss) {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = webFontCss;
  link.crossOrigin = 'anonymous';
  document.head.prepend(link);
}

createRoot(document.getElementById('root')!).render(<AppRoot />);
