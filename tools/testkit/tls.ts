import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from './temp.ts';

export interface IssuedCertificate {
  certFile: string;
  keyFile: string;
  cert: string;
  key: string;
}

export interface TestCA {
  /** The CA certificate, PEM. */
  cert: string;
  certFile: string;
  /**
   * Issues a server certificate for the given subject alternative names
   * ("IP:127.0.0.1", "DNS:localhost"); `expired` makes one that ended in 2020.
   */
  issue(
    name: string,
    altNames: string[],
    options?: {
      expired?: boolean;
      /** The CA's signature digest; sha256 by default. */ digest?: 'sha384' | 'sha512';
    },
  ): IssuedCertificate;
  remove(): void;
}

function openssl(args: string[], cwd: string): void {
  execFileSync('openssl', args, { cwd, stdio: ['ignore', 'ignore', 'pipe'] });
}

function stamp(date: Date): string {
  return `${date.toISOString().replace(/[-:T]/g, '').slice(0, 14)}Z`;
}

/** A certificate authority made on the spot with the openssl tool, in a folder of its own. */
export function makeTestCA(commonName = 'Voldrane Test CA'): TestCA {
  const folder = tempDir('voldrane-ca-');
  const dir = folder.path;
  mkdirSync(join(dir, 'issued'));
  writeFileSync(join(dir, 'index.txt'), '');
  writeFileSync(join(dir, 'serial'), '1000\n');
  writeFileSync(
    join(dir, 'ca.cnf'),
    [
      '[ca]',
      'default_ca = test',
      '[test]',
      `dir = ${dir}`,
      `database = ${dir}/index.txt`,
      `new_certs_dir = ${dir}/issued`,
      `certificate = ${dir}/ca.crt`,
      `private_key = ${dir}/ca.key`,
      `serial = ${dir}/serial`,
      'default_md = sha256',
      'policy = any',
      'copy_extensions = copy',
      'unique_subject = no',
      '[any]',
      'commonName = supplied',
      '',
    ].join('\n'),
  );
  openssl(
    [
      'req',
      '-x509',
      '-newkey',
      'rsa:2048',
      '-nodes',
      '-keyout',
      'ca.key',
      '-out',
      'ca.crt',
      '-days',
      '3',
      '-subj',
      `/CN=${commonName}`,
      '-addext',
      'basicConstraints=critical,CA:TRUE',
      '-addext',
      'keyUsage=critical,keyCertSign,cRLSign',
    ],
    dir,
  );
  let count = 0;
  return {
    cert: readFileSync(join(dir, 'ca.crt'), 'utf8'),
    certFile: join(dir, 'ca.crt'),
    issue(name, altNames, options = {}) {
      const base = `server-${++count}`;
      openssl(
        [
          'req',
          '-newkey',
          'rsa:2048',
          '-nodes',
          '-keyout',
          `${base}.key`,
          '-out',
          `${base}.csr`,
          '-subj',
          `/CN=${name}`,
          '-addext',
          `subjectAltName=${altNames.join(',')}`,
          '-addext',
          'extendedKeyUsage=serverAuth',
        ],
        dir,
      );
      const now = Date.now();
      const [start, end] = options.expired
        ? [new Date('2020-01-01T00:00:00Z'), new Date('2020-01-02T00:00:00Z')]
        : [new Date(now - 3_600_000), new Date(now + 2 * 86_400_000)];
      openssl(
        [
          'ca',
          '-batch',
          '-notext',
          '-config',
          'ca.cnf',
          '-in',
          `${base}.csr`,
          '-out',
          `${base}.crt`,
          '-startdate',
          stamp(start),
          '-enddate',
          stamp(end),
          ...(options.digest ? ['-md', options.digest] : []),
        ],
        dir,
      );
      return {
        certFile: join(dir, `${base}.crt`),
        keyFile: join(dir, `${base}.key`),
        cert: readFileSync(join(dir, `${base}.crt`), 'utf8'),
        key: readFileSync(join(dir, `${base}.key`), 'utf8'),
      };
    },
    remove: () => folder.remove(),
  };
}
