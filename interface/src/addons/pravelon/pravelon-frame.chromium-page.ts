// The host side of the frame test: the frame element on the paired address,
// with an agent that answers the frame's gestures as the local agent would
// and records what it was asked.

import { createPravelonFrame } from './pravelon-frame.ts';
import { keepPairing } from './frame-messages.ts';

declare global {
  interface Window {
    agentCalls: unknown[];
    opened: unknown[];
    reachability: (boolean | 'stranger')[];
    frameCtl: ReturnType<typeof createPravelonFrame>;
  }
}

const params = new URLSearchParams(location.search);
const pairing = keepPairing({ baseUrl: params.get('pravelon') })!;
window.agentCalls = [];
window.opened = [];
window.reachability = [];
let responds = params.get('responds') === 'yes';
// A stranger holds the port: the agent says so at every check and never gives an entry.
const stranger = params.get('responds') === 'stranger';

const agent = {
  async pravelonResponds() {
    window.agentCalls.push(['pravelonResponds']);
    if (params.get('responds') === 'throws') throw new Error('agent injoignable');
    if (stranger) return 'stranger' as const;
    const now = responds;
    responds = true;
    return now;
  },
  async pravelonEntry() {
    window.agentCalls.push(['pravelonEntry']);
    return stranger
      ? { refused: 'stranger' as const }
      : { url: `${pairing.baseUrl}/#entree=${params.get('entree') ?? 'billet-unique'}` };
  },
  async appMessageAction(p: unknown) {
    window.agentCalls.push(['appMessageAction', p]);
    return { done: true };
  },
  async appFolderTargets(p: unknown) {
    window.agentCalls.push(['appFolderTargets', p]);
    return [
      { path: 'INBOX', name: 'Réception', specialUse: 'inbox' },
      { path: 'Archives', name: 'Archives', specialUse: null },
    ];
  },
};

document.documentElement.setAttribute('data-theme', 'dark');
document.documentElement.setAttribute('data-text-zoom', '125');
const ctl = createPravelonFrame({
  agent,
  pairing,
  doc: document,
  win: window,
  locale: () => 'en',
  t: (key, vars) => `${key} ${vars?.['name'] ?? ''}`,
  openMessage: async (request) => {
    window.opened.push(request);
    return request.messageId === '<connu@x.test>';
  },
});
window.frameCtl = ctl;
ctl.showSender('labo@bio.test');
ctl.watch((reachable) => {
  window.reachability.push(reachable);
  if (reachable === true && !document.querySelector('iframe[data-role=addon-app]'))
    document.getElementById('panel')!.append(ctl.render());
});
