/**
 * The digest reader: the points with their citations, the sources in the dock
 * (each analysed once seen), the related documents and the review's decisions.
 */

import { api } from './api.ts';
import { avatar } from './avatars.ts';
import {
  cutLongRuns,
  entryTitle,
  mergePoints,
  splitTitle,
  topToVerify,
  type ReviewRow,
} from './digest-view.ts';
import { attachDock } from './dock.ts';
import { byId, el } from './dom.ts';
import { act, formatDate } from './feedback.ts';
import { t } from './i18n.ts';
import { quarnelLevelKey } from './message-marks.ts';
import { openMessage } from './message-reader.ts';
import { flow, state } from './page-state.ts';
import { offerDigestTranslation } from './translate.ts';

export const DELETE_CONFIRM_MS = 5000;

export function openDigest(row: ReviewRow, decisions: boolean): void {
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
    await flow.renderView(false);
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
