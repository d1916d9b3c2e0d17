// The page's worker: one instance of the engine module (TavlockEngine, which
// comes first in this worker's script) answering the page's calls one at a
// time, in the order they were made. Every letter, alphabet, trace step and
// attack is the C++ code's; this script only turns the page's strings into
// the typed arrays the binding takes and back.
//
// A message {id, call, args} is answered by {id, result} or {id, error}; a
// long call may send {id, progress} first.
'use strict';

// The module, or why this browser cannot run it (it needs WebAssembly SIMD
// and exception handling): then every call fails, saying why.
const engineReady = TavlockEngine().then(
  (engine) => ({ engine }),
  (error) => ({ failure: String((error && error.message) || error) }));

// A box's text as its UTF-16 units, and back.
function toUnits(text) {
  const units = new Uint16Array(text.length);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  return units;
}
// The browser's UTF-16 decoder takes about half the time fromCharCode does
// over 10 MB, but it replaces an unpaired surrogate, so it serves only a
// text that had none (a pass changes ASCII letters only, so the input
// tells). fromCharCode goes a slice at a time: one call with millions of
// arguments would overflow the stack.
const utf16 = new TextDecoder('utf-16le', { ignoreBOM: true });
function fromUnits(units, wellFormed) {
  if (wellFormed) return utf16.decode(units);
  const slices = [];
  for (let at = 0; at < units.length; at += 8192) {
    slices.push(String.fromCharCode.apply(null, units.subarray(at, at + 8192)));
  }
  return slices.join('');
}
// Where the browser cannot tell, the text is taken to hold some.
const isWellFormed = (text) => typeof text.isWellFormed === 'function' && text.isWellFormed();
// Texts arrive as strings (a box) or as bytes (a file).
const asEngineText = (text) => (typeof text === 'string' ? toUnits(text) : text);
const likeInput = (input, text) =>
  (typeof input === 'string' ? fromUnits(text, isWellFormed(input)) : text);

const calls = {
  version: (engine) => engine.version(),
  preKeyAlphabet: (engine, { prekey }) => engine.preKeyAlphabet(prekey),
  cleanKey: (engine, { text }) => engine.cleanKey(text),
  // The module keeps the pass's texts for the calls that study it, which
  // name it by the number it is given here.
  cipherPass(engine, { decipher, text, key, prekeyAlphabet }) {
    const result = engine.cipherPass(decipher, asEngineText(text), key, prekeyAlphabet);
    if (!result.error) {
      result.pass = ++lastPass;
      result.text = likeInput(text, result.text);
    }
    return result;
  },
  formatOutput(engine, { text }) {
    const result = engine.formatOutput(asEngineText(text));
    result.text = likeInput(text, result.text);
    return result;
  },
  // About pass number `pass`: null once a later pass has taken its place.
  tracePeriods: (engine, { pass, decipher, key, prekey, first, count }) =>
    (pass === lastPass ? engine.tracePeriods(decipher, key, prekey, first, count) : null),
  traceDerivation: (engine, { key, from }) => engine.traceDerivation(key, from),
  letterStatistics: (engine, { pass, output, periods, trialLengths }) =>
    (pass === lastPass ? engine.letterStatistics(output, periods, trialLengths) : null),
  english: (engine) => engine.english(),

  solveCrib: (engine, { text, crib, at, prekeyWords }, progress) =>
    engine.solveCrib(asEngineText(text), crib, at ?? null, prekeyWords ?? null,
      (stage, done, total) => progress({ stage, done, total })),

  // A dictionary attack runs in parts: crackStart reads the lists once, each
  // crackPart runs one part of the split, crackEnd lets the lists go.
  crackStart(engine, { text, keys, prekeys, top, keysAreWords, prekeysAreWords }) {
    if (crackJob) crackJob.delete();
    crackJob = new engine.CrackJob(asEngineText(text), keys, prekeys ?? null, top,
      Boolean(keysAreWords), Boolean(prekeysAreWords));
    return {
      letters: crackJob.letters(), keys: crackJob.keys(), prekeys: crackJob.prekeys(),
      pairsTotal: crackJob.pairsTotal(),
    };
  },
  crackPart: (engine, { index, count }, progress) =>
    crackJob.runPart(index, count, (done, total) => progress({ done, total })),
  crackEnd() {
    if (crackJob) crackJob.delete();
    crackJob = null;
  },
  // The parts' results merged, each candidate with the start of its plain text.
  mergeCrackParts(engine, { parts, cancelled, text }) {
    const merged = engine.mergeCrackParts(parts, cancelled);
    for (const candidate of merged.candidates || []) {
      candidate.plainStart = plainStart(engine, text, candidate.key, candidate.prekeyAlphabet);
    }
    return merged;
  },
  plainTextStart: (engine, { text, key, prekeyAlphabet }) => plainStart(engine, text, key, prekeyAlphabet),
};

let crackJob = null;
let lastPass = 0;

const PlainStartLength = 80;
function plainStart(engine, text, key, prekeyAlphabet) {
  // The start deciphers alike whatever follows it.
  const head = typeof text === 'string' ? text.slice(0, PlainStartLength) : text.subarray(0, PlainStartLength);
  const start = engine.plainTextStart(asEngineText(head), key, prekeyAlphabet, PlainStartLength);
  return typeof text === 'string' ? fromUnits(start) : new TextDecoder().decode(start);
}

// Bytes go back without a copy.
function transferables(result) {
  if (result instanceof Uint8Array) return [result.buffer];
  if (!result) return [];
  return [result.text, result.log].filter((part) => part instanceof Uint8Array).map((part) => part.buffer);
}

// One call at a time: a call that waits for the module queues behind it.
let queue = engineReady;
self.onmessage = (event) => {
  const { id, call, args } = event.data;
  queue = queue.then(async (loaded) => {
    const { engine, failure } = loaded;
    try {
      if (failure) throw new Error(failure);
      const handler = calls[call];
      if (!handler) throw new Error(`no such call: ${call}`);
      // A few reports a second are enough for a progress bar.
      let reported = 0;
      const progress = (value) => {
        const now = performance.now();
        if (now - reported < 100) return;
        reported = now;
        self.postMessage({ id, progress: value });
      };
      const result = await handler(engine, args || {}, progress);
      self.postMessage({ id, result }, transferables(result));
    } catch (error) {
      self.postMessage({ id, error: String((error && error.message) || error) });
    }
    return loaded;
  });
};
