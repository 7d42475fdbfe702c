import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Resolver } from 'node:dns/promises';
import { request } from 'node:https';
import {
  startDnsServer,
  startHttpsServer,
  type RunningDnsServer,
  type RunningHttpsServer,
} from '@voldrane/testkit';
import { discoverEwsEndpoint, discoverMailSettings, type DiscoveryOptions } from './discovery.ts';

let dns: RunningDnsServer;
let web: RunningHttpsServer;
let options: DiscoveryOptions;

const AUTOCONFIG = `<?xml version="1.0"?>
<clientConfig version="1.1"><emailProvider id="cabinet.test">
  <incomingServer type="imap"><hostname>imap.%EMAILDOMAIN%</hostname><port>143</port>
    <socketType>STARTTLS</socketType><username>%EMAILLOCALPART%</username><authentication>password-cleartext</authentication></incomingServer>
  <incomingServer type="imap"><hostname>oauth.cabinet.test</hostname><port>993</port>
    <socketType>SSL</socketType><authentication>OAuth2</authentication></incomingServer>
  <incomingServer type="imap"><hostname>imaps.%EMAILDOMAIN%</hostname><port>993</port>
    <socketType>SSL</socketType><username>%EMAILLOCALPART%</username><authentication>password-cleartext</authentication></incomingServer>
  <outgoingServer type="smtp"><hostname>smtp.cabinet.test</hostname><port>465</port>
    <socketType>SSL</socketType><username>%EMAILADDRESS%</username></outgoingServer>
</emailProvider></clientConfig>`;

before(async () => {
  web = await startHttpsServer();
  web.route('/autoconfig.cabinet.test/mail/config-v1.1.xml', { body: AUTOCONFIG });
  web.route(
    '/autodiscover.clinique.test/autodiscover/autodiscover.json/v1.0/accueil@clinique.test',
    {
      body: JSON.stringify({
        Protocol: 'EWS',
        Url: 'https://outlook.office365.com/EWS/Exchange.asmx',
      }),
    },
  );
  web.route('/ews.hopital.test:4443/autodiscover/autodiscover.json/v1.0/dr@hopital.test', {
    body: JSON.stringify({ Protocol: 'EWS', Url: 'https://ews.hopital.test/EWS/Exchange.asmx' }),
  });
  dns = await startDnsServer({
    srv: [
      { name: '_imap._tcp.maison.test', target: 'imap.maison.test', port: 143, priority: 10 },
      { name: '_imap._tcp.maison.test', target: 'imap2.maison.test', port: 143, priority: 20 },
      { name: '_submission._tcp.maison.test', target: 'smtp.maison.test', port: 587 },
      { name: '_autodiscover._tcp.hopital.test', target: 'ews.hopital.test', port: 4443 },
    ],
    mx: [
      { name: 'pro.test', host: 'pro1.mail.ovh.net' },
      { name: 'famille.test', host: 'aspmx.l.google.com' },
    ],
  });
  const resolver = new Resolver({ timeout: 3_000, tries: 2 });
  resolver.setServers([dns.address]);
  options = {
    resolver,
    // Every host is the one https server, which files documents under the host they were asked of.
    fetchDocument: (url) =>
      new Promise((resolve) => {
        const target = new URL(url);
        const req = request(
          {
            host: '127.0.0.1',
            port: web.port,
            path: `/${target.host}${decodeURIComponent(target.pathname)}`,
            ca: web.ca.cert,
          },
          (res) => {
            let body = '';
            res.on('data', (d: Buffer) => (body += d));
            res.on('end', () => resolve(res.statusCode === 200 ? body : null));
          },
        );
        req.on('error', () => resolve(null));
        req.end();
      }),
  };
});

after(async () => {
  await Promise.all([dns?.stop(), web?.close()]);
});

test('mail settings come from the built-in table, autoconfig, SRV or MX, in that order', async () => {
  const cases: [string, unknown][] = [
    [
      'Jeanne@Gmail.com',
      {
        source: 'provider',
        endpoints: {
          imapHost: 'imap.gmail.com',
          imapPort: 993,
          smtpHost: 'smtp.gmail.com',
          smtpPort: 465,
        },
        tlsMode: 'implicit',
        provider: 'gmail',
      },
    ],
    [
      'dr.roux@cabinet.test',
      {
        source: 'domain-autoconfig',
        endpoints: {
          imapHost: 'imaps.cabinet.test',
          imapPort: 993,
          smtpHost: 'smtp.cabinet.test',
          smtpPort: 465,
        },
        tlsMode: 'implicit',
        username: 'dr.roux',
      },
    ],
    [
      'moi@maison.test',
      {
        source: 'dns-srv',
        endpoints: {
          imapHost: 'imap.maison.test',
          imapPort: 143,
          smtpHost: 'smtp.maison.test',
          smtpPort: 587,
        },
        tlsMode: 'starttls',
      },
    ],
    [
      'compta@pro.test',
      {
        source: 'mx-provider',
        endpoints: {
          imapHost: 'pro1.mail.ovh.net',
          imapPort: 993,
          smtpHost: 'pro1.mail.ovh.net',
          smtpPort: 587,
        },
        tlsMode: 'starttls',
      },
    ],
    [
      'tata@famille.test',
      { ...(await discoverMailSettings('x@gmail.com')), source: 'mx-provider' },
    ],
    ['personne@nulle-part.test', null],
    ['pas-une-adresse', null],
    ['ip@127.0.0.1', null],
  ];
  for (const [email, expected] of cases)
    assert.deepEqual(await discoverMailSettings(email, options), expected, email);
});

test('EWS endpoints come from Autodiscover on the domain first, then from the SRV host', async () => {
  assert.deepEqual(await discoverEwsEndpoint('accueil@clinique.test', options), {
    source: 'ews-autodiscover',
    ewsUrl: 'https://outlook.office365.com/EWS/Exchange.asmx',
    microsoft365: true,
  });
  assert.deepEqual(await discoverEwsEndpoint('dr@hopital.test', options), {
    source: 'ews-autodiscover-srv',
    ewsUrl: 'https://ews.hopital.test/EWS/Exchange.asmx',
  });
  assert.equal(await discoverEwsEndpoint('x@nulle-part.test', options), null);
});
