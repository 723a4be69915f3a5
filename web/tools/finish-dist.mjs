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

// Every file of the folder and its subfolders (the fonts), by its path inside it.
function filesUnder(folder, prefix = '') {
  const found = [];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) found.push(...filesUnder(path, prefix + name + '/'));
    else found.push(prefix + name);
  }
  return found;
}

for (const name of filesUnder(dist)) {
  if (name.endsWith('.gz')) rmSync(join(dist, name));
}

// The page's modules are named to the browser up front, so that it fetches them all at
// once rather than one level of imports after another.
const modules = readdirSync(dist)
  .filter((name) => name.endsWith('.js') && name !== Worker && name !== 'velmora.js').sort();
const page = join(dist, 'index.html');
const html = readFileSync(page, 'utf8');
const preload = modules.filter((name) => !html.includes(`<link rel="modulepreload" href="${name}">`))
  .map((name) => `<link rel="modulepreload" href="${name}">\n`).join('');
if (preload) writeFileSync(page, html.replace('</head>', preload + '</head>'));

const files = filesUnder(dist).filter((name) => name !== Worker).sort();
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
