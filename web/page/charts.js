// The charts of the last pass, drawn with Chart.js: the letter frequencies of
// the plain text, the cipher text and English side by side; the letter
// shares of one period, plain and cipher (each alphabet flattens its own
// period's letters); the index of coincidence of each period of 25 letters;
// and the index of coincidence by trial period length (the columns test
// that finds a Vigenère key's length). The engine counts, and gives the
// figures English is set against and the words for a period too short to
// measure, as tavlock-cli stats has them; this script only draws what it
// gives, and writes each chart's numbers into a table for those who cannot
// see the chart.
//
// Defines: Charts.

const ChartColours = {
  plain: '#1f4fa3',
  cipher: '#b4531f',
  english: '#5b6270',
  even: '#8a8f98',
};
const ShownPeriods = 200;
const TrialLengths = 30;

class Charts {
  constructor(engine) {
    this.engine = engine;
    this.english = null;
    this.charts = {};
    this.waiting = {};
    this.shares = null;
    this.sharePeriod = 1;
    this.intro = document.getElementById('ChartsIntro');
    this.periodChoice = document.getElementById('PeriodShareChoice');
    this.periodChoice.addEventListener('change', () => this.drawShares(Number(this.periodChoice.value)));
    Chart.defaults.font.size = 14;
    Chart.defaults.color = '#1a1a1a';
    Chart.defaults.animation = false;
    Chart.defaults.maintainAspectRatio = false;
  }

  async showPass(pass, alphabet) {
    this.shares = null;
    if (!this.english) this.english = await this.engine.call('english');
    // The engine keeps the pass's texts: the plain text is the input of
    // Encrypt and the output of Decrypt.
    const measure = (output) => this.engine.call('letterStatistics', {
      pass: pass.number, output, periods: ShownPeriods, trialLengths: TrialLengths,
    });
    const [plain, cipher] = await Promise.all([measure(pass.decipher), measure(!pass.decipher)]);
    // A later pass has come meanwhile, and its charts with it.
    if (!plain || !cipher) return;
    this.intro.textContent = `The last text ${pass.decipher ? 'deciphered' : 'enciphered'}: ` +
      `${counted(plain.letters, 'letter')}. Index of coincidence of the whole text: plain ` +
      `${icText(plain.ic)}, cipher ${icText(cipher.ic)} (${this.english.icReference}). ` +
      `Chi-squared distance from English: plain ${plain.chiSquared.toFixed(1)}, cipher ` +
      `${cipher.chiSquared.toFixed(1)}.`;
    this.drawFrequencies([...alphabet], plain, cipher);
    this.listSharePeriods([...alphabet], plain, cipher);
    this.drawPeriods(plain, cipher);
    this.drawTrials(plain, cipher);
  }

  // Follows the letter selected: its period's shares, when it is among the
  // periods charted.
  follow(period) {
    this.sharePeriod = period;
    if (!this.shares || period === Number(this.periodChoice.value)) return;
    if (period <= this.shares.plain.periods.length) this.drawShares(period);
  }

  // "Period 12, of 4 letters: too short to measure", or nothing for a
  // period long enough.
  shortNote(period) {
    return period.tooShort
      ? `Period ${formatCount(period.period)}, of ${counted(period.letters, 'letter')}: ${this.english.tooShort}`
      : '';
  }

  listSharePeriods(letters, plain, cipher) {
    this.shares = { letters, plain, cipher };
    this.periodChoice.replaceChildren(...plain.periods.map((period) => {
      const option = document.createElement('option');
      option.value = period.period;
      option.textContent = period.tooShort
        ? `${formatCount(period.period)} (${counted(period.letters, 'letter')}: ${this.english.tooShort})`
        : formatCount(period.period);
      return option;
    }));
    this.periodChoice.disabled = plain.periods.length === 0;
    const shown = plain.periodCount > plain.periods.length
      ? ` (the first ${formatCount(plain.periods.length)} of ${formatCount(plain.periodCount)} periods)` : '';
    document.getElementById('PeriodShareCaption').textContent =
      `Letter shares by period: plain text and cipher text${shown}`;
    if (plain.periods.length === 0) {
      this.draw('PeriodShareChart', null);
      document.getElementById('PeriodShareTable').replaceChildren();
      this.describe('PeriodShareChart', 'Letter shares by period: the text has no letters.');
      return;
    }
    const period = this.sharePeriod <= plain.periods.length ? this.sharePeriod : 1;
    this.drawShares(period);
  }

  // Each letter's share of one period's letters, plain and cipher.
  drawShares(number) {
    const { letters, plain, cipher } = this.shares;
    const period = plain.periods[number - 1];
    const cipherCounts = cipher.periods[number - 1].counts;
    this.periodChoice.value = number;
    const share = (counts) => counts.map((n) => (100 * n) / period.letters);
    const series = [
      { label: 'Plain text', counts: period.counts, data: share(period.counts), colour: ChartColours.plain },
      { label: 'Cipher text', counts: cipherCounts, data: share(cipherCounts), colour: ChartColours.cipher },
    ];
    const note = this.shortNote(period);
    this.draw('PeriodShareChart', {
      type: 'bar',
      data: {
        labels: letters,
        datasets: series.map((s) => ({ label: s.label, data: s.data, backgroundColor: s.colour })),
      },
      options: {
        plugins: { subtitle: { display: true, text: note || `Period ${formatCount(number)}, of ${counted(period.letters, 'letter')}` } },
        scales: { y: { title: { display: true, text: 'share of the period\'s letters (%)' }, beginAtZero: true } },
      },
    });
    writeTable('PeriodShareTable', ['letter', 'plain', 'plain (%)', 'cipher', 'cipher (%)'],
      letters.map((letter, i) => [letter, ...series.flatMap((s) => [s.counts[i], s.data[i].toFixed(1)])]),
      note || `Period ${formatCount(number)}, of ${counted(period.letters, 'letter')}`);
    const most = (s) => `${letters[argMax(s.data)]}, ${Math.max(...s.data).toFixed(0)}%`;
    this.describe('PeriodShareChart', `Letter shares in period ${formatCount(number)}, of ` +
      `${counted(period.letters, 'letter')}${note ? `: ${this.english.tooShort}` : ''}. The most ` +
      `frequent plain letter: ${most(series[0])}; the most frequent cipher letter: ${most(series[1])}.`);
  }

  drawFrequencies(letters, plain, cipher) {
    const share = (stats) => stats.counts.map((n) => (stats.letters ? (100 * n) / stats.letters : 0));
    const series = [
      { label: 'Plain text', data: share(plain), colour: ChartColours.plain },
      { label: 'Cipher text', data: share(cipher), colour: ChartColours.cipher },
      { label: 'English', data: this.english.shares.map((s) => 100 * s), colour: ChartColours.english },
    ];
    this.draw('FrequencyChart', {
      type: 'bar',
      data: {
        labels: letters,
        datasets: series.map((s) => ({ label: s.label, data: s.data, backgroundColor: s.colour })),
      },
      options: { scales: { y: { title: { display: true, text: 'share of the letters (%)' }, beginAtZero: true } } },
    });
    writeTable('FrequencyTable', ['letter', ...series.map((s) => `${s.label} (%)`)],
      letters.map((letter, i) => [letter, ...series.map((s) => s.data[i].toFixed(2))]));
    this.describe('FrequencyChart', `Letter frequencies. Most frequent plain letter: ` +
      `${letters[argMax(series[0].data)]}; cipher letters range from ${Math.min(...series[1].data).toFixed(1)}% ` +
      `to ${Math.max(...series[1].data).toFixed(1)}%.`);
  }

  drawPeriods(plain, cipher) {
    const periods = plain.periods.map((p) => p.period);
    const shown = plain.periodCount > plain.periods.length
      ? ` (the first ${formatCount(plain.periods.length)} of ${formatCount(plain.periodCount)})` : '';
    document.getElementById('PeriodIcCaption').textContent =
      `Index of coincidence by period of 25 letters${shown}`;
    // A period too short to measure is left out of the lines and named
    // above them.
    const measured = (p) => (p.tooShort ? null : p.ic);
    const series = [
      { label: 'Plain text', data: plain.periods.map(measured), colour: ChartColours.plain },
      { label: 'Cipher text', data: cipher.periods.map(measured), colour: ChartColours.cipher },
    ];
    const notes = plain.periods.filter((p) => p.tooShort).map((p) => this.shortNote(p));
    this.drawLines('PeriodIcChart', periods, series, 'period', notes.join('; '));
    const ic = (p) => (p.tooShort ? this.english.tooShort : icText(p.ic));
    writeTable('PeriodIcTable', ['period', 'letters', 'plain', 'cipher'],
      plain.periods.map((p, i) => [p.period, p.letters, ic(p), ic(cipher.periods[i])]));
    this.describe('PeriodIcChart', `Index of coincidence by period${shown}.` +
      (notes.length ? ` ${notes.join('; ')}.` : ''));
  }

  drawTrials(plain, cipher) {
    const lengths = plain.trial.map((t) => t.length);
    const series = [
      { label: 'Plain text', data: plain.trial.map((t) => t.ic), colour: ChartColours.plain },
      { label: 'Cipher text', data: cipher.trial.map((t) => t.ic), colour: ChartColours.cipher },
    ];
    this.drawLines('TrialIcChart', lengths, series, 'trial period length');
    writeTable('TrialIcTable', ['length', 'plain', 'cipher'],
      plain.trial.map((t, i) => [t.length, icText(t.ic), icText(cipher.trial[i].ic)]));
    this.describe('TrialIcChart', 'Mean index of coincidence of the columns, by trial period length: ' +
      'no length brings the cipher text back to English.');
  }

  // Lines of index of coincidence, with English's and an even spread's, and
  // a note above them if there is one.
  drawLines(id, labels, series, axis, note = '') {
    const reference = (label, value, colour) => ({
      label, data: labels.map(() => value), borderColor: colour, borderDash: [6, 4], pointRadius: 0,
      borderWidth: 2,
    });
    this.draw(id, {
      type: 'line',
      data: {
        labels,
        datasets: [
          ...series.map((s) => ({
            label: s.label, data: s.data, borderColor: s.colour, backgroundColor: s.colour,
            pointRadius: labels.length > 60 ? 0 : 2, borderWidth: 2, spanGaps: false,
          })),
          reference('English', this.english.ic, ChartColours.english),
          reference('Letters spread evenly', this.english.evenIc, ChartColours.even),
        ],
      },
      options: {
        plugins: { subtitle: { display: Boolean(note), text: note } },
        scales: {
          x: { title: { display: true, text: axis } },
          y: { title: { display: true, text: 'index of coincidence' }, beginAtZero: true },
        },
      },
    });
  }

  // A chart is drawn when its canvas comes into view, each in a task of its
  // own: four charts drawn at once, off screen, would hold the page up. No
  // `config`: the canvas is left empty.
  draw(id, config) {
    if (this.charts[id]) this.charts[id].destroy();
    this.charts[id] = null;
    const canvas = document.getElementById(id);
    if (this.waiting[id]) this.waiting[id].disconnect();
    delete this.waiting[id];
    if (!config) return;
    const watch = new IntersectionObserver((entries) => {
      if (!entries.some((entry) => entry.isIntersecting)) return;
      watch.disconnect();
      delete this.waiting[id];
      setTimeout(() => {
        if (this.charts[id]) this.charts[id].destroy();
        this.charts[id] = new Chart(canvas, config);
      }, 0);
    }, { rootMargin: '200px' });
    this.waiting[id] = watch;
    watch.observe(canvas);
  }

  // A canvas is a picture to a screen reader: its name says what it shows.
  describe(id, text) {
    document.getElementById(id).setAttribute('aria-label', text);
  }
}

function icText(ic) {
  return ic === null || ic === undefined ? '–' : ic.toFixed(4);
}

function argMax(values) {
  return values.reduce((best, value, i) => (value > values[best] ? i : best), 0);
}

function writeTable(id, headers, rows, caption = '') {
  const table = document.createElement('table');
  if (caption) table.createCaption().textContent = caption;
  const head = table.createTHead().insertRow();
  for (const header of headers) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = header;
    head.append(cell);
  }
  const body = table.createTBody();
  for (const row of rows) {
    const line = body.insertRow();
    for (const value of row) line.insertCell().textContent = value;
  }
  const scroll = document.createElement('div');
  scroll.className = 'table-scroll';
  // A region that scrolls must take the focus, so that keys can scroll it.
  scroll.tabIndex = 0;
  scroll.setAttribute('role', 'region');
  scroll.setAttribute('aria-label', `${headers[0]} table`);
  scroll.append(table);
  document.getElementById(id).replaceChildren(scroll);
}
