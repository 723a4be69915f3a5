// Serves the page's folder on 127.0.0.1 only, with no outside requests and no directory
// listing. `--isolated` adds the headers that give the page a fine-grained timer.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

export function serve(folder, { port = 0, isolated = false } = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const headers = { 'Cache-Control': 'no-store' };
    if (isolated) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    // A malformed escape ("/%") is the client's error, not the server's end.
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, headers).end();
      return;
    }
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    // The page names no icon file; browsers ask for one all the same.
    if (path === '/favicon.ico') {
      response.writeHead(204, headers).end();
      return;
    }
    // Only files inside the folder, and only the kinds the page is made of.
    if (!file.startsWith(root + sep) || !(extname(file) in types) ||
        (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(404, headers).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { ...headers, 'Content-Type': types[extname(file)] });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port = '8000', flag] = process.argv.slice(2);
  if (!folder || !/^\d+$/.test(port)) {
    console.error('usage: node serve.mjs FOLDER [PORT] [--isolated]');
    process.exit(2);
  }
  try {
    const server = await serve(folder, { port: Number(port), isolated: flag === '--isolated' });
    console.log(`VELMORA is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C ends)`);
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  }
}
