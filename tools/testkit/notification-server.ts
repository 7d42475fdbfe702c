import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { builtProgram } from './shell-window.ts';

/** One Notify call as the desktop's notification server received it. */
export interface ReceivedNotice {
  id: number;
  app: string;
  summary: string;
  body: string;
  actions: string[];
  desktopEntry: string | null;
}

export interface NotificationServer {
  /** The first notice (received or to come) whose summary is this one. */
  notice(summary: string, ms?: number): Promise<ReceivedNotice>;
  /** The user clicks the notice: the server invokes its default action. */
  click(id: number): void;
  stop(): Promise<void>;
}

export const NOTIFICATION_SERVER = builtProgram('platform/voldrane-notification-server');

/**
 * The desktop's notification server on the session bus (the test's own,
 * `platform/e2e/notification_server.cpp`) of `env`'s session bus: it records
 * each notice and clicks those the test names. Only one may own the name on
 * a bus: a test gives it a bus of its own (startSessionBus). With
 * `bodyMarkup` it says it renders markup in bodies, as many desktops' servers
 * do (it records each body as it was sent). Resolves once it owns the
 * service's name.
 */
export function startNotificationServer(
  env: NodeJS.ProcessEnv = process.env,
  ms = 60_000,
  options: { bodyMarkup?: boolean } = {},
): Promise<NotificationServer> {
  const child = spawn(NOTIFICATION_SERVER, options.bodyMarkup ? ['--body-markup'] : [], {
    env,
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const received: ReceivedNotice[] = [];
  const waiting: (() => void)[] = [];
  const ended = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  return new Promise((resolve, reject) => {
    const limit = setTimeout(() => {
      child.kill();
      reject(new Error('the notification server did not take its name'));
    }, ms);
    child.once('exit', (code) => {
      clearTimeout(limit);
      reject(new Error(`the notification server ended (${code})`));
    });
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const record = JSON.parse(line) as ReceivedNotice & { ready?: boolean };
      if (record.ready) {
        clearTimeout(limit);
        resolve(server);
        return;
      }
      received.push(record);
      for (const wake of waiting.splice(0)) wake();
    });
    const server: NotificationServer = {
      notice: (summary, wait = 180_000) =>
        new Promise((found, fail) => {
          const until = setTimeout(
            () => fail(new Error(`no notice "${summary}" (${JSON.stringify(received)})`)),
            wait,
          );
          const look = (): void => {
            const hit = received.find((n) => n.summary === summary);
            if (!hit) return void waiting.push(look);
            clearTimeout(until);
            found(hit);
          };
          look();
        }),
      click: (id) => void child.stdin!.write(`click ${id}\n`),
      stop: async () => {
        child.stdin!.end();
        await ended;
      },
    };
  });
}
