// Start-up: the engine's worker, then each part of the page, tied together.
// Form_Load gives the pre-key alphabet box its first alphabet; until the
// engine answers, the controls wait.

async function startPage() {
  const status = document.getElementById('EngineStatus');
  const engine = new EngineWorker();
  let version;
  try {
    version = await engine.call('version');
  } catch (error) {
    status.textContent = `The cipher engine could not start: ${error.message}`;
    status.className = 'alert';
    return;
  }
  new AboutBox(version);

  const stepper = new DerivationStepper(engine, { onGoTo: (period) => teaching.showPeriod(period) });
  const charts = new Charts(engine);
  let passMade = false;
  const teaching = new TeachingView(engine, {
    onPage(alphabets, pass) {
      const afterPrekey = alphabets.some((a) => a.index === 0);
      stepper.setDerivations(alphabets.map((a) => ({
        index: a.index,
        key: a.index === 0 ? pass.prekey : pass.key,
        from: a.from,
        label: `Alphabet ${formatCount(a.index)}: ${alphabetOrigin(a.index, afterPrekey)}`,
      })), teaching.selectedPeriod, teaching.periodCount);
    },
    onSelect(period) {
      teaching.selectedPeriod = period;
      stepper.follow(period);
      charts.follow(period);
    },
  });
  const cipher = new CipherSection(engine, (pass) => {
    passMade = true;
    teaching.selectedPeriod = 1;
    teaching.showPass(pass);
    charts.showPass(pass, plainAlphabet);
  });
  await cipher.Form_Load();
  const plainAlphabet = cipher.KAS.value;

  // Before any pass the stepper shows what the key boxes would derive first.
  const followBoxes = () => cipher.run(async () => {
    if (passMade) return;
    const prekey = cipher.PreKey.value;
    const hasPrekey = (await engine.call('cleanKey', { text: prekey })) !== '';
    const derivations = [];
    if (hasPrekey) {
      derivations.push({ index: 0, key: prekey, from: plainAlphabet,
        label: `Alphabet 0: ${alphabetOrigin(0, true)}` });
    }
    derivations.push({ index: 1, key: cipher.Key.value, from: cipher.KAS.value,
      label: `Alphabet 1: ${alphabetOrigin(1, hasPrekey)}` });
    await stepper.setDerivations(derivations, 1);
  });
  cipher.PreKey.addEventListener('input', followBoxes);
  cipher.Key.addEventListener('input', followBoxes);
  await followBoxes();

  new Attacks(engine, cipher);
  // A text box prints only the lines it shows: the print view has the cipher
  // text whole, as the box holds it.
  window.addEventListener('beforeprint', () => {
    const box = cipher.Cipher;
    document.getElementById('CipherPrint').textContent = box.area.value;
    document.getElementById('CipherPrintNote').textContent = box.note.hidden ? '' : box.note.firstChild.textContent;
  });
  status.textContent = '';
}

startPage();
