// Puts the page together as one file that opens from disk: page/index.html
// with its style sheet, the chart library and the page's scripts written in
// place, and the texts the workers and the About box need as string
// constants (the engine module with its WebAssembly inside, the worker's
// script, the default key list and the licences).
//
// Usage: node build-page.mjs --page DIR --engine FILE --node-modules DIR
//          --words FILE --words-copyright FILE --licence FILE --version V --output FILE
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' },
    engine: { type: 'string' },
    'node-modules': { type: 'string' },
    words: { type: 'string' },
    'words-copyright': { type: 'string' },
    licence: { type: 'string' },
    version: { type: 'string' },
    output: { type: 'string' },
  },
});
for (const [name, value] of Object.entries(options)) {
  if (value === undefined) throw new Error(`build-page: --${name} is missing`);
}

const read = (file) => fs.readFileSync(file, 'utf8');
const pageFile = (name) => read(path.join(options.page, name));
const packageFile = (name) => read(path.join(options['node-modules'], name));

// The page's scripts, in the order they run; each defines what the later
// ones use (see the head of each).
const pageScripts = [
  'engine_client.js',
  'text_box.js',
  'cipher_section.js',
  'teaching_view.js',
  'derivation_stepper.js',
  'charts.js',
  'attacks.js',
  'about.js',
  'main.js',
];

// A string constant that is safe inside an inline script: no "</script" or
// "<!--" can appear in it.
const constant = (name, text) =>
  `const ${name} = ${JSON.stringify(text).replace(/</g, '\\u003c')};\n`;

const packed = [
  constant('EngineModuleSource', read(options.engine)),
  constant('EngineWorkerSource', pageFile('engine_worker.js')),
  constant('DefaultKeyList', read(options.words)),
  constant('DefaultKeyListCopyright', read(options['words-copyright'])),
  constant('TavlockLicence', read(options.licence)),
  constant('ChartLicence', packageFile('chart.js/LICENSE.md')),
  constant('ColorLicence', packageFile('@kurkle/color/LICENSE')),
  constant('TavlockVersion', options.version),
].join('');

const script = (text) => `<script>\n${text.replace(/<\/script/gi, '<\\/script')}\n</script>`;
const parts = {
  style: `<style>\n${pageFile('page.css')}\n</style>`,
  scripts: [
    script(packageFile('chart.js/dist/chart.umd.min.js')),
    script(packed + pageScripts.map(pageFile).join('\n')),
  ].join('\n'),
};

let html = pageFile('index.html');
for (const [name, text] of Object.entries(parts)) {
  const marker = `<!-- ${name} -->`;
  if (!html.includes(marker)) throw new Error(`build-page: index.html has no ${marker}`);
  html = html.replace(marker, () => text);
}
fs.mkdirSync(path.dirname(options.output), { recursive: true });
fs.writeFileSync(options.output, html);
