// The cipher section: the window's controls and handlers. PreKey_Change
// keeps the pre-key alphabet (KAS) in step with the pre-key box; Encrypt and
// Decrypt empty the alphabet log, clean both key boxes and run one pass;
// Format Output groups the cipher text box in place. As in the window, the
// handlers run one at a time, in the order their events came; the engine
// does every step, in its worker.
//
// Defines: CipherSection.

const EmptyKeyMessage = 'The key needs at least one letter A to Z.';

class CipherSection {
  // `onPass` hears of every pass: {number, decipher, key, prekey, letters},
  // its number the one the engine's calls about it take.
  constructor(engine, onPass) {
    this.engine = engine;
    this.onPass = onPass;
    this.queue = Promise.resolve();
    const byId = (id) => document.getElementById(id);
    this.PreKey = byId('PreKey');
    this.Key = byId('Key');
    this.KAS = byId('KAS');
    this.SrcText = new TextBox('SrcText', 'source-text.txt');
    this.Cipher = new TextBox('Cipher', 'cipher-text.txt');
    this.Decipher = new TextBox('Decipher', 'decrypted-text.txt');
    this.Text1 = new AlphabetLogBox('Text1', 'alphabet-log.txt');
    this.message = byId('CipherMessage');
    this.status = byId('CipherStatus');
    this.boxes = { SrcText: this.SrcText, Cipher: this.Cipher, Decipher: this.Decipher, Text1: this.Text1 };

    // Each change derives from the pre-key as it stood then, as the window's
    // handler, which runs at once, does.
    this.PreKey.addEventListener('input', () => {
      const prekey = this.PreKey.value;
      this.run(() => this.PreKey_Change(prekey));
    });
    byId('Encrypt').addEventListener('click', () => this.run(() => this.Encrypt_Click()));
    byId('Decrypt').addEventListener('click', () => this.run(() => this.Decrypt_Click()));
    byId('Command1').addEventListener('click', () => this.run(() => this.Command1_Click()));
    for (const button of document.querySelectorAll('[data-save]')) {
      button.addEventListener('click', () => this.boxes[button.dataset.save].save());
    }
    for (const button of document.querySelectorAll('[data-open]')) {
      button.addEventListener('click', () => this.run(() => this.boxes[button.dataset.open].open()));
    }
  }

  // Queues a handler behind those already running.
  run(handler) {
    const done = this.queue.then(handler).catch((error) => this.fail(error));
    this.queue = done;
    return done;
  }

  fail(error) {
    this.showMessage(`Something went wrong in the cipher engine: ${error.message}`);
  }

  showMessage(text) {
    this.message.textContent = text;
    this.message.hidden = !text;
  }

  // Form_Load: the pre-key alphabet box starts with the plain alphabet.
  async Form_Load() {
    this.KAS.value = (await this.engine.call('preKeyAlphabet', { prekey: '' })).alphabet;
  }

  // The derived alphabet goes to the log first, then into KAS. An empty
  // pre-key, or one without letters, gives the plain alphabet, unlogged.
  async PreKey_Change(prekey = this.PreKey.value) {
    const { alphabet, log } = await this.engine.call('preKeyAlphabet', { prekey });
    this.Text1.append(log, log ? 1 : 0);
    this.KAS.value = alphabet;
  }

  Encrypt_Click() {
    return this.cipherAction(false, this.SrcText, this.Cipher);
  }

  Decrypt_Click() {
    return this.cipherAction(true, this.Cipher, this.Decipher);
  }

  async cipherAction(decipher, from, to) {
    const action = decipher ? 'Decrypt' : 'Encrypt';
    this.showMessage('');
    this.Text1.clear();
    // Both boxes cleaned in one trip to the worker and back.
    const [prekey, key] = await Promise.all([
      this.engine.call('cleanKey', { text: this.PreKey.value }),
      this.engine.call('cleanKey', { text: this.Key.value }),
    ]);
    if (prekey !== this.PreKey.value) {
      this.PreKey.value = prekey;
      await this.PreKey_Change();
    }
    this.Key.value = key;

    const input = from.content();
    this.status.textContent = `${action}: working on ${formatCount(input.length)} ` +
      (typeof input === 'string' ? 'characters…' : 'bytes…');
    // A file's bytes go over as a copy that moves, not one cloned twice.
    const sent = typeof input === 'string' ? input : input.slice();
    const result = await this.engine.call('cipherPass', {
      decipher, text: sent, key: this.Key.value, prekeyAlphabet: this.KAS.value,
    }, { transfer: typeof sent === 'string' ? [] : [sent.buffer] });
    if (result.error) {
      this.status.textContent = `${action}: nothing transformed, the key has no letter.`;
      this.showMessage(EmptyKeyMessage);
      return;
    }
    to.set(result.text);
    this.Text1.append(result.log, result.alphabets);
    this.status.textContent = `${action}: ${counted(result.letters, 'letter')} transformed, ` +
      `${counted(this.Text1.lines, 'alphabet')} derived.`;
    this.onPass({
      number: result.pass, decipher, key: this.Key.value, prekey: this.PreKey.value,
      letters: result.letters,
    });
  }

  async Command1_Click() {
    this.showMessage('');
    const input = this.Cipher.content();
    const result = await this.engine.call('formatOutput', { text: input });
    this.Cipher.set(result.text);
    this.status.textContent = `Format Output: ${counted(result.letters, 'letter')} grouped.`;
  }
}

// "1 letter", "4,205,586 letters".
function counted(count, noun) {
  return `${formatCount(count)} ${noun}${count === 1 ? '' : 's'}`;
}
