// A page with the device-pairing prompt over it and a scripted agent, for the browser test.

import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import { installDevicePairingPrompt, type PairingRequestView } from './device-pairing-prompt.ts';

const lang = new URLSearchParams(location.search).get('lang') === 'en' ? 'en' : 'fr';
const texts: Record<string, string> = lang === 'en' ? en : fr;
document.getElementById('app')!.innerHTML = '<p>Boîte de réception</p>';

const requests: PairingRequestView[] = [
  {
    id: 'demande-1',
    label: 'Portable du cabinet',
    createdAt: Date.UTC(2026, 2, 2, 8, 5),
    expiresAt: Date.UTC(2026, 2, 2, 8, 15),
    claimed: false,
  },
];
const calls: string[] = [];
let listener: ((count: number) => void) | null = null;
const prompt = installDevicePairingPrompt({
  win: window,
  t: (key, values = {}) =>
    (texts[key] ?? key).replace(/\{(\w+)\}/g, (_, n: string) => String(values[n] ?? '')),
  locale: () => lang,
  onPairingRequest: (l) => {
    listener = l;
    return () => undefined;
  },
  agent: {
    devicePairingIncoming: async () => {
      calls.push('incoming');
      return structuredClone(requests);
    },
    devicePairingClaim: async ({ id }) => {
      calls.push(`claim ${id}`);
      requests[0]!.claimed = true;
      return true;
    },
    devicePairingApprove: async ({ id }) => {
      calls.push(`approve ${id}`);
      requests.splice(0);
      return true;
    },
    devicePairingRefuse: async ({ id }) => {
      calls.push(`refuse ${id}`);
      requests.splice(0);
      return null;
    },
  },
});
Object.assign(window, {
  pairingTest: {
    calls,
    requests,
    read: () => prompt.read(),
    event: (count: number) => listener?.(count),
  },
});
document.body.setAttribute('data-ready', '');
