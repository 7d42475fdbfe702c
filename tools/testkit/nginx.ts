import { spawn, type ChildProcess } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createConnection } from 'node:net';
import { join } from 'node:path';
import type { IssuedCertificate } from './tls.ts';
import { freePort } from './server.ts';
import { tempDir } from './temp.ts';

export interface RunningNginx {
  port: number;
  /** "https://127.0.0.1:<port>" */
  origin: string;
  stop(): Promise<void>;
}

/**
 * nginx from the system on 127.0.0.1 over https with the given certificate,
 * serving each URL prefix from a folder ("/models/" → "/tmp/x/"). It runs in
 * the foreground as one process, everything it writes in a folder of its own.
 */
export async function startNginx(options: {
  certificate: IssuedCertificate;
  folders: Record<string, string>;
}): Promise<RunningNginx> {
  const folder = tempDir('voldrane-nginx-');
  const port = await freePort();
  const locations = Object.entries(options.folders)
    .map(([prefix, path]) => `    location ${prefix} { alias ${path}/; }`)
    .join('\n');
  const conf = join(folder.path, 'nginx.conf');
  const at = folder.path;
  writeFileSync(
    conf,
    `daemon off;
master_process off;
pid ${at}/nginx.pid;
error_log ${at}/error.log;
events {}
http {
  access_log off;
  client_body_temp_path ${at}/body;
  proxy_temp_path ${at}/proxy;
  fastcgi_temp_path ${at}/fastcgi;
  uwsgi_temp_path ${at}/uwsgi;
  scgi_temp_path ${at}/scgi;
  server {
    listen 127.0.0.1:${port} ssl;
    ssl_certificate ${options.certificate.certFile};
    ssl_certificate_key ${options.certificate.keyFile};
${locations}
  }
}
`,
  );
  const child: ChildProcess = spawn('nginx', ['-c', conf, '-p', at], { stdio: 'ignore' });
  const ended = new Promise<string>((resolve) => {
    child.once('error', (error) => resolve(String(error)));
    child.once('exit', (code) => resolve(`nginx ended with ${code}`));
  });
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      await ended;
    }
    folder.remove();
  };
  for (let tries = 0; ; tries++) {
    const up = await new Promise<boolean>((resolve) => {
      const socket = createConnection(port, '127.0.0.1');
      socket.once('connect', () => (socket.destroy(), resolve(true)));
      socket.once('error', () => resolve(false));
    });
    if (up) break;
    const failed = await Promise.race([ended, new Promise<null>((r) => setTimeout(r, 50, null))]);
    if (failed || tries > 100) {
      await stop();
      throw new Error(`nginx did not start: ${failed ?? 'no answer'}`);
    }
  }
  return { port, origin: `https://127.0.0.1:${port}`, stop };
}
