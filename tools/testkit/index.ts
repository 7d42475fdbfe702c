export {
  freePort,
  startServer,
  waitForPort,
  type RunningServer,
  type ServerSpec,
} from './server.ts';
export { startKeyring, startXvfb, type Keyring, type VirtualDisplay } from './session.ts';
export { tempDir } from './temp.ts';
