// Vitest's global set-up: a folder for the whole test command, where its
// test files share what is made once per command (the built page, see
// builtPage.ts). The test processes find it in VARNOLT_TEST_RUN_DIR; it is
// removed when the command ends.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function setup() {
  const dir = await mkdtemp(join(tmpdir(), 'varnolt-test-run-'));
  process.env.VARNOLT_TEST_RUN_DIR = dir;
  return () => rm(dir, { recursive: true, force: true });
}
