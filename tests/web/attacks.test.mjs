// The attacks in their workers against tavlock-cli crib and crack on the
// same cipher text: the same verdicts, keys and rankings; the dictionary
// attack shows its progress, and Cancel keeps the best pairs found so far.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { before, describe, test } from 'node:test';

import { cli, cliPath, openPageForTests, tempFile } from './page_fixture.mjs';

let page;
let ui;
openPageForTests((opened) => ({ page, ui } = opened));

const plain = 'The lighthouse keeper kept a careful log of every ship that passed the headland. ' +
  'On calm evenings he would climb the iron stairs.\n';

// What tavlock-cli writes on standard error when it refuses, without its name.
function cliRefusal(args, input) {
  try {
    execFileSync(cliPath, args, { input, stdio: ['pipe', 'pipe', 'pipe'] });
  } catch (error) {
    return error.stderr.toString('utf8').trim().replace(/^tavlock-cli: /, '');
  }
  assert.fail(`tavlock-cli ${args.join(' ')} did not refuse`);
}

async function runCrib(crib, at = '') {
  await page.getByRole('textbox', { name: 'Crib', exact: true }).fill(crib);
  await page.getByRole('spinbutton', { name: 'At letter' }).fill(at);
  await page.getByRole('button', { name: 'Find the key' }).click();
  await page.getByRole('button', { name: 'Find the key' }).and(page.locator(':enabled')).waitFor();
  return page.locator('#CribResult');
}

describe('the crib attack', () => {
  const cipher = cli(['encrypt', '-k', 'abacus', '-p', 'a'], plain).toString('utf8');
  before(() => ui.cipher.fill(cipher));

  test('a crib of two periods determines the planted key; Decrypt with it gives the text', async () => {
    const crib = 'kept a careful log of every ship that passed the headland on calm evenings';
    const expected = JSON.parse(cli(['crib', '--json', '--crib', crib, '--prekeys', '/usr/share/dict/words'],
      cipher).toString('utf8'));
    const result = await runCrib(crib);
    const lines = await result.locator('p').allTextContents();
    assert.equal(lines[0], 'Determined: the crib alone gives the key.');
    assert.ok(lines.includes(`Crib found at letter ${expected.letter}.`), lines.join('\n'));
    assert.ok(lines.includes(`Key: ${expected.key}`));
    assert.ok(lines.includes(`Equivalent keys (${expected.equivalent_keys}): ${expected.keys[0].pattern}`));
    assert.ok(lines.includes(`Pre-key alphabet: ${expected.prekey_alphabet}`));
    assert.ok(lines.includes(`Pre-keys in the word list: ${expected.prekey_words.join(' ')}`));
    await page.getByRole('button', { name: /^Decrypt with the key / }).click();
    await page.waitForFunction((text) => document.getElementById('Decipher').value === text, expected.plaintext);
  });

  // Each verdict that gives no key is worded as the tool words it
  // ("undetermined: the crib fits at ..."), letters counted from 1.
  const refusals = [
    ['undetermined', 'kept a careful log of every ship', ''],
    ['contradicted', 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz', '1'],
  ];
  for (const [name, crib, at] of refusals) {
    test(`${name}: the tool's reason`, async () => {
      const reason = cliRefusal(['crib', '--crib', crib, ...(at ? ['--at', at] : [])], cipher);
      assert.match(reason, new RegExp(`^${name}: `));
      const result = await runCrib(crib, at);
      const lines = await result.locator('p').allTextContents();
      assert.equal(lines[0], `${reason[0].toUpperCase()}${reason.slice(1)}.`);
    });
  }

  test('a query the attack cannot take is refused with the tool\'s words', async () => {
    const reason = cliRefusal(['crib', '--crib', '123'], cipher);
    await runCrib('123');
    assert.equal(await page.locator('#CribStatus').textContent(), `The crib attack cannot start: ${reason}.`);
  });
});

// The rows of the results table: rank, score, pre-key, key.
async function crackRows() {
  const rows = page.getByRole('table', { name: 'Best pairs' }).getByRole('row');
  const all = await rows.evaluateAll((trs) => trs.slice(1).map((tr) =>
    [...tr.cells].slice(0, 4).map((cell) => cell.textContent)));
  return all;
}

describe('the dictionary attack', () => {
  test('ranks the pairs as tavlock-cli crack does, over every pair once', async () => {
    const cipher = cli(['encrypt', '-k', 'lantern'], plain);
    await ui.cipher.fill(cipher.toString('utf8'));
    await page.getByRole('combobox', { name: 'Pre-keys' }).selectOption('none');
    await page.getByRole('spinbutton', { name: 'Pairs shown' }).fill('10');
    await page.getByRole('button', { name: 'Crack', exact: true }).click();
    const status = page.locator('#CrackStatus');
    await status.filter({ hasText: /^All / }).waitFor({ timeout: 120000 });
    const expected = JSON.parse(cli(['crack', '--json', '--top', '10'], cipher).toString('utf8'));
    assert.match(await status.textContent(), new RegExp(`^All ${expected.pairs_total.toLocaleString('en-US')} pairs tried`));
    // The parts merge into what one run over every pair gives.
    const rows = await crackRows();
    // The tool's JSON gives scores to 4 places, the page to 3.
    assert.equal(rows.length, expected.candidates.length);
    expected.candidates.forEach((c, i) => {
      assert.deepEqual([rows[i][0], rows[i][2], rows[i][3]], [String(c.rank), c.prekey || '-', c.key]);
      assert.ok(Math.abs(Number(rows[i][1]) - c.score) <= 0.00051, `${rows[i][1]} against ${c.score}`);
    });
    assert.match(await status.textContent(), / Solved: the best pair's plain text reads as English/);
  });

  test('a text whose keys are not in the lists is not solved', async () => {
    await ui.cipher.fill(cli(['encrypt', '-k', 'qxzvbkwjqp', '-p', 'zzqvx'], plain).toString('utf8'));
    await page.getByRole('combobox', { name: 'Pre-keys' }).selectOption('none');
    await page.getByRole('button', { name: 'Crack', exact: true }).click();
    await page.locator('#CrackStatus', { hasText: / Not solved: no pair reads as English beyond what chance gives/ })
      .waitFor({ timeout: 120000 });
  });

  test('shows its progress, and Cancel keeps the best pairs of the parts finished', async () => {
    // The planted pair lies in the first part of the split: the first
    // pre-key of the list with one of its first keys.
    const cipher = cli(['encrypt', '-k', 'aaron', '-p', 'a'], plain);
    await ui.cipher.fill(cipher.toString('utf8'));
    await page.getByRole('combobox', { name: 'Pre-keys' }).selectOption('words');
    await page.getByRole('button', { name: 'Crack', exact: true }).click();
    const workers = await page.evaluate(() => navigator.hardwareConcurrency);
    const progress = page.getByRole('progressbar', { name: 'Crack progress' });
    await progress.waitFor();
    const status = page.locator('#CrackStatus');
    await page.waitForFunction((atLeast) => {
      const done = /\((\d[\d,]*) of [\d,]+ parts done\)/.exec(document.getElementById('CrackStatus').textContent);
      return done && Number(done[1].replace(/,/g, '')) >= atLeast;
    }, 2 * workers, { timeout: 240000 });
    assert.match(await status.textContent(), /^[\d.]+[kMG]? of [\d.]+G pairs, [\d.]+[kM]? pairs\/s, .+ left /);
    assert.ok(Number(await progress.getAttribute('value')) > 0);
    await page.getByRole('button', { name: 'Cancel the crack' }).click();
    await status.filter({ hasText: /^Cancelled after / }).waitFor();
    // The best so far is the planted pair, whose English shows against every
    // pair of the search.
    const [, tried, total] = /^Cancelled after ([\d,]+) of ([\d,]+) pairs; these are the best so far\. Solved: /
      .exec(await status.textContent());
    const count = (text) => Number(text.replace(/,/g, ''));
    assert.ok(count(tried) > 0 && count(tried) < count(total));
    const [first] = await crackRows();
    assert.deepEqual(first.slice(2), ['a', 'aaron']);
    assert.equal(await page.getByRole('button', { name: 'Crack', exact: true }).isEnabled(), true);
  });

  test('a list without letters is refused before any work', async () => {
    await ui.cipher.fill('Kndo tw te mcx blp fvmv zw nhkv.');
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByRole('combobox', { name: 'Keys', exact: true }).selectOption('file'),
    ]);
    await chooser.setFiles(tempFile('keys.txt', '123\n---\n\n'));
    await page.getByRole('button', { name: 'Crack', exact: true }).click();
    await page.locator('#CrackStatus', { hasText: 'The key list holds no entry with a letter.' }).waitFor();
  });
});
