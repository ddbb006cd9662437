// Walk speed: the walk dialog's render loop in frames per second at
// 1280 × 720, and the encoding speed of its two cuts as multiples of real
// time (walk length ÷ time to make the cut), in headless Chromium with
// SwiftShader's WebGL.
//
//   bench/walk_speed.sh [--no-cuts]
//
// With --no-cuts only the render loop is measured.
import { loadavg } from 'node:os';

import { walkDuration } from '../web/walk/timeline';
import { openWalkPage } from '../web/tests/browser/walk/harness';

const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');
console.log(`load average at the start: ${load()}`);
const walk = await openWalkPage();
try {
  const seconds = walkDuration(walk.example.model);
  const page = await walk.open({ viewport: { width: 1280, height: 720 } });
  await page.evaluate(() => window.walk.frameRate(1000)); // warm up
  const fps = await page.evaluate(() => window.walk.frameRate(8000));
  console.log(`render loop at 1280 x 720: ${fps.toFixed(1)} fps`);

  const made: number[] = [];
  if (process.argv.includes('--no-cuts')) made.push(NaN, NaN);
  let last = performance.now();
  page.on('download', () => {
    const now = performance.now();
    made.push(now - last);
    last = now;
  });
  last = performance.now();
  if (!made.length) await page.getByRole('button', { name: 'Save the walk' }).click();
  while (made.length < 2) await new Promise((r) => setTimeout(r, 250));
  for (const [i, name] of ['1080p (1920 x 1080)', 'phone (1080 x 1920)'].entries()) {
    if (Number.isNaN(made[i])) continue;
    console.log(`${name}: ${(made[i] / 1000).toFixed(1)} s for a ${seconds} s walk, ${((seconds * 1000) / made[i]).toFixed(2)} x real time`);
  }
  console.log(`load average at the end: ${load()}`);
  await page.close();
} finally {
  await walk.close();
}
