// A test page for the desktop shell, served by the window test's stand-in
// server: it drives the real page-side bridge and the shell's refusals from
// inside the window and posts what it saw to /api/report.
import { BufferTarget, CanvasSource, Mp4OutputFormat, Output, QUALITY_MEDIUM } from 'mediabunny';

import { apiOrigin, isDesktop, openExternal, saveBytes, writeDeliverables } from '../../../shared/bridge';

interface TestConfig {
  home: string;
  planSet: string;
  files: string[];
  otherOrigin: string;
}

interface RawHandler {
  postMessage(message: unknown): Promise<unknown>;
}

const log = document.getElementById('log')!;
const results: Record<string, unknown> = {};
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const post = (path: string, body: BodyInit) => fetch(path, { method: 'POST', body });

function note(name: string, value: unknown) {
  results[name] = value;
  const li = document.createElement('li');
  li.textContent = `${name}: ${JSON.stringify(value)}`;
  log.append(li);
  void post('/api/progress', `${Math.round(performance.now())} ${name}`);
}

async function outcome(p: Promise<unknown> | (() => Promise<unknown>)) {
  try {
    return { ok: true, value: await (typeof p === 'function' ? p() : p) };
  } catch (e) {
    return { ok: false, error: e instanceof Error ? e.message : String(e) };
  }
}

// Posts to the shell's message handler directly, past shellBridge, and reads
// its answer as shellBridge would.
async function postRaw(message: object): Promise<unknown> {
  const handler = (window as unknown as { webkit?: { messageHandlers?: Record<string, RawHandler> } }).webkit?.messageHandlers
    ?.varnolt;
  if (!handler) throw new Error('no message handler');
  const answer = JSON.parse(String(await handler.postMessage(message)));
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

// A short captioned clip drawn on the page's canvas and encoded to H.264 in MP4.
async function recordClip(): Promise<Record<string, unknown>> {
  const found: Record<string, unknown> = {
    VideoEncoder: typeof VideoEncoder,
    MediaRecorder: typeof MediaRecorder,
  };
  if (typeof MediaRecorder !== 'undefined') {
    found.recorderTypes = ['video/mp4;codecs=avc1', 'video/mp4', 'video/webm;codecs=vp8', 'video/webm'].filter((t) =>
      MediaRecorder.isTypeSupported(t),
    );
  }
  if (typeof VideoEncoder === 'undefined') return found;
  const support = await VideoEncoder.isConfigSupported({ codec: 'avc1.42001f', width: 640, height: 360, bitrate: 1e6 });
  found.avcEncoder = support.supported;
  if (!support.supported) return found;
  const canvas = document.getElementById('video') as HTMLCanvasElement;
  const g = canvas.getContext('2d')!;
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: 'in-memory' }), target: new BufferTarget() });
  const source = new CanvasSource(canvas, { codec: 'avc', bitrate: QUALITY_MEDIUM });
  output.addVideoTrack(source, { frameRate: 30 });
  await output.start();
  const frames = 45;
  for (let i = 0; i < frames; i++) {
    g.fillStyle = '#f6f4ef';
    g.fillRect(0, 0, 640, 360);
    g.fillStyle = '#0f766e';
    g.fillRect(40 + i * 10, 120, 120, 120);
    g.fillStyle = '#14213d';
    g.font = '28px sans-serif';
    g.fillText(`Varnolt walkthrough frame ${i + 1}`, 40, 60);
    await source.add(i / 30, 1 / 30);
  }
  await output.finalize();
  const bytes = new Uint8Array(output.target.buffer!);
  await post('/api/upload/clip.mp4', bytes);
  found.clipBytes = bytes.length;
  return found;
}

async function checkStart() {
  const cfg: TestConfig = await (await fetch('/test-config.json')).json();
  note('isDesktop', isDesktop);
  note('apiOrigin', apiOrigin);
  const bridge = window.shellBridge!;
  const dir = await outcome(bridge.invoke('deliverables_dir'));
  note('deliverables_dir', dir);
  const root = String(dir.value);
  const files = await Promise.all(
    cfg.files.map(async (name) => ({
      name,
      bytes: new Uint8Array(await (await fetch(`/fixtures/${name}`)).arrayBuffer()),
    })),
  );
  note('first run', await outcome(writeDeliverables(cfg.planSet, 1, files)));
  note('twin run', await outcome(writeDeliverables(cfg.planSet, 1, [{ name: 'Overlay.pdf', bytes: new Uint8Array([7]) }])));

  const one = new Uint8Array([65]);
  note('read ssh key', await outcome(bridge.invoke('fs.read_file', { path: `${cfg.home}/.ssh/id_ed25519` })));
  note('write ssh', await outcome(bridge.invoke('fs.write_file', { path: `${cfg.home}/.ssh/authorized_keys`, bytes: one })));
  note(
    'write dot-dot',
    await outcome(bridge.invoke('fs.write_file', { path: `${root}/../../.ssh/authorized_keys`, bytes: one })),
  );
  note('write through link', await outcome(bridge.invoke('fs.write_file', { path: `${root}/keys/authorized_keys`, bytes: one })));
  note('mkdir outside', await outcome(bridge.invoke('fs.mkdir', { path: `${cfg.home}/.config/autostart`, recursive: true })));
  note('reveal outside', await outcome(bridge.invoke('opener.reveal_item_in_dir', { paths: [`${cfg.home}/.ssh`] })));
  note('open file url', await outcome(bridge.invoke('opener.open_url', { url: `file://${cfg.home}/.ssh/id_ed25519` })));
  note('bad arguments', await outcome(bridge.invoke('fs.mkdir', { path: `${root}/x`, recursive: 'yes' })));
  note('window command', await outcome(bridge.invoke('window.create', {})));
  note('no key', await outcome(() => postRaw({ command: 'deliverables_dir', args: '{}' })));
  note('wrong key', await outcome(() => postRaw({ key: 'x'.repeat(20), command: 'deliverables_dir', args: '{}' })));

  // A frame of another port of the same host: refused by the navigation policy.
  const frame = document.createElement('iframe');
  frame.src = `${cfg.otherOrigin}/frame.html`;
  const framed = new Promise((resolve) => window.addEventListener('message', (e) => resolve(e.data), { once: true }));
  document.body.append(frame);
  note('other-port frame', await Promise.race([framed, sleep(3000).then(() => 'did not load')]));

  note('save dialog', await outcome(saveBytes('Bramholt Lot F v1 — Summary.pdf', new TextEncoder().encode('saved copy'))));
  note('video', await outcome(recordClip()));

  // Links leaving the hosted origin: the default handler (a stub) records the web and mail ones.
  note('open external', await outcome(openExternal('https://example.com/help?from=shell')));
  note('window.open', window.open('https://example.org/popup') === null ? 'no window' : 'a window');
  for (const url of [
    'tel:+15551234',
    'data:text/html,<p>x',
    `${cfg.otherOrigin}/`,
    'mailto:bids@example.com',
    'https://example.net/outside',
  ]) {
    location.href = url;
    await sleep(400);
  }
  await sleep(800);
  note('still on', location.href);
  await post('/api/report', JSON.stringify(results));
}

async function checkWelcome() {
  document.getElementById('title')!.textContent = 'Welcome';
  note('welcome', location.pathname + location.search);
  await post('/api/verify', location.search);
}

if (location.pathname === '/welcome') void checkWelcome();
else void checkStart().catch((e) => post('/api/report', JSON.stringify({ crashed: String(e), ...results })));
