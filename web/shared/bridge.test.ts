// The page side of the desktop bridge: the folder-name rule (a table shared
// with the shell's tests), the browser fallbacks, and the desktop calls
// against a stand-in shellBridge.
import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it, vi } from 'vitest';

const folderNames: { cases: { name: string; folder: string }[] } = JSON.parse(
  readFileSync(new URL('../../shell/testdata/folder_names.json', import.meta.url), 'utf8'),
);

type Bridge = typeof import('./bridge');

// Loads bridge.ts afresh with the given global window (isDesktop is decided at load).
async function loadBridge(win: object | undefined): Promise<Bridge> {
  vi.resetModules();
  vi.stubGlobal('window', win);
  return import('./bridge');
}

interface Call {
  command: string;
  args: Record<string, unknown>;
}

// A stand-in shell: records every call, keeps a set of existing folders and
// answers like the real one.
function fakeShell(root: string, options: { existing?: string[]; failOn?: string; savePath?: string | null } = {}) {
  const calls: Call[] = [];
  const folders = new Set(options.existing ?? []);
  const shellBridge = {
    async invoke(command: string, args: Record<string, unknown> = {}) {
      calls.push({ command, args });
      if (command === options.failOn) throw 'Permission denied (os error 13)';
      switch (command) {
        case 'deliverables_dir':
          return root;
        case 'fs.mkdir': {
          const made = !folders.has(args.path as string);
          folders.add(args.path as string);
          return made;
        }
        case 'dialog.save':
          return options.savePath === undefined ? null : options.savePath;
        default:
          return null;
      }
    },
  };
  return { calls, window: { shellBridge } };
}

const files = [
  { name: 'Overlay.pdf', bytes: new Uint8Array([1, 2]) },
  { name: 'Schedule.xlsx', bytes: new Uint8Array([3]) },
];

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('safeFolderName', () => {
  it('follows the shared table', async () => {
    const { safeFolderName } = await loadBridge(undefined);
    for (const c of folderNames.cases) expect(safeFolderName(c.name), JSON.stringify(c.name)).toBe(c.folder);
  });
});

describe('in a browser', () => {
  it('knows it is not the desktop and writes no deliverables', async () => {
    const bridge = await loadBridge({});
    expect(bridge.isDesktop).toBe(false);
    expect(bridge.apiOrigin).toBe('');
    expect(await bridge.writeDeliverables('Lot F', 1, files)).toBeNull();
    await bridge.revealInFolder('/x');
  });

  it('offers a download whose link is revoked 30 seconds after the click', async () => {
    vi.useFakeTimers();
    const events: string[] = [];
    const link = {
      href: '',
      download: '',
      click: () => events.push(`click ${link.href} as ${link.download}`),
      remove: () => events.push('remove'),
    };
    vi.stubGlobal('document', {
      createElement: () => link,
      body: { appendChild: () => events.push('append') },
    });
    let blob: Blob | undefined;
    vi.spyOn(URL, 'createObjectURL').mockImplementation((b) => ((blob = b as Blob), 'blob:page/1'));
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => events.push('revoke'));
    const bridge = await loadBridge({});
    await bridge.saveBytes('Lot F v1 — Summary.pdf', new Uint8Array([37, 80, 68, 70]), 'application/pdf');
    expect(events).toEqual(['append', 'click blob:page/1 as Lot F v1 — Summary.pdf', 'remove']);
    expect(blob?.type).toBe('application/pdf');
    expect(new Uint8Array(await blob!.arrayBuffer())).toEqual(new Uint8Array([37, 80, 68, 70]));
    vi.advanceTimersByTime(29_999);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledWith('blob:page/1');
  });

  it('opens outside links in a new browsing context without a reference back', async () => {
    const open = vi.fn();
    const bridge = await loadBridge({ open });
    await bridge.openExternal('https://example.com/help');
    expect(open).toHaveBeenCalledWith('https://example.com/help', '_blank', 'noopener');
  });
});

describe('on the desktop', () => {
  it('writes the files in order into a new version folder, joined as the root is', async () => {
    for (const [root, sep] of [
      ['C:\\Users\\e\\Documents\\Varnolt', '\\'],
      ['/home/e/Documents/Varnolt', '/'],
    ]) {
      const shell = fakeShell(root);
      vi.stubGlobal('location', { origin: 'https://app-varnolt.vercel.app' });
      const bridge = await loadBridge(shell.window);
      expect(bridge.isDesktop).toBe(true);
      expect(bridge.apiOrigin).toBe('https://app-varnolt.vercel.app');
      const folder = await bridge.writeDeliverables('Site/Civil: Lot 7', 3, files);
      const set = `${root}${sep}Site Civil Lot 7`;
      expect(folder).toBe(`${set}${sep}v3`);
      expect(shell.calls).toEqual([
        { command: 'deliverables_dir', args: {} },
        { command: 'fs.mkdir', args: { path: set, recursive: true } },
        { command: 'fs.mkdir', args: { path: `${set}${sep}v3`, recursive: false } },
        { command: 'fs.write_file', args: { path: `${set}${sep}v3${sep}Overlay.pdf`, bytes: files[0].bytes } },
        { command: 'fs.write_file', args: { path: `${set}${sep}v3${sep}Schedule.xlsx`, bytes: files[1].bytes } },
      ]);
    }
  });

  it('never writes into a version folder that is already there', async () => {
    const root = '/home/e/Documents/Varnolt';
    const shell = fakeShell(root, { existing: [`${root}/Lot F/v1`, `${root}/Lot F (2)/v1`] });
    const bridge = await loadBridge(shell.window);
    expect(await bridge.writeDeliverables('Lot F', 1, files)).toBe(`${root}/Lot F (3)/v1`);
    const written = shell.calls.filter((c) => c.command === 'fs.write_file').map((c) => c.args.path);
    expect(written).toEqual([`${root}/Lot F (3)/v1/Overlay.pdf`, `${root}/Lot F (3)/v1/Schedule.xlsx`]);
  });

  it.each([
    ['beside the earlier version', [`/r/Lot F (2)/v1`], '/r/Lot F (2)/v1', '/r/Lot F (2)/v2'],
    [
      'in the next free folder when its own has that version',
      ['/r/Lot F (2)/v2', '/r/Lot F/v2'],
      '/r/Lot F (2)/v1',
      '/r/Lot F (3)/v2',
    ],
    ['by its name when no earlier version has a folder', ['/r/Lot F/v1'], null, '/r/Lot F/v2'],
  ])('writes a later version %s', async (_what, existing, earlier, folder) => {
    const shell = fakeShell('/r', { existing });
    const bridge = await loadBridge(shell.window);
    expect(await bridge.writeDeliverables('Lot F', 2, files, earlier)).toBe(folder);
  });

  it('stops at the first failing call with the shell error as the message', async () => {
    const shell = fakeShell('/d', { failOn: 'fs.write_file' });
    const bridge = await loadBridge(shell.window);
    await expect(bridge.writeDeliverables('Lot F', 1, files)).rejects.toThrow('Permission denied (os error 13)');
    expect(shell.calls.filter((c) => c.command === 'fs.write_file')).toHaveLength(1);
  });

  it('saves through the dialog, and a cancelled dialog writes nothing', async () => {
    const bytes = new Uint8Array([9, 9]);
    const picked = fakeShell('/d', { savePath: '/home/e/Desktop/copy.pdf' });
    let bridge = await loadBridge(picked.window);
    await bridge.saveBytes('Lot F v1 — Overlay.pdf', bytes, 'application/pdf');
    expect(picked.calls).toEqual([
      { command: 'dialog.save', args: { defaultPath: 'Lot F v1 — Overlay.pdf' } },
      { command: 'fs.write_file', args: { path: '/home/e/Desktop/copy.pdf', bytes } },
    ]);
    const cancelled = fakeShell('/d', { savePath: null });
    bridge = await loadBridge(cancelled.window);
    await bridge.saveBytes('x.pdf', bytes);
    expect(cancelled.calls.map((c) => c.command)).toEqual(['dialog.save']);
  });

  it('hands links and folders to the shell', async () => {
    const shell = fakeShell('/d');
    const bridge = await loadBridge(shell.window);
    await bridge.openExternal('mailto:help@example.com');
    await bridge.revealInFolder('/d/Lot F/v1');
    expect(shell.calls).toEqual([
      { command: 'opener.open_url', args: { url: 'mailto:help@example.com' } },
      { command: 'opener.reveal_item_in_dir', args: { paths: ['/d/Lot F/v1'] } },
    ]);
  });
});
