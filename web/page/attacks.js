// The attacks on the cipher text box, each in Web Workers of its own so that
// the page stays free: the crib attack in one, the dictionary attack in one
// per processor, its pairs split into parts as `tavlock-cli crack --node I/N`
// splits them among machines (crackPartCount is the one place the split is
// chosen). Cancel stops the dictionary attack at once and keeps the best of
// the parts finished. The parts' results merge in the engine
// (analysis::MergeCrackResults) into what one search over every pair gives.
// The verdicts are the engine's, worded as the tool words them (cribVerdict
// and crackVerdict are the one place they are).
//
// Defines: Attacks, defaultKeyListEntries.

// About this many pairs a part: a worker takes a part about every second or
// two, so progress is smooth and Cancel loses little, and the part's fixed
// cost (the lists read again) stays small beside its pairs.
const CrackPartPairs = 4 * 1024 * 1024;

// How many parts the pairs are split into: enough for every worker to have
// one, and parts of about CrackPartPairs pairs in a long search.
function crackPartCount(pairs, workers) {
  return Math.min(2 ** 31, Math.max(workers, Math.ceil(pairs / CrackPartPairs)));
}

// The entries of the default key list that have a letter (repeats in other
// cases included, which the attack takes once).
let keyListEntries = null;
function defaultKeyListEntries() {
  if (keyListEntries === null) {
    keyListEntries = DefaultKeyList.split('\n').filter((line) => /[A-Za-z]/.test(line)).length;
  }
  return keyListEntries;
}

// A count in a few digits, as tavlock-cli's progress line gives it: 950,
// 12.3k, 456k, 4.6M, 1.2G.
function shortCount(value) {
  if (value < 1e4) return value.toFixed(0);
  if (value < 1e6) return `${(value / 1e3).toFixed(value < 1e5 ? 1 : 0)}k`;
  if (value < 1e9) return `${(value / 1e6).toFixed(value < 1e8 ? 1 : 0)}M`;
  return `${(value / 1e9).toFixed(1)}G`;
}

function duration(seconds) {
  if (!Number.isFinite(seconds)) return '?';
  const whole = Math.round(seconds);
  if (whole < 60) return `${whole} s`;
  if (whole < 3600) return `${Math.floor(whole / 60)} min ${whole % 60} s`;
  return `${Math.floor(whole / 3600)} h ${Math.floor(whole / 60) % 60} min`;
}

// What the crib attack found, in tavlock-cli crib's words: {verdict, lines}.
function cribVerdict(result) {
  const s = result.solution;
  switch (result.verdict) {
    case 'determined':
      return { verdict: 'Determined: the crib alone gives the key.', lines: cribSolutionLines(s) };
    case 'confirmed':
      return {
        verdict: 'Confirmed: the crib does not determine the key; the rest of the text confirms it ' +
          `(score ${s.outsideScore.toFixed(2)} over ${formatCount(s.outsideLetters)} letters).`,
        lines: cribSolutionLines(s),
      };
    case 'undetermined':
      return { verdict: `Undetermined: ${result.reason}.`, lines: [result.detail] };
    default:
      return { verdict: `Contradicted: ${result.reason}.`, lines: [] };
  }
}

const ShownPatterns = 3;
function cribSolutionLines(s) {
  const keysCounted = (count) => `${formatCount(count)} key${count === 1 ? '' : 's'}`;
  const lines = [`Crib found at letter ${formatCount(s.letter)}.`, `Key: ${s.key}`];
  s.keys.slice(0, ShownPatterns).forEach((pattern, i) => {
    lines.push(`${i === 0 ? `Equivalent keys (${formatCount(s.equivalentKeys)}):` : 'Also:'} ${pattern.pattern}`);
  });
  lines.push(`Pre-key alphabet: ${s.prekeyAlphabet}${s.prekeyEmpty ? ' (the plain alphabet: no pre-key)' : ''}`);
  s.prekeys.slice(0, ShownPatterns).forEach((pattern, i) => {
    lines.push(`${i === 0 ? 'Shortest pre-keys:' : 'Also:'} ${pattern.pattern}` +
      (pattern.count > 1 ? ` (${keysCounted(pattern.count)})` : ''));
  });
  if (s.prekeyWords) {
    lines.push(`Pre-keys in the word list: ${s.prekeyWords.length ? s.prekeyWords.join(' ') : 'none'}`);
  }
  return lines;
}

// How far the dictionary attack went, and whether its best pair solved the
// text (the engine's verdict: CrackResult::solved).
function crackVerdict({ pairsTried, pairsInSearch, cancelled, candidates, solved, scoredLetters, seconds,
  workers, parts }) {
  const done = cancelled
    ? `Cancelled after ${formatCount(pairsTried)} of ${formatCount(pairsInSearch)} pairs; these are the ` +
      'best so far.'
    : `All ${formatCount(pairsInSearch)} pairs tried in ${seconds.toFixed(1)} s, shared out among ` +
      `${counted(workers, 'worker')} in ${counted(parts, 'part')}.`;
  if (!candidates.length) return `${done} No pair to show.`;
  if (solved) {
    return `${done} Solved: the best pair's plain text reads as English, which no wrong pair of this ` +
      'search would do but with a chance below 1 in 10,000.';
  }
  if (scoredLetters < 25) {
    return `${done} Not solved: ${counted(scoredLetters, 'letter')} are too few to tell English from chance.`;
  }
  return `${done} Not solved: no pair reads as English beyond what chance gives among so many pairs; ` +
    'the key or the pre-key may not be in the lists.';
}

class Attacks {
  constructor(engine, cipher) {
    this.engine = engine;
    this.cipher = cipher;
    this.workers = Math.max(1, navigator.hardwareConcurrency || 1);
    const byId = (id) => document.getElementById(id);
    this.ui = {
      crib: byId('Crib'), at: byId('CribAt'), words: byId('CribWords'),
      cribRun: byId('CribRun'), cribCancel: byId('CribCancel'), cribProgress: byId('CribProgress'),
      cribStatus: byId('CribStatus'), cribResult: byId('CribResult'),
      keys: byId('CrackKeys'), prekeys: byId('CrackPrekeys'), top: byId('CrackTop'),
      crackRun: byId('CrackRun'), crackCancel: byId('CrackCancel'), crackProgress: byId('CrackProgress'),
      crackStatus: byId('CrackStatus'), crackResult: byId('CrackResult'),
    };
    const wordsLabel = `the word list (wamerican, ${formatCount(defaultKeyListEntries())} entries)`;
    for (const select of [this.ui.keys, this.ui.prekeys]) {
      select.querySelector('option[value="words"]').textContent = wordsLabel;
    }
    byId('CrackWorkers').textContent = `${counted(this.workers, 'worker')}, one per processor`;
    this.lists = { CrackKeys: null, CrackPrekeys: null };
    for (const select of [this.ui.keys, this.ui.prekeys]) {
      select.dataset.previous = select.value;
      select.addEventListener('change', () => this.chooseList(select));
    }
    this.ui.cribRun.addEventListener('click', () => this.runCrib());
    this.ui.cribCancel.addEventListener('click', () => this.cancelCrib());
    this.ui.crackRun.addEventListener('click', () => this.runCrack());
    this.ui.crackCancel.addEventListener('click', () => this.cancelCrack());
  }

  // The system word list as bytes, as tavlock-cli reads /usr/share/dict/words.
  wordListBytes() {
    if (!this.wordBytes) this.wordBytes = new TextEncoder().encode(DefaultKeyList);
    return this.wordBytes;
  }

  async chooseList(select) {
    if (select.value !== 'file') {
      select.dataset.previous = select.value;
      return;
    }
    const file = await chooseFile();
    if (!file) {
      select.value = select.dataset.previous;
      return;
    }
    this.lists[select.id] = file.bytes;
    select.querySelector('option[value="file"]').textContent = `the file ${file.name}`;
    select.dataset.previous = 'file';
  }

  listBytes(select) {
    if (select.value === 'words') return this.wordListBytes();
    if (select.value === 'file') return this.lists[select.id];
    return null;
  }

  // The crib attack.
  async runCrib() {
    const ui = this.ui;
    const at = ui.at.value.trim() === '' ? null : Number(ui.at.value);
    if (at !== null && !(Number.isInteger(at) && at >= 1)) {
      ui.cribStatus.textContent = 'The letter is a whole number, 1 or more.';
      return;
    }
    ui.cribRun.disabled = true;
    ui.cribCancel.disabled = false;
    ui.cribResult.replaceChildren();
    ui.cribProgress.hidden = false;
    ui.cribProgress.removeAttribute('value');
    ui.cribStatus.textContent = 'Looking for the crib…';
    this.cribWorker = new EngineWorker();
    const text = this.cipher.Cipher.content();
    try {
      const result = await this.cribWorker.call('solveCrib', {
        text, crib: ui.crib.value, at: at === null ? null : at - 1, prekeyWords: ui.words.checked ? this.wordListBytes() : null,
      }, {
        onProgress: ({ stage, done, total }) => {
          ui.cribProgress.max = Math.max(1, total);
          ui.cribProgress.value = done;
          ui.cribStatus.textContent = `${stage === 'offsets' ? 'Trying places' : 'Searching keys'}: ` +
            `${shortCount(done)} of ${shortCount(total)}`;
        },
      });
      if (result.error) {
        ui.cribStatus.textContent = `The crib attack cannot start: ${result.error}.`;
      } else {
        ui.cribStatus.textContent = 'The crib attack is done.';
        await this.showCrib(result, text);
      }
    } catch (error) {
      if (!this.cribCancelled) ui.cribStatus.textContent = `The crib attack failed: ${error.message}`;
    } finally {
      this.endCrib();
    }
  }

  cancelCrib() {
    this.cribCancelled = true;
    this.cribWorker.terminate();
    this.ui.cribStatus.textContent = 'Cancelled: the crib attack stopped without a verdict.';
  }

  endCrib() {
    if (this.cribWorker) this.cribWorker.terminate();
    this.cribWorker = null;
    this.cribCancelled = false;
    this.ui.cribRun.disabled = false;
    this.ui.cribCancel.disabled = true;
    this.ui.cribProgress.hidden = true;
  }

  async showCrib(result, text) {
    const { verdict, lines } = cribVerdict(result);
    const parts = [paragraph(verdict, 'verdict')];
    // A key's lines are read letter by letter; the advice under a verdict
    // without one is prose.
    for (const line of lines) parts.push(result.solution ? paragraph(line, 'mono') : paragraph(line));
    const s = result.solution;
    if (s) {
      const start = await this.engine.call('plainTextStart', {
        text: headOf(text), key: s.key, prekeyAlphabet: s.prekeyAlphabet,
      });
      parts.push(paragraph(`Plain text begins: ${start}…`, 'mono'));
      const prekey = s.prekeyEmpty ? '' : (s.prekeyWords && s.prekeyWords[0]) || s.prekeys[0].first;
      parts.push(this.decryptButton(prekey, s.key, `Decrypt with the key ${s.key} and ` +
        (prekey ? `the pre-key ${prekey}` : 'no pre-key')));
    }
    this.ui.cribResult.replaceChildren(...parts);
  }

  // Puts the keys found in the key boxes and deciphers the cipher text box.
  decryptButton(prekey, key, label) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Decrypt';
    button.setAttribute('aria-label', label);
    button.addEventListener('click', async () => {
      const cipher = this.cipher;
      cipher.Key.value = key;
      cipher.PreKey.value = prekey;
      cipher.run(() => cipher.PreKey_Change(prekey));
      await cipher.run(() => cipher.Decrypt_Click());
      document.getElementById('Decipher').scrollIntoView({ block: 'center' });
    });
    return button;
  }

  // The dictionary attack.
  async runCrack() {
    const ui = this.ui;
    const top = Number(ui.top.value);
    if (!(Number.isInteger(top) && top >= 1 && top <= 100)) {
      ui.crackStatus.textContent = 'The pairs shown are a whole number from 1 to 100.';
      return;
    }
    const keys = this.listBytes(ui.keys);
    const prekeys = this.listBytes(ui.prekeys);
    const text = this.cipher.Cipher.content();
    ui.crackRun.disabled = true;
    ui.crackCancel.disabled = false;
    ui.crackResult.replaceChildren();
    ui.crackStatus.textContent = 'Starting the workers…';
    const run = { cancelled: false, workers: [], finished: [], pairsTried: 0 };
    this.crackRun = run;
    try {
      for (let i = 0; i < this.workers; ++i) run.workers.push(new EngineWorker());
      const started = await Promise.all(run.workers.map((worker) =>
        worker.call('crackStart', {
          text, keys, prekeys, top,
          keysAreWords: ui.keys.value === 'words', prekeysAreWords: ui.prekeys.value === 'words',
        })));
      const { pairsTotal, letters } = started[0];
      if (!letters) throw new Refusal('The cipher text holds no letter to attack.');
      if (!started[0].keys) throw new Refusal('The key list holds no entry with a letter.');
      if (prekeys && !started[0].prekeys) throw new Refusal('The pre-key list holds no entry with a letter.');
      run.pairsTotal = pairsTotal;
      run.parts = crackPartCount(pairsTotal, this.workers);
      await this.crackParts(run);
      if (run.cancelled) return;
      await this.showCrack(run, text);
    } catch (error) {
      if (!run.cancelled) {
        ui.crackStatus.textContent = error instanceof Refusal ? error.message
          : `The crack failed: ${error.message}`;
      }
    } finally {
      for (const worker of run.workers) worker.terminate();
      if (this.crackRun === run) this.crackRun = null;
      ui.crackRun.disabled = false;
      ui.crackCancel.disabled = true;
      ui.crackProgress.hidden = true;
    }
  }

  // Every worker takes the next part until none is left; the progress bar
  // counts the pairs of the parts finished and of those under way.
  crackParts(run) {
    const ui = this.ui;
    const start = performance.now();
    const inFlight = new Map();
    let next = 0;
    let shownAt = 0;
    ui.crackProgress.hidden = false;
    ui.crackProgress.max = Math.max(1, run.pairsTotal);
    const show = (force) => {
      const now = performance.now();
      if (!force && now - shownAt < 200) return;
      shownAt = now;
      let done = run.pairsTried;
      for (const pairs of inFlight.values()) done += pairs;
      const seconds = (now - start) / 1000;
      const rate = seconds > 0 ? done / seconds : 0;
      ui.crackProgress.value = done;
      ui.crackStatus.textContent = `${shortCount(done)} of ${shortCount(run.pairsTotal)} pairs, ` +
        `${shortCount(rate)} pairs/s, ${duration(rate > 0 ? (run.pairsTotal - done) / rate : Infinity)} left ` +
        `(${formatCount(run.finished.length)} of ${formatCount(run.parts)} parts done)`;
    };
    show(true);
    const work = async (worker) => {
      while (!run.cancelled && next < run.parts) {
        const index = next++;
        inFlight.set(index, 0);
        const result = await worker.call('crackPart', { index, count: run.parts }, {
          onProgress: ({ done }) => {
            inFlight.set(index, done);
            show(false);
          },
        });
        inFlight.delete(index);
        run.finished.push(result);
        run.pairsTried += result.pairsTried;
        show(false);
      }
    };
    return Promise.all(run.workers.map(work)).then(() => {
      run.seconds = (performance.now() - start) / 1000;
    });
  }

  async cancelCrack() {
    const run = this.crackRun;
    if (!run || run.cancelled) return;
    run.cancelled = true;
    for (const worker of run.workers) worker.terminate();
    await this.showCrack(run, this.cipher.Cipher.content());
  }

  async showCrack(run, text) {
    const merged = await this.engine.call('mergeCrackParts', {
      parts: run.finished, cancelled: run.cancelled, text: headOf(text),
    });
    if (merged.error) {
      this.ui.crackStatus.textContent = `The parts of the search do not merge: ${merged.error}.`;
      return;
    }
    const candidates = merged.candidates;
    this.ui.crackStatus.textContent = crackVerdict({
      ...merged, pairsInSearch: merged.pairsInSearch || run.pairsTotal,
      seconds: run.seconds || 0, workers: run.workers.length, parts: run.parts,
    });
    if (!candidates.length) {
      this.ui.crackResult.replaceChildren();
      return;
    }
    const table = document.createElement('table');
    table.className = 'results';
    table.setAttribute('aria-label', 'Best pairs');
    const head = table.createTHead().insertRow();
    for (const title of ['rank', 'score', 'pre-key', 'key', 'plain text begins', '']) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = title;
      if (!title) th.append(visuallyHidden('action'));
      head.append(th);
    }
    const body = table.createTBody();
    candidates.forEach((candidate, i) => {
      const row = body.insertRow();
      const cells = [
        [String(i + 1), 'num'], [candidate.score.toFixed(3), 'num'], [candidate.prekey || '-', 'mono'],
        [candidate.key, 'mono'], [`${candidate.plainStart}…`, 'mono'],
      ];
      for (const [value, className] of cells) {
        const cell = row.insertCell();
        cell.className = className;
        cell.textContent = value;
      }
      row.insertCell().append(this.decryptButton(candidate.prekey, candidate.key,
        `Decrypt with rank ${i + 1}: ${candidate.prekey ? `pre-key ${candidate.prekey}, ` : ''}key ${candidate.key}`));
    });
    this.ui.crackResult.replaceChildren(table);
  }
}

// A reason the attack does not start, said as it is.
class Refusal extends Error {}

// The start of a text: what the plain text's first line needs.
function headOf(text) {
  return typeof text === 'string' ? text.slice(0, 200) : text.subarray(0, 200);
}

function paragraph(text, className) {
  const p = document.createElement('p');
  if (className) p.className = className;
  p.textContent = text;
  return p;
}

function visuallyHidden(text) {
  const span = document.createElement('span');
  span.className = 'visually-hidden';
  span.textContent = text;
  return span;
}
