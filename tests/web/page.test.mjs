// The page as a whole: it opens from disk and fetches nothing after load,
// keeps no key in the address, the browser's storage or its console, has no
// serious accessibility fault that axe-core finds, and every control is
// reached by Tab and works from the keyboard alone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { act, cli, controls, openPage, pageUrl, startBrowser } from './page_fixture.mjs';

const requireModule = createRequire(path.join(process.env.TAVLOCK_NODE_MODULES, 'fixture.js'));
const axeSource = fs.readFileSync(requireModule.resolve('axe-core/axe.min.js'), 'utf8');

let browser;
before(async () => {
  browser = await startBrowser();
});
after(() => browser.close());

const secretKey = 'quietlantern';
const secretPrekey = 'oldharbour';
// 15 periods: two pages of them.
const text = ('The lighthouse keeper kept a careful log of every ship that passed the headland. ' +
  'On calm evenings he would climb the iron stairs and trim the wick. ').repeat(3);

// Uses every part of the page once: Encrypt, Decrypt, Format Output, a
// letter, the stepper and its Go to alphabet, the charts and a period's
// shares, and About.
async function useEverything(page) {
  const ui = controls(page);
  await ui.prekey.fill(secretPrekey);
  await ui.key.fill(secretKey);
  await ui.source.fill(text);
  await act(page, ui.encrypt);
  await act(page, ui.decrypt);
  await page.getByRole('gridcell').nth(30).click();
  await page.getByRole('button', { name: 'Next', exact: true }).click();
  await page.locator('#TrialIcTable table').waitFor({ state: 'attached' });
  await page.getByRole('combobox', { name: 'Period', exact: true }).selectOption('4');
  await page.getByRole('spinbutton', { name: 'Go to alphabet' }).fill('12');
  await page.getByRole('spinbutton', { name: 'Go to alphabet' }).press('Enter');
  await page.locator('#PeriodRange', { hasText: 'Periods 11 to 15 of 15' }).waitFor();
  await act(page, ui.format);
  await page.getByRole('button', { name: 'About' }).click();
  await page.getByRole('button', { name: 'Close' }).click();
}

describe('opened from disk', () => {
  test('it loads from file:// alone and fetches nothing after load', async () => {
    const { page, requests, console } = await openPage(browser);
    assert.equal(page.url(), pageUrl);
    const loaded = requests.length;
    await useEverything(page);
    // Workers start from blob: URLs made in the page; nothing else is asked for.
    const later = requests.slice(loaded).filter((url) => !url.startsWith('blob:'));
    assert.deepEqual(later, []);
    assert.deepEqual(requests.slice(0, loaded), [pageUrl]);
    assert.deepEqual(browser.blocked, []);
    assert.deepEqual(console.filter((line) => /error/i.test(line)), []);
    await page.close();
  });

  test('no key is put in the address, in storage or in the console', async () => {
    const { page, console } = await openPage(browser);
    await useEverything(page);
    assert.equal(page.url(), pageUrl);
    const stored = await page.evaluate(async () => ({
      local: localStorage.length,
      session: sessionStorage.length,
      cookie: document.cookie,
      databases: (await indexedDB.databases()).length,
      caches: typeof caches === 'undefined' ? 0 : (await caches.keys()).length,
    }));
    assert.deepEqual(stored, { local: 0, session: 0, cookie: '', databases: 0, caches: 0 });
    for (const line of console) {
      assert.ok(!line.includes(secretKey) && !line.includes(secretPrekey), line);
    }
    await page.close();
  });

  // A browser without WebAssembly SIMD (or exception handling) refuses to
  // compile the engine; the page's worker must then answer, not leave the
  // page starting for ever.
  test('a worker whose engine cannot compile answers every call with the reason', { timeout: 20000 }, async () => {
    const { page } = await openPage(browser);
    const answers = await page.evaluate(async () => {
      const unloadable = 'function TavlockEngine() { return WebAssembly.instantiate(new Uint8Array([0, 1, 2, 3])); }';
      const script = new Blob([unloadable, '\n', EngineWorkerSource], { type: 'text/javascript' });
      const worker = new Worker(URL.createObjectURL(script));
      const answered = [];
      await new Promise((resolve) => {
        worker.onmessage = (event) => {
          answered.push(event.data);
          if (answered.length === 2) resolve();
        };
        worker.postMessage({ id: 1, call: 'version' });
        worker.postMessage({ id: 2, call: 'cleanKey', args: { text: 'Key' } });
      });
      worker.terminate();
      return answered;
    });
    assert.deepEqual(answers.map(({ id }) => id), [1, 2]);
    for (const answer of answers) {
      assert.equal(answer.result, undefined);
      assert.match(answer.error, /CompileError|WebAssembly/);
    }
    await page.close();
  });
});

describe('accessibility', () => {
  async function seriousViolations(page) {
    await page.addScriptTag({ content: axeSource });
    const results = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
    return results.violations
      .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  }

  test('axe-core finds no serious or critical fault, before and after use, About open, printed', async () => {
    const { page } = await openPage(browser);
    assert.deepEqual(await seriousViolations(page), []);
    await useEverything(page);
    assert.deepEqual(await seriousViolations(page), []);
    await page.emulateMedia({ media: 'print' });
    assert.deepEqual(await seriousViolations(page), []);
    await page.emulateMedia({ media: null });
    await page.getByRole('button', { name: 'About' }).click();
    assert.deepEqual(await seriousViolations(page), []);
    await page.close();
  });

  test('Tab reaches every control', async () => {
    const { page } = await openPage(browser);
    await useEverything(page);
    // Every control a person can use: shown, enabled, and not one that the
    // arrow keys reach inside its group (the letters by period).
    const everyControl = await page.evaluate(() => {
      const candidates = document.querySelectorAll('a[href], button, input, select, textarea, summary, [tabindex]');
      return [...candidates]
        .filter((element) => element.checkVisibility() && !element.disabled && element.tabIndex >= 0)
        .map((element) => element.id || element.getAttribute('aria-label') || element.textContent.trim());
    });
    const reached = new Set();
    for (let presses = 0; presses < everyControl.length * 2 + 10; ++presses) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => {
        const element = document.activeElement;
        return element.id || element.getAttribute('aria-label') || element.textContent.trim();
      }));
    }
    assert.deepEqual(everyControl.filter((name) => !reached.has(name)), []);
    await page.close();
  });

  test('from the keyboard alone: keys, a text, Encrypt, and a letter\'s step', async () => {
    const { page } = await openPage(browser);
    const ui = controls(page);
    const focusOn = async (locator) => {
      for (let presses = 0; presses < 40; ++presses) {
        if (await locator.evaluate((element) => element === document.activeElement)) return;
        await page.keyboard.press('Tab');
      }
      assert.fail(`Tab did not reach ${locator}`);
    };
    await focusOn(ui.prekey);
    await page.keyboard.type('harbor');
    await focusOn(ui.key);
    await page.keyboard.press('Control+A');
    await page.keyboard.type('lantern');
    await focusOn(ui.source);
    await page.keyboard.type('Meet me at the old mill at noon.');
    await focusOn(ui.encrypt);
    await page.keyboard.press('Enter');
    await ui.status.filter({ hasText: 'transformed' }).waitFor();
    const expected = cli(['encrypt', '-k', 'lantern', '-p', 'harbor'], 'Meet me at the old mill at noon.');
    assert.equal(await ui.cipher.inputValue(), expected.toString('utf8'));
    await focusOn(page.getByRole('gridcell', { selected: true }));
    await page.keyboard.press('ArrowRight');
    const numbers = await page.getByRole('table', { name: 'Step of the selected letter' }).getByRole('cell').allTextContents();
    assert.equal(numbers[0], '2');
    await page.close();
  });

  test('from the keyboard alone: a period\'s shares and Go to alphabet', async () => {
    const { page } = await openPage(browser);
    const ui = controls(page);
    await ui.key.fill(secretKey);
    await ui.source.fill(text);
    await act(page, ui.encrypt);
    const focusOn = async (locator) => {
      for (let presses = 0; presses < 80; ++presses) {
        if (await locator.evaluate((element) => element === document.activeElement)) return;
        await page.keyboard.press('Tab');
      }
      assert.fail(`Tab did not reach ${locator}`);
    };
    const goTo = page.getByRole('spinbutton', { name: 'Go to alphabet' });
    await focusOn(goTo);
    await page.keyboard.type('13');
    await page.keyboard.press('Enter');
    await page.locator('#LetterStepHeading', { hasText: 'Letter 301: the 1st of period 13' }).waitFor();
    const period = page.getByRole('combobox', { name: 'Period', exact: true });
    await focusOn(period);
    assert.equal(await period.inputValue(), '13');
    await page.keyboard.press('ArrowDown');
    await page.locator('#PeriodShareTable caption', { hasText: 'Period 14, of 25 letters' }).waitFor({ state: 'attached' });
    await page.close();
  });
});

describe('at 200% zoom and on a projector', () => {
  test('nothing spills sideways at 1280 x 720 or at 200%', async () => {
    for (const [viewport, deviceScaleFactor] of [[{ width: 1280, height: 720 }, 1], [{ width: 640, height: 360 }, 2]]) {
      const zoomed = await startBrowser({ viewport, deviceScaleFactor });
      const { page } = await openPage(zoomed);
      await useEverything(page);
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(overflow, 0, `${viewport.width}x${viewport.height} at ${deviceScaleFactor}x scrolls sideways`);
      await zoomed.close();
    }
  });
});
