// Finishes the page's folder once every file is in it: the service worker, which names the
// build (a hash of every file) and the files it keeps for use offline, and a gzipped copy of
// each file that compresses, for servers that send those.
//
// usage: node finish-dist.mjs DIST_DIR SERVICE_WORKER_TEMPLATE
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const [dist, template] = process.argv.slice(2);
if (!dist || !template) {
  console.error('usage: node finish-dist.mjs DIST_DIR SERVICE_WORKER_TEMPLATE');
  process.exit(2);
}
const Worker = 'service-worker.js';
const Compressible = /\.(html|js|css|wasm|webmanifest|txt)$/;

for (const name of readdirSync(dist)) {
  if (name.endsWith('.gz')) rmSync(join(dist, name));
}
const files = readdirSync(dist)
  .filter((name) => name !== Worker && statSync(join(dist, name)).isFile())
  .sort();
const hash = createHash('sha256');
for (const name of files) {
  hash.update(name + '\0');
  hash.update(readFileSync(join(dist, name)));
  hash.update('\0');
}
const build = hash.digest('hex').slice(0, 16);
const worker = readFileSync(template, 'utf8')
  .replace("'@BUILD@'", JSON.stringify(build))
  .replace("['@FILES@']", JSON.stringify(files));
writeFileSync(join(dist, Worker), worker);
for (const name of [...files, Worker]) {
  if (Compressible.test(name)) {
    writeFileSync(join(dist, name + '.gz'), gzipSync(readFileSync(join(dist, name)), { level: 9 }));
  }
}
console.log(`finish-dist: build ${build}, ${files.length} files kept for use offline`);
