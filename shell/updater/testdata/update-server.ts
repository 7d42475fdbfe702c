// A local update server for the shell's update tests: https on 127.0.0.1
// with a test CA, manifests and packages signed by the minisign tool. Each
// scenario lives under its own prefix ("/ok/desktop/latest.json", ...).
// Each argument is one more release to publish, as JSON: {"prefix", "version",
// "file"} (a built installer), "manifest" ("latest.json" or "previous.json"),
// and "altered": true to serve it with one byte changed after signing. Prints one JSON line describing itself, then serves
// until its input ends.

import { chmodSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeMinisignKey, startHttpsServer, tempDir } from '@voldrane/testkit';

const server = await startHttpsServer();
const key = makeMinisignKey();
const otherKey = makeMinisignKey();
const folder = tempDir('voldrane-update-server-');

// The stand-in installer records its arguments where the test says.
const installer = (version: string) =>
  `#!/bin/sh\n# installeur ${version}\nprintf '%s\\n' "$@" > "$VOLDRANE_TEST_INSTALLER_RECORD.tmp" && mv "$VOLDRANE_TEST_INSTALLER_RECORD.tmp" "$VOLDRANE_TEST_INSTALLER_RECORD"\n`;

// A release's signature names its version in the trusted comment, which the
// signature covers; `version` null leaves minisign's own comment.
function signed(
  bytes: string | Buffer,
  version: string | null,
  signer = key,
  legacy = false,
): string {
  const file = join(folder.path, `paquet-${Math.random().toString(16).slice(2)}`);
  writeFileSync(file, bytes);
  chmodSync(file, 0o600);
  const trustedComment =
    version === null ? undefined : `file:voldrane-installeur-${version}\tversion:${version}`;
  return Buffer.from(signer.sign(file, { legacy, trustedComment })).toString('base64');
}

interface Scenario {
  version: string;
  notes?: string;
  /** What the package route serves, when it differs from what was signed. */
  serve?: (bytes: Buffer) => { body: Buffer; status?: number; cutAfter?: number };
  signer?: typeof key;
  legacy?: boolean;
  manifest?: 'latest.json' | 'previous.json';
  /** The version the package really is and its signature names, when the manifest says otherwise. */
  signedAs?: string | null;
  url?: (path: string) => string;
  /** The package itself, when it is not the stand-in. */
  bytes?: Buffer;
}

function publish(prefix: string, scenario: Scenario): void {
  const signedAs = scenario.signedAs === undefined ? scenario.version : scenario.signedAs;
  const bytes = scenario.bytes ?? Buffer.from(installer(signedAs ?? scenario.version));
  const path = `/${prefix}/paquets/voldrane-installeur-${scenario.version}`;
  const served = scenario.serve?.(bytes) ?? { body: bytes };
  server.route(path, served);
  const manifest = {
    version: scenario.version,
    notes: scenario.notes,
    pub_date: '2026-12-01T08:00:00Z',
    platforms: {
      'linux-x86_64': {
        url: scenario.url ? scenario.url(path) : server.origin + path,
        signature: signed(bytes, signedAs, scenario.signer, scenario.legacy),
      },
    },
  };
  server.route(`/${prefix}/desktop/${scenario.manifest ?? 'latest.json'}`, {
    body: JSON.stringify(manifest),
  });
}

publish('ok', { version: '0.2.0', notes: 'Corrections diverses' });
publish('ok', { version: '0.0.9', manifest: 'previous.json' });
publish('legacy', { version: '0.2.1', legacy: true });
publish('tampered', {
  version: '0.2.0',
  serve: (bytes) => ({ body: Buffer.from(bytes.toString().replace('installeur', 'installeux')) }),
});
publish('wrongkey', { version: '0.2.0', signer: otherKey });
publish('truncated', {
  version: '0.2.0',
  serve: (bytes) => ({ body: bytes, cutAfter: 20 }),
});
publish('shortened', {
  version: '0.2.0',
  serve: (bytes) => ({ body: bytes.subarray(0, bytes.length - 10) }),
});
publish('status', { version: '0.2.0', serve: (bytes) => ({ body: bytes, status: 500 }) });
publish('plainhttp', { version: '0.2.0', url: (path) => `http://127.0.0.1:${server.port}${path}` });
publish('old', { version: '0.1.0' });
// An older signed package offered under a newer label, and a signature that names no version.
publish('relabelled', { version: '0.2.0', signedAs: '0.1.0' });
publish('unversioned', { version: '0.2.0', signedAs: null });
server.route('/noversion/desktop/latest.json', { body: JSON.stringify({ notes: 'rien' }) });
server.route('/garbled/desktop/latest.json', { body: '{"version":' });

for (const argument of process.argv.slice(2)) {
  const release = JSON.parse(argument) as {
    prefix: string;
    version: string;
    file: string;
    manifest?: Scenario['manifest'];
    altered?: boolean;
  };
  publish(release.prefix, {
    version: release.version,
    manifest: release.manifest,
    bytes: readFileSync(release.file),
    serve: release.altered
      ? (bytes) => {
          const body = Buffer.from(bytes);
          const middle = body.length >> 1;
          body.writeUInt8(body.readUInt8(middle) ^ 0x01, middle);
          return { body };
        }
      : undefined,
  });
}

process.stdout.write(
  `${JSON.stringify({
    origin: server.origin,
    caFile: server.ca.certFile,
    publicKey: key.publicKeyBase64,
    otherPublicKey: otherKey.publicKeyBase64,
  })}\n`,
);

process.stdin.resume();
process.stdin.on('end', async () => {
  await server.close();
  key.remove();
  otherKey.remove();
  folder.remove();
  process.exit(0);
});
