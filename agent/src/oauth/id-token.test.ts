import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { generateKeyPairSync, sign, type KeyObject } from 'node:crypto';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { verifyProviderIdToken } from './id-token.ts';

// Keys and tokens made with node:crypto's signer, checked by the WebCrypto verifier.
const rsa = generateKeyPairSync('rsa', { modulusLength: 2048 });
const rsaSmall = generateKeyPairSync('rsa', { modulusLength: 1024 });
const ec = generateKeyPairSync('ec', { namedCurve: 'P-256' });
const jwk = (key: KeyObject, extra: object) => ({ ...key.export({ format: 'jwk' }), ...extra });

let keys: object[] = [];
let server: Server;
let jwksUrl = '';
const issuer = 'https://auth.exemple.test/auth/realms/esante-wallet';

before(async () => {
  server = createServer((req, res) => {
    if (req.url === '/redirect') {
      res.writeHead(302, { location: '/certs' }).end();
      return;
    }
    res.setHeader('content-type', 'application/json');
    res.end(JSON.stringify({ keys }));
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  jwksUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}/certs`;
});

after(() => new Promise<void>((r) => server.close(() => r())));

const b64 = (value: object) => Buffer.from(JSON.stringify(value)).toString('base64url');

function token(header: object, claims: object, key: KeyObject = rsa.privateKey): string {
  const input = `${b64(header)}.${b64(claims)}`;
  const alg = (header as { alg?: string }).alg;
  const signature =
    alg === 'ES256'
      ? sign('sha256', Buffer.from(input), { key, dsaEncoding: 'ieee-p1363' })
      : sign('sha256', Buffer.from(input), key);
  return `${input}.${signature.toString('base64url')}`;
}

const claims = (extra: object = {}) => ({
  iss: issuer,
  aud: 'psc-client',
  exp: Math.floor(Date.now() / 1000) + 300,
  nonce: 'n1',
  sub: 'ps-1',
  ...extra,
});
const expected = () => ({ issuer, jwksUrl, clientId: 'psc-client', nonce: 'n1' });

test('a wallet ID token is checked against the published keys, each failure with its reason', async () => {
  keys = [
    jwk(rsa.publicKey, { kid: 'r1', use: 'sig', alg: 'RS256' }),
    jwk(ec.publicKey, { kid: 'e1' }),
    jwk(rsaSmall.publicKey, { kid: 'small' }),
  ];
  assert.equal(
    (await verifyProviderIdToken(token({ alg: 'RS256', kid: 'r1' }, claims()), expected())).sub,
    'ps-1',
  );
  assert.equal(
    (
      await verifyProviderIdToken(
        token({ alg: 'ES256', kid: 'e1' }, claims(), ec.privateKey),
        expected(),
      )
    ).sub,
    'ps-1',
  );
  const other = generateKeyPairSync('rsa', { modulusLength: 2048 }).privateKey;
  const cases: [string, unknown, string][] = [
    ['not a JWT', 'abc.def', 'jeton absent ou illisible'],
    [
      'HS256',
      token({ alg: 'HS256', kid: 'r1' }, claims()),
      'algorithme de signature refusé (RS256 ou ES256 attendu)',
    ],
    [
      'unknown kid',
      token({ alg: 'RS256', kid: 'zz' }, claims()),
      'clé de signature inconnue des clés publiées',
    ],
    [
      'no kid, two RSA keys',
      token({ alg: 'RS256' }, claims()),
      'clé de signature ambiguë (aucun `kid`)',
    ],
    [
      '1024-bit key',
      token({ alg: 'RS256', kid: 'small' }, claims(), rsaSmall.privateKey),
      'clé RSA de moins de 2048 bits',
    ],
    ['forged', token({ alg: 'RS256', kid: 'r1' }, claims(), other), 'signature invalide'],
    [
      'issuer',
      token({ alg: 'RS256', kid: 'r1' }, claims({ iss: 'https://autre.test' })),
      'émetteur inattendu',
    ],
    [
      'audience',
      token({ alg: 'RS256', kid: 'r1' }, claims({ aud: 'autre' })),
      'émis pour un autre client',
    ],
    [
      'several audiences without azp',
      token({ alg: 'RS256', kid: 'r1' }, claims({ aud: ['psc-client', 'autre'] })),
      'émis pour un autre client',
    ],
    ['expired', token({ alg: 'RS256', kid: 'r1' }, claims({ exp: 1000 })), 'expiré'],
    [
      'nonce',
      token({ alg: 'RS256', kid: 'r1' }, claims({ nonce: 'autre' })),
      'non lié à cette demande',
    ],
  ];
  for (const [name, jwt, reason] of cases)
    await assert.rejects(
      verifyProviderIdToken(jwt, expected()),
      { name: 'OidcIdTokenRejectedError', message: `Jeton d'identité refusé : ${reason}.` },
      name,
    );
  // A key set behind a redirect is not followed.
  await assert.rejects(
    verifyProviderIdToken(token({ alg: 'RS256', kid: 'r1' }, claims()), {
      ...expected(),
      jwksUrl: jwksUrl.replace('/certs', '/redirect'),
    }),
    { message: "Jeton d'identité refusé : clés de signature de l'émetteur introuvables." },
  );
});
