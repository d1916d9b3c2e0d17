// The page's speed, each figure against tavlock-cli measured in the same run
// on the same input (figures only, never pass/fail):
//   - Encrypt of a 10 MB file opened into the page (from the click to the
//     status line), against tavlock-cli encrypt of the file;
//   - the dictionary attack with one worker per processor, against
//     tavlock-cli crack with as many threads;
//   - the longest task on the page's main thread during each, from the
//     browser's long-task observer (tasks of 50 ms and more).
//
// Run by scripts/bench.sh, which sets TAVLOCK_PAGE, TAVLOCK_CLI and
// TAVLOCK_NODE_MODULES as the browser tests have them.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { cliPath, openPage, startBrowser } from '../../tests/web/page_fixture.mjs';

const Runs = 3;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlock-page-bench-'));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

async function encryptFigures(page, tasks) {
  const file = path.join(dir, 'ten-megabytes.txt');
  fs.writeFileSync(file, tenMegabytes());
  const cli = median(Array.from({ length: Runs }, () =>
    seconds(() => execFileSync(cliPath, ['encrypt', '-k', 'mintgrove', '-p', 'harbour', '-o', '/dev/null', file]))));

  await page.getByRole('textbox', { name: 'PreKey', exact: true }).fill('harbour');
  await page.getByRole('textbox', { name: 'Key', exact: true }).fill('mintgrove');
  await openInto(page, 'Open a file as source text', file);
  const inPage = [];
  let longest = 0;
  for (let run = 0; run < Runs; ++run) {
    await tasks.reset();
    inPage.push(await page.evaluate(() => new Promise((resolve) => {
      const status = document.getElementById('CipherStatus');
      status.textContent = '';
      const start = performance.now();
      const watch = new MutationObserver(() => {
        if (/transformed/.test(status.textContent)) {
          watch.disconnect();
          resolve((performance.now() - start) / 1000);
        }
      });
      watch.observe(status, { childList: true, characterData: true, subtree: true });
      document.getElementById('Encrypt').click();
    })));
    // The letters by period and the charts follow each pass; their tasks count too.
    await page.waitForTimeout(1500);
    longest = Math.max(longest, await tasks.longest());
  }
  const page10 = median(inPage);
  console.log('Encrypt, 10 MiB file (median of 3)');
  console.log(`  tavlock-cli encrypt          ${cli.toFixed(3)} s  (${(10 / cli).toFixed(0)} MiB/s)`);
  console.log(`  the page, click to result    ${page10.toFixed(3)} s  (${(10 / page10).toFixed(1)} MiB/s)`);
  console.log(`  page speed / tool speed      ${(cli / page10).toFixed(2)}`);
  console.log(`  longest main-thread task     ${longest ? `${longest.toFixed(0)} ms` : 'none of 50 ms or more'}`);
}

// A word list's first `count` entries with a letter, one a line.
function firstWords(count) {
  const words = fs.readFileSync('/usr/share/dict/words', 'utf8').split('\n').filter((w) => /[A-Za-z]/.test(w));
  return words.slice(0, count).join('\n') + '\n';
}

async function crackFigures(page, tasks, workers) {
  const keys = path.join(dir, 'keys.txt');
  const prekeys = path.join(dir, 'prekeys.txt');
  fs.writeFileSync(keys, firstWords(20000));
  fs.writeFileSync(prekeys, firstWords(10000));
  const cipher = path.join(dir, 'cipher.tvl');
  execFileSync(cliPath, ['encrypt', '-k', 'lantern', '-p', 'harbor', '-o', cipher],
    { input: tenMegabytes().subarray(0, 2000) });
  let pairs = 0;
  const cli = median(Array.from({ length: Runs }, () => seconds(() => {
    const out = execFileSync(cliPath, ['crack', '--keys', keys, '--prekeys', prekeys, '-j', String(workers), '--json', cipher]);
    pairs = JSON.parse(out.toString('utf8')).pairs_total;
  })));

  await openInto(page, 'Open a file as cipher text', cipher);
  for (const [name, file] of [['Keys', keys], ['Pre-keys', prekeys]]) {
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByRole('combobox', { name, exact: true }).selectOption('file'),
    ]);
    await chooser.setFiles(file);
  }
  const inPage = [];
  let longest = 0;
  for (let run = 0; run < Runs; ++run) {
    await tasks.reset();
    inPage.push(await page.evaluate(() => new Promise((resolve) => {
      const status = document.getElementById('CrackStatus');
      const start = performance.now();
      const watch = new MutationObserver(() => {
        if (/^All /.test(status.textContent)) {
          watch.disconnect();
          resolve((performance.now() - start) / 1000);
        }
      });
      watch.observe(status, { childList: true, characterData: true, subtree: true });
      document.getElementById('CrackRun').click();
    })));
    longest = Math.max(longest, await tasks.longest());
  }
  const pageSeconds = median(inPage);
  console.log(`Crack, ${pairs.toLocaleString('en-US')} pairs (20,000 keys x 10,000 pre-keys), ${workers} workers / threads (median of 3)`);
  console.log(`  tavlock-cli crack -j ${workers}        ${cli.toFixed(3)} s  (${(pairs / cli / 1e6).toFixed(1)}M pairs/s)`);
  console.log(`  the page, click to result    ${pageSeconds.toFixed(3)} s  (${(pairs / pageSeconds / 1e6).toFixed(1)}M pairs/s)`);
  console.log(`  page rate / tool rate        ${(cli / pageSeconds).toFixed(2)}`);
  console.log(`  longest main-thread task     ${longest ? `${longest.toFixed(0)} ms` : 'none of 50 ms or more'}`);
}

const browser = await startBrowser();
try {
  const { page } = await openPage(browser);
  const tasks = await watchLongTasks(page);
  const workers = await page.evaluate(() => navigator.hardwareConcurrency);
  await encryptFigures(page, tasks);
  await crackFigures(page, tasks, workers);
} finally {
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
