// The prompt a linked device shows when a new device of the same user asks to
// join the account: the user says whether the request is theirs, then compares
// the 6-digit code both screens show before the keys are sent.

import { escapeHtml } from '@voldrane/ui-socle/keys';

export const PAIRING_READ_SHOWN_MS = 3_000;
export const PAIRING_READ_IDLE_MS = 15_000;

export interface PairingRequestView {
  id: string;
  label: string;
  createdAt: number;
  expiresAt: number;
  claimed: boolean;
  code?: string;
}

export interface PairingAgent {
  devicePairingIncoming(params: Record<string, never>): Promise<unknown>;
  devicePairingClaim(params: { id: string }): Promise<unknown>;
  devicePairingApprove(params: { id: string }): Promise<unknown>;
  devicePairingRefuse(params: { id: string }): Promise<unknown>;
}

export interface DevicePairingPromptOptions {
  win: Window;
  agent: PairingAgent;
  t: (key: string, params?: Record<string, string | number>) => string;
  locale: () => string;
  /** Registers for the agent's `pairing-request` event; answers its removal. */
  onPairingRequest?: (listener: (count: number) => void) => () => void;
  /** The count of an event, for the status footer. */
  onPending?: (count: number) => void;
}

/** The requests of an answer, the malformed ones left out. */
export function readPairingRequests(value: unknown): PairingRequestView[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (r): r is PairingRequestView =>
      typeof r === 'object' &&
      r !== null &&
      typeof r.id === 'string' &&
      typeof r.label === 'string' &&
      typeof r.createdAt === 'number' &&
      typeof r.claimed === 'boolean' &&
      (r.code === undefined || (typeof r.code === 'string' && /^\d{6}$/.test(r.code))),
  );
}

/** What identifies a request as the user saw it: a change shows it again after "later". */
export const requestIdentity = (r: PairingRequestView) =>
  JSON.stringify([r.id, r.claimed, r.code ?? null]);

/** The first claimed request not put off, else the first not put off. */
export function requestToShow(
  requests: readonly PairingRequestView[],
  putOff: ReadonlySet<string>,
): PairingRequestView | null {
  const open = requests.filter((r) => !putOff.has(requestIdentity(r)));
  return open.find((r) => r.claimed) ?? open[0] ?? null;
}

export const groupedCode = (code: string) => `${code.slice(0, 3)} ${code.slice(3)}`;

export function pairingPopupHtml(
  request: PairingRequestView,
  t: DevicePairingPromptOptions['t'],
  locale: string,
  busy: boolean,
): string {
  const time = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit' }).format(
    new Date(request.createdAt),
  );
  const button = (action: string, key: string, primary = false) =>
    `<button type="button" data-pairing-action="${action}"${primary ? ' data-variant="primary"' : ''}${busy ? ' disabled' : ''}>${escapeHtml(t(key))}</button>`;
  let body: string;
  let actions: string;
  if (request.claimed && request.code) {
    body =
      `<p>${escapeHtml(t('app.devicePairing.compare'))}</p>` +
      `<p data-role="device-pairing-code">${escapeHtml(groupedCode(request.code))}</p>`;
    actions =
      button('approve', 'app.devicePairing.approve', true) +
      button('refuse', 'app.devicePairing.refuse');
  } else if (request.claimed) {
    body = `<p data-role="device-pairing-wait">${escapeHtml(t('app.devicePairing.waitCode'))}</p>`;
    actions =
      button('refuse', 'app.devicePairing.refuse') + button('later', 'app.devicePairing.later');
  } else {
    body = `<p>${escapeHtml(t('app.devicePairing.question'))}</p>`;
    actions =
      button('claim', 'app.devicePairing.itsMe', true) +
      button('refuse', 'app.devicePairing.notMe') +
      button('later', 'app.devicePairing.later');
  }
  return (
    `<div data-role="device-pairing-backdrop"></div>` +
    `<div data-component="device-pairing-popup" role="dialog" aria-modal="true" aria-labelledby="vd-device-pairing-title" data-request-id="${escapeHtml(request.id)}">` +
    `<h2 id="vd-device-pairing-title">${escapeHtml(t('app.devicePairing.popupTitle'))}</h2>` +
    `<p data-role="device-pairing-device"><strong>${escapeHtml(request.label)}</strong> ${escapeHtml(t('app.devicePairing.askedAt', { time }))}</p>` +
    body +
    `<div data-role="device-pairing-actions">${actions}</div></div>`
  );
}

export function installDevicePairingPrompt(options: DevicePairingPromptOptions) {
  const { win, agent, t } = options;
  const doc = win.document;
  const layer = doc.createElement('div');
  layer.setAttribute('data-role', 'device-pairing-layer');
  layer.hidden = true;
  doc.body.append(layer);

  let requests: PairingRequestView[] = [];
  const putOff = new Set<string>();
  let shown: PairingRequestView | null = null;
  let busy = false;
  let timer: number | undefined;
  let stopped = false;

  const render = () => {
    shown = requestToShow(requests, putOff);
    if (!shown) {
      layer.hidden = true;
      layer.replaceChildren();
      return;
    }
    const focused = (doc.activeElement as HTMLElement | null)?.getAttribute?.(
      'data-pairing-action',
    );
    layer.innerHTML = pairingPopupHtml(shown, t, options.locale(), busy);
    layer.hidden = false;
    const again = focused && layer.querySelector<HTMLElement>(`[data-pairing-action="${focused}"]`);
    (again || layer.querySelector<HTMLElement>('[data-pairing-action]'))?.focus();
  };

  const read = async () => {
    win.clearTimeout(timer);
    try {
      requests = readPairingRequests(await agent.devicePairingIncoming({}));
    } catch {
      // read again at the next turn
    }
    if (stopped) return;
    // Put-off identities no longer listed are forgotten.
    const live = new Set(requests.map(requestIdentity));
    for (const identity of [...putOff]) if (!live.has(identity)) putOff.delete(identity);
    render();
    timer = win.setTimeout(() => void read(), shown ? PAIRING_READ_SHOWN_MS : PAIRING_READ_IDLE_MS);
  };

  const act = async (action: string) => {
    if (!shown) return;
    if (action === 'later') {
      putOff.add(requestIdentity(shown));
      render();
      return;
    }
    if (busy) return;
    const id = shown.id;
    busy = true;
    render();
    try {
      if (action === 'claim') await agent.devicePairingClaim({ id });
      else if (action === 'approve') await agent.devicePairingApprove({ id });
      else if (action === 'refuse') await agent.devicePairingRefuse({ id });
    } catch {
      // the list read next says where the request stands
    }
    busy = false;
    await read();
  };

  layer.addEventListener('click', (event) => {
    const action = (event.target as Element | null)
      ?.closest?.('[data-pairing-action]')
      ?.getAttribute('data-pairing-action');
    if (action) void act(action);
  });
  layer.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      void act('later');
    }
  });
  const onVisible = () => {
    if (doc.visibilityState === 'visible') void read();
  };
  doc.addEventListener('visibilitychange', onVisible);
  const unlisten = options.onPairingRequest?.((count) => {
    options.onPending?.(count);
    void read();
  });
  void read();

  return {
    layer,
    read,
    stop() {
      stopped = true;
      win.clearTimeout(timer);
      unlisten?.();
      doc.removeEventListener('visibilitychange', onVisible);
      layer.remove();
    },
  };
}

export const DEVICE_PAIRING_CSS = `
html body [data-role="device-pairing-layer"] {
  position: fixed;
  inset: 0;
  z-index: 900;
  display: flex;
  align-items: center;
  justify-content: center;
  font-family: var(--vd-font-ui, system-ui, sans-serif);
}
html body [data-role="device-pairing-layer"][hidden] { display: none; }
html body [data-role="device-pairing-backdrop"] {
  position: absolute;
  inset: 0;
  background: rgba(15, 23, 42, 0.28);
}
html body [data-component="device-pairing-popup"] {
  position: relative;
  display: flex;
  flex-direction: column;
  gap: var(--vd-space-12);
  inline-size: min(30rem, 92vw);
  padding: var(--vd-space-20);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-lg);
  background: var(--vd-bg-card);
  color: var(--vd-text);
  box-shadow: var(--vd-shadow-dialog);
  font-size: var(--vd-fs-md);
}
html body [data-component="device-pairing-popup"] h2 { margin: 0; font-size: var(--vd-fs-lg); }
html body [data-component="device-pairing-popup"] p { margin: 0; }
html body [data-role="device-pairing-code"] {
  font-family: var(--vd-font-mono, ui-monospace, monospace);
  font-size: 2rem;
  letter-spacing: 0.12em;
  text-align: center;
  padding: var(--vd-space-12);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-selection);
}
html body [data-role="device-pairing-actions"] {
  display: flex;
  flex-wrap: wrap;
  justify-content: flex-end;
  gap: var(--vd-space-8);
}
html body [data-role="device-pairing-actions"] button {
  padding: var(--vd-space-8) var(--vd-space-16);
  border: 1px solid var(--vd-surface-border);
  border-radius: var(--vd-radius-sm);
  background: var(--vd-bg);
  color: inherit;
  font: inherit;
  cursor: pointer;
}
html body [data-role="device-pairing-actions"] button[data-variant="primary"] {
  border-color: var(--vd-accent);
  background: var(--vd-accent-fill, var(--vd-accent));
  color: var(--vd-accent-contrast);
}
html body [data-role="device-pairing-actions"] button:disabled { opacity: 0.6; cursor: default; }
`;
