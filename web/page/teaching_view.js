// Letters by period: the last pass's text, 25 letters to a period, each
// letter its plain form over its cipher form, each period tagged with its
// alphabet. Selecting a letter shows its step as tavlock-cli trace gives
// it: the period's alphabet as a strip of 26 boxes, the shift letter and the
// position looked up marked, and the numbers. The step stands just below
// the letter's period, and the page scrolls as little as keeps the two in
// view together, so that a projector shows both. The steps come from the
// engine's tracer, a page of periods at a time.
//
// Keys, on the selected letter: Left and Right go to the previous and next
// letter, Up and Down to the same place in the previous and next period,
// Home and End to the period's first and last letter; past a page's edge
// the next page comes.
//
// Defines: TeachingView, alphabetOrigin.

const PeriodsPerPage = 10;
// How far from the window's edges a selected letter and its step are kept.
const StepViewMargin = 4;

// Where alphabet `index` of a pass came from, in words (as tavlock-cli
// trace says it).
function alphabetOrigin(index, afterPrekey) {
  if (index === 0) return 'the pre-key mixed into the plain alphabet';
  if (index === 1) {
    return afterPrekey ? 'the key mixed into the pre-key alphabet'
      : 'the key mixed into the plain alphabet (no pre-key)';
  }
  return `the key mixed into alphabet ${formatCount(index - 1)}`;
}

function ordinal(n) {
  const tens = n % 100;
  if (tens >= 11 && tens <= 13) return `${n}th`;
  return `${n}${{ 1: 'st', 2: 'nd', 3: 'rd' }[n % 10] || 'th'}`;
}

class TeachingView {
  // `onPage` hears of the alphabets of every page shown, and `onSelect` of
  // the period of every letter selected.
  constructor(engine, { onPage, onSelect }) {
    this.engine = engine;
    this.onPage = onPage;
    this.onSelect = onSelect;
    this.pass = null;
    this.steps = [];
    this.alphabets = new Map();
    this.selected = -1;
    const byId = (id) => document.getElementById(id);
    this.intro = byId('LettersIntro');
    this.periods = byId('Periods');
    this.pager = byId('PeriodPager');
    this.range = byId('PeriodRange');
    this.earlier = byId('EarlierPeriods');
    this.later = byId('LaterPeriods');
    this.stepPanel = byId('LetterStep');
    this.strip = byId('LetterStrip');
    this.stepText = byId('LetterStepText');
    this.stepHeading = byId('LetterStepHeading');
    this.numbers = byId('LetterStepNumbers').querySelectorAll('tbody td');
    this.earlier.addEventListener('click', () => this.turnPage(-1, false));
    this.later.addEventListener('click', () => this.turnPage(1, false));
    this.periods.addEventListener('click', (event) => {
      const cell = event.target.closest('.letter-cell');
      if (cell) this.select(Number(cell.dataset.index), true);
    });
    this.periods.addEventListener('keydown', (event) => this.onKey(event));
  }

  get periodCount() {
    return this.pass ? Math.ceil(this.pass.letters / 25) : 0;
  }

  async showPass(pass) {
    this.pass = pass;
    this.first = 1;
    await this.showPage(1, 0);
  }

  // Shows the page that holds period `period` and selects its first letter,
  // without moving the focus or the scroll.
  async showPeriod(period) {
    if (!this.pass || period < 1 || period > this.periodCount) return;
    const first = period - ((period - 1) % PeriodsPerPage);
    await this.showPage(first, (period - first) * 25);
  }

  // Shows the periods from `first`, and selects letter `select` of the page
  // (-1: the last). Keeps the focus in the view when it was there.
  async showPage(first, select, focus = false) {
    const pass = this.pass;
    const trace = await this.engine.call('tracePeriods', {
      pass: pass.number, decipher: pass.decipher, key: pass.key, prekey: pass.prekey,
      first, count: PeriodsPerPage,
    });
    // A later pass has come meanwhile, and its view with it.
    if (pass !== this.pass || !trace) return;
    this.first = first;
    this.steps = trace.letters;
    this.alphabets = new Map(trace.alphabets.map((alphabet) => [alphabet.index, alphabet]));
    this.afterPrekey = this.alphabets.has(0);
    this.render();
    this.onPage(trace.alphabets, pass);
    const last = this.steps.length - 1;
    if (last >= 0) this.select(select < 0 ? last : Math.min(select, last), focus);
    else this.stepPanel.hidden = true;
  }

  async turnPage(direction, focus, select = 0) {
    const first = this.first + direction * PeriodsPerPage;
    if (!this.pass || first < 1 || first > this.periodCount) return;
    await this.showPage(first, select, focus);
  }

  render() {
    const pass = this.pass;
    const last = Math.min(this.first + PeriodsPerPage - 1, this.periodCount);
    this.intro.textContent = pass.letters === 0
      ? 'The last text had no letters: only ASCII letters are enciphered, and nothing else counts.'
      : `${pass.decipher ? 'Deciphered' : 'Enciphered'}: ${counted(pass.letters, 'letter')} in ` +
        `${counted(this.periodCount, 'period')}. Plain letters stand over cipher letters; only ` +
        'letters count, every other character passes unchanged. Letters of the text, periods, ' +
        'places j in a period and positions in an alphabet all count from 1, and a letter\'s ' +
        'number is its place in A to Z (A = 1). Select a letter to see its step.';
    this.pager.hidden = this.periodCount <= PeriodsPerPage;
    this.range.textContent = `Periods ${formatCount(this.first)} to ${formatCount(last)} of ` +
      formatCount(this.periodCount);
    this.earlier.disabled = this.first === 1;
    this.later.disabled = last >= this.periodCount;

    const blocks = [];
    let row = null;
    this.steps.forEach((step, index) => {
      if (step.j === 1 || !row) {
        const alphabet = this.alphabets.get(step.period);
        const block = document.createElement('div');
        block.className = 'period';
        const heading = document.createElement('h3');
        heading.id = `period-${step.period}`;
        heading.append(`Period ${formatCount(step.period)}, alphabet ${formatCount(step.period)}: `);
        const name = document.createElement('span');
        name.className = 'alphabet-name';
        name.textContent = alphabet ? alphabet.alphabet : '';
        heading.append(name);
        const grid = document.createElement('div');
        grid.setAttribute('role', 'grid');
        grid.setAttribute('aria-labelledby', heading.id);
        row = document.createElement('div');
        row.setAttribute('role', 'row');
        row.className = 'period-row';
        grid.append(row);
        block.append(heading, grid);
        blocks.push(block);
      }
      const plain = pass.decipher ? step.out : step.in;
      const cipher = pass.decipher ? step.in : step.out;
      const cell = document.createElement('div');
      cell.className = 'letter-cell';
      cell.setAttribute('role', 'gridcell');
      cell.tabIndex = -1;
      cell.dataset.index = index;
      cell.setAttribute('aria-selected', 'false');
      // Read as "Letter 7, j 7: plain e, cipher n"; seen as 7 over e over n.
      const parts = [
        ['visually-hidden', `Letter ${step.count}, j `], ['j', step.j],
        ['visually-hidden', ': plain '], ['plain', plain],
        ['visually-hidden', ', cipher '], ['cipher', cipher],
      ];
      for (const [className, text] of parts) {
        const part = document.createElement('span');
        part.className = className;
        part.textContent = text;
        cell.append(part);
      }
      row.append(cell);
    });
    this.periods.replaceChildren(...blocks);
    this.selected = -1;
  }

  cell(index) {
    return this.periods.querySelector(`[data-index="${index}"]`);
  }

  // Selects letter `index` of the page and shows its step below its period.
  // A letter chosen by the reader (`focus`) takes the focus, and the page
  // scrolls to show it with its step.
  select(index, focus) {
    const previous = this.cell(this.selected);
    if (previous) {
      previous.setAttribute('aria-selected', 'false');
      previous.tabIndex = -1;
    }
    this.selected = index;
    const cell = this.cell(index);
    cell.setAttribute('aria-selected', 'true');
    cell.tabIndex = 0;
    const seenAt = cell.getBoundingClientRect().top;
    this.showStep(this.steps[index]);
    const block = cell.closest('.period');
    if (block.nextElementSibling !== this.stepPanel) block.after(this.stepPanel);
    if (focus) {
      cell.focus({ preventScroll: true });
      this.keepInView(cell, seenAt);
    }
    this.onSelect(this.steps[index].period);
  }

  // The step may have moved from above the letter to below it: the letter
  // first goes back to where it was seen, then the page scrolls as little as
  // brings the letter and its step into view together (the letter's line
  // first, should both not fit).
  keepInView(cell, seenAt) {
    const moved = cell.getBoundingClientRect().top - seenAt;
    if (moved) window.scrollBy(0, moved);
    const view = document.documentElement.clientHeight;
    const top = cell.getBoundingClientRect().top - StepViewMargin;
    const below = this.stepPanel.getBoundingClientRect().bottom + StepViewMargin - view;
    if (top < 0) window.scrollBy(0, top);
    else if (below > 0) window.scrollBy(0, Math.min(below, top));
  }

  showStep(step) {
    const decipher = this.pass.decipher;
    const alphabet = this.alphabets.get(step.period).alphabet;
    this.stepPanel.hidden = false;
    this.stepHeading.textContent = `Letter ${formatCount(step.count)}: the ${ordinal(step.j)} of ` +
      `period ${formatCount(step.period)}`;
    this.strip.setAttribute('aria-label', `Alphabet ${formatCount(step.period)}`);
    const boxes = [...alphabet].map((letter, i) => {
      const box = document.createElement('li');
      const marks = [];
      if (i + 1 === step.j) {
        box.classList.add('shift');
        marks.push('shift letter');
      }
      if (i + 1 === step.position) {
        box.classList.add('position');
        marks.push('position looked up');
      }
      box.innerHTML = '<span class="pos" aria-hidden="true"></span><span class="letter"></span>';
      box.firstChild.textContent = i + 1;
      box.lastChild.textContent = letter;
      box.setAttribute('aria-label', `position ${i + 1}: ${letter}${marks.length ? `, ${marks.join(', ')}` : ''}`);
      return box;
    });
    this.strip.replaceChildren(...boxes);
    // In tavlock-cli trace's words: the shift as a distance, "L (11)".
    const shiftLetter = `${step.shift} (${step.shiftValue})`;
    const shift = `The shift is the ${ordinal(step.j)} letter of alphabet ${formatCount(step.period)} ` +
      `as a distance, ${shiftLetter}: its number minus 1 (A moves 0, Z moves 25).`;
    this.stepText.textContent = decipher
      ? `${shift} The position is where cipher ${step.in} stands in the alphabet: ${step.position}; ` +
        'that position plus the shift, counted round 1 to 26, is the number of the plain letter, ' +
        `written in the cipher letter's case: ${step.out}.`
      : `${shift} The position is plain ${step.in}'s number minus the shift, counted round 1 to 26: ` +
        `${step.position}; the alphabet's letter at that position, ${alphabet[step.position - 1]}, is ` +
        `written in the plain letter's case: ${step.out}.`;
    const values = [formatCount(step.count), formatCount(step.period), step.j,
      shiftLetter, step.in, step.position, step.out];
    values.forEach((value, i) => { this.numbers[i].textContent = value; });
  }

  onKey(event) {
    if (this.selected < 0) return;
    const step = this.steps[this.selected];
    const moves = {
      ArrowLeft: -1,
      ArrowRight: 1,
      ArrowUp: -25,
      ArrowDown: 25,
      Home: 1 - step.j,
      End: Math.min(25 - step.j, this.steps.length - 1 - this.selected),
    };
    if (!(event.key in moves)) return;
    event.preventDefault();
    const target = this.selected + moves[event.key];
    if (target >= 0 && target < this.steps.length) {
      this.select(target, true);
    } else if (target >= this.steps.length) {
      const place = event.key === 'ArrowDown' ? step.j - 1 : 0;
      this.turnPage(1, true, place);
    } else {
      const place = event.key === 'ArrowUp' ? (PeriodsPerPage - 1) * 25 + step.j - 1 : -1;
      this.turnPage(-1, true, place);
    }
  }
}
