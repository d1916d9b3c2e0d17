// The letters by period and the derivation stepper against what
// `tavlock-cli trace --json` and `trace --mix --json` give for the same text
// and keys, driven from the keyboard; and a letter's step kept in view
// beside it on a projector and at 200% zoom.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  act, cli, controls, openPage, openPageForTests, startBrowser, twentyPeriodText as longText,
} from './page_fixture.mjs';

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

// The legend of `tavlock-cli trace`, its lines joined.
function traceLegend(args) {
  return cli(['trace', '-k', key, ...args], 'a').toString('utf8').split('\n\n')[0].replace(/\s+/g, ' ');
}

// The words a step shares with trace's legend: the shift as a distance,
// and how the position and the letter written follow from it.
const legendWords = {
  encipher: ['its number minus 1', '(A moves 0, Z moves 25)', 'number minus the shift, counted round 1 to 26',
    'the alphabet\'s letter at that position', 'in the plain letter\'s case'],
  decipher: ['its number minus 1', '(A moves 0, Z moves 25)', 'stands in the alphabet',
    'that position plus the shift, counted round 1 to 26, is the number of the plain letter',
    'written in the cipher letter\'s case'],
};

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
          `${step.shift} (${step.shift_distance})`, step.in, String(step.position), step.out]);
        // The shift numbered as trace numbers it, "L (11)", never as if it
        // were the letter's number.
        const words = await page.locator('#LetterStepText').textContent();
        assert.match(words, new RegExp(`^The shift is the \\d+\\w\\w letter of alphabet ${step.period} as a ` +
          `distance, ${step.shift} \\(${step.shift_distance}\\): its number minus 1 `));
        assert.match(words, new RegExp(decipher
          ? `cipher ${step.in} stands in the alphabet: ${step.position}; .*: ${step.out}\\.$`
          : `plain ${step.in}'s number minus the shift, counted round 1 to 26: ${step.position}; .*: ${step.out}\\.$`));
        const marks = await stripMarks();
        assert.match(marks.shift, new RegExp(`^position ${step.j}: ${step.shift}, shift letter`));
        assert.match(marks.position, new RegExp(`^position ${step.position}: `));
      }
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'gridcell');
    });

    test('the step is told in the words of trace\'s legend', async () => {
      const legend = traceLegend(decipher ? ['--decrypt'] : []);
      await page.getByRole('gridcell').nth(3).click();
      const words = await page.locator('#LetterStepText').textContent();
      for (const phrase of legendWords[decipher ? 'decipher' : 'encipher']) {
        assert.ok(legend.includes(phrase), `trace's legend has no "${phrase}": ${legend}`);
        assert.ok(words.includes(phrase), `the step has no "${phrase}": ${words}`);
      }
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

describe('the derivation list', () => {
  const holds = () => page.locator('#DerivationHolds');
  const choice = () => page.getByRole('combobox', { name: 'Alphabet' });
  const goTo = () => page.getByRole('spinbutton', { name: 'Go to alphabet' });

  test('a text of one page of periods: the list holds every alphabet', async () => {
    await ui.prekey.fill(prekey);
    await ui.key.fill(key);
    await ui.source.fill(text);
    await act(page, ui.encrypt);
    const indices = trace([], text).filter((event) => event.event === 'alphabet').map((a) => a.index);
    await holds().filter({ hasText: `every alphabet of the text, 0 to ${Math.max(...indices)}.` }).waitFor();
    const listed = await choice().locator('option').allTextContents();
    assert.deepEqual(listed.map((label) => Number(/^Alphabet (\d+): /.exec(label)[1])), indices);
    assert.equal(await goTo().isVisible(), false);
  });

  test('a longer text: the list says which it holds, and Go to alphabet reaches any other', async () => {
    await ui.source.fill(longText);
    await act(page, ui.encrypt);
    const alphabets = trace(['--mix'], longText).filter((event) => event.event === 'alphabet');
    await holds().filter({ hasText: 'The list holds alphabet 0 and the alphabets of periods 1 to 10 ' +
      '(those shown under Letters by period) of the text\'s 20 periods. To see another, give its number ' +
      'in Go to alphabet, or page there with Earlier periods and Later periods.' }).waitFor();
    await goTo().fill('17');
    await goTo().press('Enter');
    await holds().filter({ hasText: 'alphabets of periods 11 to 20 ' }).waitFor();
    await page.locator('#PeriodRange', { hasText: 'Periods 11 to 20 of 20' }).waitFor();
    await page.locator('#DerivationTurn', { hasText: 'Before the first turn' }).waitFor();
    assert.equal(await choice().locator('option:checked').textContent(),
      'Alphabet 17: the key mixed into alphabet 16');
    const expected = alphabets.find((a) => a.index === 17);
    for (let turn = 0; turn <= 26; ++turn) await page.getByRole('button', { name: 'Next', exact: true }).click();
    assert.match(await page.locator('#DerivationText').textContent(),
      new RegExp(`give the new alphabet ${expected.alphabet}\\.$`));
    // The letters follow: the period's first letter is selected.
    assert.equal(await page.locator('#LetterStepHeading').textContent(), 'Letter 401: the 1st of period 17');
  });
});

// Where the selected letter and its step stand in the window, in CSS pixels.
async function whereSeen(page) {
  return page.evaluate(() => {
    const edges = (element) => {
      const box = element.getBoundingClientRect();
      return [Math.round(box.top), Math.round(box.bottom)];
    };
    return {
      letter: edges(document.querySelector('[role="gridcell"][aria-selected="true"]')),
      step: edges(document.getElementById('LetterStep')),
      view: document.documentElement.clientHeight,
    };
  });
}

for (const [size, viewport, deviceScaleFactor] of [
  ['1280 x 720', { width: 1280, height: 720 }, 1],
  ['200% zoom on 1280 x 720', { width: 640, height: 360 }, 2],
]) {
  describe(`the step beside its letter, at ${size}`, () => {
    let browser;
    let tab;
    before(async () => {
      browser = await startBrowser({ viewport, deviceScaleFactor });
      ({ page: tab } = await openPage(browser));
      const keys = controls(tab);
      await keys.key.fill(key);
      await keys.source.fill(longText);
      await act(tab, keys.encrypt);
      await tab.locator('.letter-cell').first().waitFor();
    });
    after(() => browser.close());

    // Moves with `key` (or clicks) and waits for letter `count`'s step.
    async function moveTo(count, move) {
      await move();
      await tab.locator('#LetterStepHeading', { hasText: new RegExp(`^Letter ${count}:`) }).waitFor();
      const seen = await whereSeen(tab);
      const inView = ([top, bottom]) => top >= 0 && bottom <= seen.view;
      assert.ok(inView(seen.letter) && inView(seen.step),
        `letter ${count}: the letter at ${seen.letter}, its step at ${seen.step}, the view 0 to ${seen.view}`);
      // Just below the letter's period.
      assert.equal(await tab.evaluate(() => {
        const cell = document.querySelector('[role="gridcell"][aria-selected="true"]');
        return cell.closest('.period').nextElementSibling.id;
      }), 'LetterStep');
    }
    const press = (name, times = 1) => async () => {
      for (let i = 0; i < times; ++i) await tab.keyboard.press(name);
    };

    test('by the arrow keys, Up and Down, Home and End', async () => {
      await moveTo(1, () => tab.getByRole('gridcell', { name: /^Letter 1, / }).click());
      await moveTo(132, press('ArrowRight', 131));
      await moveTo(157, press('ArrowDown'));
      await moveTo(107, press('ArrowUp', 2));
      await moveTo(125, press('End'));
      await moveTo(101, press('Home'));
      await moveTo(7, async () => {
        await press('ArrowUp', 4)();
        await press('ArrowRight', 6)();
      });
    });

    test('across a page of periods and back', async () => {
      await moveTo(232, press('ArrowDown', 9));
      await moveTo(257, press('ArrowDown'));
      await tab.locator('#PeriodRange', { hasText: 'Periods 11 to 20 of 20' }).waitFor();
      await moveTo(232, press('ArrowUp'));
      await tab.locator('#PeriodRange', { hasText: 'Periods 1 to 10 of 20' }).waitFor();
    });

    test('by a click on a letter far down', async () => {
      const far = tab.getByRole('gridcell', { name: /^Letter 240, / });
      await far.scrollIntoViewIfNeeded();
      await moveTo(240, () => far.click());
      const near = tab.getByRole('gridcell', { name: /^Letter 12, / });
      await near.scrollIntoViewIfNeeded();
      await moveTo(12, () => near.click());
    });
  });
}
