// A dedicated worker on the local origin: answers twice what it is sent.
self.onmessage = (event) => self.postMessage(event.data * 2);
