// The test page's module: shows that modules, dynamic import, workers,
// WebAssembly and Cache Storage work on the local origin.
import { double } from './lib/double.js';

window.checks = {
  async moduleImport() {
    const { triple } = await import('./lib/triple.js');
    return double(2) + triple(2);
  },
  worker() {
    return new Promise((resolve, reject) => {
      const worker = new Worker('./worker.js');
      worker.onmessage = (event) => {
        worker.terminate();
        resolve(event.data);
      };
      worker.onerror = (event) => reject(new Error(event.message || 'worker error'));
      worker.postMessage(20);
    });
  },
  async wasm() {
    // Streaming compilation insists on the application/wasm media type.
    const { instance } = await WebAssembly.instantiateStreaming(fetch('./add.wasm'));
    return { sum: instance.exports.add(40, 2) };
  },
  async cache() {
    const cache = await caches.open('bridge-check');
    await cache.put('https://models.invalid/cached', new Response('gardé'));
    const hit = await cache.match('https://models.invalid/cached');
    return hit ? hit.text() : null;
  },
  outsideScript(src) {
    return new Promise((resolve) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = () => resolve('loaded');
      script.onerror = () => resolve('blocked');
      document.head.append(script);
    });
  },
  frameReport(src) {
    return new Promise((resolve) => {
      const onMessage = (event) => {
        if (event.data && event.data.kind === 'frame-report') {
          window.removeEventListener('message', onMessage);
          resolve(event.data);
        }
      };
      window.addEventListener('message', onMessage);
      const frame = document.createElement('iframe');
      frame.src = src;
      document.body.append(frame);
    });
  },
};

document.getElementById('state').textContent = 'prêt';
