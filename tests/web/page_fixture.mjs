// What the page's browser tests share: Debian's Chromium started headless by
// Playwright, the page opened from disk with every network request blocked
// and counted, and tavlock-cli run on the same input.
//
// Set by CTest (tests/web/CMakeLists.txt): TAVLOCK_PAGE, the built page;
// TAVLOCK_CLI, the built tool; TAVLOCK_NODE_MODULES, where npm ci put
// playwright-core and axe-core. TAVLOCK_CHROMIUM names another Chromium than
// the one on PATH.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { pathToFileURL } from 'node:url';

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through ctest`);
  return value;
}

const requireModule = createRequire(path.join(setting('TAVLOCK_NODE_MODULES'), 'fixture.js'));
const { chromium } = requireModule('playwright-core');

export const pageUrl = pathToFileURL(setting('TAVLOCK_PAGE')).href;
export const cliPath = setting('TAVLOCK_CLI');

function chromiumPath() {
  if (process.env.TAVLOCK_CHROMIUM) return process.env.TAVLOCK_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH; install it (scripts/install-deps.sh) or set TAVLOCK_CHROMIUM');
}

// Flags that keep Chromium from reaching for the network on its own.
const quietFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-features=Translate,OptimizationHints,MediaRouter',
];

// A browser of its own, in a fresh profile, for one test file.
export async function startBrowser({ viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1 } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlock-chromium-'));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlock-downloads-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: quietFlags,
    viewport,
    deviceScaleFactor,
    acceptDownloads: true,
    downloadsPath: downloads,
  });
  // Whatever would leave the machine is refused, and counted.
  const blocked = [];
  await context.route(/^(https?|wss?|ftp):/, (route) => {
    blocked.push(route.request().url());
    return route.abort();
  });
  return {
    context,
    blocked,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
      fs.rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// Opens the page and waits for its engine. `requests` lists every request
// the page makes, its own load first.
export async function openPage(browser) {
  const page = await browser.context.newPage();
  const requests = [];
  const console = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => console.push(message.text()));
  page.on('pageerror', (error) => console.push(`page error: ${error.message}`));
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.getElementById('EngineStatus').textContent === '');
  return { page, requests, console };
}

// The setup a test file shares among its tests: a browser of its own with
// the page open, from before the first test, handed to `use` as {page, ui}
// (the page and its controls), and closed after the last.
export function openPageForTests(use) {
  let browser;
  before(async () => {
    browser = await startBrowser();
    const { page } = await openPage(browser);
    use({ page, ui: controls(page) });
  });
  after(() => browser.close());
}

// The page's controls, found by their accessible names.
export function controls(page) {
  return {
    prekey: page.getByRole('textbox', { name: 'PreKey', exact: true }),
    key: page.getByRole('textbox', { name: 'Key', exact: true }),
    encrypt: page.getByRole('button', { name: 'Encrypt', exact: true }),
    decrypt: page.getByRole('button', { name: 'Decrypt', exact: true }),
    format: page.getByRole('button', { name: 'Format Output', exact: true }),
    source: page.getByRole('textbox', { name: 'Source text', exact: true }),
    cipher: page.getByRole('textbox', { name: 'Cipher text', exact: true }),
    decrypted: page.getByRole('textbox', { name: 'Decrypted text', exact: true }),
    alphabetLog: page.getByRole('textbox', { name: 'Alphabet log', exact: true }),
    prekeyAlphabet: page.getByRole('textbox', { name: 'PreKey Alphabet', exact: true }),
    status: page.locator('#CipherStatus'),
  };
}

// Runs an action and waits until the cipher section's status line says it
// is done.
export async function act(page, button, done = /transformed|grouped|no letter/) {
  const status = page.locator('#CipherStatus');
  await status.evaluate((element) => { element.textContent = ''; });
  await button.click();
  await status.filter({ hasText: done }).waitFor();
}

// A text of 481 letters: 20 periods, two pages of them in the letters by
// period, the last of 6 letters, too short to measure.
export const twentyPeriodText = ('The lighthouse keeper kept a careful log of every ship that passed the ' +
  'headland. On calm evenings he would climb the iron stairs, trim the wick and watch the fishing boats ' +
  'come home with the tide. ').repeat(3) + 'Last bit';

// tavlock-cli's output for `args` and standard input `input` (a Buffer or a
// string, UTF-8).
export function cli(args, input = '') {
  return execFileSync(cliPath, args, { input, maxBuffer: 256 * 1024 * 1024 });
}

// A file of its own for `content`, removed with the folder at the end.
export function tempFile(name, content) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlock-web-test-'));
  const file = path.join(dir, name);
  fs.writeFileSync(file, content);
  return file;
}

// Saves through a box's Save button and returns the bytes saved.
export async function saveBytes(page, buttonName) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: buttonName, exact: true }).click(),
  ]);
  return fs.readFileSync(await download.path());
}

// Opens `file` through the button named `buttonName`.
export async function openFile(page, buttonName, file) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: buttonName, exact: true }).click(),
  ]);
  await chooser.setFiles(file);
}
