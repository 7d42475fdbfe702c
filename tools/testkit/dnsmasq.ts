import { startServer, type RunningServer } from './server.ts';

export interface DnsSrvRecord {
  name: string;
  target: string;
  port: number;
  priority?: number;
  weight?: number;
}

export interface DnsMxRecord {
  name: string;
  host: string;
  preference?: number;
}

export interface RunningDnsServer {
  /** "127.0.0.1:<port>", for a resolver's setServers. */
  address: string;
  port: number;
  server: RunningServer;
  stop: () => Promise<void>;
}

/** A dnsmasq on 127.0.0.1 answering only the given SRV and MX records (nothing is forwarded). */
export async function startDnsServer(records: {
  srv?: DnsSrvRecord[];
  mx?: DnsMxRecord[];
}): Promise<RunningDnsServer> {
  const server = await startServer({
    command: '/usr/sbin/dnsmasq',
    args: (port) => [
      '--keep-in-foreground',
      '--conf-file=/dev/null',
      `--port=${port}`,
      '--listen-address=127.0.0.1',
      '--bind-interfaces',
      '--no-resolv',
      '--no-hosts',
      '--pid-file=',
      ...(records.srv ?? []).map(
        (r) => `--srv-host=${r.name},${r.target},${r.port},${r.priority ?? 0},${r.weight ?? 0}`,
      ),
      ...(records.mx ?? []).map((r) => `--mx-host=${r.name},${r.host},${r.preference ?? 10}`),
    ],
  });
  return {
    address: `127.0.0.1:${server.port}`,
    port: server.port,
    server,
    stop: () => server.stop(),
  };
}
