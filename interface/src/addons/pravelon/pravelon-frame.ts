// The PRAVELON frame in the add-ons panel: the sandboxed frame on the paired
// address, a hello with the appearance on every load (and the sender waiting
// to be shown), the frame's gestures carried to the agent, and the
// reachability retry that shows the frame only while the agent answers. The
// frame opens on a one-time entry the agent asks of its own child; another
// program holding PRAVELON's port is never framed. The frame ends with the
// process it was opened on: whatever answers on the port afterwards is no
// longer ours until a new entry has checked it.

import type { AgentClient } from '../../host/agent-client.ts';
import {
  FRAME_VERSION,
  frameAppearance,
  readFrameMessage,
  type OpenRequest,
  type Pairing,
} from './frame-messages.ts';

export const PRAVELON_ADDON_ID = 'voldrane.pravelon';
export const PRAVELON_TITLE = 'Pravelon';
export const REACHABILITY_RETRY_MS = 5000;
export const OPEN_ACCOUNT_WAIT_MS = 15_000;
export const FRAME_SANDBOX =
  'allow-scripts allow-same-origin allow-forms allow-downloads allow-popups';

export interface PravelonFrameOptions {
  agent: Pick<
    AgentClient,
    'pravelonResponds' | 'pravelonEntry' | 'appMessageAction' | 'appFolderTargets'
  > | null;
  pairing: Pairing;
  doc: Document;
  win: Window;
  locale: () => string;
  t: (key: string, params?: Record<string, string | number>) => string;
  /** Switches to the account (when given), reveals the message in the mail view; true when found. */
  openMessage: (request: OpenRequest) => Promise<boolean>;
}

/** What the reachability check found: the agent's own child answers, or not, or a stranger listens. */
export type Reachability = boolean | 'stranger';

export interface PravelonFrame {
  /** The frame element, made anew at each call (a fresh load, a fresh hello). */
  render(): HTMLElement;
  /** Announces a change of language, settings or colour scheme to the frame. */
  hello(): void;
  /** Asks the frame to show a sender's digest, now if loaded, else after its next hello. */
  showSender(address: string): void;
  /** Runs the reachability check until stopped; the callback hears each result. */
  watch(onResult: (reachable: Reachability) => void): () => void;
  /**
   * The process the frame was opened on has ended: the frame goes at once, its
   * document hears nothing more and its questions get no answer; the check
   * starts again.
   */
  end(): void;
  dispose(): void;
}

export function createPravelonFrame(options: PravelonFrameOptions): PravelonFrame {
  const { pairing, doc, win, agent } = options;
  let frame: HTMLIFrameElement | null = null;
  let loaded = false;
  let waitingSender: string | null = null;
  /** The running check, told when the frame's entry was refused. */
  let watcher: ((refusal: Reachability) => void) | null = null;

  const enter = async (element: HTMLIFrameElement) => {
    let answer: unknown = null;
    try {
      answer = agent ? await agent.pravelonEntry({}) : null;
    } catch {
      answer = null;
    }
    if (frame !== element) return;
    const url = (answer as { url?: unknown } | null)?.url;
    if (typeof url === 'string' && url.startsWith(`${pairing.baseUrl}/#entree=`)) {
      element.src = url;
      return;
    }
    const refused = (answer as { refused?: unknown } | null)?.refused;
    watcher?.(refused === 'stranger' ? 'stranger' : false);
  };

  /** Posts to that frame only while it is still the frame shown: an answer never outlives its asker. */
  const postTo = (to: HTMLIFrameElement | null, message: Record<string, unknown>) => {
    if (!to || to !== frame || !loaded) return;
    to.contentWindow?.postMessage({ ...message, v: FRAME_VERSION }, pairing.origin);
  };
  const hello = () => {
    if (!frame || !loaded) return;
    postTo(frame, {
      type: 'voldrane.hello',
      appearance: frameAppearance(doc, win, options.locale()),
    });
    if (waitingSender !== null) {
      postTo(frame, { type: 'voldrane.showSender', address: waitingSender });
      waitingSender = null;
    }
  };

  const receive = (event: MessageEvent) => {
    if (!frame || !frame.isConnected || !loaded || event.origin !== pairing.origin) return;
    if (event.source !== frame.contentWindow) return;
    const request = readFrameMessage(event.data);
    if (!request) return;
    const asker = frame;
    const post = (message: Record<string, unknown>) => postTo(asker, message);
    if (request.kind === 'action') {
      const answer = (done: boolean, reason?: string) =>
        post({
          type: 'voldrane.messageAction.result',
          requestId: request.requestId,
          done,
          ...(reason !== undefined ? { reason } : {}),
        });
      if (!agent) return answer(false, 'unsupported');
      agent
        .appMessageAction({
          account: request.account,
          folder: request.folder,
          uid: request.uid,
          messageId: request.messageId,
          action: request.action,
          ...(request.destFolder !== undefined ? { destFolder: request.destFolder } : {}),
        })
        .then(
          (result) =>
            answer(
              result?.done === true,
              typeof result?.reason === 'string' ? result.reason : undefined,
            ),
          () => answer(false, 'error'),
        );
      return;
    }
    if (request.kind === 'folders') {
      const answer = (folders: unknown[]) =>
        post({ type: 'voldrane.folders', requestId: request.requestId, folders });
      if (!agent) return answer([]);
      agent.appFolderTargets({ account: request.account }).then(
        (folders) =>
          answer(
            (Array.isArray(folders) ? folders : []).map((f) => ({
              path: f.path,
              name: f.name,
              specialUse: f.specialUse ?? null,
            })),
          ),
        () => answer([]),
      );
      return;
    }
    options.openMessage(request).then(
      (found) => post({ type: 'voldrane.openMessage.result', found }),
      () => post({ type: 'voldrane.openMessage.result', found: false }),
    );
  };
  win.addEventListener('message', receive);

  return {
    render() {
      const container = doc.createElement('div');
      container.setAttribute('data-panel', 'addons');
      container.setAttribute('data-addon-view', PRAVELON_ADDON_ID);
      container.setAttribute('data-addon-app', '');
      container.setAttribute('data-loading', '');
      const loading = doc.createElement('p');
      loading.setAttribute('role', 'status');
      loading.className = 'addon-app-loading';
      loading.textContent = options.t('app.addons.loading', { name: PRAVELON_TITLE });
      const element = doc.createElement('iframe');
      element.setAttribute('data-role', 'addon-app');
      element.setAttribute('title', PRAVELON_TITLE);
      element.setAttribute('sandbox', FRAME_SANDBOX);
      element.setAttribute('referrerpolicy', 'no-referrer');
      element.addEventListener('load', () => {
        // Before its entry the frame holds an empty document that is not PRAVELON's.
        if (frame !== element || !element.getAttribute('src')) return;
        loaded = true;
        container.removeAttribute('data-loading');
        loading.remove();
        hello();
      });
      frame = element;
      loaded = false;
      container.append(loading, element);
      void enter(element);
      return container;
    },
    hello,
    showSender(address) {
      waitingSender = address;
      hello();
    },
    watch(onResult) {
      let stopped = false;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const check = async () => {
        let reachable: Reachability;
        try {
          // A failed check is an agent we cannot reach, never one that answers.
          const answer = agent === null ? false : await agent.pravelonResponds({});
          reachable = answer === 'stranger' ? 'stranger' : answer === true;
        } catch {
          reachable = false;
        }
        if (stopped) return;
        onResult(reachable);
        if (reachable !== true) timer = setTimeout(() => void check(), REACHABILITY_RETRY_MS);
      };
      const refused = (refusal: Reachability) => {
        if (stopped) return;
        clearTimeout(timer);
        onResult(refusal);
        timer = setTimeout(() => void check(), REACHABILITY_RETRY_MS);
      };
      watcher = refused;
      void check();
      return () => {
        stopped = true;
        clearTimeout(timer);
        if (watcher === refused) watcher = null;
      };
    },
    end() {
      const ended = frame;
      frame = null;
      loaded = false;
      (ended?.closest('[data-addon-app]') ?? ended)?.remove();
      watcher?.(false);
    },
    dispose() {
      win.removeEventListener('message', receive);
      frame = null;
    },
  };
}
