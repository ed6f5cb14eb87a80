// The page bundle loads and defines the page object the desktop host drives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');

function bundleText() {
  if (process.env.EDITOR_WEB_BUNDLE) return readFileSync(process.env.EDITOR_WEB_BUNDLE, 'utf8');
  const out = mkdtempSync(join(tmpdir(), 'editor-web-'));
  try {
    execFileSync(process.execPath, [join(root, 'build.mjs'), out]);
    return readFileSync(join(out, 'editor.js'), 'utf8');
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

test('the bundle evaluates without a DOM and defines the page object', () => {
  const window = {};
  window.window = window;
  vm.runInNewContext(bundleText(), window);
  const docs = window.pelmarDocs;
  assert.equal(typeof docs.run, 'function');
  assert.equal(typeof docs.dirty, 'function');
  assert.equal(typeof docs.markdown, 'function');
  assert.equal(typeof docs.agent.setMeeting, 'function');
  assert.equal(typeof window.__pelmarDelta, 'function');
  assert.equal(docs.dirty(), false);
});
