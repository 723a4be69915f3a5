// The page's folder served by Debian's nginx with web/hosting/nginx.conf, as the README tells
// a host to: every file with the type, the gzipped copy and the caching the page's own server
// gives it, and an unchanged page answered "not modified".
//
// usage: node nginx_test.mjs --dist DIR
import { spawn } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  writeFileSync
} from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { cachingOf, typeOf } from '../serve.mjs';

const dist = resolve(process.argv[process.argv.indexOf('--dist') + 1] ?? '');
const nginx = ['/usr/sbin/nginx', '/usr/bin/nginx'].find((path) => existsSync(path));
if (!nginx) {
  console.log('FAIL nginx is not installed (Debian\'s nginx: scripts/install-deps.sh test)');
  process.exit(1);
}
if (!existsSync(join(dist, 'index.html'))) {
  console.log(`FAIL the page is not built: ${join(dist, 'index.html')} is missing (make web)`);
  process.exit(1);
}

const freePort = () => new Promise((done) => {
  const probe = createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => done(port));
  });
});

function get(port, path, headers = {}) {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => done({
        status: response.statusCode,
        headers: response.headers,
        body: Buffer.concat(chunks)
      }));
    });
    r.on('error', fail);
    r.end();
  });
}

function filesUnder(folder, prefix = '') {
  return readdirSync(folder).flatMap((name) => (statSync(join(folder, name)).isDirectory()
    ? filesUnder(join(folder, name), `${prefix}${name}/`) : [`${prefix}${name}`]));
}

const prefix = mkdtempSync(join(tmpdir(), 'velmora-nginx-'));
const port = await freePort();
mkdirSync(join(prefix, 'logs'));
const snippet = fileURLToPath(new URL('../hosting/nginx.conf', import.meta.url));
writeFileSync(join(prefix, 'nginx.conf'), `daemon off;
master_process off;
pid ${join(prefix, 'nginx.pid')};
error_log stderr warn;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path ${prefix}/body; proxy_temp_path ${prefix}/proxy;
  fastcgi_temp_path ${prefix}/fastcgi; uwsgi_temp_path ${prefix}/uwsgi; scgi_temp_path ${prefix}/scgi;
  server {
    listen 127.0.0.1:${port};
    root ${dist};
    include ${snippet};
  }
}
`);
const server = spawn(nginx, ['-p', prefix, '-c', join(prefix, 'nginx.conf')], { stdio: ['ignore', 'inherit', 'inherit'] });
const faults = [];
let checked = 0;
try {
  let up = false;
  for (let i = 0; i < 100 && !up; ++i) {
    up = await get(port, '/').then(() => true, () => false);
    if (!up) await new Promise((done) => setTimeout(done, 50));
  }
  if (!up) throw new Error('nginx did not start');
  for (const file of filesUnder(dist).filter((f) => !f.endsWith('.gz'))) {
    const gz = existsSync(join(dist, `${file}.gz`));
    const got = await get(port, `/${file}`, { 'Accept-Encoding': 'gzip' });
    const want = {
      status: 200,
      type: typeOf(file),
      caching: cachingOf(file),
      encoding: gz ? 'gzip' : undefined
    };
    const seen = {
      status: got.status,
      type: got.headers['content-type'],
      caching: got.headers['cache-control'],
      encoding: got.headers['content-encoding']
    };
    if (JSON.stringify(seen) !== JSON.stringify(want)) {
      faults.push(`${file}: got ${JSON.stringify(seen)}, expected ${JSON.stringify(want)}`);
    } else if (!got.body.equals(readFileSync(join(dist, gz ? `${file}.gz` : file)))) {
      faults.push(`${file}: the body is not the folder's ${gz ? '.gz copy' : 'file'}`);
    }
    ++checked;
  }
  // The page at its address, and again with the copy the browser has: "not modified".
  const page = await get(port, '/', { 'Accept-Encoding': 'gzip' });
  const again = await get(port, '/', { 'Accept-Encoding': 'gzip', 'If-None-Match': page.headers.etag });
  if (page.status !== 200 || again.status !== 304) {
    faults.push(`the page: ${page.status}, then ${again.status} for its ETag ${page.headers.etag}`);
  }
} catch (error) {
  faults.push(error.message);
} finally {
  server.kill();
  rmSync(prefix, { recursive: true, force: true });
}
for (const fault of faults) console.log(`FAIL ${fault}`);
console.log(`${checked} files checked, ${faults.length} faults`);
process.exit(faults.length === 0 && checked > 0 ? 0 : 1);
