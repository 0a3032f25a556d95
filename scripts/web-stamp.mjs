// Writes the served sw.js of a built page folder: the build's name (a digest of its files) and
// the list of files the offline copy keeps, each with its SHA-256, in front of web/sw.js.
//
//   node scripts/web-stamp.mjs PAGE_DIR
//
// Every file of the folder but sw.js itself is listed, so a page folder is one build, whole.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const template = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'web', 'sw.js');

function filesOf(dir, below = '') {
  return fs.readdirSync(path.join(dir, below), { withFileTypes: true }).flatMap((e) => {
    const name = below ? `${below}/${e.name}` : e.name;
    if (e.isDirectory()) return filesOf(dir, name);
    return e.isFile() && name !== 'sw.js' ? [name] : [];
  }).sort();
}

// Returns the build's name and its files' list.
export function stamp(dir) {
  const files = filesOf(dir).map((url) => ({
    url,
    sha256: crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, url))).digest('hex'),
  }));
  if (!files.some((f) => f.url === 'index.html')) throw new Error(`no index.html in ${dir}`);
  const worker = fs.readFileSync(template, 'utf8');
  // The worker's own code is part of the build: a new worker fills a cache of its own.
  const build = crypto.createHash('sha256').update(worker)
    .update(files.map((f) => `${f.url} ${f.sha256}\n`).join('')).digest('hex').slice(0, 16);
  const head = `const BUILD = ${JSON.stringify(build)};\n` +
    `const FILES = [\n${files.map((f) => `  ${JSON.stringify(f)}`).join(',\n')}\n];\n`;
  fs.writeFileSync(path.join(dir, 'sw.js'), head + worker);
  return { build, files };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node scripts/web-stamp.mjs PAGE_DIR');
    process.exit(2);
  }
  console.log(`web: ${dir} is build ${stamp(path.resolve(dir)).build}`);
}
