// The print view, a worksheet: printed, the page gives the cipher text, the
// letters by period and the derivation shown, black on white on A4, without
// a control or a box. Chromium prints it to PDF, and poppler's pdftotext and
// pdfinfo (poppler-utils) read it back.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { before, describe, test } from 'node:test';

import { act, cli, openPageForTests, tempFile, twentyPeriodText as text } from './page_fixture.mjs';

let page;
let ui;
openPageForTests((opened) => ({ page, ui } = opened));

const key = 'lantern';
const prekey = 'harbour';

function poppler(tool, args) {
  try {
    return execFileSync(tool, args, { encoding: 'utf8', timeout: 60000 });
  } catch (error) {
    if (error.code === 'ENOENT') assert.fail(`${tool} is missing: scripts/install-deps.sh installs poppler-utils`);
    throw error;
  }
}

describe('printing the page', () => {
  before(async () => {
    await ui.prekey.fill(prekey);
    await ui.key.fill(key);
    await ui.source.fill(text);
    await act(page, ui.encrypt);
    await act(page, ui.format);
    await page.getByRole('gridcell', { name: /^Letter 60, / }).click();
    await page.locator('#DerivationTurn', { hasText: 'Before the first turn' }).waitFor();
    for (let turn = 0; turn < 3; ++turn) await page.getByRole('button', { name: 'Next', exact: true }).click();
  });

  test('print media shows no control or box, and only black on white', async () => {
    await page.emulateMedia({ media: 'print' });
    try {
      const seen = await page.evaluate(() => {
        const shown = [...document.body.querySelectorAll('*')].filter((element) => element.checkVisibility());
        const ownText = (element) => [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE &&
          node.textContent.trim() !== '');
        const name = (element) => element.id || element.className || element.tagName;
        return {
          controls: shown.filter((element) => element.matches('button, input, select, textarea, progress, canvas, summary'))
            .map(name),
          notBlack: shown.filter(ownText).filter((element) => getComputedStyle(element).color !== 'rgb(0, 0, 0)')
            .map(name),
          notWhite: shown.filter((element) => !['rgba(0, 0, 0, 0)', 'rgb(255, 255, 255)']
            .includes(getComputedStyle(element).backgroundColor)).map(name),
          // The smallest text: the letters' numbers within a period.
          smallest: Math.min(...shown.filter(ownText).map((element) => parseFloat(getComputedStyle(element).fontSize))),
        };
      });
      assert.deepEqual(seen.controls, []);
      assert.deepEqual(seen.notBlack, []);
      assert.deepEqual(seen.notWhite, []);
      // 8 points, in CSS pixels.
      assert.ok(seen.smallest >= (8 * 96) / 72 - 0.01, `text of ${seen.smallest}px`);
    } finally {
      await page.emulateMedia({ media: null });
    }
  });

  test('the PDF holds, on A4, the cipher text, the letters by period and the derivation shown', async () => {
    const file = tempFile('page.pdf', '');
    fs.writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    const [width, height] = /^Page size: +([\d.]+) x ([\d.]+) pts/m.exec(poppler('pdfinfo', [file])).slice(1).map(Number);
    // A4 is 210 x 297 mm: 595 x 842 points.
    assert.ok(Math.abs(width - 595) < 1.5 && Math.abs(height - 842) < 1.5, `${width} x ${height} points`);
    const printed = poppler('pdftotext', ['-layout', file, '-']);
    const flat = printed.replace(/\s+/g, ' ');

    const cipherText = cli(['format'], cli(['encrypt', '-k', key, '-p', prekey], text)).toString('utf8');
    for (const line of cipherText.trim().split('\n').map((each) => each.trimEnd())) {
      assert.ok(printed.includes(line), `no cipher line ${line}`);
    }
    const alphabets = cli(['trace', '-k', key, '-p', prekey, '--json'], text).toString('utf8').trim().split('\n')
      .map((line) => JSON.parse(line)).filter((event) => event.event === 'alphabet');
    for (const alphabet of alphabets.filter((a) => a.index >= 1 && a.index <= 10)) {
      const heading = `Period ${alphabet.index}, alphabet ${alphabet.index}: ${alphabet.alphabet}`;
      assert.ok(flat.includes(heading), `no "${heading}"`);
    }
    assert.ok(flat.includes('Letter 60: the 10th of period 3'));
    const step = (await page.locator('#LetterStepText').textContent()).replace(/\s+/g, ' ');
    assert.ok(flat.includes(step.slice(0, 60)), `no step "${step}"`);
    assert.ok(flat.includes('Alphabet 3: the key mixed into alphabet 2. Turn 3 of 26.'));
    const turn = (await page.locator('#DerivationText').textContent()).replace(/\s+/g, ' ');
    assert.ok(flat.includes(turn), `no turn "${turn}"`);
    for (const control of ['Open…', 'Save…', 'Format Output', 'Previous', 'Earlier periods', 'Later periods',
      'Go to alphabet', 'Find the key', 'Crack', 'About', 'The numbers']) {
      assert.ok(!flat.includes(control), `"${control}" is printed`);
    }
  });
});
