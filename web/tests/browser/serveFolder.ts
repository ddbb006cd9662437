// A folder of built test-page files served on 127.0.0.1 at a free port,
// for the browser test pages that run without the project's server.
import { readFile } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import { extname, join, normalize } from 'node:path';

const contentTypes: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.wasm': 'application/wasm',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
  '.png': 'image/png',
  '.pdf': 'application/pdf',
};

/** Serves `root`, and each folder of `mounts` under its URL prefix (such as
 * '/corpus/'); a path that leaves its folder is refused, a missing file is 404. */
export function serveFolder(root: string, mounts: Record<string, string> = {}): Promise<Server> {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname));
    const prefix = Object.keys(mounts).find((p) => path.startsWith(p));
    const [base, rest] = prefix ? [mounts[prefix], path.slice(prefix.length - 1)] : [root, path];
    const file = join(base, rest.endsWith('/') ? `${rest}index.html` : rest);
    if (!file.startsWith(base)) return void res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': contentTypes[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
