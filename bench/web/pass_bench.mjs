// The engine's pass in WebAssembly (pass_bench.cpp), the vector pass against
// the portable one, in one process, alternating round by round: microseconds
// per 256 KiB of prose transformed in place, medians and ranges of the
// rounds, and the vector pass's speed over the portable pass's. Figures
// only, never pass/fail.
//
// Usage: node pass_bench.mjs DIR, DIR holding pass_bench.js and
// pass_bench_portable.js (the page's WebAssembly tree, bench/web).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const dir = path.resolve(process.argv[2] || '.');
const requireModule = createRequire(path.join(dir, 'pass_bench.mjs'));
const Rounds = 7;
const PassesPerRound = 20;
const ChunkBytes = 256 * 1024;

// The licence text repeated, as engine_bench's prose is.
function prose() {
  const licence = fs.readFileSync('/usr/share/common-licenses/GPL-3');
  return Buffer.concat(Array.from({ length: Math.ceil(ChunkBytes / licence.length) }, () => licence))
    .subarray(0, ChunkBytes);
}

async function load(name) {
  const module = await requireModule(path.join(dir, name))();
  const text = prose();
  const at = module._malloc(text.length);
  module.HEAPU8.set(text, at);
  return (decipher, keyLength, utf16, passes) =>
    module._MeasureTransform(at, text.length, decipher, keyLength, utf16, passes);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)}`;

const modules = { vector: await load('pass_bench.js'), portable: await load('pass_bench_portable.js') };
const cases = [
  { name: 'encipher, key 1', decipher: 0, keyLength: 1, utf16: 0 },
  { name: 'encipher, key 9', decipher: 0, keyLength: 9, utf16: 0 },
  { name: 'encipher, key 26', decipher: 0, keyLength: 26, utf16: 0 },
  { name: 'decipher, key 9', decipher: 1, keyLength: 9, utf16: 0 },
  { name: 'encipher UTF-16, key 9', decipher: 0, keyLength: 9, utf16: 1 },
];
console.log(`The pass in WebAssembly (node ${process.version}), us per 256 KiB, ` +
  `median and range of ${Rounds} alternating rounds of ${PassesPerRound} passes`);
console.log(`  ${'case'.padEnd(24)}${'vector'.padEnd(20)}${'portable'.padEnd(20)}portable / vector`);
for (const c of cases) {
  const times = { vector: [], portable: [] };
  for (const measure of Object.values(modules)) measure(c.decipher, c.keyLength, c.utf16, PassesPerRound);
  for (let round = 0; round < Rounds; ++round) {
    for (const [name, measure] of Object.entries(modules)) {
      times[name].push(measure(c.decipher, c.keyLength, c.utf16, PassesPerRound));
    }
  }
  const cell = (values) => `${median(values).toFixed(0)} (${range(values)})`.padEnd(20);
  console.log(`  ${c.name.padEnd(24)}${cell(times.vector)}${cell(times.portable)}` +
    `${(median(times.portable) / median(times.vector)).toFixed(2)}`);
}
