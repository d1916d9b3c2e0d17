// The cipher section against tavlock-cli: the same texts, keys and pre-keys
// give the same cipher text, plain text, grouping and alphabet log, through
// the boxes (a browser's UTF-16 text) and through files (bytes kept exactly).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import { act, cli, openFile, openPageForTests, saveBytes, tempFile } from './page_fixture.mjs';

let page;
let ui;
openPageForTests((opened) => ({ page, ui } = opened));

const prose = 'The lighthouse keeper kept a careful log of every ship that passed the headland.\n' +
  'On calm evenings he would climb the iron stairs, trim the wick and watch the boats.\n';

// Texts with what a browser's text box holds: no CR (a text box turns CR LF
// into LF). Surrogate pairs and other non-ASCII characters pass unchanged
// and do not advance the alphabet.
const texts = {
  empty: '',
  'no letters': '12345 -- !? \n\t 67',
  prose,
  'exactly 25 letters': 'abcdefghijklmnopqrstuvwxy',
  '26 letters, the second alphabet': 'ABCDEFGHIJKLMNOPQRSTUVWXYZ',
  'accents and German': 'Crème brûlée, Straße, naïve café: Ærøskøbing.',
  'surrogate pairs': 'Emoji 😀 between 🎉 letters 𝄞 and 𝒜 too, 😀😀😀 x',
  'Chinese and Greek': '密码 Tavlock κρυπτό text ΑΒΓ',
  'a byte order mark first': '\uFEFFA text that starts with a byte order mark',
  'a long text': prose.repeat(40),
};

// Key boxes as typed: the page cleans them, as tavlock-cli does.
const keys = [
  { key: 'mintgrove', prekey: '' },
  { key: 'Lantern!', prekey: 'Harbour' },
  { key: 'q', prekey: 'z y x' },
  { key: 'abcdefghijklmnopqrstuvwxyz plus more', prekey: 'Nine Lives' },
];

function cliArgs({ key, prekey }) {
  return ['-k', key, ...(prekey ? ['-p', prekey] : [])];
}

async function setKeys({ key, prekey }) {
  await ui.prekey.fill(prekey);
  await ui.key.fill(key);
}

describe('through the boxes, the page gives what tavlock-cli gives', () => {
  for (const [name, text] of Object.entries(texts)) {
    for (const keySet of keys) {
      test(`${name}, key ${JSON.stringify(keySet.key)}, pre-key ${JSON.stringify(keySet.prekey)}`, async () => {
        await setKeys(keySet);
        await ui.source.fill(text);
        await act(page, ui.encrypt);
        const logFile = tempFile('log.txt', '');
        const expected = cli(['encrypt', ...cliArgs(keySet), '--log', logFile], text).toString('utf8');
        assert.equal(await ui.cipher.inputValue(), expected);

        // tavlock-cli logs the pre-key alphabet first; Encrypt does when
        // cleaning changed the pre-key box (as each of these does) and the
        // pre-key has letters.
        const cliLog = fs.readFileSync(logFile, 'utf8');
        assert.equal(await ui.alphabetLog.inputValue(), cliLog);

        await act(page, ui.decrypt);
        assert.equal(await ui.decrypted.inputValue(), text);
      });
    }
  }

  test('Format Output groups as tavlock-cli format does', async () => {
    await setKeys(keys[1]);
    await ui.source.fill(prose);
    await act(page, ui.encrypt);
    await act(page, ui.format);
    const expected = cli(['format'], cli(['encrypt', ...cliArgs(keys[1])], prose)).toString('utf8');
    assert.equal(await ui.cipher.inputValue(), expected);
    // Deciphering the groups gives the plain letters in upper case, grouped.
    await act(page, ui.decrypt);
    assert.equal(await ui.decrypted.inputValue(), cli(['format'], prose).toString('utf8'));
  });

  test('an unpaired surrogate comes back as it went in', async () => {
    await setKeys(keys[0]);
    // A lone high surrogate, then a lone low one: no UTF-8 can carry them,
    // so this is checked by deciphering, not against the tool.
    await page.locator('#SrcText').evaluate((box) => {
      box.value = 'ab\uD800cd\uDC00ef';
      box.dispatchEvent(new Event('input'));
    });
    await act(page, ui.encrypt);
    const cipher = await ui.cipher.inputValue();
    assert.equal(cipher.length, 8);
    assert.equal(cipher.charCodeAt(2), 0xd800);
    assert.equal(cipher.charCodeAt(5), 0xdc00);
    await act(page, ui.decrypt);
    assert.equal(await ui.decrypted.inputValue(), 'ab\uD800cd\uDC00ef');
  });
});

describe('the window\'s handlers', () => {
  test('typing a pre-key logs one alphabet a keystroke; clearing it logs none', async () => {
    await ui.source.fill('x');
    await act(page, ui.encrypt); // empties the log
    await ui.prekey.fill('');
    await ui.prekey.pressSequentially('harbor');
    await page.waitForFunction(() => document.getElementById('Text1').value.split('\n').length === 8);
    const expected = ['h', 'ha', 'har', 'harb', 'harbo', 'harbor']
      .map((prekey) => cli(['alphabet', '-p', prekey]).toString('utf8')).join('');
    const log = await ui.alphabetLog.inputValue();
    assert.ok(log.endsWith(expected), log);
    assert.equal(await ui.prekeyAlphabet.inputValue(), cli(['alphabet', '-p', 'harbor']).toString('utf8').trim());
    await ui.prekey.fill('');
    await page.waitForFunction(() => document.getElementById('KAS').value === 'ABCDEFGHIJKLMNOPQRSTUVWXYZ');
    assert.equal(await ui.alphabetLog.inputValue(), log);
  });

  test('Encrypt cleans both key boxes', async () => {
    await setKeys({ key: 'Mint Grove 2!', prekey: 'Har-Bour' });
    await ui.source.fill(prose);
    await act(page, ui.encrypt);
    assert.equal(await ui.key.inputValue(), 'mintgrove');
    assert.equal(await ui.prekey.inputValue(), 'harbour');
  });

  test('a key without letters is refused, and nothing is transformed', async () => {
    await setKeys({ key: '1234', prekey: '' });
    await ui.cipher.fill('left as it was');
    await ui.source.fill(prose);
    await act(page, ui.encrypt);
    await assert.doesNotReject(page.getByRole('alert').filter({ hasText: 'The key needs at least one letter A to Z.' }).waitFor());
    assert.equal(await ui.cipher.inputValue(), 'left as it was');
    assert.match(await ui.status.textContent(), /^Encrypt: nothing transformed, the key has no letter\.$/);
  });

  test('the status line counts the letters and the alphabets, as the window does', async () => {
    await setKeys({ key: 'mintgrove', prekey: '' });
    await ui.source.fill('a'.repeat(50));
    await act(page, ui.encrypt);
    assert.equal(await ui.status.textContent(), 'Encrypt: 50 letters transformed, 3 alphabets derived.');
  });
});

describe('through files, every byte is kept', () => {
  // CR LF, a lone CR, invalid UTF-8, a NUL byte, and a UTF-8 emoji.
  const bytes = Buffer.concat([
    Buffer.from('Dear Ann,\r\nMeet me at the old mill at noon.\r'),
    Buffer.from([0xff, 0xfe, 0x00, 0xc3, 0x28, 0x80]),
    Buffer.from(' Bring the map \u{1F5FA}.\r\n'),
    Buffer.from(prose.repeat(3)),
  ]);
  const keySet = { key: 'lantern', prekey: 'harbor' };

  test('Open, Encrypt, Save gives tavlock-cli encrypt\'s bytes; Decrypt gives the file back', async () => {
    await setKeys(keySet);
    await openFile(page, 'Open a file as source text', tempFile('letter.txt', bytes));
    await act(page, ui.encrypt);
    const expected = cli(['encrypt', ...cliArgs(keySet)], bytes);
    assert.deepEqual(await saveBytes(page, 'Save the cipher text'), expected);
    await act(page, ui.decrypt);
    assert.deepEqual(await saveBytes(page, 'Save the decrypted text'), bytes);
    // The source box shows the file but holds its bytes, read-only.
    assert.equal(await ui.source.getAttribute('readonly'), '');
    assert.deepEqual(await saveBytes(page, 'Save the source text'), bytes);
  });

  test('a cipher file opened, deciphered and grouped matches the tool', async () => {
    await setKeys(keySet);
    const cipher = cli(['encrypt', ...cliArgs(keySet)], bytes);
    await openFile(page, 'Open a file as cipher text', tempFile('letter.tvl', cipher));
    await act(page, ui.decrypt);
    assert.deepEqual(await saveBytes(page, 'Save the decrypted text'), bytes);
    await act(page, ui.format);
    assert.deepEqual(await saveBytes(page, 'Save the cipher text'), cli(['format'], cipher));
  });

  test('the alphabet log saves as tavlock-cli --log writes it', async () => {
    await setKeys({ key: 'lantern', prekey: 'Harbor!' });
    await openFile(page, 'Open a file as source text', tempFile('letter.txt', bytes));
    await act(page, ui.encrypt);
    const logFile = tempFile('log.txt', '');
    cli(['encrypt', '-k', 'lantern', '-p', 'Harbor!', '--log', logFile], bytes);
    assert.deepEqual(await saveBytes(page, 'Save the alphabet log'), fs.readFileSync(logFile));
  });

  test('Edit as text turns a small file into the box\'s own text', async () => {
    await openFile(page, 'Open a file as source text', tempFile('note.txt', 'Plain words\r\nhere'));
    await page.getByRole('button', { name: 'Edit the source text as text' }).click();
    assert.equal(await ui.source.getAttribute('readonly'), null);
    await ui.source.fill('Typed now');
    await setKeys({ key: 'mintgrove', prekey: '' });
    await act(page, ui.encrypt);
    assert.equal(await ui.cipher.inputValue(), cli(['encrypt', '-k', 'mintgrove'], 'Typed now').toString('utf8'));
  });
});

// The engine goes through a text by rows of 16 units, and its periods end
// wherever the letters fall in a row; a text ends inside a row too. Letters
// after every lead of non-letters up to two rows and one more unit, every
// count of letters up to three periods, with and without non-letters after:
// each straight to the page's engine worker, as Encrypt and Decrypt call it.
// Non-letters neither change nor count, so tavlock-cli gives each text's
// letters by enciphering (deciphering) the letters alone, and its log.
describe('the engine in the page gives tavlock-cli\'s letters wherever rows and periods end', () => {
  const mixedLetters = 'ThequickbrownFOXjumpsoverthelazyDOG'.repeat(3).slice(0, 75);
  const leads = Array.from({ length: 34 }, (_, lead) => lead);
  const counts = Array.from({ length: 75 }, (_, n) => n + 1);
  const tails = ['', '.......'];

  // tavlock-cli on the letters alone: {text, log} by letter count, the log
  // without the pre-key alphabet that tavlock-cli logs first.
  function cliLetters(direction, { key, prekey }) {
    const byCount = new Map();
    for (const count of counts) {
      const log = tempFile('log.txt', '');
      const text = cli([direction, ...cliArgs({ key, prekey }), '--log', log], mixedLetters.slice(0, count)).toString('utf8');
      const lines = fs.readFileSync(log, 'utf8').split('\n').slice(prekey ? 1 : 0);
      byCount.set(count, { text, log: lines.join('\n') });
    }
    return byCount;
  }

  // The page's worker on every text: {text, log} each, as strings.
  function inPage(texts, { decipher, key, prekey, bytes }) {
    return page.evaluate(async ({ texts, decipher, key, prekey, bytes }) => {
      const engine = new EngineWorker();
      try {
        const { alphabet } = await engine.call('preKeyAlphabet', { prekey });
        const decode = (array) => new TextDecoder().decode(array);
        const results = [];
        for (const text of texts) {
          const result = await engine.call('cipherPass', {
            decipher, text: bytes ? new TextEncoder().encode(text) : text, key, prekeyAlphabet: alphabet,
          });
          results.push({ text: bytes ? decode(result.text) : result.text, log: decode(result.log) });
        }
        return results;
      } finally {
        engine.terminate();
      }
    }, { texts, decipher, key, prekey, bytes });
  }

  const runs = [
    // Bytes (a file) as the tool's own test has them: blanks, a one-letter key.
    { name: 'a file\'s bytes', bytes: true, leadUnits: ' ', keySet: { key: 'k', prekey: '' } },
    // A box's UTF-16 units: a lead of units a byte holds and units it does
    // not, and a key of nine letters, whose derivation runs over the rows.
    { name: 'a box\'s text', bytes: false, leadUnits: ' é密', keySet: { key: 'mintgrove', prekey: 'harbour' } },
  ];
  for (const { name, bytes, leadUnits, keySet } of runs) {
    for (const direction of ['encrypt', 'decrypt']) {
      test(`${name}, ${direction}, key ${JSON.stringify(keySet.key)}`, async () => {
        const expected = cliLetters(direction, keySet);
        const cases = [];
        for (const lead of leads) {
          const leading = Array.from({ length: lead }, (_, i) => leadUnits[i % leadUnits.length]).join('');
          for (const count of counts) {
            for (const tail of tails) cases.push({ lead, count, tail, leading });
          }
        }
        const texts = cases.map(({ leading, count, tail }) => leading + mixedLetters.slice(0, count) + tail);
        const got = await inPage(texts, { decipher: direction === 'decrypt', bytes, ...keySet });
        cases.forEach(({ lead, count, tail, leading }, i) => {
          const where = `${lead} units before ${count} letters, ${tail.length} after`;
          assert.equal(got[i].text, leading + expected.get(count).text + tail, where);
          assert.equal(got[i].log, expected.get(count).log, where);
        });
      });
    }
  }

  // The engine is fed a long text in pieces; a period runs across each cut.
  test('a file longer than the pieces the engine is fed, through Open, Encrypt and Save', async () => {
    const keySet = { key: 'mintgrove', prekey: 'harbour' };
    const long = Buffer.from(prose.repeat(Math.ceil(700000 / prose.length)).slice(0, 700001));
    await setKeys(keySet);
    await openFile(page, 'Open a file as source text', tempFile('long.txt', long));
    await act(page, ui.encrypt);
    const expected = cli(['encrypt', ...cliArgs(keySet)], long);
    assert.deepEqual(await saveBytes(page, 'Save the cipher text'), expected);
    await act(page, ui.decrypt);
    assert.deepEqual(await saveBytes(page, 'Save the decrypted text'), long);
  });
});
