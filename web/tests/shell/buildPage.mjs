// Builds the shell's test page into the folder given as the first argument.
// VITE_HOSTED_APP_ORIGIN in the environment sets the page's hosted origin.
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const outDir = process.argv[2];
if (!outDir) throw new Error('usage: node buildPage.mjs OUT_DIR');
await build({
  root: fileURLToPath(new URL('./page', import.meta.url)),
  base: '/',
  logLevel: 'warn',
  build: { outDir, emptyOutDir: true, target: 'es2022' },
});
