// Entry of dist/addon-worker.js: the worker protocol on the worker's own scope.

import { runAddonWorker } from './addon-worker.ts';

runAddonWorker(self as unknown as Parameters<typeof runAddonWorker>[0]);
