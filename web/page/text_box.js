// The page's text boxes and what they hold. A box holds either its own text,
// typed or pasted, or a text it only shows: a file opened into it (its bytes
// kept exactly, CR LF and invalid UTF-8 included, which a browser's text box
// would not keep) or a result too long to show whole. A box that only shows
// its text is read-only, and a note under it says what it holds; Encrypt,
// Decrypt, Format Output and Save use the whole text, or the file's bytes.
//
// Showing more than about 50,000 characters in a text box costs the browser
// over 100 ms on one task, and 10 MB several seconds, so no more is shown.
//
// Defines: TextBox, AlphabetLogBox, saveFile, chooseFile.

const ShownCharacters = 20000;

function saveFile(fileName, data) {
  const url = URL.createObjectURL(new Blob([data], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Resolves with the chosen file's {name, bytes}, or null when none is chosen.
function chooseFile() {
  const chooser = document.getElementById('FileChooser');
  return new Promise((resolve) => {
    chooser.value = '';
    chooser.onchange = async () => {
      const file = chooser.files[0];
      resolve(file ? { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) } : null);
    };
    chooser.oncancel = () => resolve(null);
    chooser.click();
  });
}

// The start of a long text, not cut inside a surrogate pair.
function shownPart(text) {
  if (text.length <= ShownCharacters) return text;
  let end = ShownCharacters;
  const last = text.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return text.slice(0, end);
}

class TextBox {
  constructor(id, saveName) {
    this.area = document.getElementById(id);
    this.note = document.querySelector(`[data-note="${id}"]`);
    this.saveName = saveName;
    this.held = null; // {text} or {bytes, fileName}; null when the box's own text counts
    this.alwaysReadOnly = this.area.readOnly;
    this.area.addEventListener('input', () => {
      if (!this.area.readOnly) this.held = null;
    });
  }

  // What the cipher reads: a string, or a file's bytes.
  content() {
    if (!this.held) return this.area.value;
    return this.held.bytes || this.held.text;
  }

  holdsBytes() {
    return Boolean(this.held && this.held.bytes);
  }

  // Puts a result in the box: a string, or bytes when the input was a file.
  set(content) {
    if (typeof content === 'string') this.setText(content);
    else this.setBytes(content, null);
  }

  setText(text) {
    if (text.length <= ShownCharacters) {
      this.held = null;
      this.show(text, null);
      return;
    }
    this.held = { text };
    this.show(shownPart(text), `Shows the first ${formatCount(ShownCharacters)} of ` +
      `${formatCount(text.length)} characters; Decrypt, Format Output and Save use them all.`);
  }

  setBytes(bytes, fileName) {
    this.held = { bytes, fileName };
    const shown = new TextDecoder().decode(bytes.subarray(0, ShownCharacters * 3));
    const whole = bytes.length <= ShownCharacters && shown.length <= ShownCharacters;
    const origin = fileName ? `The file ${fileName}` : 'The result of a file';
    this.show(shownPart(shown), `${origin}, ${formatCount(bytes.length)} bytes, kept byte for byte ` +
      '(line breaks and all): Encrypt, Decrypt, Format Output and Save use its bytes as they are.' +
      (whole ? '' : ` The box shows its start.`), whole);
  }

  // Shows `text`; with a note, the box only shows what it holds.
  show(text, note, editable = false) {
    this.area.value = text;
    this.area.readOnly = this.alwaysReadOnly || note !== null;
    this.note.hidden = note === null;
    this.note.replaceChildren();
    if (note === null) return;
    this.note.append(note);
    if (editable) {
      const edit = document.createElement('button');
      edit.type = 'button';
      edit.textContent = 'Edit as text';
      edit.setAttribute('aria-label', `Edit the ${this.area.labels[0].textContent.toLowerCase()} as text`);
      edit.addEventListener('click', () => {
        this.held = null;
        this.show(this.area.value, null);
        this.area.focus();
      });
      this.note.append(' ', edit);
    }
  }

  save() {
    if (this.holdsBytes()) saveFile(this.held.fileName || this.saveName, this.held.bytes);
    else saveFile(this.saveName, this.content());
  }

  async open() {
    const file = await chooseFile();
    if (file) this.setBytes(file.bytes, file.name);
    return file;
  }
}

// The alphabet log: every alphabet a line. It keeps the whole log, as the
// strings and bytes the engine gave, and shows its start, like a box holding
// a long text.
const AlphabetLine = 27; // 26 letters and LF

class AlphabetLogBox {
  constructor(id, saveName) {
    this.box = new TextBox(id, saveName);
    this.clear();
  }

  clear() {
    this.parts = [];
    this.length = 0;
    this.lines = 0;
    this.box.show('', null);
  }

  // `lines` is `count` alphabets, each ending in LF: a string, or its bytes.
  append(lines, count) {
    if (!count) return;
    const shownBefore = this.length;
    this.parts.push(lines);
    this.length += lines.length;
    this.lines += count;
    if (this.length <= ShownCharacters) {
      this.box.show(this.start(this.length), null);
    } else {
      const shownLines = Math.floor(ShownCharacters / AlphabetLine);
      this.box.show(shownBefore >= shownLines * AlphabetLine ? this.box.area.value : this.start(shownLines * AlphabetLine),
        `Shows the first ${formatCount(shownLines)} of ${formatCount(this.lines)} alphabets; Save keeps them all.`);
    }
  }

  // The log's first `length` characters.
  start(length) {
    let text = '';
    for (const part of this.parts) {
      if (text.length >= length) break;
      const piece = part.subarray ? part.subarray(0, length - text.length) : part.slice(0, length - text.length);
      text += typeof piece === 'string' ? piece : new TextDecoder().decode(piece);
    }
    return text;
  }

  save() {
    saveFile(this.box.saveName, new Blob(this.parts));
  }
}
