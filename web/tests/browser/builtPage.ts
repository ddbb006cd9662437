// The page built with Vite once per test command and copied for each browser
// test that serves it: every copy holds the same files, built from the
// sources as they are when the command starts, so each test still gets a
// folder of its own without paying for a build of its own.
//
// The command's folder (VARNOLT_TEST_RUN_DIR, made by runFolder.ts) holds the
// one build. The first test file that needs the page builds it while holding
// a lock; the others wait for it. Outside a test command (the benches) every
// call builds the page into its own folder as before.
import { cp, mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const webDir = fileURLToPath(new URL('../..', import.meta.url));

// How long a test file waits for another's build (a build takes about a
// minute on a small, busy machine) and how often it looks.
const WAIT = { buildMs: 600_000, pollMs: 250 };

const buildInto = (outDir: string) => build({ root: webDir, logLevel: 'warn', build: { outDir, emptyOutDir: true } });

// A file's text, or undefined while it is not there.
const readIfThere = (path: string) =>
  readFile(path, 'utf8').then(
    (text) => text,
    () => undefined,
  );

// The command's one build, made by the first caller; rejects with the
// builder's error when that build failed.
async function sharedBuild(runDir: string): Promise<string> {
  const pageDir = join(runDir, 'page');
  const done = join(runDir, 'page.done');
  try {
    await mkdir(join(runDir, 'page.lock'));
  } catch {
    const end = Date.now() + WAIT.buildMs;
    for (;;) {
      const outcome = await readIfThere(done);
      if (outcome === 'ok') return pageDir;
      if (outcome !== undefined) throw new Error(`the shared page build failed: ${outcome}`);
      if (Date.now() > end) throw new Error(`the shared page build did not end within ${WAIT.buildMs} ms`);
      await new Promise((r) => setTimeout(r, WAIT.pollMs));
    }
  }
  try {
    await buildInto(pageDir);
  } catch (e) {
    await writeFile(done, String(e));
    throw e;
  }
  await writeFile(done, 'ok');
  return pageDir;
}

/** Fills `outDir` (empty or missing) with the built page. */
export async function builtPageInto(outDir: string): Promise<void> {
  const runDir = process.env.VARNOLT_TEST_RUN_DIR;
  if (!runDir) return void (await buildInto(outDir));
  await cp(await sharedBuild(runDir), outDir, { recursive: true });
}
