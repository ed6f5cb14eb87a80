// Bundles the editor page into one folder: index.html, editor.js and editor.css.
// Usage: node build.mjs <output folder>
import { build } from 'esbuild';
import { mkdir, copyFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(here, 'dist'));

await mkdir(out, { recursive: true });
await build({
  entryPoints: [join(here, 'src', 'main.js')],
  bundle: true,
  format: 'iife',
  // The desktop app's web engine is Chromium 102.
  target: ['chrome102'],
  minify: true,
  legalComments: 'none',
  outfile: join(out, 'editor.js'),
  logLevel: 'warning',
});
await build({
  entryPoints: [join(here, 'src', 'editor.css')],
  bundle: true,
  target: ['chrome102'],
  minify: true,
  outfile: join(out, 'editor.css'),
  logLevel: 'warning',
});
await copyFile(join(here, 'src', 'index.html'), join(out, 'index.html'));
