// The charts' numbers against `tavlock-cli stats` and `trace --json` for the
// same text and keys: the whole text's index of coincidence quoted against
// English in stats's words, each period's index with a last period too short
// to measure named so in the same words, and each period's letter shares,
// plain and cipher.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';

import { act, cli, openPageForTests, twentyPeriodText as text } from './page_fixture.mjs';

let page;
let ui;
openPageForTests((opened) => ({ page, ui } = opened));

const key = 'lantern';
const prekey = 'harbour';

const stats = (input, json) => cli(['stats', ...(json ? ['--json'] : [])], input).toString('utf8');

// A chart's rows of numbers, opened as a reader opens them.
async function tableRows(chartId) {
  const figure = page.locator('figure', { has: page.locator(`#${chartId}`) });
  const details = figure.locator('details');
  if (!(await details.evaluate((element) => element.open))) await details.locator('summary').click();
  return details.locator('tbody tr').evaluateAll((rows) => rows.map((row) =>
    [...row.cells].map((cell) => cell.textContent)));
}

// The chart drawn on a canvas, once it has come into view.
async function drawnChart(chartId) {
  await page.locator(`#${chartId}`).scrollIntoViewIfNeeded();
  return page.waitForFunction((id) => {
    const chart = Chart.getChart(document.getElementById(id));
    return chart && {
      subtitle: chart.options.plugins.subtitle.display ? chart.options.plugins.subtitle.text : '',
      data: chart.data.datasets.map((set) => set.data),
    };
  }, chartId).then((handle) => handle.jsonValue());
}

describe('the charts of a pass', () => {
  let cipherText;
  let letters;
  before(async () => {
    await ui.prekey.fill(prekey);
    await ui.key.fill(key);
    await ui.source.fill(text);
    await act(page, ui.encrypt);
    cipherText = cli(['encrypt', '-k', key, '-p', prekey], text);
    letters = cli(['trace', '-k', key, '-p', prekey, '--json'], text).toString('utf8').trim().split('\n')
      .map((line) => JSON.parse(line)).filter((event) => event.event === 'letter');
    await page.locator('#PeriodIcTable table').waitFor({ state: 'attached' });
  });

  test('the whole text is set against English in the words and figures of stats', async () => {
    const report = stats(text, false);
    const reference = /^Index of coincidence: [\d.]+ \((.*)\)$/m.exec(report)[1];
    assert.equal(reference, 'English about 0.066, letters spread evenly 0.0385');
    const intro = await page.locator('#ChartsIntro').textContent();
    const plain = JSON.parse(stats(text, true)).ic.toFixed(4);
    const cipher = JSON.parse(stats(cipherText, true)).ic.toFixed(4);
    assert.ok(intro.includes(`plain ${plain}, cipher ${cipher} (${reference}).`), intro);
    const drawn = await drawnChart('PeriodIcChart');
    const english = drawn.data[2];
    assert.ok(english.every((value) => value === 0.066), `English's line: ${english}`);
  });

  test('each period\'s index of coincidence as stats gives it; the short last one is named, not drawn', async () => {
    const words = /^ {2}the last, period 20, of 6 letters: (.*)$/m.exec(stats(text, false))[1];
    assert.equal(words, 'too short to measure');
    const plain = JSON.parse(stats(text, true)).periods;
    const cipher = JSON.parse(stats(cipherText, true)).periods;
    const figure = (period) => (period.too_short ? words : period.ic.toFixed(4));
    assert.deepEqual(await tableRows('PeriodIcChart'), plain.map((period, i) =>
      [String(period.period), String(period.letters), figure(period), figure(cipher[i])]));
    const note = `Period 20, of 6 letters: ${words}`;
    const drawn = await drawnChart('PeriodIcChart');
    assert.equal(drawn.subtitle, note);
    assert.deepEqual([drawn.data[0][19], drawn.data[1][19]], [null, null]);
    assert.equal(drawn.data[0][0].toFixed(4), plain[0].ic.toFixed(4));
    assert.ok((await page.locator('#PeriodIcChart').getAttribute('aria-label')).includes(note));
  });

  const shareRows = (period) => {
    const inPeriod = letters.filter((step) => step.period === period);
    const count = (letter, side) => inPeriod.filter((step) => step[side].toUpperCase() === letter).length;
    return [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].map((letter) => {
      const [plain, cipher] = [count(letter, 'in'), count(letter, 'out')];
      return [letter, String(plain), ((100 * plain) / inPeriod.length).toFixed(1),
        String(cipher), ((100 * cipher) / inPeriod.length).toFixed(1)];
    });
  };
  const periodChoice = () => page.getByRole('combobox', { name: 'Period', exact: true });

  test('a period\'s letter shares, plain and cipher, follow the letter selected', async () => {
    await page.getByRole('gridcell', { name: /^Letter 60, / }).click();
    assert.equal(await periodChoice().inputValue(), '3');
    assert.deepEqual(await tableRows('PeriodShareChart'), shareRows(3));
    const drawn = await drawnChart('PeriodShareChart');
    assert.equal(drawn.subtitle, 'Period 3, of 25 letters');
    assert.deepEqual(drawn.data[1].map((share) => share.toFixed(1)), shareRows(3).map((row) => row[4]));
  });

  test('the short last period is named too short to measure in its list, chart and table', async () => {
    const note = 'Period 20, of 6 letters: too short to measure';
    await periodChoice().selectOption({ label: '20 (6 letters: too short to measure)' });
    assert.deepEqual(await tableRows('PeriodShareChart'), shareRows(20));
    assert.equal(await page.locator('#PeriodShareTable caption').textContent(), note);
    assert.equal((await drawnChart('PeriodShareChart')).subtitle, note);
    assert.match(await page.locator('#PeriodShareChart').getAttribute('aria-label'),
      /^Letter shares in period 20, of 6 letters: too short to measure\./);
  });
});
