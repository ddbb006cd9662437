// Debian's Chromium, headless, on a fresh profile, for the browser tests.
import { chromium, type BrowserContext } from 'playwright-core';

export const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Software WebGL, for pages that draw in 3D: the machine has no graphics
// card for the browser.
export const webglFlags = [...chromiumFlags, '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

export interface ChromiumOptions {
  viewport?: { width: number; height: number };
  webgl?: boolean;
  acceptDownloads?: boolean;
}

export function launchChromium(profileDir: string, { webgl = false, ...options }: ChromiumOptions = {}): Promise<BrowserContext> {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: webgl ? webglFlags : chromiumFlags,
    ...options,
  });
}
