// Makes the page's folder from the staged files, afresh each time: each file named with
// the build's hash (a hash of every staged file), so that no cache can ever hand out one
// file of one build beside another of the next; the service worker, which keeps them for
// use offline; and a gzipped copy of each file that compresses, for servers that send those.
// Kept under their own names: the page's address (index.html), the service worker, the
// manifest an installed page is known by, and the fonts' licence.
//
// usage: node finish-dist.mjs STAGE_DIR DIST_DIR SERVICE_WORKER_TEMPLATE
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { gzipSync } from 'node:zlib';

const [stage, dist, template] = process.argv.slice(2);
if (!stage || !dist || !template) {
  console.error('usage: node finish-dist.mjs STAGE_DIR DIST_DIR SERVICE_WORKER_TEMPLATE');
  process.exit(2);
}
const Worker = 'service-worker.js';
const Page = 'index.html';
const KeptNames = new Set([Page, Worker, 'velmora.webmanifest', 'fonts/LICENSE']);
const Compressible = /\.(html|js|css|wasm|webmanifest|txt)$/;
const Text = /\.(html|js|css|webmanifest)$/;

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

const staged = filesUnder(stage).filter((name) => !name.endsWith('.gz') && name !== Worker).sort();
const contents = new Map(staged.map((name) => [name, readFileSync(join(stage, name))]));

// The page's modules are named to the browser up front, so that it fetches them all at
// once rather than one level of imports after another.
const modules = staged.filter((name) => name.endsWith('.js') && name !== 'velmora.js');
const html = contents.get(Page).toString('utf8');
const preload = modules.filter((name) => !html.includes(`<link rel="modulepreload" href="${name}">`))
  .map((name) => `<link rel="modulepreload" href="${name}">\n`).join('');
contents.set(Page, Buffer.from(html.replace('</head>', preload + '</head>')));

const hash = createHash('sha256');
for (const name of staged) {
  hash.update(name + '\0');
  hash.update(contents.get(name));
  hash.update('\0');
}
const build = hash.digest('hex').slice(0, 16);

// velmora.wasm becomes velmora.<build>.wasm; fonts/x.woff2 fonts/x.<build>.woff2.
const shipped = (name) => (KeptNames.has(name) ? name
  : name.replace(/(\.[^./]+)$/, `.${build}$1`));
// A reference to a file is its name in quotes, as the page's files write them: an import
// ('./game.js'), an attribute (href="style.css"), a url("fonts/...") or a manifest's "src".
const escaped = (name) => name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const references = staged.filter((name) => !KeptNames.has(name)).map((name) => ({
  pattern: new RegExp(`(["'])(\\./)?${escaped(name)}\\1`, 'g'),
  name
}));
const rewritten = (text) => references.reduce((out, { pattern, name }) =>
  out.replace(pattern, (match, quote, dot) => `${quote}${dot ?? ''}${shipped(name)}${quote}`), text);

rmSync(dist, { recursive: true, force: true });
const written = [];
const put = (name, bytes) => {
  const path = join(dist, name);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, bytes);
  if (Compressible.test(name)) writeFileSync(path + '.gz', gzipSync(bytes, { level: 9 }));
};
for (const name of staged) {
  const bytes = contents.get(name);
  const out = shipped(name);
  put(out, Text.test(name) ? Buffer.from(rewritten(bytes.toString('utf8'))) : bytes);
  written.push(out);
}
const worker = readFileSync(template, 'utf8')
  .replace("'@BUILD@'", JSON.stringify(build))
  .replace("['@FILES@']", JSON.stringify(written.sort()));
put(Worker, Buffer.from(worker));
console.log(`finish-dist: build ${build}, ${written.length} files kept for use offline`);
