// The derivation stepper: one derivation, as the engine's TraceMix takes it
// apart, turn by turn. Step 0 shows the alphabet it starts from; steps 1 to
// 26 each add one turn (the letter read, where it starts, the marked
// positions it steps over, the position taken, the letter appended); the
// last step cuts the 26 letters into pieces and joins them, last piece first.
// Previous, Next and Play move through the steps.
//
// It follows the alphabets of the page of periods shown (or, before any
// pass, the two that the key boxes would give first), and says which those
// are; Go to alphabet brings any other period's page (and its alphabet).
//
// Defines: DerivationStepper.

const StepperPlayMilliseconds = 900;

class DerivationStepper {
  // `onGoTo` is asked for the page of periods that holds a period's alphabet.
  constructor(engine, { onGoTo }) {
    this.engine = engine;
    this.derivations = [];
    this.trace = null;
    this.step = 0;
    this.timer = null;
    const byId = (id) => document.getElementById(id);
    this.choice = byId('DerivationChoice');
    this.previous = byId('DerivationPrevious');
    this.next = byId('DerivationNext');
    this.play = byId('DerivationPlay');
    this.turnCount = byId('DerivationTurn');
    this.view = byId('DerivationView');
    this.text = byId('DerivationText');
    this.holds = byId('DerivationHolds');
    this.goToField = byId('DerivationGoToField');
    this.goToBox = byId('DerivationGoTo');
    this.shown = byId('DerivationShown');
    this.goToBox.addEventListener('change', () => {
      const period = Number(this.goToBox.value);
      if (Number.isInteger(period) && period >= 1 && period <= Number(this.goToBox.max)) onGoTo(period);
    });
    // A printed page has no list to read the choice from.
    window.addEventListener('beforeprint', () => {
      const option = this.choice.selectedOptions[0];
      this.shown.textContent = option ? `${option.textContent}. ${this.turnCount.textContent}.` : '';
    });
    this.choice.addEventListener('change', () => this.load(Number(this.choice.value)));
    this.previous.addEventListener('click', () => this.goTo(this.step - 1));
    this.next.addEventListener('click', () => this.goTo(this.step + 1));
    this.play.addEventListener('click', () => (this.timer ? this.pause() : this.start()));
  }

  get lastStep() {
    return 27;
  }

  // `derivations`: [{index, key, from, label}], in order; `periods`, the
  // number of periods of the pass they come from (none before any pass).
  async setDerivations(derivations, chosenIndex, periods = null) {
    this.derivations = derivations;
    this.describeHolds(periods);
    this.choice.replaceChildren(...derivations.map((derivation, i) => {
      const option = document.createElement('option');
      option.value = i;
      option.textContent = derivation.label;
      return option;
    }));
    const chosen = Math.max(0, derivations.findIndex((d) => d.index === chosenIndex));
    this.choice.value = chosen;
    await this.load(chosen);
  }

  // Says which alphabets the list holds, and how to reach the others.
  describeHolds(periods) {
    const indices = this.derivations.map((d) => d.index);
    const counted = indices.filter((index) => index > 0);
    const all = periods === null || counted.length === 0 || (counted[0] === 1 && Math.max(...counted) >= periods);
    this.goToField.hidden = all;
    this.goToBox.max = Math.max(periods || 1, 1);
    const span = (list) => {
      const [low, high] = [Math.min(...list), Math.max(...list)];
      return low === high ? formatCount(low) : `${formatCount(low)} to ${formatCount(high)}`;
    };
    if (periods === null) {
      this.holds.textContent = 'Until Encrypt or Decrypt, the list holds the alphabets the key boxes ' +
        'give first.';
    } else if (all) {
      this.holds.textContent = `The list holds every alphabet of the text, ${span(indices)}.`;
    } else {
      this.holds.textContent = `The list holds ${indices.includes(0) ? 'alphabet 0 and ' : ''}the ` +
        `alphabets of periods ${span(counted)} (those shown under Letters by period) of the text's ` +
        `${formatCount(periods)} periods. To see another, give its number in Go to alphabet, or page ` +
        'there with Earlier periods and Later periods.';
    }
  }

  // Follows the letter selected: its period's derivation, unless that one
  // is already shown.
  async follow(alphabetIndex) {
    const i = this.derivations.findIndex((d) => d.index === alphabetIndex);
    if (i < 0 || String(i) === this.choice.value) return;
    this.choice.value = i;
    await this.load(i);
  }

  async load(i) {
    this.pause();
    const derivation = this.derivations[i];
    if (!derivation) return;
    const trace = await this.engine.call('traceDerivation', { key: derivation.key, from: derivation.from });
    if (derivation !== this.derivations[Number(this.choice.value)]) return;
    if (trace.error) {
      this.trace = null;
      this.view.replaceChildren();
      this.text.textContent = 'The key has no letter A to Z: there is nothing to derive.';
      this.turnCount.textContent = '';
      this.previous.disabled = this.next.disabled = this.play.disabled = true;
      return;
    }
    this.trace = trace;
    this.goTo(0);
  }

  start() {
    if (!this.trace) return;
    if (this.step >= this.lastStep) this.goTo(0);
    this.play.setAttribute('aria-pressed', 'true');
    this.play.textContent = 'Pause';
    this.timer = setInterval(() => {
      if (this.step >= this.lastStep) this.pause();
      else this.goTo(this.step + 1);
    }, StepperPlayMilliseconds);
  }

  pause() {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
    this.play.setAttribute('aria-pressed', 'false');
    this.play.textContent = 'Play';
  }

  goTo(step) {
    if (!this.trace) return;
    this.step = Math.max(0, Math.min(this.lastStep, step));
    this.previous.disabled = this.step === 0;
    this.next.disabled = this.step === this.lastStep;
    this.play.disabled = false;
    this.turnCount.textContent = this.step === 0 ? 'Before the first turn'
      : this.step === this.lastStep ? 'Pieces and join' : `Turn ${this.step} of 26`;
    this.render();
  }

  render() {
    const trace = this.trace;
    const turns = trace.turns.slice(0, Math.min(this.step, 26));
    const current = this.step >= 1 && this.step <= 26 ? trace.turns[this.step - 1] : null;
    const takenAt = new Map(turns.map((turn, i) => [turn.taken, i + 1]));
    const parts = [];

    const keyLine = document.createElement('p');
    keyLine.textContent = `From ${trace.from} with the key ${trace.key}` +
      (trace.keyLetters > trace.key.length
        ? ` (${formatCount(trace.keyLetters)} letters; a derivation reads 26)`
        : ` (${counted(trace.keyLetters, 'letter')}).`);
    parts.push(keyLine);

    const strip = document.createElement('ol');
    strip.className = 'strip';
    strip.setAttribute('aria-label', 'The alphabet derived from, by position');
    [...trace.from].forEach((letter, i) => {
      const position = i + 1;
      const box = document.createElement('li');
      const marks = [];
      if (takenAt.has(position)) {
        box.classList.add('taken');
        marks.push(`taken at turn ${takenAt.get(position)}`);
      }
      if (current && current.stepped.includes(position)) {
        box.classList.add('stepped');
        marks.push('stepped over');
      }
      if (current && current.taken === position) {
        box.classList.replace('taken', 'current');
        marks.splice(0, marks.length, 'taken this turn');
      }
      box.innerHTML = '<span class="pos" aria-hidden="true"></span><span class="letter"></span>';
      box.firstChild.textContent = position;
      box.lastChild.textContent = letter;
      box.setAttribute('aria-label', `position ${position}: ${letter}${marks.length ? `, ${marks.join(', ')}` : ''}`);
      strip.append(box);
    });
    parts.push(strip);
    const legend = document.createElement('p');
    legend.className = 'legend';
    legend.innerHTML = '<span class="mark-taken">marked</span><span class="mark-stepped">stepped over</span>' +
      '<span class="mark-position">taken this turn</span>';
    parts.push(legend);

    // The work string: the key's letters (underlined), then those appended.
    const work = document.createElement('p');
    work.className = 'work-string';
    work.setAttribute('aria-label', 'Work string');
    const letters = [...trace.key, ...turns.map((turn) => turn.letter)];
    letters.forEach((letter, i) => {
      const span = document.createElement('span');
      span.textContent = letter;
      if (i < trace.key.length) span.className = 'key-part';
      if (current && i === this.step - 1) span.classList.add('read');
      work.append(span);
    });
    const workLabel = document.createElement('p');
    workLabel.textContent = 'Work string (the key, underlined, then each letter appended):';
    parts.push(workLabel, work);

    const text = this.text;
    if (this.step === 0) {
      text.textContent = 'Nothing is marked yet. Turn 1 reads the key\'s first letter.';
    } else if (current) {
      const many = current.stepped.length > 1;
      const stepped = current.stepped.length
        ? ` Position${many ? 's' : ''} ${current.stepped.join(', ')} ${many ? 'are' : 'is'} marked: ` +
          `it steps over ${many ? 'them' : 'it'}.`
        : '';
      text.textContent = `Turn ${this.step} reads ${current.driver} (value ${current.value}) and starts ` +
        `at position ${current.start}.${stepped} It takes position ${current.taken} and appends ` +
        `${current.letter}.`;
    } else {
      text.textContent = `The 26 letters appended, cut into pieces of ${trace.pieceLength}, then ` +
        `joined last piece first, give the new alphabet ${trace.alphabet}.`;
    }

    if (this.step === this.lastStep) {
      const piecesOf = (list, label) => {
        const line = document.createElement('div');
        line.className = 'pieces';
        line.setAttribute('role', 'group');
        line.setAttribute('aria-label', label);
        const name = document.createElement('strong');
        name.textContent = `${label}:`;
        line.append(name, ...list.map((piece) => {
          const span = document.createElement('span');
          span.textContent = piece;
          return span;
        }));
        return line;
      };
      parts.push(piecesOf(trace.pieces, 'Pieces'), piecesOf(trace.joined, 'Joined'));
      const result = document.createElement('p');
      result.innerHTML = 'New alphabet: <span class="work-string"></span>';
      result.lastChild.textContent = trace.alphabet;
      parts.push(result);
    }
    this.view.replaceChildren(...parts);
  }
}
