/**
 * The PRAVELON page's controller: start, the no-account screen and the add
 * form, the fetch status, the review and digest views and the digest
 * reader. It reads and condenses through the API; it never composes or sends.
 */

import { AVATAR_TONES, monogram } from '@voldrane/ui-socle/accessibility';
import { ApiError, api, askAgainOnDelay, sendProbe } from './api.ts';
import {
  avatarSender,
  cutLongRuns,
  entryTitle,
  HOT_SCORE,
  mergePoints,
  orderedReasons,
  reviewRows,
  patientNames,
  splitTitle,
  topToVerify,
  type Digest,
  type ReviewEntry,
  type ReviewFeed,
  type ReviewRow,
} from './digest-view.ts';
import { byId, el } from './dom.ts';
import { createHostBridge } from './host-bridge.ts';
import { detectLanguage, setLanguage, t } from './i18n.ts';
import { offerDigestTranslation } from './translate.ts';
import { renderValidationView } from './validation-view.ts';
import { quarnelLevelKey, kindLine, quarnelBadge } from './message-marks.ts';
import { attachDock } from './dock.ts';
import {
  installationSection,
  learnedSection,
  practitionersSection,
  readPracticeFacts,
  workstationsSection,
  type PracticeFacts,
} from './settings-sections.ts';
import { helpFor, type HelpState } from './help.ts';
import { askHelp, type ChatAnswer, type OpenEntry } from './help-chat.ts';
import { enterFromAddress, sessionHeaders } from './page-session.ts';

export const FETCH_POLL_MS = 60_000;
export const DELETE_CONFIRM_MS = 5000;
export const SEARCH_DEBOUNCE_MS = 180;

interface Account {
  readonly id: string;
  readonly address: string;
  readonly label: string;
  readonly protocol: string;
  /** The practitioner the mailbox belongs to, when one is attached. */
  readonly ownerId?: string;
}
interface ReleveView {
  readonly configured: boolean;
  readonly lastAt: string | null;
  readonly error: string | null;
  readonly failingSince?: string | null;
  readonly problem: { readonly code: string; readonly since: string | null } | null;
}
interface Health {
  readonly encryptedAtRest: boolean;
  readonly accounts: number;
  readonly releve: ReleveView;
  readonly setup: { readonly code: string; readonly detail: string | null } | null;
  readonly fentrum?: { readonly configured: boolean };
  readonly hestramo?: { readonly assistantChat?: boolean };
}
interface Settings {
  readonly effective: {
    readonly displayLanguage: string;
    readonly displayLanguageAuto: boolean;
    readonly theme: 'auto' | 'light' | 'dark';
    readonly inReview: boolean;
    readonly domains: readonly string[];
    readonly undeclared: boolean;
  };
}

type View = 'review' | 'messages' | 'threads' | 'digests' | 'report' | 'validation';
const ALL_VIEWS: readonly View[] = [
  'review',
  'messages',
  'threads',
  'digests',
  'report',
  'validation',
];
/** The clinical tab shows only once the medical vocabulary is declared. */
const visibleViews = (): readonly View[] =>
  lastSettings?.effective.domains.includes('sante')
    ? ALL_VIEWS
    : ALL_VIEWS.filter((v) => v !== 'validation');
/** The views whose rows are digests (the others list messages or threads). */
const DIGEST_VIEWS: readonly View[] = ['review', 'digests', 'report'];

interface Participant {
  readonly name?: string;
  readonly address: string;
}
interface Flags {
  readonly seen: boolean;
  readonly flagged: boolean;
}
interface Folder {
  readonly id: string;
  readonly path: string;
  readonly name: string;
  readonly role: string;
  readonly unread: number;
}
interface MessageRow {
  readonly id: string;
  readonly folderId?: string;
  readonly threadId?: string;
  readonly date: string;
  readonly subject?: string;
  readonly from: Participant;
  readonly preview?: string;
  readonly hasAttachments: boolean;
  readonly flags: Flags;
}
interface ThreadRow {
  readonly id: string;
  readonly subject?: string;
  readonly messageCount: number;
  readonly unreadCount: number;
  readonly lastDate: string;
  readonly participants: readonly Participant[];
}
interface Attachment {
  readonly filename: string;
  readonly text?: string;
}
interface FullMessage extends MessageRow {
  readonly accountId: string;
  readonly uid?: number;
  readonly messageId?: string;
  readonly bodyText: string;
  readonly language: string;
  readonly attachments: readonly Attachment[];
}

const state = {
  accountId: null as string | null,
  accounts: [] as Account[],
  view: 'review' as View,
  releve: null as ReleveView | null,
  unreachableSince: null as string | null,
  setup: null as Health['setup'],
  reviewSelection: [] as string[],
  rows: [] as ReviewRow[],
  /** Each mailbox's review as loaded so far: a large one comes a page at a time. */
  feeds: [] as ReviewFeed[],
  feedsLoading: false,
  selectedKey: null as string | null,
  folders: [] as Folder[],
  folderId: null as string | null,
  /** The message or thread rows of the list shown (messages, threads, search). */
  listed: [] as Array<{ key: string; open: () => void }>,
  query: '',
  renderSeq: 0,
  /** Counts the reader's openings: a late answer never covers what was opened after it. */
  readerSeq: 0,
  /** Whether the documents' store is wired (the digest's "related documents" tab). */
  fentrumConfigured: false,
  /** Pending entries of the clinical queue, shown on its tab. */
  validationsPending: 0,
  framed: window.top !== window,
  assistantChat: false,
  /** The review entry open in the reader with its decisions, not yet taken into account. */
  openEntry: null as { entry: OpenEntry; bar: HTMLElement } | null,
};

let busy = 0;

/** Every user gesture: counted while running, and a failure always says so. */
export async function act(run: () => Promise<void>): Promise<void> {
  const flag = byId('busy-flag');
  busy += 1;
  flag.setAttribute('aria-busy', 'true');
  try {
    await run();
  } catch (error) {
    toast(error instanceof Error ? error.message : String(error), true);
    if (
      error instanceof ApiError &&
      (error.code === 'session-expiree' || error.code === 'acces-revoque')
    )
      void signInCheck();
  } finally {
    busy -= 1;
    if (busy === 0) flag.removeAttribute('aria-busy');
  }
}

function toast(text: string, error = false): void {
  const node = el(
    'div',
    { class: `toast${error ? ' toast-error' : ''}`, role: error ? 'alert' : 'status' },
    text,
  );
  node.addEventListener('click', () => node.remove());
  byId('toasts').append(node);
  const ms = error ? Math.min(20_000, Math.max(6000, text.length * 60)) : 2400;
  setTimeout(() => node.remove(), ms);
}

// Making a date format costs far more than using one: a digest's sources are dated by the hundred.
const dateFormats = new Map<string, Intl.DateTimeFormat>();

function formatDate(iso: string | null | undefined, withTime = false): string {
  if (!iso) return '';
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  const lang = document.documentElement.lang || 'fr';
  const key = `${lang}|${withTime}`;
  let format = dateFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(lang, {
      dateStyle: 'medium',
      ...(withTime ? { timeStyle: 'short' } : {}),
    });
    dateFormats.set(key, format);
  }
  return format.format(date);
}

function translateChrome(): void {
  for (const node of document.querySelectorAll<HTMLElement>('[data-i18n]'))
    node.textContent = t(node.dataset['i18n']!);
  for (const node of document.querySelectorAll<HTMLInputElement>('[data-i18n-placeholder]'))
    node.placeholder = t(node.dataset['i18nPlaceholder']!);
}

function applyTheme(theme: string): void {
  const root = document.documentElement;
  const metas = document.querySelectorAll<HTMLMetaElement>('meta[name="theme-color"]');
  if (theme === 'light' || theme === 'dark') {
    root.dataset['theme'] = theme;
    for (const meta of metas) meta.content = theme === 'dark' ? '#0d1016' : '#f4f2ee';
  } else {
    delete root.dataset['theme'];
    metas[0]?.setAttribute('content', '#f4f2ee');
    metas[1]?.setAttribute('content', '#0d1016');
  }
}

let announcedHost: (origin: string | null) => void = () => {};
const bridge = createHostBridge(
  window,
  new Promise<string | null>((resolve) => (announcedHost = resolve)),
);
let lastSettings: Settings | null = null;

/** The user's own choices win; while none is forced, the host's language and theme are followed. */
function applySettings(settings: Settings | null): void {
  lastSettings = settings;
  const host = bridge.appearance();
  const chosen =
    !settings || settings.effective.displayLanguageAuto
      ? detectLanguage(host?.locale ?? navigator.language)
      : settings.effective.displayLanguage;
  setLanguage(chosen);
  const theme = settings?.effective.theme ?? 'auto';
  applyTheme(theme === 'auto' && host?.theme ? host.theme : theme);
  document.documentElement.style.fontSize = host?.textZoom
    ? `${Math.round(host.textZoom * 100)}%`
    : '';
  translateChrome();
  if (!settings) return;
  byId('settings-open').classList.toggle('undeclared', settings.effective.undeclared);
}

// Sign-in

async function signInCheck(): Promise<boolean> {
  let status: {
    configured?: boolean;
    authenticated?: boolean;
    hostOrigin?: string | null;
    registrationUrl?: string;
  };
  try {
    await enterFromAddress();
    const answer = await fetch('/auth/status', {
      headers: { accept: 'application/json', ...sessionHeaders() },
    });
    status = (await answer.json()) as typeof status;
  } catch {
    announcedHost(null);
    return true;
  }
  announcedHost(typeof status.hostOrigin === 'string' ? status.hostOrigin : null);
  if (status.authenticated) return true;
  // The sign-in screen speaks the browser's language: no setting is readable yet.
  setLanguage(detectLanguage(navigator.language));
  const registration =
    typeof status.registrationUrl === 'string' && /^https?:\/\//.test(status.registrationUrl)
      ? status.registrationUrl
      : null;
  const app = byId('app');
  // The page's panes are gone: so is the link that skipped to the reader.
  document.querySelector('.skip-link')?.remove();
  app.replaceChildren(
    el(
      'section',
      { class: 'signin', role: 'main' },
      el('p', { class: 'brand' }, 'PRAVELON'),
      el('h1', {}, t('auth.title')),
      // Without identity sign-in only the workstation's link opens the page.
      status.configured ? el('p', {}, t('auth.body')) : el('p', {}, t('auth.workstation')),
      // The session cookie does not reach a cross-site frame: sign-in is a top-level flow.
      !status.configured
        ? null
        : state.framed
          ? el('p', { class: 'note' }, t('auth.framed'))
          : el('a', { class: 'primary', href: '/auth/login' }, t('auth.button')),
      registration && status.configured && !state.framed
        ? el(
            'p',
            {},
            t('auth.noAccount'),
            ' ',
            el(
              'a',
              { href: registration, target: '_blank', rel: 'noopener noreferrer' },
              t('auth.registerLink'),
            ),
          )
        : null,
    ),
  );
  return false;
}

// Fetch state

function currentProblem(): { code: string; since: string | null } | null {
  if (state.unreachableSince) return { code: 'agent-unreachable', since: state.unreachableSince };
  if (state.accounts.length === 0)
    return state.setup ? { code: state.setup.code, since: null } : null;
  return state.releve?.problem ?? null;
}

function problemDetail(): string | null {
  const raw =
    state.accounts.length === 0 ? (state.setup?.detail ?? null) : (state.releve?.error ?? null);
  if (!raw) return null;
  return raw.length > 160 ? `${raw.slice(0, 159)}…` : raw;
}

function problemAlert(): HTMLElement | null {
  const problem = currentProblem();
  if (!problem) return null;
  const history = problem.since
    ? `${t('releve.since', { date: formatDate(problem.since, true) })} · ${
        state.releve?.lastAt
          ? t('releve.lastGood', { date: formatDate(state.releve.lastAt, true) })
          : t('releve.neverGood')
      }`
    : null;
  const detail = problemDetail();
  return el(
    'div',
    { class: 'notice notice-warn', role: 'alert' },
    el('strong', {}, t(`releve.problem.${problem.code}.title`)),
    el('p', {}, t(`releve.problem.${problem.code}.action`)),
    history ? el('p', { class: 'muted' }, history) : null,
    detail ? el('p', { class: 'muted' }, t('releve.serverAnswer', { detail })) : null,
  );
}

function renderReleve(): void {
  const box = byId('releve');
  const title = byId('releve-title');
  const note = byId('releve-note');
  const repair = byId('releve-repair');
  const problem = currentProblem();
  repair.hidden = true;
  box.classList.toggle('failing', problem !== null);
  if (problem) {
    box.hidden = false;
    title.textContent = t(`releve.problem.${problem.code}.title`);
    note.textContent = t(`releve.problem.${problem.code}.action`);
    const account = state.accounts.find((a) => a.id === state.accountId);
    repair.hidden =
      state.framed || account?.protocol !== 'imap' || problem.code === 'agent-unreachable';
    return;
  }
  const releve = state.releve;
  if (!releve?.configured) {
    box.hidden = true;
    return;
  }
  box.hidden = false;
  if (releve.lastAt) {
    const time = new Intl.DateTimeFormat(document.documentElement.lang || 'fr', {
      timeStyle: 'short',
    }).format(new Date(releve.lastAt));
    title.textContent = t('releve.lastAt', { time });
    note.textContent = '';
  } else {
    title.textContent = t('releve.pending');
    note.textContent = t('releve.staleNote');
  }
}

async function pollHealth(): Promise<void> {
  const account = state.accountId;
  try {
    const health = await api<Health>(
      account ? `health?account=${encodeURIComponent(account)}` : 'health',
    );
    state.unreachableSince = null;
    if (state.accounts.length === 0 && health.accounts > 0) {
      location.reload();
      return;
    }
    if (account === state.accountId) state.releve = account ? health.releve : null;
    state.setup = health.setup;
    state.fentrumConfigured = health.fentrum?.configured === true;
    state.assistantChat = health.hestramo?.assistantChat === true;
  } catch (error) {
    if (error instanceof ApiError && error.network)
      state.unreachableSince ??= new Date().toISOString();
  }
  const emptyList = byId('rows').querySelector('[data-key]') === null;
  renderReleve();
  if (state.accounts.length === 0) renderNoAccount();
  // Before the start has drawn its first view, that first drawing is on its way: asking too would load it twice.
  else if (started && emptyList && state.rows.length === 0) void renderView(false);
}

// No account: the add form standalone, else the reason

function renderNoAccount(): void {
  byId('rows').replaceChildren();
  byId('rows').removeAttribute('aria-busy');
  delete byId('rows').dataset['shows'];
  const reader = byId('reader');
  if (reader.querySelector('form.account-add')) return;
  const alert = problemAlert();
  if (state.framed || state.setup) {
    reader.replaceChildren(alert ?? el('p', { class: 'empty' }, t('empty.noAccount')));
    return;
  }
  reader.replaceChildren(accountForm());
}

const FIELD_FOR: Readonly<Record<string, string>> = {
  auth: 'pass',
  'mot-de-passe-requis': 'pass',
  'mailiz-psc': 'token',
  'adresse-illisible': 'address',
  misconfigured: 'address',
  network: 'host',
  tls: 'port',
  mailbox: 'mailbox',
};

export interface AddTyped {
  operator: string;
  address: string;
  host: string;
  port: string;
  secure: string;
  mailbox: string;
}

function accountForm(
  typed: AddTyped = {
    operator: 'standard',
    address: '',
    host: '',
    port: '',
    secure: '',
    mailbox: '',
  },
  failure?: ApiError,
  repair?: string,
): HTMLElement {
  const field = (name: string, label: string, input: HTMLElement, hint?: string) =>
    el(
      'div',
      { class: 'field' },
      el('label', { for: `add-${name}` }, label),
      input,
      hint ? el('p', { class: 'hint', id: `add-${name}-hint` }, hint) : null,
    );
  const mailiz = typed.operator === 'mailiz';
  const operator = el(
    'select',
    { id: 'add-operator', name: 'operator' },
    el('option', { value: 'standard', selected: !mailiz }, t('accountAdd.operatorStandard')),
    el('option', { value: 'mailiz', selected: mailiz }, t('accountAdd.operatorMailiz')),
  );
  const address = el('input', {
    id: 'add-address',
    name: 'address',
    type: 'email',
    required: true,
    autocomplete: 'username',
    value: typed.address,
  });
  const pass = el('input', {
    id: 'add-pass',
    name: 'pass',
    type: 'password',
    required: !mailiz,
    autocomplete: 'current-password',
  });
  const token = el('input', {
    id: 'add-token',
    name: 'token',
    type: 'password',
    required: mailiz,
    autocomplete: 'off',
  });
  const host = el('input', {
    id: 'add-host',
    name: 'host',
    placeholder: t(mailiz ? 'accountAdd.hostPlaceholderMailiz' : 'accountAdd.hostPlaceholder'),
    value: typed.host,
  });
  const port = el('input', {
    id: 'add-port',
    name: 'port',
    type: 'number',
    min: '1',
    max: '65535',
    placeholder: '993',
    value: typed.port,
  });
  const secure = el(
    'select',
    { id: 'add-secure', name: 'secure' },
    el('option', { value: '', selected: typed.secure === '' }, t('accountAdd.secureAuto')),
    el('option', { value: 'yes', selected: typed.secure === 'yes' }, t('accountAdd.secureYes')),
    el('option', { value: 'no', selected: typed.secure === 'no' }, t('accountAdd.secureNo')),
  );
  const mailbox = el('input', {
    id: 'add-mailbox',
    name: 'mailbox',
    placeholder: 'INBOX',
    value: typed.mailbox,
  });
  const passField = field(
    'pass',
    t('accountAdd.passwordLabel'),
    pass,
    t('accountAdd.passwordHint'),
  );
  const tokenField = field('token', t('accountAdd.tokenLabel'), token, t('accountAdd.tokenHint'));
  passField.hidden = mailiz;
  tokenField.hidden = !mailiz;
  const advanced = el(
    'details',
    { class: 'advanced' },
    el('summary', {}, t('accountAdd.advanced')),
    field('host', t('accountAdd.hostLabel'), host),
    field('port', t('accountAdd.portLabel'), port),
    field('secure', t('accountAdd.secureLabel'), secure),
    field('mailbox', t('accountAdd.mailboxLabel'), mailbox),
  );
  operator.addEventListener('change', () => {
    const isMailiz = operator.value === 'mailiz';
    passField.hidden = isMailiz;
    tokenField.hidden = !isMailiz;
    pass.required = !isMailiz;
    token.required = isMailiz;
    host.placeholder = t(
      isMailiz ? 'accountAdd.hostPlaceholderMailiz' : 'accountAdd.hostPlaceholder',
    );
  });
  const form = el(
    'form',
    { class: 'account-add', novalidate: true },
    el('h1', {}, repair ? t('accountAdd.repairTitle', { address: repair }) : t('accountAdd.title')),
    el('p', { class: 'lead' }, t('accountAdd.body')),
    field('operator', t('accountAdd.operatorLabel'), operator),
    field('address', t('accountAdd.addressLabel'), address),
    passField,
    tokenField,
    advanced,
    el(
      'div',
      { class: 'actions' },
      el('button', { type: 'submit', class: 'primary' }, t('accountAdd.submit')),
      repair
        ? el(
            'button',
            { type: 'button', class: 'quiet-button', id: 'add-cancel' },
            t('accountAdd.cancel'),
          )
        : null,
    ),
  );
  form.querySelector('#add-cancel')?.addEventListener('click', () => void renderView(true));
  if (failure) {
    const alert = addFailureAlert(failure);
    form.insertBefore(alert, form.querySelector('.actions'));
    const concerned =
      FIELD_FOR[failure.cause ?? failure.code] ??
      (failure.code === 'connexion-boite' ? null : null);
    const target = concerned
      ? form.querySelector<HTMLInputElement>(
          `#add-${concerned === 'pass' && mailiz ? 'token' : concerned}`,
        )
      : null;
    if (target) {
      if (target.closest('details')) advanced.open = true;
      target.setAttribute('aria-invalid', 'true');
      target.setAttribute('aria-describedby', 'add-alert');
      queueMicrotask(() => target.focus());
    }
  }
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const now: AddTyped = {
      operator: operator.value,
      address: address.value.trim(),
      host: host.value.trim(),
      port: port.value.trim(),
      secure: secure.value,
      mailbox: mailbox.value.trim(),
    };
    const isMailiz = now.operator === 'mailiz';
    const body: Record<string, unknown> = {
      address: now.address,
      ...(isMailiz ? { operator: 'mailiz', token: token.value } : { pass: pass.value }),
      ...(now.host ? { host: now.host } : {}),
      ...(now.port ? { port: Number(now.port) } : {}),
      ...(now.secure ? { secure: now.secure === 'yes' } : {}),
      ...(now.mailbox ? { mailbox: now.mailbox } : {}),
    };
    const button = form.querySelector<HTMLButtonElement>('button[type=submit]')!;
    button.disabled = true;
    void act(async () => {
      try {
        await api('account/add', { method: 'POST', body });
      } catch (error) {
        if (!(error instanceof ApiError)) throw error;
        form.replaceWith(accountForm(now, error, repair));
        return;
      }
      await boot();
    }).finally(() => (button.disabled = false));
  });
  return form;
}

function addFailureAlert(failure: ApiError): HTMLElement {
  let title: string;
  let text: string;
  if (failure.cause) {
    title = t(`releve.problem.${failure.cause}.title`);
    text = t(`releve.problem.${failure.cause}.action`);
  } else if (failure.code !== 'inconnu') {
    title = t('accountAdd.failedTitle');
    text = failure.message;
  } else {
    title = t('releve.problem.unknown.title');
    text = t('releve.problem.unknown.action');
  }
  return el(
    'div',
    { class: 'notice notice-warn', role: 'alert', id: 'add-alert' },
    el('strong', {}, title),
    el('p', {}, text),
    failure.detail
      ? el(
          'p',
          { class: 'muted' },
          t('releve.serverAnswer', { detail: failure.detail.slice(0, 160) }),
        )
      : null,
  );
}

// Views

function renderTabs(): void {
  const tabs = byId('tabs');
  // The list and its pane are named by the view shown.
  byId('rows').setAttribute('aria-label', t(`tabs.${state.view}`));
  document.querySelector('[data-list-pane]')?.setAttribute('aria-label', t(`tabs.${state.view}`));
  const VIEWS = visibleViews();
  if (!VIEWS.includes(state.view)) state.view = 'review';
  byId('view-help').textContent = firstSentence(helpFor(state.view, null).text);
  tabs.replaceChildren(
    ...VIEWS.map((view) => {
      const tab = el(
        'button',
        {
          type: 'button',
          role: 'tab',
          id: `tab-${view}`,
          'aria-selected': String(view === state.view),
          tabindex: view === state.view ? '0' : '-1',
        },
        t(`tabs.${view}`),
        view === 'validation' && state.validationsPending > 0
          ? el(
              'span',
              { class: 'tab-count', id: 'validation-pending' },
              t('tabs.pendingCount', { n: state.validationsPending }),
            )
          : null,
      );
      tab.addEventListener('click', () => {
        state.view = view;
        state.selectedKey = null;
        renderTabs();
        renderFolders();
        void renderView(true);
      });
      return tab;
    }),
  );
  tabs.onkeydown = (event) => {
    const at = VIEWS.indexOf(state.view);
    const next =
      event.key === 'ArrowRight'
        ? (at + 1) % VIEWS.length
        : event.key === 'ArrowLeft'
          ? (at - 1 + VIEWS.length) % VIEWS.length
          : event.key === 'Home'
            ? 0
            : event.key === 'End'
              ? VIEWS.length - 1
              : -1;
    if (next < 0) return;
    event.preventDefault();
    state.view = VIEWS[next]!;
    renderTabs();
    byId(`tab-${state.view}`).focus();
    void renderView(true);
  };
}

function avatar(digest: Digest): HTMLElement {
  const sender = avatarSender(digest);
  // The tone is drawn from the address, the initials from the name.
  const who = sender
    ? sender.name
      ? `${sender.name} <${sender.address}>`
      : sender.address
    : digest.label;
  const mark = monogram(who, document.documentElement.lang);
  const node = el('span', { class: 'avatar', 'aria-hidden': 'true' }, mark.initials);
  node.style.background = `var(${AVATAR_TONES[mark.tone] ?? AVATAR_TONES[0]})`;
  return node;
}

function entryRow(row: ReviewRow, several: boolean): HTMLElement {
  const { entry } = row;
  const digest = entry.digest;
  const title = splitTitle(entryTitle(digest));
  const fresh = entry.newMessageIds.length;
  const extra = fresh > 0 ? t('review.newSuffix', { n: fresh }) : '';
  const patients = digest.kind === 'entity' ? null : patientNames(entry);
  const reasons = orderedReasons(entry.attention.reasons);
  const first = reasons[0];
  const flag = first
    ? t(`attentionReasons.${first.code}`, { n: first.n ?? 0 }) +
      (reasons.length > 1 ? ` +${reasons.length - 1}` : '')
    : null;
  const key = `${row.account}\u0000${digest.key}`;
  const node = el(
    'div',
    {
      class: `row${entry.attention.score >= HOT_SCORE ? ' hot' : ''}`,
      role: 'option',
      'data-key': key,
      'aria-selected': String(state.selectedKey === key),
      tabindex: state.selectedKey === key ? '0' : '-1',
    },
    avatar(digest),
    el(
      'div',
      { class: 'row-main' },
      el(
        'div',
        { class: 'row-head' },
        el('span', { class: 'row-title' }, cutLongRuns(title.name)),
        el('time', {}, formatDate(digest.period.to)),
      ),
      several
        ? el(
            'div',
            { class: 'row-mailbox' },
            state.accounts.find((a) => a.id === row.account)?.address ?? '',
          )
        : null,
      el('div', { class: 'row-meta' }, t('review.countWithNew', { n: digest.messageCount, extra })),
      patients && patients.names.length > 0
        ? el(
            'div',
            { class: 'row-patients' },
            t('review.patients', {
              names: patients.names.join(', ') + (patients.more ? ` (+${patients.more})` : ''),
            }),
          )
        : null,
      flag ? el('div', { class: `row-flag flag-${first!.code}` }, flag) : null,
    ),
  );
  node.addEventListener('click', () => select(row));
  return node;
}

function select(row: ReviewRow): void {
  state.selectedKey = `${row.account}\u0000${row.entry.digest.key}`;
  for (const node of byId('rows').querySelectorAll<HTMLElement>('[data-key]')) {
    const on = node.dataset['key'] === state.selectedKey;
    node.setAttribute('aria-selected', String(on));
    node.tabIndex = on ? 0 : -1;
  }
  openDigest(row, state.view === 'review');
}

/**
 * Rows of another view or account are taken away at once: left in place while
 * the new list loads, a click on one would open what the tab no longer shows.
 */
function leaveStaleRows(): void {
  const rowsBox = byId('rows');
  const shows = `${state.accountId}\u0000${state.query.trim() !== '' ? 'search' : state.view}`;
  if (rowsBox.dataset['shows'] === shows) return;
  rowsBox.dataset['shows'] = shows;
  rowsBox.setAttribute('aria-busy', 'true');
  rowsBox.replaceChildren();
  state.listed = [];
  state.feeds = [];
  state.readerSeq += 1;
}

async function renderView(arriving: boolean): Promise<void> {
  leaveStaleRows();
  renderReviewMailboxes();
  if (state.view !== 'validation' || state.query.trim() !== '')
    document.getElementById('validation-lead')?.remove();
  if (state.query.trim() === '' && state.view === 'validation') return renderValidation(arriving);
  if (state.query.trim() !== '' || !DIGEST_VIEWS.includes(state.view))
    return renderMailList(arriving);
  const seq = ++state.renderSeq;
  const rowsBox = byId('rows');
  const accountIds =
    state.view === 'review' && state.reviewSelection.length > 0
      ? state.reviewSelection
      : [state.accountId!];
  // A refresh loads as deep as the list was read, so the entry being read stays in it.
  const loaded = new Map(state.feeds.map((f) => [f.account, f.items.length]));
  try {
    const answers = await Promise.all(
      accountIds.map(async (account) => {
        if (state.view === 'review' || state.view === 'report') {
          const limit = Math.max(REVIEW_PAGE, loaded.get(account) ?? 0);
          return {
            account,
            // A first review of a large mailbox can outlast the relay's wait.
            review: await askAgainOnDelay(() =>
              api<{
                lastVisit: string | null;
                items: ReviewEntry[];
                total?: number;
                excluded?: number;
              }>(`review?account=${encodeURIComponent(account)}&limit=${limit}`),
            ),
          };
        }
        const digests = await api<Array<{ digest: Digest }>>(
          `digests?account=${encodeURIComponent(account)}`,
        );
        return {
          account,
          review: {
            lastVisit: null,
            items: digests.map((d) => ({
              digest: d.digest,
              attention: { score: 0, reasons: [] },
              settled: false,
              newMessageIds: [],
            })) as ReviewEntry[],
          },
        };
      }),
    );
    if (seq !== state.renderSeq) return;
    state.feeds = answers.map((answer) => ({
      account: answer.account,
      items: answer.review.items,
      total: 'total' in answer.review ? (answer.review.total ?? 0) : answer.review.items.length,
    }));
    state.rows = reviewRows(state.feeds);
    rowsBox.removeAttribute('aria-busy');
    const lead: HTMLElement[] = [];
    const lastVisit = answers[0]?.review.lastVisit;
    if (state.view === 'review' && lastVisit)
      lead.push(el('p', { class: 'since' }, t('review.since', { date: formatDate(lastVisit) })));
    const excluded = answers.reduce((n, a) => n + (a.review.excluded ?? 0), 0);
    if (excluded > 0)
      lead.push(el('p', { class: 'note' }, t('review.excludedByGuard', { n: excluded })));
    if (state.rows.length === 0) {
      const alert = problemAlert();
      rowsBox.replaceChildren(
        ...lead,
        alert ??
          (state.view === 'review'
            ? el(
                'div',
                { class: 'empty-state', role: 'status' },
                el('strong', {}, t('review.upToDateTitle')),
                el('p', {}, t('review.upToDateNote')),
              )
            : el('p', { class: 'empty' }, t('empty.noDigests'))),
      );
      byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
    } else {
      rowsBox.replaceChildren(
        ...lead,
        ...state.rows.map((row) => entryRow(row, accountIds.length > 1)),
      );
      const still = state.rows.find(
        (r) => `${r.account}\u0000${r.entry.digest.key}` === state.selectedKey,
      );
      if (still) select(still);
      else if (arriving || state.selectedKey !== null) select(state.rows[0]!);
      fillReview();
    }
    // The report reads only: no decision, and the window since the last visit stays open.
    if (state.view === 'review')
      for (const account of accountIds)
        void api('visit', { method: 'POST', body: { account } }).catch(() => {});
  } catch (error) {
    if (seq !== state.renderSeq) return;
    rowsBox.removeAttribute('aria-busy');
    rowsBox.replaceChildren(
      el(
        'div',
        { class: 'notice notice-warn', role: 'alert' },
        error instanceof Error ? error.message : String(error),
      ),
    );
  }
}

/** Entries asked at a time from each mailbox's review. */
const REVIEW_PAGE = 20;
/** How close to the list's end the next page is asked, in pixels. */
const REVIEW_AHEAD = 600;

const moreToLoad = () => state.feeds.some((f) => f.items.length < f.total);

/** The next page of each mailbox that has more (all the rest with `all`), added below the rows shown. */
async function loadMoreReview(all = false): Promise<void> {
  if (state.feedsLoading || !moreToLoad() || listShown()) return;
  const seq = state.renderSeq;
  state.feedsLoading = true;
  try {
    const feeds = await Promise.all(
      state.feeds.map(async (feed): Promise<ReviewFeed> => {
        if (feed.items.length >= feed.total) return feed;
        const limit = all ? Math.max(1, feed.total - feed.items.length) : REVIEW_PAGE;
        const page = await api<{ items: ReviewEntry[]; total?: number }>(
          `review?account=${encodeURIComponent(feed.account)}&limit=${limit}&offset=${feed.items.length}`,
        );
        const known = new Set(feed.items.map((e) => e.digest.key));
        const added = page.items.filter((e) => !known.has(e.digest.key));
        return {
          account: feed.account,
          items: [...feed.items, ...added],
          // A page that brings nothing new ends the list rather than asking again.
          total: added.length === 0 ? feed.items.length : (page.total ?? feed.total),
        };
      }),
    );
    if (seq !== state.renderSeq) return;
    const shown = state.rows.length;
    state.feeds = feeds;
    state.rows = reviewRows(feeds);
    byId('rows').append(...state.rows.slice(shown).map((row) => entryRow(row, feeds.length > 1)));
  } finally {
    state.feedsLoading = false;
  }
  fillReview();
}

/** Asks the next page once the list is read near its end, or does not fill its box. */
function fillReview(): void {
  const box = byId('rows');
  if (box.scrollTop + box.clientHeight + REVIEW_AHEAD >= box.scrollHeight)
    void loadMoreReview().catch(() => {});
}

async function renderValidation(arriving: boolean): Promise<void> {
  const seq = ++state.renderSeq;
  const account = state.accountId!;
  try {
    await renderValidationView(
      {
        account,
        address: state.accounts.find((a) => a.id === account)?.address ?? null,
        rows: byId('rows'),
        reader: byId('reader'),
        stillCurrent: () => seq === state.renderSeq && state.accountId === account,
        claimReader: () => {
          const turn = ++state.readerSeq;
          return () => turn === state.readerSeq;
        },
        act,
        toast: (text) => toast(text),
        formatDate,
        openSource: (id, back) => void act(() => openMessage(id, back)),
        listed: (entries) => (state.listed = entries),
        selected: (id) => (state.selectedKey = id),
        pendingChanged: (n) => {
          if (n === state.validationsPending) return;
          state.validationsPending = n;
          const focused = document.activeElement?.id;
          renderTabs();
          if (focused) document.getElementById(focused)?.focus();
        },
      },
      arriving ? null : state.selectedKey,
    );
  } catch (error) {
    if (seq !== state.renderSeq) return;
    byId('rows').removeAttribute('aria-busy');
    delete byId('rows').dataset['shows'];
    byId('rows').replaceChildren(
      el(
        'div',
        { class: 'notice notice-warn', role: 'alert' },
        error instanceof Error ? error.message : String(error),
      ),
    );
  }
}

// Messages, threads and search

const listShown = () => state.query.trim() !== '' || !DIGEST_VIEWS.includes(state.view);

function moveInList(key: string): void {
  const rows = state.listed;
  if (rows.length === 0) return;
  const at = rows.findIndex((r) => r.key === state.selectedKey);
  const last = rows.length - 1;
  const next =
    key === 'Home'
      ? 0
      : key === 'End'
        ? last
        : key === 'ArrowDown'
          ? Math.min(last, at + 1)
          : Math.max(0, at - 1);
  rows[next]!.open();
  byId('rows').querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
}

function markSelected(key: string): void {
  state.selectedKey = key;
  for (const node of byId('rows').querySelectorAll<HTMLElement>('[data-key]')) {
    const on = node.dataset['key'] === key;
    node.setAttribute('aria-selected', String(on));
    node.tabIndex = on ? 0 : -1;
  }
}

const senderName = (p: Participant) => p.name || p.address;

function personAvatar(p: Participant): HTMLElement {
  const mark = monogram(
    p.name ? `${p.name} <${p.address}>` : p.address,
    document.documentElement.lang,
  );
  const node = el('span', { class: 'avatar', 'aria-hidden': 'true' }, mark.initials);
  node.style.background = `var(${AVATAR_TONES[mark.tone] ?? AVATAR_TONES[0]})`;
  return node;
}

function messageRowNode(row: MessageRow, open: () => void): HTMLElement {
  const node = el(
    'div',
    {
      class: `row${row.flags.seen ? '' : ' unread'}`,
      role: 'option',
      'data-key': row.id,
      'aria-selected': String(state.selectedKey === row.id),
      tabindex: state.selectedKey === row.id ? '0' : '-1',
    },
    personAvatar(row.from),
    el(
      'div',
      { class: 'row-main' },
      el(
        'div',
        { class: 'row-head' },
        el('span', { class: 'row-title' }, cutLongRuns(senderName(row.from))),
        el('time', {}, formatDate(row.date)),
      ),
      el(
        'div',
        { class: 'row-meta' },
        row.flags.seen ? null : el('span', { class: 'badge' }, t('message.unread')),
        row.hasAttachments ? el('span', { class: 'badge' }, t('message.withAttachments')) : null,
        cutLongRuns(row.subject || t('message.noSubject')),
      ),
      row.preview ? el('div', { class: 'row-preview' }, cutLongRuns(row.preview)) : null,
    ),
  );
  node.addEventListener('click', open);
  return node;
}

function threadRowNode(row: ThreadRow, open: () => void): HTMLElement {
  const first = row.participants[0];
  const node = el(
    'div',
    {
      class: `row${row.unreadCount > 0 ? ' unread' : ''}`,
      role: 'option',
      'data-key': row.id,
      'aria-selected': String(state.selectedKey === row.id),
      tabindex: state.selectedKey === row.id ? '0' : '-1',
    },
    first ? personAvatar(first) : null,
    el(
      'div',
      { class: 'row-main' },
      el(
        'div',
        { class: 'row-head' },
        el('span', { class: 'row-title' }, cutLongRuns(row.subject || t('message.noSubject'))),
        el('time', {}, formatDate(row.lastDate)),
      ),
      el(
        'div',
        { class: 'row-meta' },
        t('review.countWithNew', {
          n: row.messageCount,
          extra: row.unreadCount > 0 ? t('review.newSuffix', { n: row.unreadCount }) : '',
        }),
      ),
      el('div', { class: 'row-preview' }, row.participants.slice(0, 3).map(senderName).join(', ')),
    ),
  );
  node.addEventListener('click', open);
  return node;
}

interface SearchHit {
  readonly messageId: string;
  readonly folderId: string;
  readonly date: string;
  readonly subject?: string;
  readonly from: Participant;
  readonly snippet: string;
}

/** A search hit as a list row (a hit says nothing of flags: shown as read). */
const fromHit = (hit: SearchHit): MessageRow => ({
  id: hit.messageId,
  folderId: hit.folderId,
  date: hit.date,
  ...(hit.subject !== undefined ? { subject: hit.subject } : {}),
  from: hit.from,
  preview: hit.snippet,
  hasAttachments: false,
  flags: { seen: true, flagged: false },
});

async function renderMailList(arriving: boolean): Promise<void> {
  const seq = ++state.renderSeq;
  const rowsBox = byId('rows');
  const account = encodeURIComponent(state.accountId!);
  const searching = state.query.trim() !== '';
  try {
    let nodes: HTMLElement[];
    const listed: Array<{ key: string; open: () => void }> = [];
    if (state.view === 'threads' && !searching) {
      const threads = await api<ThreadRow[]>(`threads?account=${account}&limit=100`);
      if (seq !== state.renderSeq) return;
      nodes = threads.map((row) => {
        const open = () => {
          markSelected(row.id);
          void act(() => openThread(row));
        };
        listed.push({ key: row.id, open });
        return threadRowNode(row, open);
      });
    } else {
      const messages = searching
        ? (
            await api<SearchHit[]>(
              `search?account=${account}&q=${encodeURIComponent(state.query.trim())}`,
            )
          ).map(fromHit)
        : state.folderId
          ? await api<MessageRow[]>(
              `messages?folder=${encodeURIComponent(state.folderId)}&limit=200`,
            )
          : [];
      if (seq !== state.renderSeq) return;
      nodes = messages.map((row) => {
        const open = () => {
          markSelected(row.id);
          void act(() => openMessage(row.id, null));
        };
        listed.push({ key: row.id, open });
        return messageRowNode(row, open);
      });
      if (searching)
        byId('list-status').textContent = t('search.resultsStatus', { n: messages.length });
    }
    state.listed = listed;
    rowsBox.removeAttribute('aria-busy');
    if (nodes.length === 0) {
      rowsBox.replaceChildren(
        problemAlert() ??
          el(
            'p',
            { class: 'empty' },
            t(
              searching
                ? 'empty.noResults'
                : state.view === 'threads'
                  ? 'empty.noThreads'
                  : 'empty.noMessages',
            ),
          ),
      );
      if (arriving)
        byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
      return;
    }
    rowsBox.replaceChildren(...nodes);
    const still = listed.find((r) => r.key === state.selectedKey);
    if (!still && arriving)
      byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
  } catch (error) {
    if (seq !== state.renderSeq) return;
    rowsBox.removeAttribute('aria-busy');
    rowsBox.replaceChildren(
      el(
        'div',
        { class: 'notice notice-warn', role: 'alert' },
        error instanceof Error ? error.message : String(error),
      ),
    );
  }
}

async function loadFolders(): Promise<void> {
  const account = state.accountId;
  if (!account) return;
  const folders = await api<Folder[]>(`folders?account=${encodeURIComponent(account)}`);
  if (account !== state.accountId) return;
  state.folders = folders;
  if (!folders.some((f) => f.id === state.folderId))
    state.folderId = (folders.find((f) => f.role === 'inbox') ?? folders[0])?.id ?? null;
  renderFolders();
}

function renderFolders(): void {
  byId('folders').replaceChildren(
    ...state.folders.map((folder) => {
      const button = el(
        'button',
        {
          type: 'button',
          class: 'folder',
          'data-folder': folder.id,
          'aria-current':
            folder.id === state.folderId && state.view === 'messages' ? 'true' : undefined,
        },
        el('span', {}, cutLongRuns(folder.name)),
        folder.unread > 0 ? el('span', { class: 'count' }, String(folder.unread)) : null,
      );
      button.addEventListener('click', () => {
        state.folderId = folder.id;
        state.view = 'messages';
        state.selectedKey = null;
        renderTabs();
        renderFolders();
        void renderView(true);
      });
      return el('li', {}, button);
    }),
  );
}

async function openThread(row: ThreadRow): Promise<void> {
  const seq = ++state.readerSeq;
  const messages = await api<FullMessage[]>(`thread?id=${encodeURIComponent(row.id)}`);
  if (seq !== state.readerSeq || state.selectedKey !== row.id) return;
  byId('reader').replaceChildren(
    el(
      'article',
      { class: 'thread' },
      el('h1', {}, cutLongRuns(row.subject || t('message.noSubject'))),
      el(
        'ol',
        { class: 'thread-messages' },
        ...messages.map((m) => {
          const open = el('button', { type: 'button', class: 'link-button' }, t('message.open'));
          open.addEventListener('click', () => void act(() => openMessage(m.id, null)));
          return el(
            'li',
            {},
            el(
              'p',
              { class: 'thread-head' },
              el('strong', {}, senderName(m.from)),
              ' · ',
              el('time', { class: 'muted' }, formatDate(m.date, true)),
              ' ',
              open,
            ),
            el(
              'div',
              { class: 'message-body', lang: m.language || undefined },
              cutLongRuns(m.bodyText),
            ),
          );
        }),
      ),
    ),
  );
}

/** The message reader; `back` returns to the digest it was opened from. */
async function openMessage(id: string, back: (() => void) | null): Promise<void> {
  const seq = ++state.readerSeq;
  const account = state.accountId!;
  let message = await api<FullMessage>(
    `message?id=${encodeURIComponent(id)}&account=${encodeURIComponent(account)}`,
  );
  if (!message.flags.seen) {
    message = await api<FullMessage>('flags', {
      method: 'POST',
      body: { id: message.id, flags: { seen: true } },
    }).then((m) => ({ ...message, flags: m?.flags ?? message.flags }));
    void loadFolders().catch(() => {});
    if (listShown()) void renderView(false);
  }
  if (seq === state.readerSeq) drawMessage(message, back);
}

const marksHost = { act, toast: (text: string) => toast(text) };

function drawMessage(message: FullMessage, back: (() => void) | null): void {
  const reader = byId('reader');
  const address = state.accounts.find((a) => a.id === message.accountId)?.address;
  const framed = bridge.embedded();
  const actions = el('div', {
    class: 'message-actions',
    role: 'group',
    'aria-label': t('message.actions'),
  });
  const button = (label: string, run: () => Promise<void>, cls = 'quiet-button') => {
    const node = el('button', { type: 'button', class: cls }, label);
    node.addEventListener('click', () => void act(run));
    actions.append(node);
    return node;
  };
  const refreshLists = () => {
    void loadFolders().catch(() => {});
    void renderView(false);
  };
  const empty = () => reader.replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
  button(t(message.flags.flagged ? 'message.unfollow' : 'message.follow'), async () => {
    const flagged = !message.flags.flagged;
    await api('flags', { method: 'POST', body: { id: message.id, flags: { flagged } } });
    drawMessage({ ...message, flags: { ...message.flags, flagged } }, back);
  });
  button(t('message.markUnread'), async () => {
    await api('flags', { method: 'POST', body: { id: message.id, flags: { seen: false } } });
    empty();
    refreshLists();
  });
  if (framed && message.messageId && message.uid !== undefined && address) {
    const uid = message.uid;
    const messageId = message.messageId;
    const folderPath = state.folders.find((f) => f.id === message.folderId)?.path ?? 'INBOX';
    button(t('message.openInHost'), async () => {
      bridge.openMessage(folderPath, messageId, uid, address);
    });
    const move = el('select', { 'aria-label': t('message.moveTo') });
    move.append(el('option', { value: '' }, t('message.moveTo')));
    void bridge.listFolders(address).then((folders) => {
      for (const f of folders)
        if (f.path !== folderPath) move.append(el('option', { value: f.path }, f.name));
    });
    move.addEventListener('change', () => {
      const dest = move.value;
      if (!dest) return;
      void act(async () => {
        const done = await bridge.messageAction(folderPath, messageId, uid, address, 'move', dest);
        if (!done.done)
          throw new Error(
            t(done.reason === 'not-found' ? 'message.hostNotFound' : 'message.hostFailed'),
          );
        await api('forget-message', { method: 'POST', body: { id: message.id } });
        empty();
        refreshLists();
      });
    });
    actions.append(move);
    button(
      t('message.delete'),
      async () => {
        const done = await bridge.messageAction(folderPath, messageId, uid, address, 'trash');
        if (!done.done)
          throw new Error(
            t(done.reason === 'not-found' ? 'message.hostNotFound' : 'message.hostFailed'),
          );
        await api('forget-message', { method: 'POST', body: { id: message.id } });
        empty();
        refreshLists();
      },
      'discreet',
    );
  } else if (!framed) {
    const others = state.folders.filter((f) => f.id !== message.folderId);
    if (others.length > 0) {
      const move = el('select', { 'aria-label': t('message.moveTo') });
      move.append(el('option', { value: '' }, t('message.moveTo')));
      for (const f of others) move.append(el('option', { value: f.id }, f.name));
      move.addEventListener('change', () => {
        const folder = move.value;
        if (!folder) return;
        void act(async () => {
          await api('move', { method: 'POST', body: { id: message.id, folder } });
          empty();
          refreshLists();
        });
      });
      actions.append(move);
    }
    button(
      t('message.delete'),
      async () => {
        await api('delete', { method: 'POST', body: { id: message.id } });
        empty();
        refreshLists();
      },
      'discreet',
    );
  }
  const readable = message.attachments.filter((a) => (a.text ?? '').trim() !== '');
  const unreadable = message.attachments.filter((a) => (a.text ?? '').trim() === '');
  const backButton = back
    ? el('button', { type: 'button', class: 'link-button back' }, t('message.backToDigest'))
    : null;
  backButton?.addEventListener('click', back!);
  reader.replaceChildren(
    el(
      'article',
      { class: 'message' },
      backButton,
      el(
        'header',
        {},
        personAvatar(message.from),
        el(
          'div',
          {},
          el(
            'h1',
            { lang: message.language || undefined },
            cutLongRuns(message.subject || t('message.noSubject')),
          ),
          el(
            'p',
            {},
            el('strong', {}, senderName(message.from)),
            message.from.name ? el('span', { class: 'muted' }, ` ${message.from.address}`) : null,
          ),
          el('p', { class: 'muted' }, el('time', {}, formatDate(message.date, true))),
        ),
      ),
      actions,
      kindLine(message.id, marksHost),
      quarnelBadge(message.id, marksHost),
      el(
        'div',
        { class: 'message-body', lang: message.language || undefined },
        cutLongRuns(message.bodyText),
      ),
    ),
  );
  // Attachments sit in the dock: the readable ones, then those no summary ever reads.
  attachDock(
    reader.firstElementChild as HTMLElement,
    message.attachments.length === 0
      ? []
      : [
          {
            id: 'attachments',
            label: t('message.attachmentsHead'),
            fill: (panel) =>
              panel.append(
                el(
                  'ul',
                  { class: 'attachments' },
                  ...readable.map((a) => el('li', {}, a.filename)),
                  ...unreadable.map((a) =>
                    el(
                      'li',
                      {},
                      a.filename,
                      ' — ',
                      el('span', { class: 'muted' }, t('message.unreadableAttachment')),
                    ),
                  ),
                ),
              ),
          },
        ],
  );
}

// Digest reader

function openDigest(row: ReviewRow, decisions: boolean): void {
  state.readerSeq += 1;
  watchNewSources();
  state.openEntry = null;
  const { entry } = row;
  const digest = entry.digest;
  const title = splitTitle(entryTitle(digest));
  const sources = [...digest.sources].sort((a, b) => Date.parse(b.date) - Date.parse(a.date));
  const shown = mergePoints(digest);
  const verify = topToVerify(digest.points);
  const pointNode = (text: string, numbers: readonly number[]) =>
    el(
      'li',
      { class: 'point' },
      el('span', {}, cutLongRuns(text)),
      ...numbers.map((n) =>
        el(
          'a',
          { class: 'cite', href: `#source-${n}`, 'aria-label': t('digest.citation', { n }) },
          String(n),
        ),
      ),
    );
  const reader = byId('reader');
  reader.replaceChildren(
    el(
      'article',
      { class: 'digest' },
      el(
        'header',
        {},
        avatar(digest),
        el(
          'div',
          {},
          el('h1', {}, cutLongRuns(title.name)),
          title.address ? el('p', { class: 'muted' }, title.address) : null,
        ),
      ),
      verify.shown.length > 0
        ? el(
            'section',
            { class: 'to-verify' },
            el('h2', {}, t('digest.toVerifyHead')),
            el('ul', {}, ...verify.shown.map((p) => pointNode(p.text, []))),
            verify.folded.length > 0
              ? el(
                  'details',
                  {},
                  el('summary', {}, t('digest.toVerifyMore', { n: verify.folded.length })),
                  el('ul', {}, ...verify.folded.map((p) => pointNode(p.text, []))),
                )
              : null,
          )
        : null,
      el(
        'section',
        { class: 'synthesis' },
        el(
          'h2',
          {},
          t('digest.synthesisTitle'),
          ' ',
          el(
            'span',
            { class: 'mode' },
            t(digest.mode === 'extractive' ? 'digest.extractive' : 'digest.assisted'),
          ),
        ),
        shown.length === 0
          ? el('p', { class: 'empty' }, t('digest.noFacts'))
          : el(
              'ul',
              {},
              ...shown
                .filter((s) => s.point.kind !== 'to-verify')
                .map((s) => pointNode(s.point.text, s.sources)),
            ),
        digest.omittedPoints > 0
          ? el('p', { class: 'muted' }, t('digest.omitted', { n: digest.omittedPoints }))
          : null,
        el('p', { class: 'muted' }, t('digest.extractiveNote')),
      ),
      decisions ? decisionBar(row) : null,
    ),
  );
  attachDock(reader.firstElementChild as HTMLElement, [
    {
      id: 'sources',
      label: t('digest.sourcesHead'),
      fill: (panel) => {
        panel.append(
          el(
            'ol',
            { class: 'sources' },
            ...sources.map((s, i) => {
              const flag = el('span', { class: 'source-quarnel' });
              const line = el(
                'li',
                { id: `source-${i + 1}` },
                sourceLink(s.messageId, row, decisions),
                el('span', { class: 'source-from' }, s.from.name || s.from.address),
                ' — ',
                cutLongRuns(s.subject ?? ''),
                ' ',
                el('time', { class: 'muted' }, formatDate(s.date, true)),
                flag,
              );
              askWhenSeen(line, () => sourceQuarnelFlag(s.messageId, row.account, flag));
              return line;
            }),
          ),
        );
      },
    },
    ...(state.fentrumConfigured && sources[0]
      ? [
          {
            id: 'related',
            label: t('digest.relatedTab'),
            fill: (panel: HTMLElement) =>
              void relatedDocuments(row.account, sources[0]!.messageId, panel),
          },
        ]
      : []),
  ]);
  // Translation beside the points, on this workstation (or by the AI engine when it made the digest).
  offerDigestTranslation(reader.firstElementChild!, {
    target: document.documentElement.lang || 'fr',
    texts: {
      button: (language) => t('digest.translate', { language }),
      pending: t('digest.translating'),
      localMark: t('digest.machineTranslation'),
      assistMark: t('digest.machineTranslationHestramo'),
      failed: t('digest.translateFailed'),
    },
    ...(digest.mode === 'llm-grounded'
      ? {
          assist: async (text: string, target: string) =>
            (
              await api<{ text: string }>('translate-assist', {
                method: 'POST',
                body: { account: row.account, text, target },
              })
            ).text,
        }
      : {}),
  });
}

/** A source's scam-check level, once analysed (nothing otherwise: no verdict is not "safe"). */
/**
 * A source's analysis level is asked once its line comes into view: a digest
 * of a busy sender cites hundreds of messages, two requests each. The lines
 * of a reader are watched until the next reader replaces them.
 */
let sourceWatch: IntersectionObserver | null = null;
const sourceAsks = new WeakMap<Element, () => void>();

function watchNewSources(): void {
  sourceWatch?.disconnect();
  sourceWatch =
    typeof IntersectionObserver === 'function'
      ? new IntersectionObserver((seen, watch) => {
          for (const entry of seen) {
            if (!entry.isIntersecting) continue;
            watch.unobserve(entry.target);
            sourceAsks.get(entry.target)?.();
            sourceAsks.delete(entry.target);
          }
        })
      : null;
}

function askWhenSeen(line: HTMLElement, ask: () => Promise<void>): void {
  if (!sourceWatch) return void ask();
  sourceAsks.set(line, () => void ask());
  sourceWatch.observe(line);
}

async function sourceQuarnelFlag(messageId: string, account: string, flag: HTMLElement) {
  try {
    const message = await api<{ id: string }>(
      `message?id=${encodeURIComponent(messageId)}&account=${encodeURIComponent(account)}`,
    );
    const answer = await api<{ etat: string; verdict?: { niveau?: string } }>(
      `quarnel?id=${encodeURIComponent(message.id)}`,
    );
    const level = quarnelLevelKey(answer.verdict?.niveau);
    if (answer.etat !== 'analyse' || !level || !flag.isConnected) return;
    flag.replaceChildren(
      ' ',
      el('span', { class: `badge quarnel-${answer.verdict!.niveau}` }, t(level)),
    );
  } catch {
    // The flag stays absent: the source itself still opens.
  }
}

/** The dossier's documents in FENTRUM for the digest's first source, or why there are none. */
async function relatedDocuments(account: string, messageId: string, panel: HTMLElement) {
  panel.replaceChildren(el('h2', {}, t('digest.relatedHead')));
  try {
    const related = await api<{
      documents: ReadonlyArray<{ documentId: string; title: string; url?: string }>;
      reason?: string;
    }>(`related?account=${encodeURIComponent(account)}&id=${encodeURIComponent(messageId)}`);
    if (related.documents.length === 0) {
      panel.append(el('p', { class: 'muted' }, related.reason ?? t('digest.relatedNone')));
      return;
    }
    panel.append(
      el(
        'ul',
        { class: 'related' },
        ...related.documents.map((d) =>
          el(
            'li',
            {},
            d.url && /^https?:\/\//i.test(d.url)
              ? el('a', { href: d.url, target: '_blank', rel: 'noopener noreferrer' }, d.title)
              : d.title,
          ),
        ),
      ),
    );
  } catch (error) {
    panel.append(
      el('p', { class: 'muted' }, error instanceof Error ? error.message : String(error)),
    );
  }
}

/** A source opens in the message reader, with the way back to this digest. */
function sourceLink(messageId: string, row: ReviewRow, decisions: boolean): HTMLElement {
  const link = el(
    'button',
    { type: 'button', class: 'link-button source-open' },
    t('message.open'),
  );
  link.addEventListener(
    'click',
    () => void act(() => openMessage(messageId, () => openDigest(row, decisions))),
  );
  return link;
}

function decisionBar(row: ReviewRow): HTMLElement {
  const ack = row.entry.acknowledgement;
  const bar = el('div', { class: 'decisions', role: 'group' });
  if (ack)
    bar.append(
      el('p', { class: 'muted' }, t('decisions.validatedOn', { date: formatDate(ack.at) })),
    );
  const buttons: HTMLButtonElement[] = [];
  const send = async (disposition: string) => {
    for (const b of buttons) b.disabled = true;
    try {
      await api('acknowledge', {
        method: 'POST',
        body: { account: row.account, key: row.entry.digest.key, disposition },
      });
    } finally {
      for (const b of buttons) b.disabled = false;
    }
    await renderView(false);
  };
  const decide = (disposition: string) => act(() => send(disposition));
  // The help's assistant may propose this same gesture for the entry open now.
  state.openEntry = ack
    ? null
    : {
        entry: {
          account: row.account,
          key: row.entry.digest.key,
          acknowledge: () => send('acknowledged'),
        },
        bar,
      };
  for (const disposition of ['acknowledged', 'kept', 'archived', 'deleted']) {
    const button = el(
      'button',
      {
        type: 'button',
        class:
          disposition === 'acknowledged'
            ? 'primary'
            : disposition === 'deleted'
              ? 'discreet'
              : 'quiet-button',
        'data-decision': disposition,
        title: t(`decisions.${disposition}.hint`),
      },
      t(`decisions.${disposition}.label`),
    );
    buttons.push(button);
    if (disposition !== 'deleted') button.addEventListener('click', () => void decide(disposition));
    else armTwoClicks(button, () => void decide(disposition));
    bar.append(button);
  }
  return bar;
}

/** The first click arms in place; without a second one it disarms after a while, unless hovered or focused. */
function armTwoClicks(button: HTMLButtonElement, confirmed: () => void): void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let armed = false;
  const disarm = () => {
    armed = false;
    button.classList.remove('armed');
    button.textContent = t('decisions.deleted.label');
  };
  const later = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (button.matches(':hover') || button.matches(':focus-visible')) later();
      else disarm();
    }, DELETE_CONFIRM_MS);
  };
  button.addEventListener('click', () => {
    if (!armed) {
      armed = true;
      button.classList.add('armed');
      button.textContent = t('decisions.deleted.confirm');
      later();
      return;
    }
    clearTimeout(timer);
    disarm();
    confirmed();
  });
}

// Settings sheet

interface SettingRow {
  readonly accountId?: string;
  readonly key: string;
  readonly setAt: string;
}
interface FullSettings extends Settings {
  readonly posed: readonly SettingRow[];
  readonly effective: Settings['effective'] & {
    readonly clientStatus: string;
    readonly summaryConsent: boolean;
    readonly groupBy: string;
    readonly maxPoints: number;
  };
}

/** The display languages offered, each by its own name. */
const LANGUAGES: Readonly<Record<string, string>> = { fr: 'Français', en: 'English' };
let sheetReturn: HTMLElement | null = null;

function closeSheet(): void {
  const sheet = byId('sheet');
  if (sheet.hidden) return;
  sheet.hidden = true;
  byId('sheet-body').replaceChildren();
  sheetReturn?.focus();
}

/** What the sheet shows of the practice, read with the settings. */
let practiceFacts: PracticeFacts | null = null;

async function openSettings(): Promise<void> {
  const account = state.accountId;
  const [settings, facts] = await Promise.all([
    api<FullSettings>(`settings${account ? `?account=${encodeURIComponent(account)}` : ''}`),
    readPracticeFacts(account),
  ]);
  practiceFacts = facts;
  sheetReturn = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  drawSettings(settings);
  const sheet = byId('sheet');
  sheet.hidden = false;
  sheet.querySelector<HTMLElement>('input, select, button')?.focus();
}

/** Saves one setting: the installation's own for the status and the domains, else the account's. */
async function saveSetting(key: string, value: string): Promise<void> {
  const installation = key === 'clientStatus' || key === 'domains';
  if (installation) {
    await api('settings', { method: 'POST', body: { key, value } });
    // No older per-account value may override the installation's.
    for (const a of state.accounts)
      await api('settings', { method: 'POST', body: { key, value: null, account: a.id } });
  } else {
    await api('settings', {
      method: 'POST',
      body: { key, value, ...(state.accountId ? { account: state.accountId } : {}) },
    });
  }
  const fresh = await api<FullSettings>(
    `settings${state.accountId ? `?account=${encodeURIComponent(state.accountId)}` : ''}`,
  );
  applySettings(fresh);
  renderTabs();
  renderReleve();
  renderFolders();
  void renderView(false);
  drawSettings(fresh);
}

function drawSettings(settings: FullSettings): void {
  // A redraw keeps the control in hand by its id.
  const focused = document.activeElement?.closest('#sheet') ? document.activeElement.id : '';
  byId('sheet-title').textContent = t('settings.title');
  const e = settings.effective;
  const declared = (key: string) => {
    const row = settings.posed.find((r) => r.key === key);
    return el(
      'p',
      { class: 'hint' },
      row ? t('settings.declaredOn', { date: formatDate(row.setAt) }) : t('settings.neverDeclared'),
    );
  };
  const field = (id: string, label: string, control: HTMLElement, hint?: HTMLElement) =>
    el('div', { class: 'field' }, el('label', { for: id }, label), control, hint ?? null);
  const change = (
    control: HTMLInputElement | HTMLSelectElement,
    key: string,
    value: () => string,
  ) => control.addEventListener('change', () => void act(() => saveSetting(key, value())));

  const status = el('fieldset', { class: 'choices' }, el('legend', {}, t('settings.clientStatus')));
  for (const value of ['standard', 'sensitive', 'isolated']) {
    const input = el('input', {
      type: 'radio',
      name: 'clientStatus',
      id: `status-${value}`,
      value,
      checked: !e.undeclared && e.clientStatus === value,
    });
    change(input, 'clientStatus', () => value);
    status.append(
      el('label', { for: `status-${value}` }, input, ' ', t(`settings.status.${value}`)),
    );
  }
  status.append(declared('clientStatus'));
  const sante = el('input', {
    type: 'checkbox',
    id: 'domain-sante',
    checked: e.domains.includes('sante'),
  });
  change(sante, 'domains', () => (sante.checked ? 'sante' : ''));
  const consent = el('input', {
    type: 'checkbox',
    id: 'summary-consent',
    checked: e.summaryConsent,
  });
  change(consent, 'summaryConsent', () => String(consent.checked));

  const group = el('select', { id: 'set-group' });
  for (const value of ['entity', 'sender', 'thread'])
    group.append(
      el('option', { value, selected: e.groupBy === value }, t(`settings.groupBy.${value}`)),
    );
  change(group, 'groupBy', () => group.value);
  const points = el('input', {
    type: 'number',
    id: 'set-points',
    min: '3',
    max: '50',
    value: String(e.maxPoints),
  });
  change(points, 'maxPoints', () => String(Math.min(50, Math.max(3, Number(points.value) || 10))));
  const language = el('select', { id: 'set-language' });
  for (const [code, name] of Object.entries(LANGUAGES))
    language.append(
      el(
        'option',
        { value: code, lang: code, selected: document.documentElement.lang === code },
        name,
      ),
    );
  change(language, 'displayLanguage', () => language.value);
  const theme = el('select', { id: 'set-theme' });
  for (const value of ['auto', 'light', 'dark'])
    theme.append(
      el('option', { value, selected: e.theme === value }, t(`settings.theme.${value}`)),
    );
  change(theme, 'theme', () => theme.value);

  // Erasure: the button waits for the account's address, typed exactly.
  const erasure = el(
    'section',
    {},
    el('h3', {}, t('settings.erasureHead')),
    el('p', { class: 'hint' }, t('settings.erasureNote')),
  );
  for (const a of state.accounts) {
    const id = `erase-${a.id}`;
    const typed = el('input', { type: 'text', id, autocomplete: 'off', spellcheck: 'false' });
    const button = el(
      'button',
      { type: 'button', class: 'discreet', disabled: true },
      t('settings.erase'),
    );
    typed.addEventListener('input', () => (button.disabled = typed.value !== a.address));
    button.addEventListener(
      'click',
      () =>
        void act(async () => {
          const done = await api<{ purged: number }>('purge-account', {
            method: 'POST',
            body: { account: a.id },
          });
          toast(t('settings.erased', { n: done.purged }));
          closeSheet();
          window.location.reload();
        }),
    );
    erasure.append(field(id, t('settings.eraseLabel', { address: a.address }), typed), button);
  }

  const close = el(
    'button',
    { type: 'button', class: 'quiet-button sheet-close' },
    t('settings.close'),
  );
  close.addEventListener('click', closeSheet);
  const sectionsHost = {
    act,
    toast: (text: string) => toast(text),
    formatDate: (iso: string) => formatDate(iso),
    reload: async () => {
      practiceFacts = await readPracticeFacts(state.accountId);
      drawSettings(settings);
    },
  };
  const facts = practiceFacts;
  byId('sheet-body').replaceChildren(
    el(
      'section',
      {},
      el('h3', {}, t('settings.declarationsHead')),
      el('p', { class: 'hint' }, t('settings.declarationsNote')),
      status,
      el(
        'div',
        { class: 'field' },
        el('label', { for: 'domain-sante' }, sante, ' ', t('settings.domainSante')),
        declared('domains'),
      ),
      el(
        'div',
        { class: 'field' },
        el('label', { for: 'summary-consent' }, consent, ' ', t('settings.summaryConsent')),
        declared('summaryConsent'),
      ),
    ),
    el(
      'section',
      {},
      el('h3', {}, t('settings.preferencesHead')),
      field('set-group', t('settings.groupByLabel'), group),
      field('set-points', t('settings.maxPoints'), points),
      field('set-language', t('settings.language'), language),
      field('set-theme', t('settings.themeLabel'), theme),
    ),
    ...(facts
      ? [
          learnedSection(facts, sectionsHost),
          practitionersSection(facts, sectionsHost),
          workstationsSection(facts, sectionsHost),
        ].filter((s): s is HTMLElement => s !== null)
      : []),
    erasure,
    ...(facts ? [installationSection(facts, state.accounts)] : []),
    close,
  );
  if (focused) document.getElementById(focused)?.focus();
}

byId('settings-open').addEventListener('click', () => void act(openSettings));
document.addEventListener('keydown', (event) => {
  if (byId('sheet').hidden) return;
  if (event.key === 'Escape') {
    event.preventDefault();
    closeSheet();
    return;
  }
  if (event.key !== 'Tab') return;
  // Focus stays inside the sheet while it is open.
  const focusable = [
    ...byId('sheet').querySelectorAll<HTMLElement>('input, select, button:not([disabled])'),
  ];
  const first = focusable[0];
  const last = focusable[focusable.length - 1];
  if (!first || !last) return;
  if (event.shiftKey && document.activeElement === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
});
byId('sheet').querySelector('.sheet-backdrop')?.addEventListener('click', closeSheet);

/** The help line under the tabs and the sheet's lead show the first sentence only. */
const firstSentence = (text: string) => /^.*?[.!?…](?=\s|$)/.exec(text)?.[0] ?? text;

// Help sheet: shortcuts, the current view's help and local answers to a question

const QUESTION_MAX = 200;

function helpState(): HelpState {
  return {
    accounts: state.accounts.length,
    releve: state.releve,
    formatTime: (iso) =>
      new Intl.DateTimeFormat(document.documentElement.lang || 'fr', {
        timeStyle: 'short',
      }).format(new Date(iso)),
  };
}

function openHelp(): void {
  sheetReturn = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  byId('sheet-title').textContent = t('help.title');
  const help = helpFor(state.view, helpState());
  // The first sentence shows; the rest folds away with the account's state.
  const first = firstSentence(help.text);
  const rest = help.text.slice(first.length).trim();
  const question = el('input', {
    type: 'text',
    id: 'help-question',
    maxlength: String(QUESTION_MAX),
    placeholder: t('help.ask.placeholder'),
    autocomplete: 'off',
  });
  const answer = el('div', { id: 'help-answer', role: 'status' });
  const form = el(
    'form',
    { class: 'help-ask' },
    el('label', { for: question.id }, t('help.ask.label')),
    question,
    el('button', { type: 'submit' }, t('help.ask.button')),
  );
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    void askHelp(answer, {
      question: question.value.slice(0, QUESTION_MAX),
      view: state.view,
      state: helpState(),
      account: state.accountId,
      assistant: state.assistantChat,
      // Open only while its decision bar is still shown in the reader.
      openEntry: () => (state.openEntry?.bar.isConnected ? state.openEntry.entry : null),
      post: (body) => api<ChatAnswer>('assistant-chat', { method: 'POST', body }),
    });
  });
  const close = el(
    'button',
    { type: 'button', class: 'quiet-button sheet-close' },
    t('common.close'),
  );
  close.addEventListener('click', closeSheet);
  byId('sheet-body').replaceChildren(
    el(
      'section',
      { class: 'help-view' },
      el('p', {}, first),
      rest || help.stateLine
        ? el(
            'details',
            {},
            el('summary', {}, t('tabs.' + state.view)),
            rest ? el('p', {}, rest) : null,
            help.stateLine ? el('p', { class: 'hint' }, help.stateLine) : null,
          )
        : null,
    ),
    el('section', {}, form, answer),
    el(
      'section',
      {},
      el('h3', {}, t('shortcuts.title')),
      el(
        'ul',
        { class: 'shortcuts' },
        ...['search', 'openSettings', 'help', 'navigateList', 'navigateTabs', 'close'].map((k) =>
          el('li', {}, t(`shortcuts.${k}`)),
        ),
      ),
    ),
    close,
  );
  byId('sheet').hidden = false;
  question.focus();
}

// Accounts: the label moves to the next one; the review may gather several

/** The label names the mailbox shown and, with several, offers the next one. */
function labelAccount(): void {
  const label = byId('account-label');
  const shown = state.accounts.find((a) => a.id === state.accountId);
  label.textContent = shown?.address ?? t('nav.noAccount');
  if (shown) label.title = t('nav.switchAccount', { address: shown.address });
}

async function switchAccount(): Promise<void> {
  if (state.accounts.length < 2) return;
  const at = state.accounts.findIndex((a) => a.id === state.accountId);
  const next = state.accounts[(at + 1) % state.accounts.length]!;
  state.accountId = next.id;
  state.selectedKey = null;
  state.folderId = null;
  state.folders = [];
  state.validationsPending = 0;
  if (!['review', 'report', 'validation'].includes(state.view))
    byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
  // The fetch banner was the other account's.
  state.releve = null;
  renderReleve();
  labelAccount();
  const settings = await api<Settings>(`settings?account=${encodeURIComponent(next.id)}`);
  if (state.accountId !== next.id) return;
  applySettings(settings);
  translateChrome();
  labelAccount();
  await pollHealth();
  await loadFolders();
  if (state.accountId !== next.id) return;
  renderTabs();
  renderFolders();
  await renderView(true);
}

/** The review's mailboxes, above the list when there are several: the last one chosen stays. */
function renderReviewMailboxes(): void {
  const focused = document.activeElement?.closest('#review-mailboxes')
    ? document.activeElement.id
    : '';
  document.getElementById('review-mailboxes')?.remove();
  if (state.view !== 'review' || state.query.trim() !== '' || state.accounts.length < 2) return;
  const chosen = new Set(state.reviewSelection);
  const box = el(
    'fieldset',
    { id: 'review-mailboxes', class: 'review-mailboxes' },
    el('legend', {}, t('review.mailboxes')),
  );
  for (const account of state.accounts) {
    const id = `in-review-${account.id}`;
    const input = el('input', {
      type: 'checkbox',
      id,
      checked: chosen.has(account.id),
      disabled: chosen.size === 1 && chosen.has(account.id),
    });
    input.addEventListener('change', () =>
      act(async () => {
        const value = input.checked;
        await api('settings', {
          method: 'POST',
          body: { key: 'inReview', value: String(value), account: account.id },
        });
        // The choice as it is now: another box ticked since this one was drawn is kept.
        state.reviewSelection = value
          ? state.accounts
              .filter((a) => a.id === account.id || state.reviewSelection.includes(a.id))
              .map((a) => a.id)
          : state.reviewSelection.filter((a) => a !== account.id);
        state.selectedKey = null;
        await renderView(true);
      }),
    );
    box.append(el('label', { for: id }, input, ' ', account.address));
  }
  byId('rows').before(box);
  if (focused) document.getElementById(focused)?.focus();
}

// Start

async function boot(): Promise<void> {
  translateChrome();
  if (!(await signInCheck())) return;
  const health = await api<Health>('health');
  state.setup = health.setup;
  state.assistantChat = health.hestramo?.assistantChat === true;
  const privacy = byId('privacy');
  if (!health.encryptedAtRest)
    privacy.replaceChildren(
      el('strong', { 'data-i18n': 'privacy.unencryptedLabel' }, t('privacy.unencryptedLabel')),
      el('span', { 'data-i18n': 'privacy.unencryptedNote' }, t('privacy.unencryptedNote')),
    );
  privacy.classList.toggle('quiet', !health.encryptedAtRest);
  state.accounts = await api<Account[]>('accounts');
  const label = byId('account-label');
  if (state.accounts.length === 0) {
    label.textContent = t('nav.noAccount');
    renderTabs();
    renderReleve();
    renderNoAccount();
    return;
  }
  state.accountId = state.accounts[0]!.id;
  const all = await Promise.all(
    state.accounts.map((a) => api<Settings>(`settings?account=${encodeURIComponent(a.id)}`)),
  );
  state.reviewSelection = state.accounts
    .filter((_, i) => all[i]!.effective.inReview)
    .map((a) => a.id);
  applySettings(all[0]!);
  if (all[0]!.effective.domains.includes('sante'))
    state.validationsPending = await api<{ pending: number }>(
      `validations?account=${encodeURIComponent(state.accountId)}`,
    ).then(
      (q) => q.pending,
      () => 0,
    );
  labelAccount();
  label.addEventListener('click', () => void act(switchAccount));
  await pollHealth();
  await loadFolders();
  renderTabs();
  await renderView(true);
  started = true;
  if (senderWaiting !== null) {
    const address = senderWaiting;
    senderWaiting = null;
    showSender(address);
  }
}

let started = false;
let senderWaiting: string | null = null;

/** The host asks for a sender: its review entry, else the newest digest citing it. */
function showSender(address: string): void {
  if (!started) {
    senderWaiting = address;
    return;
  }
  showSenderLoaded(address);
}

/** Looks among the entries loaded; when more remain, loads them all and looks again. */
function showSenderLoaded(address: string, again = true): void {
  const cites = (row: ReviewRow) =>
    row.entry.digest.sources.some((s) => s.from.address.toLowerCase() === address);
  const row =
    state.rows.find((r) => r.entry.digest.kind === 'sender' && cites(r)) ??
    [...state.rows]
      .filter(cites)
      .sort(
        (a, b) => Date.parse(b.entry.digest.period.to) - Date.parse(a.entry.digest.period.to),
      )[0];
  if (row) select(row);
  else if (again && moreToLoad() && !listShown())
    void loadMoreReview(true)
      .then(() => showSenderLoaded(address, false))
      .catch(() => toast(t('digest.noneForSender', { address })));
  else toast(t('digest.noneForSender', { address }));
}

bridge.subscribe((event) => {
  if (event.kind === 'hello') applySettings(lastSettings);
  else if (event.kind === 'showSender') showSender(event.address);
  else if (event.kind === 'result' && !event.found) toast(t('message.openInHostMissing'), true);
});

function startFailure(error: unknown): void {
  setLanguage(detectLanguage(navigator.language));
  const message = error instanceof Error ? error.message : String(error);
  const text =
    error instanceof ApiError && error.network
      ? t('boot.agentUnreachable', { message })
      : t('boot.loadFailed', { message });
  byId('rows').removeAttribute('aria-busy');
  delete byId('rows').dataset['shows'];
  byId('rows').replaceChildren();
  byId('reader').replaceChildren(el('div', { class: 'notice notice-warn', role: 'alert' }, text));
}

window.addEventListener('error', (event) => {
  sendProbe({
    kind: 'erreur',
    name: event.error instanceof Error ? event.error.name : 'Error',
    ...(event.filename ? { where: `${event.filename.split('/').pop()}:${event.lineno}` } : {}),
  });
});
window.addEventListener('unhandledrejection', (event) => {
  sendProbe({ kind: 'erreur', name: event.reason instanceof Error ? event.reason.name : 'Rejet' });
});
setInterval(() => {
  if (!document.hidden) void pollHealth();
}, FETCH_POLL_MS);
document.addEventListener('visibilitychange', () => {
  if (!document.hidden && state.accounts.length > 0) void pollHealth();
});

boot().catch(startFailure);

byId('rows').addEventListener('scroll', () => {
  if (!listShown() && moreToLoad()) fillReview();
});

// Lists: arrows, Home and End select and follow the focus; "/" goes to the search.
byId('rows').addEventListener('keydown', (event) => {
  const keys = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
  if (keys.includes(event.key) && listShown()) {
    event.preventDefault();
    moveInList(event.key);
    return;
  }
  if (!keys.includes(event.key) || state.rows.length === 0) return;
  event.preventDefault();
  const at = state.rows.findIndex(
    (r) => `${r.account}\u0000${r.entry.digest.key}` === state.selectedKey,
  );
  const last = state.rows.length - 1;
  const next =
    event.key === 'Home'
      ? 0
      : event.key === 'End'
        ? last
        : event.key === 'ArrowDown'
          ? Math.min(last, at + 1)
          : Math.max(0, at - 1);
  select(state.rows[next]!);
  byId('rows').querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
});
document.addEventListener('keydown', (event) => {
  const typing = (event.target as Element | null)?.closest?.(
    'input, select, textarea, [contenteditable]',
  );
  if (event.key === '/' && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
    event.preventDefault();
    byId('search').focus();
  } else if (
    event.key === ',' &&
    !typing &&
    !event.ctrlKey &&
    !event.metaKey &&
    !event.altKey &&
    byId('sheet').hidden &&
    state.accounts.length > 0
  ) {
    event.preventDefault();
    void act(openSettings);
  } else if (
    event.key === '?' &&
    !typing &&
    !event.ctrlKey &&
    !event.metaKey &&
    !event.altKey &&
    byId('sheet').hidden
  ) {
    event.preventDefault();
    openHelp();
  } else if (event.key === 'Escape' && typing === byId('search')) {
    byId(`tab-${state.view}`)?.focus();
  }
});

// Search: 180 ms after the last keystroke; a blank field returns to the view.
let searchTimer: ReturnType<typeof setTimeout> | undefined;
byId<HTMLInputElement>('search').addEventListener('input', (event) => {
  clearTimeout(searchTimer);
  const value = (event.target as HTMLInputElement).value;
  searchTimer = setTimeout(() => {
    if (!state.accountId || value === state.query) return;
    state.query = value;
    state.selectedKey = null;
    void renderView(true);
  }, SEARCH_DEBOUNCE_MS);
});

byId('releve-repair').addEventListener('click', () => {
  const account = state.accounts.find((a) => a.id === state.accountId);
  if (!account) return;
  byId('reader').replaceChildren(
    accountForm(
      {
        operator: 'standard',
        address: account.address,
        host: '',
        port: '',
        secure: '',
        mailbox: '',
      },
      undefined,
      account.address,
    ),
  );
});
