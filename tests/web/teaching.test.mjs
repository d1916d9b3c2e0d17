// The letters by period and the derivation stepper against what
// `tavlock-cli trace --json` and `trace --mix --json` give for the same text
// and keys, driven from the keyboard.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';

import { act, cli, openPageForTests } from './page_fixture.mjs';

let page;
let ui;
openPageForTests((opened) => ({ page, ui } = opened));

// 3 periods and a bit, with non-letters between the letters.
const text = 'Meet me at the old mill at noon, by the weir; bring the map, ' +
  'the lamp and 2 ropes. We sail at dawn!';
const key = 'mintgrove';
const prekey = 'harbour';

function trace(args, input) {
  return cli(['trace', '-k', key, '-p', prekey, '--json', ...args], input).toString('utf8')
    .trim().split('\n').map((line) => JSON.parse(line));
}

async function selectedNumbers() {
  const cells = page.getByRole('table', { name: 'Step of the selected letter' }).getByRole('cell');
  return cells.allTextContents();
}

async function stripMarks() {
  const strip = page.getByRole('list', { name: /^Alphabet \d+$/ });
  return {
    shift: await strip.getByRole('listitem', { name: /shift letter/ }).getAttribute('aria-label'),
    position: await strip.getByRole('listitem', { name: /position looked up/ }).getAttribute('aria-label'),
  };
}

for (const decipher of [false, true]) {
  describe(decipher ? 'deciphering' : 'enciphering', () => {
    let letters;
    before(async () => {
      await ui.prekey.fill(prekey);
      await ui.key.fill(key);
      if (decipher) {
        await ui.cipher.fill(text);
        await act(page, ui.decrypt);
        letters = trace(['--decrypt'], text).filter((event) => event.event === 'letter');
      } else {
        await ui.source.fill(text);
        await act(page, ui.encrypt);
        letters = trace([], text).filter((event) => event.event === 'letter');
      }
      await page.locator('.letter-cell').first().waitFor();
    });

    test('every letter, reached by the arrow keys, shows trace\'s numbers and marks', async () => {
      await page.getByRole('gridcell').first().click();
      for (const [i, step] of letters.entries()) {
        if (i > 0) await page.keyboard.press('ArrowRight');
        const cell = page.getByRole('gridcell', { selected: true });
        const [plain, cipher] = decipher ? [step.out, step.in] : [step.in, step.out];
        assert.equal(await cell.textContent(), `Letter ${step.count}, j ${step.j}: plain ${plain}, cipher ${cipher}`);
        assert.deepEqual(await selectedNumbers(), [String(step.count), String(step.period), String(step.j),
          `${step.shift} = ${step.shift_distance}`, step.in, String(step.position), step.out]);
        const marks = await stripMarks();
        assert.match(marks.shift, new RegExp(`^position ${step.j}: ${step.shift}, shift letter`));
        assert.match(marks.position, new RegExp(`^position ${step.position}: `));
      }
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'gridcell');
    });

    test('Down and Up keep the place in the period; Home and End go to its ends', async () => {
      await page.getByRole('gridcell').first().click();
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowDown');
      assert.equal((await selectedNumbers())[0], '28');
      await page.keyboard.press('End');
      assert.equal((await selectedNumbers())[2], '25');
      await page.keyboard.press('Home');
      assert.equal((await selectedNumbers())[0], '26');
      await page.keyboard.press('ArrowUp');
      assert.equal((await selectedNumbers())[0], '1');
    });

    test('each period is tagged with its alphabet', async () => {
      const alphabets = trace(decipher ? ['--decrypt'] : [], text).filter((event) => event.event === 'alphabet');
      for (const alphabet of alphabets.filter((a) => a.index >= 1 && a.index <= 4)) {
        await assert.doesNotReject(page.getByRole('heading', {
          name: `Period ${alphabet.index}, alphabet ${alphabet.index}: ${alphabet.alphabet}`,
        }).waitFor());
      }
    });
  });
}

describe('the derivation stepper', () => {
  let alphabets;
  before(async () => {
    await ui.prekey.fill(prekey);
    await ui.key.fill(key);
    await ui.source.fill(text);
    await act(page, ui.encrypt);
    alphabets = trace(['--mix'], text).filter((event) => event.event === 'alphabet');
    await page.locator('.letter-cell').first().waitFor();
  });

  const choice = () => page.getByRole('combobox', { name: 'Alphabet' });
  const next = () => page.getByRole('button', { name: 'Next', exact: true });
  const previous = () => page.getByRole('button', { name: 'Previous', exact: true });
  const turnText = () => page.locator('#DerivationText');

  // The choices are named as tavlock-cli trace names each alphabet's origin.
  const derivations = [
    [0, 'Alphabet 0: the pre-key mixed into the plain alphabet'],
    [1, 'Alphabet 1: the key mixed into the pre-key alphabet'],
    [2, 'Alphabet 2: the key mixed into alphabet 1'],
  ];
  for (const [index, label] of derivations) {
    test(`alphabet ${index}, turn by turn, then its pieces and their join`, async () => {
      const expected = alphabets.find((a) => a.index === index);
      await choice().selectOption({ label });
      await page.locator('#DerivationTurn', { hasText: 'Before the first turn' }).waitFor();
      for (const turn of expected.turns) {
        await next().click();
        const many = turn.stepped.length > 1;
        const stepped = turn.stepped.length
          ? ` Position${many ? 's' : ''} ${turn.stepped.join(', ')} ${many ? 'are' : 'is'} marked: ` +
            `it steps over ${many ? 'them' : 'it'}.`
          : '';
        assert.equal(await turnText().textContent(),
          `Turn ${turn.turn} reads ${turn.driver} (value ${turn.driver.charCodeAt(0) - 64}) and starts at ` +
          `position ${turn.start}.${stepped} It takes position ${turn.taken} and appends ${turn.letter}.`);
        const strip = page.getByRole('list', { name: 'The alphabet derived from, by position' });
        const taken = await strip.getByRole('listitem', { name: /taken this turn/ }).getAttribute('aria-label');
        assert.match(taken, new RegExp(`^position ${turn.taken}: ${turn.letter}, taken this turn$`));
        const steppedOver = await strip.getByRole('listitem', { name: /stepped over/ }).evaluateAll(
          (boxes) => boxes.map((box) => Number(box.querySelector('.pos').textContent)));
        assert.deepEqual(steppedOver.sort((a, b) => a - b), [...turn.stepped].sort((a, b) => a - b));
      }
      await next().click();
      const pieces = page.getByRole('group', { name: 'Pieces' }).locator('span');
      assert.deepEqual(await pieces.allTextContents(), expected.pieces);
      const joined = page.getByRole('group', { name: 'Joined' }).locator('span');
      assert.deepEqual(await joined.allTextContents(), [...expected.pieces].reverse());
      assert.match(await turnText().textContent(), new RegExp(`give the new alphabet ${expected.alphabet}\\.$`));
      assert.equal(await next().isDisabled(), true);
      await previous().click();
      assert.equal(await page.locator('#DerivationTurn').textContent(), 'Turn 26 of 26');
    });
  }

  test('selecting a letter shows its period\'s derivation; Play moves on by itself', async () => {
    await page.getByRole('gridcell', { name: /^Letter 60, / }).click();
    assert.match(await choice().locator('option:checked').textContent(), /^Alphabet 3:/);
    await page.getByRole('button', { name: 'Play' }).click();
    await page.locator('#DerivationTurn', { hasText: 'Turn 2 of 26' }).waitFor();
    await page.getByRole('button', { name: 'Pause' }).click();
    const stopped = await page.locator('#DerivationTurn').textContent();
    await page.waitForTimeout(1500);
    assert.equal(await page.locator('#DerivationTurn').textContent(), stopped);
  });
});
