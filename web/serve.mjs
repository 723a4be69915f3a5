// Serves the page's folder on 127.0.0.1 only, with no outside requests and no directory
// listing. `--isolated` adds the headers that give the page a fine-grained timer.
//
// A slow or stalled client cannot lock others out: a request's headers must arrive within
// `headerMs`, a whole request within `requestMs`, and a connection that carries nothing for
// `idleMs` (nothing read, nothing sent) is closed. At most `maxConnections` are open at once; when a new client comes at
// the cap, the connection that has been waiting longest without a request being served
// (a slow sender or an idle keep-alive) is closed to make room for it.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { basename, extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

// A file's type by its name: by its extension, and a licence file as text.
export const typeOf = (file) => types[extname(file)] ??
  (basename(file) === 'LICENSE' ? 'text/plain; charset=utf-8' : undefined);

// A file named with a build's hash never changes: a browser may keep it for a year without
// asking again. Any other file is checked with the server each time it is used (an unchanged
// one costs a "not modified" answer, no body).
const Hashed = /\.[0-9a-f]{16}\.[^./]+$/;
export const cachingOf = (file) => (Hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache');

export const Limits = { headerMs: 5000, requestMs: 10000, idleMs: 10000, maxConnections: 64 };

// `onResponse(path, status)`, when given, hears of every answer (the tests count them).
export function serve(folder, { port = 0, isolated = false, limits = {}, onResponse = null } = {}) {
  const root = resolve(folder);
  const limit = { ...Limits, ...limits };
  const server = createServer({
    headersTimeout: limit.headerMs,
    requestTimeout: limit.requestMs,
    keepAliveTimeout: Math.min(5000, limit.idleMs),
    // How often the header and request deadlines are checked.
    connectionsCheckingInterval: Math.max(100, Math.min(1000, limit.headerMs / 2)),
  }, async (request, response) => {
    const socket = request.socket;
    socket.velmoraServing = true;
    response.on('close', () => {
      socket.velmoraServing = false;
    });
    if (onResponse) response.on('finish', () => onResponse(request.url, response.statusCode));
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
    if (!file.startsWith(root + sep) || typeOf(file) === undefined ||
      (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(404, headers).end();
      return;
    }
    // The folder ships a gzipped copy of each larger file: sent to a client that takes it.
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    let body = null;
    const type = { ...headers, 'Content-Type': typeOf(file), Vary: 'Accept-Encoding' };
    if (gzip) {
      try {
        body = await readFile(file + '.gz');
        type['Content-Encoding'] = 'gzip';
      } catch {
        body = null;
      }
    }
    try {
      body ??= await readFile(file);
      type['Cache-Control'] = cachingOf(file);
      type.ETag = `"${createHash('sha1').update(body).digest('hex')}${type['Content-Encoding'] ? '-gz' : ''}"`;
      if (request.headers['if-none-match'] === type.ETag) {
        response.writeHead(304, type).end();
        return;
      }
      response.writeHead(200, type);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });

  // Each connection's progress (bytes read and bytes gone out) is checked a few times a
  // second: one that made none for `idleMs` is closed, whatever it is waiting for.
  const open = new Set();
  const progress = (socket) => socket.bytesRead + socket.bytesWritten - socket.writableLength;
  const sweep = setInterval(() => {
    const now = Date.now();
    for (const socket of open) {
      const made = progress(socket);
      if (made !== socket.velmoraProgress) {
        socket.velmoraProgress = made;
        socket.velmoraSince = now;
      } else if (now - socket.velmoraSince >= limit.idleMs) {
        socket.destroy();
      }
    }
  }, Math.max(50, Math.min(1000, limit.idleMs / 4)));
  sweep.unref();
  server.on('connection', (socket) => {
    socket.velmoraServing = false;
    socket.velmoraOpened = Date.now();
    socket.velmoraSince = socket.velmoraOpened;
    socket.velmoraProgress = progress(socket);
    if (open.size >= limit.maxConnections) {
      // Room is made by closing the oldest connection that no request is being served on.
      let oldest = null;
      for (const other of open) {
        if (!other.velmoraServing && (!oldest || other.velmoraOpened < oldest.velmoraOpened)) {
          oldest = other;
        }
      }
      if (!oldest) {
        socket.destroy();
        return;
      }
      open.delete(oldest);
      oldest.destroy();
    }
    open.add(socket);
    socket.on('close', () => open.delete(socket));
  });
  // Closing the server ends its open connections too, so that it stops at once.
  const close = server.close.bind(server);
  server.close = (done) => {
    clearInterval(sweep);
    close(done);
    for (const socket of open) socket.destroy();
    return server;
  };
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
