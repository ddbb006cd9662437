// "Walkthrough.mp4" recorded in headless Chromium, in workers and on the
// page's main thread, then read back with ffprobe and ffmpeg: the stream, its
// key frames, the index in front, a clean decode, pixels of sampled frames,
// and the same pictures from both paths.
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { fixtureResult, turnedPage } from '../../runs/testing/fixtureResult';
import { frameCount, walkthroughStoryboard, type PageSize, type WalkthroughShot } from '../../runs/walkthroughStoryboard';
import { CANNOT_RECORD } from '../../runs/walkthroughTexts';
import { loadVocabulary } from '../../shared/vocabulary';
import { probeStream as probe, topLevelBoxes } from './mp4Probe';
import { openWalkthroughPage, type WalkthroughPage } from './walkthrough/harness';
import type { Recorded } from './walkthrough/main';

// One decoded frame at a time in seconds, as RGB pixels.
function frameAt(file: string, seconds: number): { rgb: Buffer; at(x: number, y: number): number[] } {
  const rgb = execFileSync(
    'ffmpeg',
    ['-v', 'error', '-ss', seconds.toFixed(3), '-i', file, '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
    { maxBuffer: 16 << 20 },
  );
  return { rgb, at: (x, y) => [...rgb.subarray((y * 1280 + x) * 3, (y * 1280 + x) * 3 + 3)] };
}

// The peak signal-to-noise ratio in dB of one frame of two videos, after the
// filter `crop` (null: the whole frame); Infinity for equal pictures.
function psnr(a: string, b: string, seconds: number, crop: string): number {
  const ss = seconds.toFixed(3);
  const stats = `${a}.psnr.txt`;
  execFileSync('ffmpeg', [
    '-v',
    'error',
    '-ss',
    ss,
    '-i',
    a,
    '-ss',
    ss,
    '-i',
    b,
    '-frames:v',
    '1',
    '-lavfi',
    `[0:v]${crop}[a];[1:v]${crop}[b];[a][b]psnr=stats_file=${stats}`,
    '-f',
    'null',
    '-',
  ]);
  const m = /psnr_avg:(\S+)/.exec(readFileSync(stats, 'utf8'));
  if (!m) throw new Error(`ffmpeg wrote no PSNR for ${seconds} s`);
  return m[1] === 'inf' ? Infinity : Number(m[1]);
}

const near = (rgb: number[], hex: string, tolerance = 40) =>
  [1, 3, 5].every((k, i) => Math.abs(rgb[i] - parseInt(hex.slice(k, k + 2), 16)) <= tolerance);

// Recording runs as fast as the machine encodes: minutes on a small or busy one.
describe('walkthrough in Chromium', { timeout: 900_000 }, () => {
  let workDir: string;
  let page: WalkthroughPage;

  beforeAll(async () => {
    workDir = await mkdtemp(join(tmpdir(), 'varnolt-walkthrough-'));
    page = await openWalkthroughPage();
  }, 120_000);

  afterAll(async () => {
    await page?.close();
    if (workDir) await rm(workDir, { recursive: true, force: true });
  });

  const record = (...args: Parameters<WalkthroughPage['record']>) => page.record(...args);
  const recordShort = (...args: Parameters<WalkthroughPage['recordShort']>) => page.recordShort(...args);

  function save(name: string, recorded: Recorded): string {
    if (recorded.error) throw new Error(`recording failed: ${recorded.error}`);
    const file = join(workDir, name);
    writeFileSync(file, Buffer.from(recorded.video ?? '', 'base64'));
    return file;
  }

  function expectCleanH264(file: string, shots: { dur: number }[]) {
    const p = probe(file);
    const frames = shots.reduce((sum, s) => sum + Math.round(s.dur * 30), 0);
    expect([p.codec, p.profile, p.width, p.height, p.rate]).toEqual(['h264', 'Main', 1280, 720, '30/1']);
    expect(p.frames).toBe(frames);
    expect(p.duration).toBeGreaterThanOrEqual(59.9);
    expect(p.duration).toBeLessThanOrEqual(90.1);
    expect(p.keyFrames).toEqual(Array.from({ length: Math.ceil(frames / 60) }, (_, i) => i * 60));
    expect(topLevelBoxes(readFileSync(file)).filter((t) => t === 'moov' || t === 'mdat')).toEqual(['moov', 'mdat']);
    const decode = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'null', '-'], { encoding: 'utf8' });
    expect(decode.stderr).toBe('');
    expect(decode.status).toBe(0);
  }

  // The example set's pages as the recorder sees them (the overlay does not
  // mark anything up yet, so the plan set stands in for it, without index pages).
  const examplePages: PageSize[] = Array.from({ length: 14 }, (_, p) => ({
    width: 2592,
    height: 1728,
    rotate: p === turnedPage ? 90 : 0,
  }));

  // The workers' recording, for comparing with the main thread's.
  let inWorkers: { file: string; shots: WalkthroughShot[] } | undefined;

  it('records the example set with items of several categories and conflicts, in workers', async () => {
    const result = fixtureResult();
    const recorded = await record(result, 0, 'workers');
    const file = save('fixture.mp4', recorded);
    expect([recorded.workers > 0, recorded.pageEncoders]).toEqual([true, 0]); // painted and encoded in workers only
    const shots = walkthroughStoryboard(result, examplePages, 0, await loadVocabulary());
    expectCleanH264(file, shots);
    inWorkers = { file, shots };
    expect(recorded.progress.some((m) => / Framing shot 1 of \d+$/.test(m))).toBe(true);
    expect(recorded.progress).toContain(`0/${shots.reduce((s, x) => s + frameCount(x), 0)} Recording the walkthrough — 0%`);

    const starts: number[] = [];
    shots.reduce((t, s) => (starts.push(t), t + frameCount(s) / 30), 0);
    const held = (i: number) => starts[i] + (frameCount(shots[i]) / 30) * 0.8; // after the motion

    // The sheet index shows the whole 36 × 24 sheet letterboxed: its border
    // near the top and the bottom of the picture, white beside it.
    const index = frameAt(file, held(1));
    const darkRows = (y0: number, y1: number) =>
      Array.from({ length: y1 - y0 }, (_, dy) => y0 + dy).filter(
        (y) => Array.from({ length: 900 }, (_, k) => index.at(190 + k, y)).filter((c) => c[0] < 160).length > 600,
      );
    expect(darkRows(0, 16).length).toBeGreaterThan(0); // the sheet's border lines, drawn across
    expect(darkRows(600, 624).length).toBeGreaterThan(0);
    for (const y of [100, 300, 600]) {
      expect(near(index.at(60, y), '#FFFFFF', 8), `left margin at ${y}`).toBe(true);
      expect(near(index.at(1220, y), '#FFFFFF', 8), `right margin at ${y}`).toBe(true);
    }
    expect(near(index.at(640, 625), '#B08D3F')).toBe(true); // the gold strip line

    // A conflict shot's caption strip: the red line, then ink on white.
    const c = shots.findIndex((s) => s.kind === 'page' && s.caption.startsWith('C-01'));
    const strip = frameAt(file, held(c));
    expect(near(strip.at(640, 625), '#B3261E')).toBe(true);
    expect(near(strip.at(640, 710), '#FFFFFF', 8)).toBe(true);
    const inkInCaption = Array.from({ length: 400 }, (_, k) => strip.at(110 + k, 656)).some((p) => p[0] < 90);
    expect(inkInCaption).toBe(true);
    writeFileSync(join(workDir, 'frames.txt'), `${held(1)} ${held(c)}\n`);
  });

  it('records the same pictures on the main thread as in workers', async () => {
    expect(inWorkers, 'the workers recorded').toBeDefined();
    const { file: workers, shots } = inWorkers!;
    const recorded = await record(fixtureResult(), 0, 'main-thread');
    const main = save('main-thread.mp4', recorded);
    expect([recorded.workers, recorded.pageEncoders]).toEqual([0, 1]);
    expectCleanH264(main, shots);

    // Frames from every kind of shot once its picture holds (while it moves,
    // two encoders' losses differ more than the pictures do): the title card,
    // the sheet index, a conflict's close-up with its sharper image faded in,
    // an item's close-up, the closing card; in each the whole frame and the
    // caption strip alone, where a face missing in a worker would show.
    const starts: number[] = [];
    shots.reduce((g, s) => (starts.push(g), g + frameCount(s)), 0);
    const within = (i: number, share: number) => (starts[i] + Math.floor(frameCount(shots[i]) * share) + 0.5) / 30;
    const conflict = shots.findIndex((s) => s.kind === 'page' && s.caption.startsWith('C-01'));
    const item = shots.findIndex((s) => s.kind === 'page' && s.caption.startsWith('#'));
    const at = [within(0, 0.5), within(1, 0.8), within(conflict, 0.9), within(item, 0.9), within(shots.length - 1, 0.5)];
    for (const seconds of at) {
      for (const [part, crop] of [
        ['frame', 'null'],
        ['caption strip', 'crop=1280:96:0:624'],
      ]) {
        expect(psnr(workers, main, seconds, crop), `${part} at ${seconds.toFixed(2)} s`).toBeGreaterThanOrEqual(35);
      }
    }
  });

  it('falls back to the stream recorder when the encoder reports an error', async () => {
    const recorded = await recordShort('encoder-error', 400);
    const file = save('fallback.mp4', recorded);
    const p = probe(file);
    expect([p.codec, p.width, p.height]).toEqual(['h264', 1280, 720]);
    // Three one-second shots in real time; the pauses while shots are prepared
    // are not in the video.
    expect(p.duration).toBeGreaterThan(2.5);
    expect(p.duration).toBeLessThan(3.6);
    // Decoded whole (the recorder's own 1/30000 time base upsets only the
    // frame-rate conversion of ffmpeg's null output, not the decoding).
    const decode = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-y', '/dev/null'], {
      encoding: 'utf8',
    });
    expect([decode.status, decode.stderr]).toEqual([0, '']);
    expect(near(frameAt(file, 0.5).at(20, 20), '#B3261E')).toBe(true);
    expect(near(frameAt(file, 2.5).at(20, 20), '#B08D3F')).toBe(true);
  });

  it('records with the stream recorder where the web view has no encoder', async () => {
    const p = probe(save('recorder.mp4', await recordShort('no-encoder', 0)));
    expect([p.codec, p.width, p.height]).toEqual(['h264', 1280, 720]);
  });

  it('fails with the message when the web view can record nothing', async () => {
    expect(await recordShort('nothing-records', 0)).toMatchObject({ error: CANNOT_RECORD });
  });
});
