// The page's speed, each figure against tavlock-cli measured in the same run
// on the same input, the two in alternating rounds, with the median and the
// range of the rounds (figures only, never pass/fail):
//   - Encrypt of a 10 MiB file opened into the page (from the click to the
//     status line), against tavlock-cli encrypt of the file;
//   - the dictionary attack with one worker per processor, against
//     tavlock-cli crack with as many threads, and with one worker against
//     one thread (on a shared machine the steadier of the two);
//   - the longest task on the page's main thread during each, from the
//     browser's long-task observer (tasks of 50 ms and more).
//
// Run by scripts/bench.sh, which sets TAVLOCK_PAGE, TAVLOCK_CLI and
// TAVLOCK_NODE_MODULES as the browser tests have them.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { cliPath, openPage, pageUrl, startBrowser } from '../../tests/web/page_fixture.mjs';

const EncryptRounds = 7;
const CrackRounds = 3;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlock-page-bench-'));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// "median (least to most)" of `values`, each written by `show`.
function spread(values, show) {
  return `${show(median(values))} (${show(Math.min(...values))} to ${show(Math.max(...values))})`;
}

// The figures of alternating rounds: seconds of tavlock-cli and of the page
// for each, and the page's speed over the tool's, round by round.
function report(cli, inPage, rate) {
  const ratios = cli.map((seconds, round) => seconds / inPage[round]);
  const s = (value) => `${value.toFixed(3)} s`;
  console.log(`  tavlock-cli                  ${spread(cli, s)}  ${rate(median(cli))}`);
  console.log(`  the page, click to result    ${spread(inPage, s)}  ${rate(median(inPage))}`);
  console.log(`  page speed / tool speed      ${spread(ratios, (value) => value.toFixed(2))}`);
}

function seconds(run) {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// 10 MiB of prose with CR LF line breaks.
function tenMegabytes() {
  const lines = [
    'The lighthouse keeper kept a careful log of every ship that passed the headland.',
    'On calm evenings he would climb the iron stairs, trim the wick and watch the boats.',
    'His daughter learned to read the flags, and wrote down each name in a blue book!',
    'When the fog came in, the horn sounded every minute: 1, 2, 3 -- until the dawn.',
  ];
  const block = lines.join('\r\n') + '\r\n';
  const size = 10 * 1024 * 1024;
  return Buffer.from(block.repeat(Math.ceil(size / block.length)).slice(0, size));
}

// Starts recording the main thread's long tasks; `longest()` reads them.
async function watchLongTasks(page) {
  await page.evaluate(() => {
    window.benchLongest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.benchLongest = Math.max(window.benchLongest, entry.duration);
    }).observe({ type: 'longtask' });
  });
  return {
    reset: () => page.evaluate(() => { window.benchLongest = 0; }),
    longest: () => page.evaluate(() => window.benchLongest),
  };
}

async function openInto(page, buttonName, file) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: buttonName, exact: true }).click(),
  ]);
  await chooser.setFiles(file);
}

// Clicks the button with id `button` and resolves with the seconds until
// the status line `status` matches `done`.
function timeToStatus(page, button, status, done) {
  return page.evaluate(({ button, status, done }) => new Promise((resolve) => {
    const line = document.getElementById(status);
    line.textContent = '';
    const finished = new RegExp(done);
    const start = performance.now();
    const watch = new MutationObserver(() => {
      if (finished.test(line.textContent)) {
        watch.disconnect();
        resolve((performance.now() - start) / 1000);
      }
    });
    watch.observe(line, { childList: true, characterData: true, subtree: true });
    document.getElementById(button).click();
  }), { button, status, done: done.source });
}

function longestTask(longest) {
  return longest ? `${longest.toFixed(0)} ms` : 'none of 50 ms or more';
}

async function encryptFigures(page, tasks) {
  const file = path.join(dir, 'ten-megabytes.txt');
  fs.writeFileSync(file, tenMegabytes());
  await page.getByRole('textbox', { name: 'PreKey', exact: true }).fill('harbour');
  await page.getByRole('textbox', { name: 'Key', exact: true }).fill('mintgrove');
  await openInto(page, 'Open a file as source text', file);
  // The first Encrypt runs while the browser still compiles the engine's
  // optimised code: shown, and left out of the rounds.
  const first = await timeToStatus(page, 'Encrypt', 'CipherStatus', /transformed/);
  await page.waitForTimeout(1500);

  const cli = [];
  const inPage = [];
  let longest = 0;
  for (let round = 0; round < EncryptRounds; ++round) {
    cli.push(seconds(() =>
      execFileSync(cliPath, ['encrypt', '-k', 'mintgrove', '-p', 'harbour', '-o', '/dev/null', file])));
    await tasks.reset();
    inPage.push(await timeToStatus(page, 'Encrypt', 'CipherStatus', /transformed/));
    // The letters by period and the charts follow each pass; their tasks count too.
    await page.waitForTimeout(1500);
    longest = Math.max(longest, await tasks.longest());
  }
  console.log(`Encrypt, 10 MiB file, ${EncryptRounds} alternating rounds: median (least to most)`);
  report(cli, inPage, (time) => `${(10 / time).toFixed(0)} MiB/s`);
  console.log(`  the page's first Encrypt     ${first.toFixed(3)} s`);
  console.log(`  longest main-thread task     ${longestTask(longest)}`);
}

// A word list's first `count` entries with a letter, one a line.
function firstWords(count) {
  const words = fs.readFileSync('/usr/share/dict/words', 'utf8').split('\n').filter((w) => /[A-Za-z]/.test(w));
  return words.slice(0, count).join('\n') + '\n';
}

async function crackFigures(page, tasks, workers, keyCount) {
  const keys = path.join(dir, 'keys.txt');
  const prekeys = path.join(dir, 'prekeys.txt');
  fs.writeFileSync(keys, firstWords(keyCount));
  fs.writeFileSync(prekeys, firstWords(10000));
  const cipher = path.join(dir, 'cipher.tvl');
  execFileSync(cliPath, ['encrypt', '-k', 'lantern', '-p', 'harbor', '-o', cipher],
    { input: tenMegabytes().subarray(0, 2000) });
  let pairs = 0;
  const crack = () => {
    // The lists hold neither key, so crack finds no English and exits 1,
    // its JSON printed all the same.
    const run = spawnSync(cliPath, ['crack', '--keys', keys, '--prekeys', prekeys, '-j', String(workers), '--json', cipher]);
    if (run.status !== 0 && run.status !== 1) throw new Error(`tavlock-cli crack failed: ${run.stderr}`);
    pairs = JSON.parse(run.stdout.toString('utf8')).pairs_total;
  };

  await openInto(page, 'Open a file as cipher text', cipher);
  for (const [name, file] of [['Keys', keys], ['Pre-keys', prekeys]]) {
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByRole('combobox', { name, exact: true }).selectOption('file'),
    ]);
    await chooser.setFiles(file);
  }
  const cli = [];
  const inPage = [];
  let longest = 0;
  for (let round = 0; round < CrackRounds; ++round) {
    cli.push(seconds(crack));
    await tasks.reset();
    inPage.push(await timeToStatus(page, 'CrackRun', 'CrackStatus', /^All /));
    longest = Math.max(longest, await tasks.longest());
  }
  console.log(`Crack, ${pairs.toLocaleString('en-US')} pairs (${keyCount.toLocaleString('en-US')} keys x 10,000 pre-keys), ` +
    `${workers} workers / threads, ${CrackRounds} alternating rounds: median (least to most)`);
  report(cli, inPage, (time) => `${(pairs / time / 1e6).toFixed(1)}M pairs/s`);
  console.log(`  longest main-thread task     ${longestTask(longest)}`);
}

const browser = await startBrowser();
try {
  const { page } = await openPage(browser);
  const tasks = await watchLongTasks(page);
  const workers = await page.evaluate(() => navigator.hardwareConcurrency);
  await encryptFigures(page, tasks);
  await crackFigures(page, tasks, workers, 20000);
  // The page sizes its pool by navigator.hardwareConcurrency: a page that
  // reads 1 there runs one worker.
  const single = await browser.context.newPage();
  await single.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => 1 });
  });
  await single.goto(pageUrl);
  await single.waitForFunction(() => document.getElementById('EngineStatus').textContent === '');
  await crackFigures(single, await watchLongTasks(single), 1, 5000);
} finally {
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
