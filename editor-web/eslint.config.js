// The editor page's lint: the recommended rules, for the page (a browser) and its tests and bundler (Node).
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['src/**/*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.browser, qt: 'readonly', QWebChannel: 'readonly' } },
  },
  {
    files: ['test/**/*.mjs', 'testing/**/*.{js,mjs}', 'build.mjs', 'eslint.config.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.node } },
  },
];
