import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { request } from 'node:https';
import type { LookupFunction } from 'node:net';
import { startHttpsServer, type RunningHttpsServer } from '@voldrane/testkit';
import {
  discoverEwsEndpoint,
  discoverMailSettings,
  fromAgentDiscovery,
  fromMxHost,
  parseAutoconfig,
  type DiscoveryPorts,
  type FetchedText,
} from './discovery.ts';

const DOMAIN = 'cabinet-exemple.test';
let https: RunningHttpsServer;
let plain: Server;
let plainPort = 0;
const plainHits: string[] = [];

const CONFIG = (incoming: string) => `<?xml version="1.0"?>
<clientConfig version="1.1">
  <emailProvider id="${DOMAIN}">
    <incomingServer type="pop3"><hostname>pop.${DOMAIN}</hostname><port>995</port><socketType>SSL</socketType></incomingServer>
    ${incoming}
    <incomingServer type="imap">
      <hostname>IMAP.%EMAILDOMAIN%</hostname><port>993</port><socketType>SSL</socketType>
      <username>%EMAILLOCALPART%</username><authentication>password-cleartext</authentication>
    </incomingServer>
    <outgoingServer type="smtp">
      <hostname>smtp.${DOMAIN}</hostname><port>587</port><socketType>STARTTLS</socketType>
      <username>%EMAILADDRESS%</username><authentication>password-encrypted</authentication>
    </outgoingServer>
  </emailProvider>
</clientConfig>`;

const toLoopback: LookupFunction = (_host, options, callback) => {
  if ((options as { all?: boolean }).all)
    (callback as never as (e: null, a: unknown[]) => void)(null, [
      { address: '127.0.0.1', family: 4 },
    ]);
  else callback(null, '127.0.0.1', 4);
};

/**
 * What the page's network does: names resolve to this machine, the test CA is
 * trusted, and redirects are followed (the answer says where it ended).
 */
function loopbackFetch(asked: string[]): NonNullable<DiscoveryPorts['fetchText']> {
  const get = (url: URL, hops: number): Promise<FetchedText | null> => {
    if (url.protocol === 'http:') {
      plainHits.push(url.pathname);
      return fetch(url).then(async (r) => ({
        url: url.href,
        status: r.status,
        body: await r.text(),
      }));
    }
    return new Promise((resolve, reject) => {
      const req = request(
        {
          hostname: url.hostname,
          port: https.port,
          path: `${url.pathname}${url.search}`,
          ca: https.ca.cert,
          lookup: toLoopback,
        },
        (res) => {
          const chunks: Buffer[] = [];
          res.on('data', (c: Buffer) => chunks.push(c));
          res.on('end', () => {
            const location = res.headers.location;
            if (location && hops < 3) resolve(get(new URL(location, url), hops + 1));
            else
              resolve({
                url: url.href,
                status: res.statusCode ?? 0,
                body: Buffer.concat(chunks).toString('utf8'),
              });
          });
        },
      );
      req.on('error', reject);
      req.end();
    });
  };
  return (url) => {
    asked.push(url);
    return get(new URL(url), 0);
  };
}

before(async () => {
  https = await startHttpsServer({
    names: [DOMAIN, `autoconfig.${DOMAIN}`, `autodiscover.${DOMAIN}`, `ews.${DOMAIN}`],
  });
  plain = createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/xml' }).end(CONFIG(''));
  });
  await new Promise<void>((resolve) => plain.listen(0, '127.0.0.1', resolve));
  plainPort = (plain.address() as { port: number }).port;
});

after(async () => {
  await https?.close();
  await new Promise((resolve) => plain?.close(resolve));
});

test('a config-v1.1 document: IMAP and SMTP servers with the placeholders filled', () => {
  const found = parseAutoconfig(
    CONFIG(
      `<incomingServer type="imap"><hostname>plain.${DOMAIN}</hostname><port>143</port><socketType>STARTTLS</socketType></incomingServer>
       <incomingServer type="imap"><hostname>clear.${DOMAIN}</hostname><port>143</port><socketType>plain</socketType></incomingServer>
       <incomingServer type="imap"><hostname>oauth.${DOMAIN}</hostname><port>993</port><socketType>SSL</socketType><authentication>OAuth2</authentication></incomingServer>`,
    ),
    `dr.martin@${DOMAIN}`,
  );
  assert.deepEqual(found, {
    source: 'domain-autoconfig',
    endpoints: {
      imapHost: `imap.${DOMAIN}`,
      imapPort: 993,
      smtpHost: `smtp.${DOMAIN}`,
      smtpPort: 587,
    },
    tlsMode: 'implicit-tls',
    username: 'dr.martin',
  });
  assert.equal(parseAutoconfig('<clientConfig/>', `a@${DOMAIN}`), null);
});

test('discovery reads the autoconfiguration document over https only', async () => {
  const asked: string[] = [];
  https.route('/mail/config-v1.1.xml', { status: 404, body: 'absent' });
  https.route('/.well-known/autoconfig/mail/config-v1.1.xml', {
    body: CONFIG(''),
    headers: { 'content-type': 'text/xml' },
  });
  const found = await discoverMailSettings(`dr.martin@${DOMAIN}`, {
    fetchText: loopbackFetch(asked),
  });
  assert.equal(found?.source, 'domain-autoconfig');
  assert.equal(found?.endpoints.imapHost, `imap.${DOMAIN}`);
  assert.deepEqual(asked, [
    `https://autoconfig.${DOMAIN}/mail/config-v1.1.xml`,
    `https://${DOMAIN}/.well-known/autoconfig/mail/config-v1.1.xml`,
  ]);

  // A redirect down to plain http: the document it leads to is not used.
  https.route('/.well-known/autoconfig/mail/config-v1.1.xml', {
    status: 302,
    body: '',
    headers: { location: `http://127.0.0.1:${plainPort}/mail/config-v1.1.xml` },
  });
  const downgraded = await discoverMailSettings(`dr.martin@${DOMAIN}`, {
    fetchText: loopbackFetch([]),
  });
  assert.deepEqual(plainHits, ['/mail/config-v1.1.xml']);
  assert.equal(downgraded, null);
});

test('DNS SRV, then MX rules, when no document answers', async () => {
  const srv: Record<string, { name: string; port: number; priority: number; weight: number }[]> = {
    [`_imap._tcp.${DOMAIN}`]: [
      { name: `imap2.${DOMAIN}.`, port: 143, priority: 10, weight: 5 },
      { name: `IMAP1.${DOMAIN}.`, port: 143, priority: 10, weight: 50 },
    ],
    [`_submission._tcp.${DOMAIN}`]: [{ name: `smtp.${DOMAIN}`, port: 587, priority: 0, weight: 0 }],
  };
  const ports: DiscoveryPorts = {
    fetchText: async () => {
      throw new Error('ECONNREFUSED');
    },
    resolveSrv: async (name) => srv[name] ?? [],
    resolveMx: async () => [{ exchange: 'aspmx.l.google.com', priority: 1 }],
  };
  assert.deepEqual(await discoverMailSettings(`a@${DOMAIN}`, ports), {
    source: 'dns-srv',
    endpoints: {
      imapHost: `imap1.${DOMAIN}`,
      imapPort: 143,
      smtpHost: `smtp.${DOMAIN}`,
      smtpPort: 587,
    },
    tlsMode: 'starttls',
  });
  delete srv[`_submission._tcp.${DOMAIN}`];
  const mx = await discoverMailSettings(`a@${DOMAIN}`, ports);
  assert.equal(mx?.source, 'mx-provider');
  assert.equal(mx?.provider, 'gmail');

  assert.deepEqual(fromMxHost('pro2.mail.ovh.net.')?.endpoints, {
    imapHost: 'pro2.mail.ovh.net',
    imapPort: 993,
    smtpHost: 'pro2.mail.ovh.net',
    smtpPort: 587,
  });
  assert.equal(fromMxHost('mx1.mail.ovh.net')?.endpoints.imapHost, 'ssl0.ovh.net');
  assert.equal(fromMxHost('mx.example.fr'), null);
  assert.equal((await discoverMailSettings('jeanne@Gmail.com'))?.source, 'provider');
  assert.equal(await discoverMailSettings('jeanne@123.45'), null);
  assert.equal(await discoverMailSettings(`a@${DOMAIN}`), null);
});

test('Exchange Web Services by Autodiscover: the autodiscover host, then the domain, then SRV', async () => {
  const path = `/autodiscover/autodiscover.json/v1.0/${encodeURIComponent('dr+x@' + DOMAIN)}`;
  const asked: string[] = [];
  https.route(path, {
    body: JSON.stringify({ Protocol: 'ews', Url: `https://ews.${DOMAIN}/EWS/Exchange.asmx` }),
  });
  assert.deepEqual(
    await discoverEwsEndpoint(`dr+x@${DOMAIN}`, { fetchText: loopbackFetch(asked) }),
    {
      source: 'ews-autodiscover',
      ewsUrl: `https://ews.${DOMAIN}/EWS/Exchange.asmx`,
    },
  );
  assert.ok(asked.every((u) => u.startsWith('https://') && u.endsWith('?Protocol=EWS')));
  const refused = [
    { Protocol: 'EWS', Url: `http://ews.${DOMAIN}/EWS/Exchange.asmx` },
    { Protocol: 'EWS', Url: `https://u:p@ews.${DOMAIN}/EWS/Exchange.asmx` },
    { Protocol: 'ActiveSync', Url: `https://ews.${DOMAIN}/EWS/Exchange.asmx` },
  ];
  for (const body of refused) {
    https.route(path, { body: JSON.stringify(body) });
    assert.equal(
      await discoverEwsEndpoint(`dr+x@${DOMAIN}`, { fetchText: loopbackFetch([]) }),
      null,
    );
  }
  https.route(path, {
    body: JSON.stringify({
      Protocol: 'EWS',
      Url: 'https://outlook.office365.com/EWS/Exchange.asmx',
    }),
  });
  const found = await discoverEwsEndpoint(`dr+x@${DOMAIN}`, {
    fetchText: async (url) =>
      url.startsWith(`https://ews.${DOMAIN}:8443/`) ? loopbackFetch([])(url) : null,
    resolveSrv: async () => [{ name: `ews.${DOMAIN}.`, port: 8443, priority: 0, weight: 0 }],
  });
  assert.deepEqual(found, {
    source: 'ews-autodiscover-srv',
    ewsUrl: 'https://outlook.office365.com/EWS/Exchange.asmx',
    microsoft365: true,
  });
});

test('the agent discovery answer in the page form: its TLS mode named, anything unreadable nothing', () => {
  const endpoints = {
    imapHost: 'imap.chu.example',
    imapPort: 993,
    smtpHost: 'smtp.chu.example',
    smtpPort: 465,
  };
  assert.deepEqual(fromAgentDiscovery({ source: 'dns-srv', endpoints, tlsMode: 'implicit' }), {
    source: 'dns-srv',
    endpoints,
    tlsMode: 'implicit-tls',
  });
  assert.equal(
    fromAgentDiscovery({
      source: 'domain-autoconfig',
      endpoints,
      tlsMode: 'starttls',
      username: 'martin',
    })?.tlsMode,
    'starttls',
  );
  for (const bad of [
    null,
    {},
    { source: 'guess', endpoints, tlsMode: 'implicit' },
    { source: 'dns-srv', endpoints: { ...endpoints, imapPort: '993' } },
  ])
    assert.equal(fromAgentDiscovery(bad), null, JSON.stringify(bad));
});
