// The page's server (web/serve.mjs) on 127.0.0.1: what it serves, and that slow or
// stalled clients are closed and cannot lock a new client out. Ends with "N passed, N failed".
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync, gzipSync } from 'node:zlib';

import { serve } from '../serve.mjs';

const folder = mkdtempSync(join(tmpdir(), 'velmora-serve-test-'));
const page = '<!DOCTYPE html><title>VELMORA</title>' + 'x'.repeat(2000);
writeFileSync(join(folder, 'index.html'), page);
writeFileSync(join(folder, 'index.html.gz'), gzipSync(page));
writeFileSync(join(folder, 'velmora.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
writeFileSync(join(folder, 'secret.key'), 'not served');

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

// A GET with the given headers; resolves to {status, headers, body} or fails after `ms`,
// so that a server that never answers fails the case instead of hanging the run.
function get(port, path, headers = {}, ms = 10000) {
  return new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`no answer to ${path} in ${ms} ms`)), ms);
    const req = request({ host: '127.0.0.1', port, path, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        clearTimeout(timer);
        done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) });
      });
    });
    req.on('error', (error) => {
      clearTimeout(timer);
      fail(error);
    });
    req.end();
  });
}

// A raw connection that sends `text`, then, when `trickle` is set, one more header byte
// every 50 ms, never finishing its request. Resolves `closed` when the server closes it.
function slowClient(port, text, trickle) {
  const socket = connect(port, '127.0.0.1');
  let timer = null;
  const closed = new Promise((done) => socket.on('close', done));
  socket.on('error', () => {});
  socket.resume(); // reads what comes, so that the server's close is seen
  socket.on('connect', () => {
    socket.write(text);
    if (trickle) timer = setInterval(() => socket.write('a'), 50);
  });
  socket.on('close', () => clearInterval(timer));
  return {
    socket,
    closed,
    end: () => {
      clearInterval(timer);
      socket.destroy();
    }
  };
}

const within = (promise, ms, what) => Promise.race([
  promise,
  new Promise((_, fail) => setTimeout(() => fail(new Error(`${what} within ${ms} ms`)), ms)),
]);

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('serves the folder\'s files only, gzipped to a client that takes it', async () => {
  const server = await serve(folder);
  const port = server.address().port;
  try {
    const cases = [
      { path: '/', status: 200, type: 'text/html; charset=utf-8', body: page },
      { path: '/index.html', gzip: true, status: 200, encoding: 'gzip', body: page },
      { path: '/velmora.wasm', gzip: true, status: 200, type: 'application/wasm' },
      { path: '/secret.key', status: 404 },
      { path: '/../../etc/passwd', status: 404 },
      { path: '/%2e%2e/%2e%2e/etc/passwd', status: 404 },
      { path: '/%', status: 400 },
      { path: '/missing.js', status: 404 },
    ];
    for (const c of cases) {
      const res = await get(port, c.path, c.gzip ? { 'Accept-Encoding': 'gzip, br' } : {});
      assert(res.status === c.status, `${c.path}: status ${res.status}, expected ${c.status}`);
      if (c.type) assert(res.headers['content-type'] === c.type, `${c.path}: type ${res.headers['content-type']}`);
      assert((res.headers['content-encoding'] ?? null) === (c.encoding ?? null),
        `${c.path}: encoding ${res.headers['content-encoding']}`);
      if (c.body) {
        const body = c.encoding === 'gzip' ? gunzipSync(res.body) : res.body;
        assert(body.toString() === c.body, `${c.path}: body differs`);
      }
    }
  } finally {
    server.close();
  }
});

// Each client connects and stops: the server must close it by its own deadline.
const stalled = [
  { what: 'a client that sends nothing', text: '' },
  { what: 'a client that stops inside its headers', text: 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n' },
  {
    what: 'a client that sends its headers a byte at a time, never ending them',
    text: 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ',
    trickle: true
  },
  {
    what: 'a keep-alive client that stays idle after its request',
    text: 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n'
  },
];
for (const c of stalled) {
  test(`closes ${c.what}`, async () => {
    const server = await serve(folder, { limits: { headerMs: 300, requestMs: 600, idleMs: 600 } });
    try {
      const client = slowClient(server.address().port, c.text, c.trickle ?? false);
      await within(client.closed, 10000, 'the server did not close the connection');
    } finally {
      server.close();
    }
  });
}

test('a flood of slow clients above the connection cap does not lock a new client out',
  async () => {
    // Long deadlines: only making room at the cap can let the new client in while the
    // flood keeps every one of its connections busy sending header bytes.
    const maxConnections = 16;
    const server = await serve(folder, {
      limits: { headerMs: 60000, requestMs: 60000, idleMs: 60000, maxConnections }
    });
    const port = server.address().port;
    const flood = [];
    try {
      for (let i = 0; i < maxConnections + 24; ++i) {
        flood.push(slowClient(port, 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ', true));
      }
      await new Promise((done) => setTimeout(done, 300));
      for (let round = 0; round < 3; ++round) {
        const res = await get(port, '/', {}, 10000);
        assert(res.status === 200 && res.body.toString() === page, `round ${round}: status ${res.status}`);
        const count = await new Promise((done) => server.getConnections((e, n) => done(n)));
        assert(count <= maxConnections, `round ${round}: ${count} connections open, cap ${maxConnections}`);
      }
    } finally {
      for (const client of flood) client.end();
      server.close();
    }
  });

let passed = 0;
let failed = 0;
for (const t of tests) {
  try {
    await t.body();
    ++passed;
    console.log(`ok   ${t.name}`);
  } catch (error) {
    ++failed;
    console.log(`FAIL ${t.name}: ${error.message}`);
  }
}
rmSync(folder, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
