import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freePort, startServer, waitForPort, type RunningServer } from './server.ts';
import type { TestCA } from './tls.ts';

export const SLAPD = '/usr/sbin/slapd';

export interface SlapdOptions {
  ca: TestCA;
  /** The directory's suffix, e.g. "dc=cabinet,dc=test". */
  suffix: string;
  /** Entries to load (LDIF, without the suffix entry). */
  ldif: string;
  /** More access rules, placed before the default "to * by * read". */
  access?: string[];
  /** Lets a bind DN with an empty password through as an unauthenticated bind. */
  allowUnauthenticatedBind?: boolean;
  /** Names the server certificate carries (by default the loopback address and localhost). */
  altNames?: string[];
}

export interface RunningSlapd {
  /** Plain LDAP, to be upgraded with StartTLS. */
  ldapPort: number;
  /** Implicit TLS. */
  ldapsPort: number;
  /** The administrator's DN and password. */
  admin: { dn: string; password: string };
  server: RunningServer;
  stop: () => Promise<void>;
}

/** Why slapd cannot be run here, or false. */
export function missingSlapd(): string | false {
  return !existsSync(SLAPD) && `no ${SLAPD}: install deps/apt-feeds-directory.txt`;
}

/**
 * An OpenLDAP server on 127.0.0.1 with one database, a plain listener (for
 * StartTLS) and an LDAPS listener, configured in a folder of its own.
 */
export async function startSlapd(options: SlapdOptions): Promise<RunningSlapd> {
  const ldapPort = await freePort();
  const admin = { dn: `cn=admin,${options.suffix}`, password: 'admin-secret' };
  const issued = options.ca.issue(
    '127.0.0.1',
    options.altNames ?? ['IP:127.0.0.1', 'DNS:localhost'],
  );
  const top = options.suffix.split(',')[0]!.split('=')[1]!;
  const server = await startServer({
    command: SLAPD,
    args: (port, dir) => [
      '-d',
      '0',
      '-F',
      join(dir, 'slapd.d'),
      '-h',
      `ldap://127.0.0.1:${ldapPort}/ ldaps://127.0.0.1:${port}/`,
    ],
    ready: async (port) => {
      await waitForPort(ldapPort);
      await waitForPort(port);
    },
    prepare: (_port, dir) => {
      mkdirSync(join(dir, 'slapd.d'));
      mkdirSync(join(dir, 'db'));
      const access = [...(options.access ?? []), 'to * by * read'];
      const config = [
        'dn: cn=config',
        'objectClass: olcGlobal',
        'cn: config',
        `olcPidFile: ${join(dir, 'slapd.pid')}`,
        `olcTLSCACertificateFile: ${options.ca.certFile}`,
        `olcTLSCertificateFile: ${issued.certFile}`,
        `olcTLSCertificateKeyFile: ${issued.keyFile}`,
        ...(options.allowUnauthenticatedBind ? ['olcAllows: bind_anon_dn'] : []),
        '',
        'dn: cn=module{0},cn=config',
        'objectClass: olcModuleList',
        'cn: module{0}',
        'olcModulePath: /usr/lib/ldap',
        'olcModuleLoad: back_mdb',
        '',
        'dn: cn=schema,cn=config',
        'objectClass: olcSchemaConfig',
        'cn: schema',
        '',
        'include: file:///etc/ldap/schema/core.ldif',
        '',
        'include: file:///etc/ldap/schema/cosine.ldif',
        '',
        'include: file:///etc/ldap/schema/inetorgperson.ldif',
        '',
        'dn: olcDatabase={-1}frontend,cn=config',
        'objectClass: olcDatabaseConfig',
        'objectClass: olcFrontendConfig',
        'olcDatabase: {-1}frontend',
        '',
        'dn: olcDatabase={0}config,cn=config',
        'objectClass: olcDatabaseConfig',
        'olcDatabase: {0}config',
        'olcAccess: {0}to * by * none',
        '',
        'dn: olcDatabase={1}mdb,cn=config',
        'objectClass: olcDatabaseConfig',
        'objectClass: olcMdbConfig',
        'olcDatabase: {1}mdb',
        `olcSuffix: ${options.suffix}`,
        `olcRootDN: ${admin.dn}`,
        `olcRootPW: ${admin.password}`,
        `olcDbDirectory: ${join(dir, 'db')}`,
        ...access.map((rule, i) => `olcAccess: {${i}}${rule}`),
        '',
      ].join('\n');
      writeFileSync(join(dir, 'config.ldif'), config);
      const data = [
        `dn: ${options.suffix}`,
        'objectClass: dcObject',
        'objectClass: organization',
        `dc: ${top}`,
        `o: ${top}`,
        '',
        options.ldif,
      ].join('\n');
      writeFileSync(join(dir, 'data.ldif'), data);
      const slapadd = (args: string[]) =>
        execFileSync('/usr/sbin/slapadd', args, { stdio: ['ignore', 'pipe', 'pipe'] });
      slapadd(['-n', '0', '-F', join(dir, 'slapd.d'), '-l', join(dir, 'config.ldif')]);
      slapadd(['-n', '1', '-F', join(dir, 'slapd.d'), '-l', join(dir, 'data.ldif')]);
    },
  });
  return { ldapPort, ldapsPort: server.port, admin, server, stop: () => server.stop() };
}
