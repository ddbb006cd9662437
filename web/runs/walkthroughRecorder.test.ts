// The recorder's choice between the video encoder and the stream recorder,
// with the web view's media interfaces stood in for.
import { afterEach, describe, expect, it, vi } from 'vitest';

import { encodeShots } from './walkthroughRecorder';
import { CANNOT_RECORD } from './walkthroughTexts';

// The page renderer needs a browser; nothing here renders.
vi.mock('../shared/pdfRenderer', () => ({ pdfjs: {} }));

describe('choosing how to record', () => {
  afterEach(() => vi.unstubAllGlobals());

  // WebKitGTK's web process aborts when the encoder's question is the page's
  // first media call; the stream recorder must have been asked before it.
  it('asks the stream recorder before the encoder', async () => {
    const asked: string[] = [];
    vi.stubGlobal('VideoFrame', class {});
    vi.stubGlobal('VideoEncoder', {
      isConfigSupported: async () => {
        asked.push('encoder');
        return { supported: false };
      },
    });
    vi.stubGlobal('MediaRecorder', {
      isTypeSupported: (type: string) => {
        asked.push(`recorder ${type}`);
        return false;
      },
    });
    const scene = { prepare: async () => {}, paint: () => {} };
    await expect(encodeShots({} as HTMLCanvasElement, [], scene, () => {})).rejects.toThrow(CANNOT_RECORD);
    expect(asked[0]).toBe('recorder video/mp4;codecs=avc1');
    expect(asked).toContain('encoder');
  });
});
