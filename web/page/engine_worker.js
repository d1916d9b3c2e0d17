// The page's worker: one instance of the engine module (TavlockEngine, which
// comes first in this worker's script) answering the page's calls one at a
// time, in the order they were made. Every letter, alphabet, trace step and
// attack is the C++ code's; this script only turns the page's strings into
// the typed arrays the binding takes and back.
//
// A message {id, call, args} is answered by {id, result} or {id, error}; a
// long call may send {id, progress} first.
'use strict';

const engineReady = TavlockEngine();

// A box's text as its UTF-16 units, and back. fromCharCode goes a slice at a
// time: one call with millions of arguments would overflow the stack.
function toUnits(text) {
  const units = new Uint16Array(text.length);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  return units;
}
function fromUnits(units) {
  const slices = [];
  for (let at = 0; at < units.length; at += 8192) {
    slices.push(String.fromCharCode.apply(null, units.subarray(at, at + 8192)));
  }
  return slices.join('');
}
// Texts arrive as strings (a box) or as bytes (a file).
const asEngineText = (text) => (typeof text === 'string' ? toUnits(text) : text);
const likeInput = (input, text) => (typeof input === 'string' ? fromUnits(text) : text);

const calls = {
  version: (engine) => engine.version(),
  preKeyAlphabet: (engine, { prekey }) => engine.preKeyAlphabet(prekey),
  cleanKey: (engine, { text }) => engine.cleanKey(text),
  cipherPass(engine, { decipher, text, key, prekeyAlphabet }) {
    const result = engine.cipherPass(decipher, asEngineText(text), key, prekeyAlphabet);
    if (!result.error) result.text = likeInput(text, result.text);
    return result;
  },
  formatOutput(engine, { text }) {
    const result = engine.formatOutput(asEngineText(text));
    result.text = likeInput(text, result.text);
    return result;
  },
  tracePeriods: (engine, { decipher, text, key, prekey, first, count }) =>
    engine.tracePeriods(decipher, asEngineText(text), key, prekey, first, count),
  traceDerivation: (engine, { key, from }) => engine.traceDerivation(key, from),
  letterStatistics: (engine, { text, periods, trialLengths, trialLetters }) =>
    engine.letterStatistics(asEngineText(text), periods, trialLengths, trialLetters),
  english: (engine) => engine.english(),
};

// Bytes go back without a copy.
function transferables(result) {
  if (result instanceof Uint8Array) return [result.buffer];
  if (result && result.text instanceof Uint8Array) return [result.text.buffer];
  return [];
}

// One call at a time: a call that waits for the module queues behind it.
let queue = engineReady;
self.onmessage = (event) => {
  const { id, call, args } = event.data;
  queue = queue.then(async (engine) => {
    try {
      const handler = calls[call];
      if (!handler) throw new Error(`no such call: ${call}`);
      const progress = (value) => self.postMessage({ id, progress: value });
      const result = await handler(engine, args || {}, progress);
      self.postMessage({ id, result }, transferables(result));
    } catch (error) {
      self.postMessage({ id, error: String((error && error.message) || error) });
    }
    return engine;
  });
};
