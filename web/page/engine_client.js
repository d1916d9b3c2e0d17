// The page's side of the engine: workers that each run one instance of the
// engine module (engine_worker.js). A page opened from disk may not start a
// worker from a file, so every worker starts from one Blob holding the
// module, its WebAssembly inline, and the worker's script.
//
// Defines: EngineWorker, formatCount.

let engineScriptUrl = null;
function engineScript() {
  if (!engineScriptUrl) {
    const blob = new Blob([EngineModuleSource, '\n', EngineWorkerSource], { type: 'text/javascript' });
    engineScriptUrl = URL.createObjectURL(blob);
  }
  return engineScriptUrl;
}

class EngineWorker {
  constructor() {
    this.worker = new Worker(engineScript());
    this.pending = new Map();
    this.nextId = 1;
    this.worker.onmessage = (event) => this.answer(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.failAll(new Error(event.message || 'the cipher engine stopped'));
    };
  }

  // Resolves with the call's result; `onProgress` hears what a long call
  // reports on the way. Arrays in `transfer` move to the worker.
  call(name, args = {}, { transfer = [], onProgress = null } = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, call: name, args }, transfer);
    });
  }

  answer({ id, result, error, progress }) {
    const waiting = this.pending.get(id);
    if (!waiting) return;
    if (progress !== undefined) {
      if (waiting.onProgress) waiting.onProgress(progress);
      return;
    }
    this.pending.delete(id);
    if (error !== undefined) waiting.reject(new Error(error));
    else waiting.resolve(result);
  }

  failAll(error) {
    for (const waiting of this.pending.values()) waiting.reject(error);
    this.pending.clear();
  }

  terminate() {
    this.worker.terminate();
    this.failAll(new Error('stopped'));
  }
}

// 1234567 as "1,234,567", in the reader's own way of grouping digits.
const countFormat = new Intl.NumberFormat();
function formatCount(value) {
  return countFormat.format(value);
}
