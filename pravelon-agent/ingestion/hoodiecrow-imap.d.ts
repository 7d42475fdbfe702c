// The scriptable IMAP server the tests use for what Dovecot will not script; it ships no types.
declare module 'hoodiecrow-imap' {
  interface HoodiecrowServer {
    listen(port: number, host: string, callback: () => void): void;
    close(callback?: () => void): void;
    getCommandHandler(command: string): HoodiecrowHandler;
    setCommandHandler(command: string, handler: HoodiecrowHandler): void;
    registerCapability(keyword: string): void;
    server: { address(): { port: number } };
  }
  type HoodiecrowHandler = (
    connection: { send: (response: unknown, ...rest: unknown[]) => void },
    parsed: { tag: string; attributes?: unknown[] },
    data: unknown,
    callback: () => void,
  ) => void;
  export default function hoodiecrow(options: Record<string, unknown>): HoodiecrowServer;
}
