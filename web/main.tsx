import '@fontsource/ibm-plex-sans/400.css';
import '@fontsource/ibm-plex-sans/500.css';
import '@fontsource/ibm-plex-sans/600.css';
import './style.css';

import { createRoot } from 'react-dom/client';

import { AppRoot } from './workspace/AppRoot';

createRoot(document.getElementById('root')!).render(<AppRoot />);
